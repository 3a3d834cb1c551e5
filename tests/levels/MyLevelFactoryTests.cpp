// The game's level factory: its kinds and names, the frame of each kind,
// and Reset, which forgets every cached pointer of the last build.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Collision_Utilities.h"
#include "Duskvale_CollisionActorTable.h"
#include "Duskvale_ContentPointer.h"
#include "Duskvale_GameCamera.h"
#include "FileOpenRecorder.h"
#include "Lumora_Jukebox.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyLevelFactory.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_Viewport.h"
#include "Math_Scratch.h"

namespace
{

// A content unit's pointer, as the generated units keep theirs.
Duskvale::ContentPointer<Lumora::Sprite> g_TestContentSlot;

// Members are initialised before the constructor body runs, so the factory and the game both exist
// before the scratch is initialised. The destructor releases the game before shutting the scratch
// down. The factory is released only afterwards, when the members are destroyed.
class FactoryFixture : public ::testing::Test
{
protected:
    FactoryFixture() { Math::InitializeScratch(); }
    ~FactoryFixture() override
    {
        game = nullptr;
        Math::ShutdownScratch();
    }
    // The factory is declared before the game, and members are initialised in declaration order,
    // so factory.Get() is already valid when the game is built. The 800×600 size here is the
    // viewport size the frame test expects.
    Core::SmartPointer<MyLevelFactory> factory{LUMORA_NEW MyLevelFactory};
    // Levels are built inside a running game: the layers need its engines.
    Core::SmartPointer<Lumora::Game> game{
        LUMORA_NEW Lumora::Game(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0)};
};

// Kind numbers come from position in the names array. The lookup must be exact and must leave its
// output untouched on a miss.
TEST_F(FactoryFixture, NamesMapToTheirKindsExactly)
{
    // The order is not numeric: "levelfinal" is kind 9, and "level8" comes last as kind 12, after
    // "cutscene" and "credits".
    const char* const names[13] = {"splash", "title",      "level1",   "level2",  "level3", "level4", "level5",
                                   "level6", "level7",     "levelfinal", "cutscene", "credits", "level8"};
    EXPECT_EQ(13, factory->GetLevelsCount());
    for (int kind = 0; kind < 13; ++kind)
    {
        std::int32_t index = -1;
        EXPECT_TRUE(factory->GetLevelIndex(names[kind], &index)) << names[kind];
        EXPECT_EQ(kind, index) << names[kind];
    }
    // The misses cover a wrong case, a trailing space, the empty string, an unknown number and all
    // upper case.
    for (const char* miss : {"Level1", "level1 ", "", "level9", "LEVEL8"})
    {
        // 77 is a sentinel. If GetLevelIndex wrote anything on failure, the check below would see
        // it.
        std::int32_t index = 77;
        EXPECT_FALSE(factory->GetLevelIndex(miss, &index)) << '"' << miss << '"';
        EXPECT_EQ(77, index) << '"' << miss << '"';
    }
}

// A layer grid's origin and size, compared field by field with the layer's grid getters.
struct Grid
{
    float x, y;
    int width, height;
};
// The default grid is the 800×600 screen centred on the origin, from -400 to 400 and from -300 to
// 300.
constexpr Grid D{-400, -300, 800, 600};

// The frame of each kind: layer grids, camera, clear colour and music.
struct FrameCase
{
    const char* levelClass; // the built class's registered name
    // These are indexed by layer: 0 is the HUD, 1 is "layer1" and 2 is "layer2", matching
    // layerNames in the test.
    Grid grids[3];
    // True when the camera must be a GameCamera; false for a plain Lumora camera.
    bool followCamera;
    float cameraX, cameraY;
    // Grey means the clear colour is 1/255 on red, green and blue instead of 0. Alpha is 1 either
    // way.
    bool grey;
    const char* music; // under "\Resources\JukeBoxes\", or null for none
    // Compared only when a track is actually playing.
    float volume;
};

// Rows are in kind order, matching LevelKindNames and the names test. Only Level1, Level7 and
// LevelFinal start the camera away from the origin. Only Level1 and LevelFinal are grey. Only the
// splash has no music. Volume is 1 only for the title, the cutscene and the credits.
const FrameCase kFrames[13] = {
    {"SplashScreen", {D, D, D}, false, 0, 0, false, nullptr, 0},
    {"TitleLevel", {D, {-600, -300, 1202, 600}, D}, false, 0, 0, false, "JukeBoxMenu\\title_bgm.wav", 1},
    {"Level1", {{-416, -304, 832, 608}, {-3088, -336, 4087, 661}, {-4072, -300, 4472, 600}}, true, -4056, -4, true,
     "JukeBoxLevel1\\Amb_HauntingWindLoop1.wav", 0},
    {"Level2", {{-416, -304, 1534, 608}, {-593, -520, 1669, 1040}, D}, true, 0, 0, false,
     "JukeBoxLevel2\\bgm0.wav", 0},
    {"Level3", {{-416, -304, 832, 608}, {-1000, -417, 2011, 913}, D}, true, 0, 0, false,
     "JukeBoxLevel3\\HauntingVoicesLoop1.wav", 0},
    {"Level4", {{-416, -304, 832, 608}, {-1007, -500, 4006, 1394}, D}, true, 0, 0, false,
     "JukeBoxLevel4\\bgm2.wav", 0},
    {"Level5", {D, {-1000, -823, 3526, 1323}, D}, true, 0, 0, false, "JukeBoxLevel4\\bgm2.wav", 0},
    {"Level6", {D, {-894, -1062, 1785, 2356}, D}, true, 0, 0, false, "JukeBoxLevel1\\Amb_HauntingWindLoop1.wav", 0},
    {"Level7", {D, {-1683, -2593, 6323, 4530}, {-1283, -2062, 1683, 2362}}, true, -1267, -2046, false,
     "JukeBoxLevel4\\bgm2.wav", 0},
    {"LevelFinal", {D, {-3090, -671, 4691, 1252}, {-4072, -300, 4472, 600}}, true, -4056, -4, true,
     "JukeBoxLevel1\\Amb_HauntingWindLoop1.wav", 0},
    {"Cutscene", {D, D, D}, false, 0, 0, false, "JukeBoxLevelCutscene\\heartbeat.wav", 1},
    {"CreditsScreen", {D, {-400, -2287, 800, 2587}, D}, false, 0, 0, false, "JukeBoxMenu\\title_bgm.wav", 1},
    {"Level8", {D, {-906, -893, 2918, 1780}, D}, true, 0, 0, false, "JukeBoxLevel2\\bgm0.wav", 0},
};

TEST_F(FactoryFixture, EachKindGetsItsFrameAndUnknownKindsNothing)
{
    // 13 is one past the last kind, and 0xFFFFFFFFu is the largest 32-bit kind. Both must give
    // null rather than index past the tables.
    EXPECT_EQ(nullptr, factory->CreateLevel(13));
    EXPECT_EQ(nullptr, factory->CreateLevel(0xFFFFFFFFu));

    for (std::uint32_t kind = 0; kind < 13; ++kind)
    {
        const FrameCase& expected = kFrames[kind];
        // Created before the build, so its paths are the files opened while this one kind is
        // built.
        FileOpenRecorder opened;
        // The smart pointer frees the level at the end of each iteration. Reset then clears the
        // factory's copies of it.
        Core::SmartPointer<Lumora::Level> level(factory->CreateLevel(kind));
        ASSERT_TRUE(level);
        // The HUD layer's expected name is derived from this name plus "_HUD".
        const std::string name = Duskvale::LevelKindNames[kind];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, level->GetName().ToStdString());
        EXPECT_EQ(std::string(expected.levelClass), std::string(level->GetClassName()));
        EXPECT_FALSE(level->GetClearBackBuffer());
        ASSERT_EQ(3u, level->GetLayersCount());
        const char* layerNames[3] = {nullptr, "layer1", "layer2"};
        // Layers 0 and 1 share z 0. Only layer 2 sits higher.
        const float zOrders[3] = {0.0f, 0.0f, 724.26398f};
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            Lumora::Layer* layer = level->GetLayer(i);
            EXPECT_EQ(layerNames[i] ? std::string(layerNames[i]) : name + "_HUD", layer->GetName().ToStdString());
            EXPECT_FLOAT_EQ(zOrders[i], layer->GetZOrder());
            EXPECT_FLOAT_EQ(expected.grids[i].x, layer->GetGridOrigin().x);
            EXPECT_FLOAT_EQ(expected.grids[i].y, layer->GetGridOrigin().y);
            EXPECT_EQ(expected.grids[i].width, layer->GetGridWidth());
            EXPECT_EQ(expected.grids[i].height, layer->GetGridHeight());
            EXPECT_EQ(100, layer->GetGridCellSize());
        }
        ASSERT_EQ(1u, level->GetViewportsCount());
        Lumora::Viewport* viewport = level->GetViewport(0);
        EXPECT_EQ(0, viewport->GetX());
        EXPECT_EQ(0, viewport->GetY());
        EXPECT_EQ(800, viewport->GetWidth());
        EXPECT_EQ(600, viewport->GetHeight());
        // For example, Level1 expects 1/255 on red, green and blue, while Level2 expects 0 on all
        // three.
        const float shade = expected.grey ? 1.0f / 255.0f : 0.0f;
        EXPECT_FLOAT_EQ(shade, viewport->GetClearColor().r);
        EXPECT_FLOAT_EQ(shade, viewport->GetClearColor().g);
        EXPECT_FLOAT_EQ(shade, viewport->GetClearColor().b);
        EXPECT_FLOAT_EQ(1.0f, viewport->GetClearColor().a);
        Lumora::Camera* camera = viewport->GetCamera();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ("camera0", camera->GetName().ToStdString());
        // The camera lives on layer 2, the last layer.
        EXPECT_EQ(level->GetLayer(2), camera->GetLayer());
        EXPECT_EQ(expected.followCamera, dynamic_cast<GameCamera*>(camera) != nullptr);
        EXPECT_FLOAT_EQ(expected.cameraX, camera->GetPosition().x);
        EXPECT_FLOAT_EQ(expected.cameraY, camera->GetPosition().y);

