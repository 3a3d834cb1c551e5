/*
 * Supplies level tests with a counting factory that prefers the test's Build result, a standard
 * frame of layers, camera and viewport, and sprites. GameFixture resets game-wide values and
 * installs the fake input when made. When destroyed it removes the input, shuts the game down and
 * resets those values again. StartGame must run before Step or Steps, which use game without a
 * check.
 */
#include "LevelTestSupport.h"

#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_Viewport.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

namespace LevelTest
{

Lumora::Level* TestFactory::CreateLevel(std::uint32_t index)
{
    ++builds;
    Lumora::Level* level = Build ? Build(index) : nullptr;
    // The call is counted even when Build is unset or returns null; in that case the game's own
    // factory builds the level.
    return level != nullptr ? level : MyLevelFactory::CreateLevel(index);
}

Frame AddFrame(Lumora::Level* level, std::uint32_t index)
{
    // An index past the known kinds, such as LevelKindCount itself, names the level "level".
    const Core::String name = index < Duskvale::LevelKindCount ? Duskvale::LevelKindNames[index] : "level";
    level->SetName(name);
    Frame frame;
    const Math::Vector2D gridOrigin(-2000.0f, -1000.0f);
    frame.hud = LUMORA_NEW Lumora::Layer(0.0f);
    frame.hud->SetName(name + "_HUD");
    frame.layer1 = LUMORA_NEW Lumora::Layer(0.0f);
    frame.layer1->SetName("layer1");
    frame.layer2 = LUMORA_NEW Lumora::Layer(724.26398f);
    frame.layer2->SetName("layer2");
    for (Lumora::Layer* layer : {frame.hud, frame.layer1, frame.layer2})
        layer->SetCollisionProperties(gridOrigin, 4000, 2000, 100);

    frame.camera = LUMORA_NEW GameCamera(45.0f);
    frame.camera->SetName("camera0");
    // The camera lives in layer2 and is also the camera of the viewport below.
    frame.layer2->AddGameObject(frame.camera);

    Lumora::Viewport* viewport = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
    viewport->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    viewport->SetCamera(frame.camera);
    level->AddLayer(frame.hud);
    level->AddLayer(frame.layer1);
    level->AddLayer(frame.layer2);
    level->AddViewport(viewport);
    return frame;
}

Lumora::Sprite* MakeSprite(const std::string& name, float x, float y, float opacity)
{
    Lumora::Sprite* sprite = LUMORA_NEW Lumora::Sprite;
    sprite->SetName(name.c_str());
    sprite->SetPosition(x, y);
    sprite->SetOpacity(opacity);
    return sprite;
}

GameFixture::GameFixture()
{
    Math::InitializeScratch();
    // Game-wide values as a fresh program has them.
    Checkpoint = CheckpointRecord{false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};
    GamePaused = false;
    SoundMuted = false;
    GravityDirection = Math::Vector2D(0.0f, 0.0f);
    GameCamera::followX = false;
    GameCamera::followY = false;
    factory = LUMORA_NEW TestFactory;
    // The input is installed last and removed first in the destructor, before the game shuts down.
    PAL::SetInputSource(&input);
}

GameFixture::~GameFixture()
{
    PAL::SetInputSource(nullptr);
    // game is null when StartGame was never called.
    if (game)
        game->Shutdown();
    // The game is released before the factory it was made with.
    game = nullptr;
    factory = nullptr;
    GamePaused = false;
    GameCamera::followX = false;
    GameCamera::followY = false;
    Math::ShutdownScratch();
}

void GameFixture::StartGame(std::uint32_t index)
{
    game = LUMORA_NEW TestGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, index);
    // Sound is attached before the game's first pass runs.
    sound.Attach(*game);
    game->LockFrameRate(false);
    PAL::PumpMessages();
    game->BeginFrame();
    game->Tick();
    game->EndFrame();
}

void GameFixture::Step(const std::vector<int>& down)
{
    // Every key is released first, so only the listed ones are down this frame.
    input.ReleaseAll();
    for (int key : down)
    {
        // Values 0 to 6 index the mouse buttons, so 1 sets buttons[1]; 7 and above are virtual
        // keys.
        if (key < 7)
            input.buttons[key] = true;
        else
            input.SetKey(key, true);
    }
    PAL::PumpMessages();
    game->BeginFrame();
    game->Step(Dt);
    game->EndFrame();
    // The sound advances after the frame has ended.
    sound.Frame();
}

void GameFixture::Steps(int count)
{
    for (int i = 0; i < count; ++i)
        Step();
}

} // namespace LevelTest
