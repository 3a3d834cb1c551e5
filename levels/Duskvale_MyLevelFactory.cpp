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
      jukeboxes{}, m_ContentCalls(nullptr)
{
}

std::int32_t MyLevelFactory::GetLevelsCount()
{
    return std::int32_t(Duskvale::LevelKindCount);
}

Lumora::Level* MyLevelFactory::CreateLevel(std::uint32_t index)
{
    // Every build starts from fresh collision actors, whatever the kind.
    CreateCollisionActors();
    if (index >= Duskvale::LevelKindCount)
        return nullptr;
    return BuildLevelFrame(index);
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

void MyLevelFactory::CreateCollisionActors()
{
    Duskvale::CreateCollisionActors(collisionActors, [](Collision2D::CollisionActor* actor) {
        if (Lumora::Game* game = Lumora::GetGame())
            game->AddCollisionAssets(actor);
        else
            Collision2D::DeleteActorTree(actor); // no game to own it
    });
    // Without a game the actors are gone again: no slot may keep one.
    if (Lumora::GetGame() == nullptr)
        collisionActors.fill(nullptr);
}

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

