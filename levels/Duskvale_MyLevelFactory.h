#pragma once
// The game's level factory: the 13 level kinds and their names, the
// collision actors of every animated object, and the non-owning pointers to
// what the last build made, which the content builders of that build read.

#include <array>
#include <cstdint>

#include "Duskvale_CollisionActorBuilder.h"
#include "Duskvale_ContentCreators.h"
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
//
//  kind  name         level class    what the player sees
//   0    splash       SplashScreen   the logos
//   1    title        TitleLevel     the title screen and its menus
//   2    level1       Level1         level one
//   3    level2       Level2         level two
//   4    level3       Level3         level three
//   5    level4       Level4         level four
//   6    level5       Level5         level five
//   7    level6       Level6         level six
//   8    level7       Level7         level seven
//   9    levelfinal   LevelFinal     the final level
//  10    cutscene     Cutscene       the closing pages
//  11    credits      CreditsScreen  the credits
//  12    level8       Level8         level eight (reached leftwards from the title, which it returns to)
//
// The files of kind k: its frame is row k of Duskvale_MyLevelFactory_Frames.cpp;
// its content units are Duskvale_MyLevelFactory_<k>_0.cpp (HUD layer) and
// Duskvale_MyLevelFactory_<k>_1.cpp (world layers 1 and 2); its static
// collision files are "\Resources\Layers Collisions\level<k>_layer<m>.txt"
// for m = 0, 1, 2; its contact rules are those of its level class in
// game/Duskvale_ContactRules.cpp and the wiring of its zones is in
// game/Duskvale_LevelWiring.cpp.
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

    // --- level builders: frames and content drivers -----------------------------
    // The calls the content creators make; null restores the framework's.
    // A test hands in a subclass that watches the calls.
    void SetContentCalls(Duskvale::ContentCalls* calls);
    // The content drivers of each kind, layer 0 (HUD), 1 and 2: each creates
    // its layer's objects in roster order, then reads the layer's static
    // collision file "\Resources\Layers Collisions\level<k>_layer<m>.txt".
    void BuildKind0Layer0();
    void LoadKind0Layer0Collision();
    void BuildKind0Layer1();
    void LoadKind0Layer1Collision();
    void BuildKind0Layer2();
    void LoadKind0Layer2Collision();
    void BuildKind1Layer0();
    void LoadKind1Layer0Collision();
    void BuildKind1Layer1();
    void LoadKind1Layer1Collision();
    void BuildKind1Layer2();
    void LoadKind1Layer2Collision();
    void BuildKind2Layer0();
    void LoadKind2Layer0Collision();
    void BuildKind2Layer1();
    void LoadKind2Layer1Collision();
    void BuildKind2Layer2();
    void LoadKind2Layer2Collision();
    void BuildKind3Layer0();
    void LoadKind3Layer0Collision();
    void BuildKind3Layer1();
    void LoadKind3Layer1Collision();
    void BuildKind3Layer2();
    void LoadKind3Layer2Collision();
    void BuildKind4Layer0();
    void LoadKind4Layer0Collision();
    void BuildKind4Layer1();
    void LoadKind4Layer1Collision();
    void BuildKind4Layer2();
    void LoadKind4Layer2Collision();
    void BuildKind5Layer0();
    void LoadKind5Layer0Collision();
    void BuildKind5Layer1();
    void LoadKind5Layer1Collision();
    void BuildKind5Layer2();
    void LoadKind5Layer2Collision();
    void BuildKind6Layer0();
    void LoadKind6Layer0Collision();
    void BuildKind6Layer1();
    void LoadKind6Layer1Collision();
    void BuildKind6Layer2();
    void LoadKind6Layer2Collision();
    void BuildKind7Layer0();
    void LoadKind7Layer0Collision();
    void BuildKind7Layer1();
    void LoadKind7Layer1Collision();
    void BuildKind7Layer2();
    void LoadKind7Layer2Collision();
    void BuildKind8Layer0();
    void LoadKind8Layer0Collision();
    void BuildKind8Layer1();
    void LoadKind8Layer1Collision();
    void BuildKind8Layer2();
    void LoadKind8Layer2Collision();
    void BuildKind9Layer0();
    void LoadKind9Layer0Collision();
    void BuildKind9Layer1();
    void LoadKind9Layer1Collision();
    void BuildKind9Layer2();
    void LoadKind9Layer2Collision();
    void BuildKind10Layer0();
    void LoadKind10Layer0Collision();
    void BuildKind10Layer1();
    void LoadKind10Layer1Collision();
    void BuildKind10Layer2();
    void LoadKind10Layer2Collision();
    void BuildKind11Layer0();
    void LoadKind11Layer0Collision();
    void BuildKind11Layer1();
    void LoadKind11Layer1Collision();
    void BuildKind11Layer2();
    void LoadKind11Layer2Collision();
    void BuildKind12Layer0();
    void LoadKind12Layer0Collision();
    void BuildKind12Layer1();
    void LoadKind12Layer1Collision();
    void BuildKind12Layer2();
    void LoadKind12Layer2Collision();

    // The frame builders of the later play levels, called by CreateLevel for
    // their kinds; each returns the new level.
    Lumora::Level* BuildKind4Level();
    Lumora::Level* BuildKind5Level();
    Lumora::Level* BuildKind6Level();
    Lumora::Level* BuildKind7Level();
    Lumora::Level* BuildKind12Level();

