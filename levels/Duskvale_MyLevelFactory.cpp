/*
 * Implements the level factory. CreateLevel always rebuilds the collision actors first, then
 * builds the kind's frame, either directly or through the per-kind builders for kinds 4 to 7 and
 * 12, which add nothing. Each finished actor goes to the running game through HandToGame; when
 * there is no game, each actor is deleted at once and the slots are nulled afterwards. Reset only
 * forgets pointers, and GetLevelIndex maps a name to its kind through LevelKindNames.
 */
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

// A name's position in this array is its kind index, which both CreateLevel and GetLevelIndex rely
// on. For example, "level3" is kind 4 and "level8" is kind 12.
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
    // The actors are rebuilt even for an out-of-range index, which still returns null after the
    // rebuild.
    switch (index)
    {
    case 4: return BuildKind4Level();
    case 5: return BuildKind5Level();
    case 6: return BuildKind6Level();
    case 7: return BuildKind7Level();
    case 12: return BuildKind12Level();
    // For example, index 9 builds the "levelfinal" frame, while index 13 is past LevelKindCount
    // and yields nullptr.
    default: return index < Duskvale::LevelKindCount ? BuildLevelFrame(index) : nullptr;
    }
}

Lumora::Level* MyLevelFactory::BuildKind4Level()
{
    return BuildLevelFrame(4);
}

Lumora::Level* MyLevelFactory::BuildKind5Level()
{
    return BuildLevelFrame(5);
}

Lumora::Level* MyLevelFactory::BuildKind6Level()
{
    return BuildLevelFrame(6);
}

Lumora::Level* MyLevelFactory::BuildKind7Level()
{
    return BuildLevelFrame(7);
}

Lumora::Level* MyLevelFactory::BuildKind12Level()
{
    return BuildLevelFrame(12);
}

// Does nothing after a build.
void MyLevelFactory::OnLevelBuilt(std::int32_t)
{
}

void MyLevelFactory::Reset()
{
    // collisionActors is left untouched, so the actor slots survive a Reset.
    levels.fill(nullptr);
    cameras.fill(nullptr);
    viewport = nullptr;
    hudLayer = nullptr;
    layer1 = nullptr;
    layer2 = nullptr;
    jukeboxes.fill(nullptr);
    // Every content slot in every unit is nulled here. None of them owns its object, so nothing is
    // deleted.
    Duskvale::ContentPointerBase::ResetAll();
    Duskvale::ForgetLevelBodies();
}

namespace
{
// Every finished actor goes to the running game, which owns it from then on;
// without a game nothing would own it, so it goes at once.
void HandToGame(Collision2D::CollisionActor* actor)
{
    // Once the game has the actor, the factory's slot keeps only a non-owning pointer to it.
    if (Lumora::Game* game = Lumora::GetGame())
        game->AddCollisionAssets(actor);
    else
        Collision2D::DeleteActorTree(actor);
}

// Without a game the actors were deleted as they were made: no slot may keep one.
void ForgetActorsWithoutGame(Duskvale::CollisionActorTable& slots)
{
    // This check runs once after the whole set is built, because HandToGame has already deleted
    // each actor by the time the set returns.
    if (Lumora::GetGame() == nullptr)
        slots.fill(nullptr);
}
} // namespace

void MyLevelFactory::CreateCollisionActors()
{
    Duskvale::CreateCollisionActors(collisionActors, HandToGame);
    // This must follow the build; clearing earlier would let the build refill the slots with
    // actors that are then deleted.
    ForgetActorsWithoutGame(collisionActors);
}
// Each group passes the same HandToGame, so ownership moves to the game exactly as in the full
// rebuild.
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
    // A linear, exact scan. For example, "levelfinal" sets *index to 9. A null index only tests
    // whether the name is a kind.
    for (std::uint32_t kind = 0; kind < Duskvale::LevelKindCount; ++kind)
    {
        if (name == Duskvale::LevelKindNames[kind])
        {
            if (index != nullptr)
                *index = std::int32_t(kind);
            return true;
        }
    }
    // On a miss, *index keeps whatever value the caller stored there.
    return false;
}

