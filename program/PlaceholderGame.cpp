// TEMPORARY: remove this file when the game logic brings the real CreateGame,
// whose own game and factory replace the two classes below.
//
// Until then the program runs the framework's game with the game's display
// settings and constructor values, over a factory of one empty level: three
// layers, the camera "camera0" in the third, one viewport over the window,
// and a screen clear to a dusk tone.

#include "Engine_Run.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Viewport.h"
#include "Physics_PhysicsEngine.h"
#include "PlaceholderGame.h"

namespace Placeholder
{

std::int32_t LevelFactory::GetLevelsCount()
{
    return 1;
}

Lumora::Level* LevelFactory::CreateLevel(std::uint32_t index)
{
    if (index != 0)
        return nullptr;
    Lumora::Level* level = LUMORA_NEW Lumora::Level;
    level->SetName("Placeholder");
    const float zOrders[3] = {0.0f, 0.0f, 724.264f};
    for (float z : zOrders)
        level->AddLayer(LUMORA_NEW Lumora::Layer(z));
    // At z 724.264 a camera of 45 degrees shows one world unit of the
    // layers at z 0 per pixel.
    Lumora::Camera* camera = LUMORA_NEW Lumora::Camera(45.0f);
    camera->SetName("camera0");
    level->GetLayer(2)->AddGameObject(camera);
    Lumora::Viewport* viewport = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
    viewport->SetCamera(camera);
    level->AddViewport(viewport);
    // A dusk tone rather than black, so that the window shows against a
    // black desktop.
    level->SetClearColor(Math::Color(0.10f, 0.08f, 0.14f, 1.0f));
    level->SetClearBackBuffer(true);
    OnLevelBuilt(0);
    return level;
}

void LevelFactory::Reset()
{
}

bool LevelFactory::GetLevelIndex(const Core::String& name, std::int32_t* index)
{
    if (name != "Placeholder" || index == nullptr)
        return false;
    *index = 0;
    return true;
}

Game::Game(Lumora::LevelFactory* factory, const Engine::ApplicationSettings& settings)
    : Lumora::Game(factory, settings, 0)
{
    SetDesiredFrameRate(60.0);
    LockFrameRate(true);
    SetMasterVolume(1.0f);
    GetPhysicsEngine()->SetScale(15.0f);
    GetPhysicsEngine()->SetAccuracy(150);
    SetTitle("Duskvale");
    SetIcon(GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico");
}

} // namespace Placeholder

void CreateGame(Core::SmartPointer<Engine::Application>& application, const char*)
{
    Engine::ApplicationSettings settings = {800, 600, 85, 0, true, true};
    Core::SmartPointer<Lumora::LevelFactory> factory(LUMORA_NEW Placeholder::LevelFactory);
    application = LUMORA_NEW Placeholder::Game(factory.Get(), settings);
}