private:
    // Builds the frame of a kind (level, jukebox, layers, camera, viewport),
    // runs its three content drivers, mounts "whitebox" where the kind has
    // one, then reports the kind built.
    Lumora::Level* BuildLevelFrame(std::uint32_t kind);
    void BuildJukeBox(std::uint32_t kind);
    // What the creators of layer m (0 HUD, 1, 2) of the build need.
    Duskvale::LayerBuild LayerContext(std::uint32_t layer);
    Lumora::Layer* LayerOf(std::uint32_t layer) const;
    void LoadLayerCollision(std::uint32_t kind, std::uint32_t layer);
    Duskvale::ContentCalls* m_ContentCalls;
    // --- end of the level builders ---------------------------------------------
};

// The two members of a content unit for layer `layer` of kind `kind`: the
// content driver creates the unit's `rows` (a Duskvale::LayerRows) into
// `slots`, runs `afterObjects` (a statement; {} for none) and loads the
// layer's collision file, which the loader reads.
#define DUSKVALE_LAYER_MEMBERS(kind, layer, rows, slots, afterObjects)                                                 \
    void MyLevelFactory::BuildKind##kind##Layer##layer()                                                               \
    {                                                                                                                  \
        Duskvale::CreateLayerObjects(rows, slots, LayerContext(layer));                                                \
        afterObjects;                                                                                                  \
        LoadKind##kind##Layer##layer##Collision();                                                                     \
    }                                                                                                                  \
    void MyLevelFactory::LoadKind##kind##Layer##layer##Collision()                                                     \
    {                                                                                                                  \
        LoadLayerCollision(kind, layer);                                                                               \
    }

// The two members of a layer without objects: only its collision file.
#define DUSKVALE_EMPTY_LAYER_MEMBERS(kind, layer)                                                                      \
    void MyLevelFactory::BuildKind##kind##Layer##layer()                                                               \
    {                                                                                                                  \
        LoadKind##kind##Layer##layer##Collision();                                                                     \
    }                                                                                                                  \
    void MyLevelFactory::LoadKind##kind##Layer##layer##Collision()                                                     \
    {                                                                                                                  \
        LoadLayerCollision(kind, layer);                                                                               \
    }

// The tail every world unit (Duskvale_MyLevelFactory_<kind>_1.cpp) shares,
// written after the unit's rows `Layer1Rows` and its name `Unit`: the rows'
// slots, their table in the recipe form `form` (a Duskvale::RecipeForm),
// layer 1's members, which create the rows, and layer 2's, which only load
// its collision file.
#define DUSKVALE_WORLD_UNIT(kind, form)                                                                                \
    DUSKVALE_WORLD_UNIT_ROWS(kind, form)                                                                               \
    DUSKVALE_LAYER_MEMBERS(kind, 1, Layer1, Layer1Slots, {})                                                           \
    DUSKVALE_EMPTY_LAYER_MEMBERS(kind, 2)

// The same for a unit whose "whitebox" row the level builder mounts on the
// camera: layer 1's builder keeps its object in Duskvale::Kind<kind>Whitebox.
#define DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(kind, form)                                                                  \
    DUSKVALE_WORLD_UNIT_ROWS(kind, form)                                                                               \
    namespace                                                                                                          \
    {                                                                                                                  \
    constexpr std::size_t WhiteboxRow = Duskvale::SpriteRowIndex(Layer1Rows, "whitebox");                              \
    static_assert(WhiteboxRow < std::size(Layer1Rows), "the level builder mounts the whitebox");                       \
    }                                                                                                                  \
    DUSKVALE_LAYER_MEMBERS(kind, 1, Layer1, Layer1Slots,                                                               \
                           Duskvale::Kind##kind##Whitebox = Layer1Slots[WhiteboxRow].Get())                            \
    DUSKVALE_EMPTY_LAYER_MEMBERS(kind, 2)

// The world unit's slots and table.
#define DUSKVALE_WORLD_UNIT_ROWS(kind, form)                                                                           \
    namespace                                                                                                          \
    {                                                                                                                  \
    Duskvale::ContentSlot Layer1Slots[std::size(Layer1Rows)];                                                          \
    constexpr Duskvale::LayerRows Layer1 = Duskvale::RowsOf(Layer1Rows, Duskvale::RecipeForm::form, Unit);             \
    const Duskvale::ContentTable Layer1Table(kind, 1, Layer1);                                                         \
    }