        // Music: the kind's one file, repeating, unshuffled, at its volume.
        std::vector<std::string> music;
        // A path that repeats back-to-back counts once, so reopening the same file still counts as
        // one piece of music. Two different jukebox files would make the size check below fail.
        for (const std::string& path : opened.Paths())
            if (path.find("\\Resources\\JukeBoxes\\") != std::string::npos &&
                (music.empty() || music.back() != path))
                music.push_back(path);
        Lumora::JukeBox* jukebox = level->GetJukeBox();
        if (expected.music == nullptr)
        {
            EXPECT_EQ(nullptr, jukebox);
            EXPECT_TRUE(music.empty());
        }
        else
        {
            ASSERT_NE(nullptr, jukebox);
            ASSERT_EQ(1u, music.size());
            // The full path is the game directory, then the jukebox folder, then the row's entry,
            // for example "JukeBoxMenu\title_bgm.wav" for the title.
            const Core::String path = Lumora::Game::GetDirectory() + "\\Resources\\JukeBoxes\\" + expected.music;
            EXPECT_EQ(std::string(path.c_str()), music[0]);
            EXPECT_TRUE(jukebox->GetRepeat());
            EXPECT_FALSE(jukebox->GetShuffle());
            EXPECT_FLOAT_EQ(0.0f, jukebox->GetFadeTime());
            // The volume is kept only once a track plays (with the music
            // files beside the program).
            if (jukebox->GetCurrentSource() != nullptr)
            {
                EXPECT_FLOAT_EQ(expected.volume, jukebox->GetMusicVolume());
            }
        }

