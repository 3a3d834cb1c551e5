#pragma once
// The game's level factory: the 13 level kinds and their names, the
// collision actors of every animated object, and the non-owning pointers to
// what the last build made, which the content builders of that build read.

#include <array>
#include <cstdint>

#include "Duskvale_CollisionActorBuilder.h"
#include "Lumora_Level.h"

namespace Lumora
{
class Camera;
class JukeBox;
class Layer;
class Viewport;
} // namespace Lumora

namespace Duskvale
{

// The level kinds in the game's order; the factory's index is the kind.
constexpr std::uint32_t LevelKindCount = 13;
extern const char* const LevelKindNames[LevelKindCount];
// The six music files the levels share a jukebox for.
constexpr std::uint32_t LevelMusicCount = 6;

} // namespace Duskvale

class MyLevelFactory : public Lumora::LevelFactory
{
public:
    MyLevelFactory();

    void Save(Core::File*) override {}
    void Load(Core::File*) override {}

    std::int32_t GetLevelsCount() override;
    Lumora::Level* CreateLevel(std::uint32_t index) override;
    void OnLevelBuilt(std::int32_t kind) override;
    // Forgets every cached pointer of the last build (none owns its object):
    // the 36 fields below, every content unit's pointers, and the lists of
    // players and gravity bodies.
    void Reset() override;
    // Exact, case-sensitive match over the kinds' names; the index is left
    // alone for a name that is not one of them.
    bool GetLevelIndex(const Core::String& name, std::int32_t* index) override;

    // Builds all 104 collision actors again: slot k gets the new actor k,
    // and the running game takes each into its collision assets.
    void CreateCollisionActors();
    // Parts of that set, each built the same way: group n makes actors 10n
    // to 10n+9 in index order; the last four actors have a builder each.
    void CreateCollisionActors0();
    void CreateCollisionActors1();
    void CreateCollisionActors2();
    void CreateCollisionActors3();
    void CreateCollisionActors4();
    void CreateCollisionActors5();
    void CreateCollisionActors6();
    void CreateCollisionActors7();
    void CreateCollisionActors8();
    void CreateCollisionActors9();
    void CreateCollisionActor100();
    void CreateCollisionActor101();
    void CreateCollisionActor102();
    void CreateCollisionActor103();

    // Slot k holds the actor of index k; the game owns the actors, and Reset
    // leaves the slots alone.
    Duskvale::CollisionActorTable collisionActors;

    // Per kind, the level object and its camera "camera0".
    std::array<Lumora::Level*, Duskvale::LevelKindCount> levels;
    std::array<Lumora::Camera*, Duskvale::LevelKindCount> cameras;
    // Shared by every kind and overwritten by each build.
    Lumora::Viewport* viewport;
    Lumora::Layer* hudLayer;
    Lumora::Layer* layer1;
    Lumora::Layer* layer2;
    // One per music file, shared by the kinds that play it.
    std::array<Lumora::JukeBox*, Duskvale::LevelMusicCount> jukeboxes;

private:
    // TEMPORARY: builds the frame of a kind (level, layers, camera, viewport)
    // until the per-kind builders bring the level classes and their content.
    Lumora::Level* CreateLevelFrame(std::uint32_t kind);
};
