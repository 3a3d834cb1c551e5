#include "Duskvale_MyLevelFactory.h"

#include "Duskvale_ContentPointer.h"
#include "Duskvale_GameState.h"
#include "Collision_Utilities.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Viewport.h"

namespace Duskvale
{

const char* const LevelKindNames[LevelKindCount] = {"splash", "title",      "level1",   "level2",  "level3",
                                                    "level4", "level5",     "level6",   "level7",  "levelfinal",
                                                    "cutscene", "credits",  "level8"};

} // namespace Duskvale

MyLevelFactory::MyLevelFactory()
    : collisionActors{}, levels{}, cameras{}, viewport(nullptr), hudLayer(nullptr), layer1(nullptr), layer2(nullptr),
      jukeboxes{}
{
}

std::int32_t MyLevelFactory::GetLevelsCount()
{
    return std::int32_t(Duskvale::LevelKindCount);
}

Lumora::Level* MyLevelFactory::CreateLevel(std::uint32_t index)
{
    if (index >= Duskvale::LevelKindCount)
        return nullptr;
    return CreateLevelFrame(index);
}

void MyLevelFactory::OnLevelBuilt(std::int32_t)
{
}

void MyLevelFactory::Reset()
{
    levels.fill(nullptr);
    cameras.fill(nullptr);
    viewport = nullptr;
    hudLayer = nullptr;
    layer1 = nullptr;
    layer2 = nullptr;
    jukeboxes.fill(nullptr);
    Duskvale::ContentPointerBase::ResetAll();
    Duskvale::ForgetLevelBodies();
}

namespace
{
// Every finished actor goes to the running game, which owns it from then on;
// without a game nothing would own it, so it goes at once.
void HandToGame(Collision2D::CollisionActor* actor)
{
    if (Lumora::Game* game = Lumora::GetGame())
        game->AddCollisionAssets(actor);
    else
        Collision2D::DeleteActorTree(actor);
}
} // namespace

void MyLevelFactory::CreateCollisionActors() { Duskvale::CreateCollisionActors(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors0() { Duskvale::CreateCollisionActors0(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors1() { Duskvale::CreateCollisionActors1(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors2() { Duskvale::CreateCollisionActors2(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors3() { Duskvale::CreateCollisionActors3(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors4() { Duskvale::CreateCollisionActors4(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors5() { Duskvale::CreateCollisionActors5(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors6() { Duskvale::CreateCollisionActors6(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors7() { Duskvale::CreateCollisionActors7(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors8() { Duskvale::CreateCollisionActors8(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActors9() { Duskvale::CreateCollisionActors9(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActor100() { Duskvale::CreateCollisionActor100(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActor101() { Duskvale::CreateCollisionActor101(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActor102() { Duskvale::CreateCollisionActor102(collisionActors, HandToGame); }
void MyLevelFactory::CreateCollisionActor103() { Duskvale::CreateCollisionActor103(collisionActors, HandToGame); }

bool MyLevelFactory::GetLevelIndex(const Core::String& name, std::int32_t* index)
{
    for (std::uint32_t kind = 0; kind < Duskvale::LevelKindCount; ++kind)
    {
        if (name == Duskvale::LevelKindNames[kind])
        {
            if (index != nullptr)
                *index = std::int32_t(kind);
            return true;
        }
    }
    return false;
}

// TEMPORARY (see the header): the frame every kind shares, with the default
// grid on each layer, a plain camera and a black clear.
Lumora::Level* MyLevelFactory::CreateLevelFrame(std::uint32_t kind)
{
    const Core::String name = Duskvale::LevelKindNames[kind];
    Lumora::Level* level = LUMORA_NEW Lumora::Level;
    level->SetName(name);
    // The viewport clears the screen; the level does not clear it again.
    level->SetClearBackBuffer(false);
    levels[kind] = level;

    const Math::Vector2D gridOrigin(-400.0f, -300.0f);
    hudLayer = LUMORA_NEW Lumora::Layer(0.0f);
    hudLayer->SetName(name + "_HUD");
    hudLayer->SetCollisionProperties(gridOrigin, 800, 600, 100);
    // At z 724.26398 a camera of 45 degrees shows one world unit of the
    // layers at z 0 per pixel of the 800 by 600 view.
    layer1 = LUMORA_NEW Lumora::Layer(0.0f);
    layer2 = LUMORA_NEW Lumora::Layer(724.26398f);
    const char* const layerNames[2] = {"layer1", "layer2"};
    Lumora::Layer* const worldLayers[2] = {layer1, layer2};
    for (int i = 0; i < 2; ++i)
    {
        worldLayers[i]->SetName(layerNames[i]);
        worldLayers[i]->SetScale(1.0f, 1.0f);
        worldLayers[i]->SetRotation(0.0f);
        worldLayers[i]->SetCollisionProperties(gridOrigin, 800, 600, 100);
    }

    Lumora::Camera* camera = LUMORA_NEW Lumora::Camera(45.0f);
    camera->SetName("camera0");
    camera->SetPosition(0.0f, 0.0f);
    layer2->AddGameObject(camera);
    cameras[kind] = camera;

    viewport = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
    viewport->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    viewport->SetCamera(camera);

    level->AddLayer(hudLayer);
    level->AddLayer(layer1);
    level->AddLayer(layer2);
    level->AddViewport(viewport);
    OnLevelBuilt(std::int32_t(kind));
    return level;
}