        // What the build cached is what it made.
        EXPECT_EQ(level.Get(), factory->levels[kind]);
        // cameras is indexed by kind like levels. viewport, hudLayer, layer1 and layer2 are single
        // fields that each build overwrites.
        EXPECT_EQ(camera, factory->cameras[kind]);
        EXPECT_EQ(viewport, factory->viewport);
        EXPECT_EQ(level->GetLayer(0), factory->hudLayer);
        EXPECT_EQ(level->GetLayer(1), factory->layer1);
        EXPECT_EQ(level->GetLayer(2), factory->layer2);
        // Clears the caches before the next kind, so each iteration checks only what its own build
        // stored.
        factory->Reset();
    }
}

TEST_F(FactoryFixture, ResetForgetsEveryCachedPointerButTheActors)
{
    // Kind 3 is "level2". Building it makes cameras[3] hold a real camera, which then fills every
    // camera slot.
    Core::SmartPointer<Lumora::Level> level(factory->CreateLevel(3));
    ASSERT_TRUE(level);
    // Stand-ins for what later builds cache: every field non-null.
    auto* marker = reinterpret_cast<Lumora::Level*>(level.Get());
    // The test only compares these values with null, so any recognisable non-null address will do.
    factory->levels.fill(marker);
    factory->cameras.fill(factory->cameras[3]);
    factory->jukeboxes.fill(reinterpret_cast<Lumora::JukeBox*>(marker));
    auto* actor = reinterpret_cast<Collision2D::CollisionActor*>(marker);
    // Reset must clear all the other caches yet keep these, so the loop at the end compares each
    // slot with this same marker.
    factory->collisionActors.fill(actor);
    Lumora::Sprite sprite;
    // A content pointer held outside the factory. Reset must null it as well.
    g_TestContentSlot = &sprite;
    // The lists of the level being left: never visited once it is gone.
    PlayerList.push_back(reinterpret_cast<PhysicsBody*>(&sprite));
    GravityBodyList.push_back(reinterpret_cast<PhysicsBody*>(&sprite));

    // A single Reset must clear every kind's slots, not just the kind built last.
    factory->Reset();

    for (std::uint32_t kind = 0; kind < 13; ++kind)
    {
        EXPECT_EQ(nullptr, factory->levels[kind]) << kind;
        EXPECT_EQ(nullptr, factory->cameras[kind]) << kind;
    }
    for (Lumora::JukeBox* jukebox : factory->jukeboxes)
        EXPECT_EQ(nullptr, jukebox);
    EXPECT_EQ(nullptr, factory->viewport);
    EXPECT_EQ(nullptr, factory->hudLayer);
    EXPECT_EQ(nullptr, factory->layer1);
    EXPECT_EQ(nullptr, factory->layer2);
    EXPECT_EQ(nullptr, g_TestContentSlot.Get());
    EXPECT_TRUE(PlayerList.empty());
    EXPECT_TRUE(GravityBodyList.empty());
    for (Collision2D::CollisionActor* slot : factory->collisionActors)
        EXPECT_EQ(actor, slot);
}

