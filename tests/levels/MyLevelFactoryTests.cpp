// The game's level factory: its kinds and names, the frame each kind gets
// for now, and Reset, which forgets every cached pointer of the last build.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Collision_Utilities.h"
#include "Duskvale_CollisionActorTable.h"
#include "Duskvale_ContentPointer.h"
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

class FactoryFixture : public ::testing::Test
{
protected:
    FactoryFixture() { Math::InitializeScratch(); }
    ~FactoryFixture() override
    {
        game = nullptr;
        Math::ShutdownScratch();
    }
    Core::SmartPointer<MyLevelFactory> factory{LUMORA_NEW MyLevelFactory};
    // Levels are built inside a running game: the layers need its engines.
    Core::SmartPointer<Lumora::Game> game{
        LUMORA_NEW Lumora::Game(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0)};
};

TEST_F(FactoryFixture, NamesMapToTheirKindsExactly)
{
    const char* const names[13] = {"splash", "title",      "level1",   "level2",  "level3", "level4", "level5",
                                   "level6", "level7",     "levelfinal", "cutscene", "credits", "level8"};
    EXPECT_EQ(13, factory->GetLevelsCount());
    for (int kind = 0; kind < 13; ++kind)
    {
        std::int32_t index = -1;
        EXPECT_TRUE(factory->GetLevelIndex(names[kind], &index)) << names[kind];
        EXPECT_EQ(kind, index) << names[kind];
    }
    for (const char* miss : {"Level1", "level1 ", "", "level9", "LEVEL8"})
    {
        std::int32_t index = 77;
        EXPECT_FALSE(factory->GetLevelIndex(miss, &index)) << '"' << miss << '"';
        EXPECT_EQ(77, index) << '"' << miss << '"';
    }
}

TEST_F(FactoryFixture, EachKindGetsItsFrameAndUnknownKindsNothing)
{
    EXPECT_EQ(nullptr, factory->CreateLevel(13));
    EXPECT_EQ(nullptr, factory->CreateLevel(0xFFFFFFFFu));

    for (std::uint32_t kind : {0u, 5u, 12u})
    {
        Core::SmartPointer<Lumora::Level> level(factory->CreateLevel(kind));
        ASSERT_TRUE(level);
        const std::string name = Duskvale::LevelKindNames[kind];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, level->GetName().ToStdString());
        EXPECT_FALSE(level->GetClearBackBuffer());
        ASSERT_EQ(3u, level->GetLayersCount());
        const char* layerNames[3] = {nullptr, "layer1", "layer2"};
        const float zOrders[3] = {0.0f, 0.0f, 724.26398f};
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            Lumora::Layer* layer = level->GetLayer(i);
            EXPECT_EQ(layerNames[i] ? std::string(layerNames[i]) : name + "_HUD", layer->GetName().ToStdString());
            EXPECT_FLOAT_EQ(zOrders[i], layer->GetZOrder());
            EXPECT_FLOAT_EQ(-400.0f, layer->GetGridOrigin().x);
            EXPECT_FLOAT_EQ(-300.0f, layer->GetGridOrigin().y);
            EXPECT_EQ(800, layer->GetGridWidth());
            EXPECT_EQ(600, layer->GetGridHeight());
            EXPECT_EQ(100, layer->GetGridCellSize());
        }
        ASSERT_EQ(1u, level->GetViewportsCount());
        Lumora::Viewport* viewport = level->GetViewport(0);
        EXPECT_EQ(800, viewport->GetWidth());
        EXPECT_EQ(600, viewport->GetHeight());
        Lumora::Camera* camera = viewport->GetCamera();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ("camera0", camera->GetName().ToStdString());
        EXPECT_EQ(level->GetLayer(2), camera->GetLayer());

        // What the build cached is what it made.
        EXPECT_EQ(level.Get(), factory->levels[kind]);
        EXPECT_EQ(camera, factory->cameras[kind]);
        EXPECT_EQ(viewport, factory->viewport);
        EXPECT_EQ(level->GetLayer(0), factory->hudLayer);
        EXPECT_EQ(level->GetLayer(1), factory->layer1);
        EXPECT_EQ(level->GetLayer(2), factory->layer2);
        factory->Reset();
    }
}

TEST_F(FactoryFixture, ResetForgetsEveryCachedPointerButTheActors)
{
    Core::SmartPointer<Lumora::Level> level(factory->CreateLevel(3));
    ASSERT_TRUE(level);
    // Stand-ins for what later builds cache: every field non-null.
    auto* marker = reinterpret_cast<Lumora::Level*>(level.Get());
    factory->levels.fill(marker);
    factory->cameras.fill(factory->cameras[3]);
    factory->jukeboxes.fill(reinterpret_cast<Lumora::JukeBox*>(marker));
    auto* actor = reinterpret_cast<Collision2D::CollisionActor*>(marker);
    factory->collisionActors.fill(actor);
    Lumora::Sprite sprite;
    g_TestContentSlot = &sprite;
    // The lists of the level being left: never visited once it is gone.
    PlayerList.push_back(reinterpret_cast<PhysicsBody*>(&sprite));
    GravityBodyList.push_back(reinterpret_cast<PhysicsBody*>(&sprite));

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
    const std::size_t before = game->GetCollisionAssets().size();
    factory->CreateCollisionActors();
    const auto assets = game->GetCollisionAssets();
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
    for (const auto& part : parts)
    {
        game->ClearCollisionAssets();
        factory->collisionActors.fill(untouched);
        (factory.Get()->*part.build)();
        // The game received exactly the part's actors, in index order, each
        // the one in its slot and of its own rows; no other slot changed.
        const auto assets = game->GetCollisionAssets();
        ASSERT_EQ(std::size_t(part.count), assets.size()) << "from " << part.first;
        for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
        {
            Collision2D::CollisionActor* const slot = factory->collisionActors[std::size_t(k)];
            if (k < part.first || k >= part.first + part.count)
            {
                EXPECT_EQ(untouched, slot) << k << " by the part from " << part.first;
                continue;
            }
            ASSERT_EQ(assets[std::size_t(k - part.first)], slot) << k;
            EXPECT_EQ(std::size_t(Duskvale::FindCollisionActorRows(k).count), slot->collisionAnimations.size()) << k;
        }
    }
}

TEST(ContentPointer, ASlotGoneLeavesTheOthersReset)
{
    Lumora::Sprite* const object = reinterpret_cast<Lumora::Sprite*>(&g_TestContentSlot);
    Duskvale::ContentPointer<Lumora::Sprite> first;
    first = object;
    {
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