TEST_F(FactoryFixture, CollisionActorsGoToTheGameAndIntoTheirSlots)
{
    // Counted first, because the game may already hold assets of its own.
    const std::size_t before = game->GetCollisionAssets().size();
    factory->CreateCollisionActors();
    const auto assets = game->GetCollisionAssets();
    // 104 actors, the same number the builders in the next test cover between them.
    ASSERT_EQ(before + 104, assets.size());
    for (std::size_t k = 0; k < 104; ++k)
    {
        ASSERT_NE(nullptr, factory->collisionActors[k]) << k;
        bool owned = false;
        for (Collision2D::CollisionActor* asset : assets)
            owned = owned || asset == factory->collisionActors[k];
        EXPECT_TRUE(owned) << k;
    }
    // Reset leaves the actors where they are.
    const Duskvale::CollisionActorTable kept = factory->collisionActors;
    factory->Reset();
    EXPECT_EQ(kept, factory->collisionActors);
}

// Each builder must write one contiguous range. Builders 0 to 9 write ten slots each, covering 0
// to 99, and the single builders write slots 100 to 103.
TEST_F(FactoryFixture, EachPartOfTheSetBuildsExactlyItsActors)
{
    using Builder = void (MyLevelFactory::*)();
    const struct
    {
        Builder build;
        int first;
        int count;
    } parts[] = {{&MyLevelFactory::CreateCollisionActors0, 0, 10},   {&MyLevelFactory::CreateCollisionActors1, 10, 10},
                 {&MyLevelFactory::CreateCollisionActors2, 20, 10},  {&MyLevelFactory::CreateCollisionActors3, 30, 10},
                 {&MyLevelFactory::CreateCollisionActors4, 40, 10},  {&MyLevelFactory::CreateCollisionActors5, 50, 10},
                 {&MyLevelFactory::CreateCollisionActors6, 60, 10},  {&MyLevelFactory::CreateCollisionActors7, 70, 10},
                 {&MyLevelFactory::CreateCollisionActors8, 80, 10},  {&MyLevelFactory::CreateCollisionActors9, 90, 10},
                 {&MyLevelFactory::CreateCollisionActor100, 100, 1}, {&MyLevelFactory::CreateCollisionActor101, 101, 1},
                 {&MyLevelFactory::CreateCollisionActor102, 102, 1}, {&MyLevelFactory::CreateCollisionActor103, 103, 1}};
    // Marks a slot no builder wrote.
    Collision2D::CollisionActor* const untouched = reinterpret_cast<Collision2D::CollisionActor*>(std::uintptr_t(0x10));
    // Each part starts from an empty asset list and all slots set to the marker, so nothing left
    // over from the previous part can pass.
    for (const auto& part : parts)
    {
        game->ClearCollisionAssets();
        factory->collisionActors.fill(untouched);
        (factory.Get()->*part.build)();
        // The game received exactly the part's actors, in index order, each
        // the one in its slot and of its own rows; no other slot changed.
        const auto assets = game->GetCollisionAssets();
        // An exact count, so a part that also built a neighbour's actors fails here.
        ASSERT_EQ(std::size_t(part.count), assets.size()) << "from " << part.first;
        for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
        {
            Collision2D::CollisionActor* const slot = factory->collisionActors[std::size_t(k)];
            if (k < part.first || k >= part.first + part.count)
            {
                EXPECT_EQ(untouched, slot) << k << " by the part from " << part.first;
                continue;
            }
            // Order is index order. For example, for the part from 30, slot 34 must hold
            // assets[4].
            ASSERT_EQ(assets[std::size_t(k - part.first)], slot) << k;
            // The actor's animations must equal the row count looked up for its own index.
            EXPECT_EQ(std::size_t(Duskvale::FindCollisionActorRows(k).count), slot->collisionAnimations.size()) << k;
        }
    }
}

// Destroying one content pointer must not stop ResetAll from reaching the pointers registered
// before and after it.
TEST(ContentPointer, ASlotGoneLeavesTheOthersReset)
{
    // Only the address of the global slot is used here, as a non-null value to store and clear.
    Lumora::Sprite* const object = reinterpret_cast<Lumora::Sprite*>(&g_TestContentSlot);
    Duskvale::ContentPointer<Lumora::Sprite> first;
    first = object;
    {
        // Leaves scope, and is destroyed, before ResetAll runs.
        Duskvale::ContentPointer<Lumora::Sprite> gone;
        gone = object;
    }
    Duskvale::ContentPointer<Lumora::Sprite> last;
    last = object;
    Duskvale::ContentPointerBase::ResetAll();
    EXPECT_EQ(nullptr, first.Get());
    EXPECT_EQ(nullptr, last.Get());
}

} // namespace
