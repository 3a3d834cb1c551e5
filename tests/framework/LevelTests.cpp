// The level: layers indexed in order and hung under the scene graph,
// look-ups layer by layer, Unload once, and its record.

#include <gtest/gtest.h>

#include "Core_MemoryFile.h"
#include "Engine_SceneGraph.h"
#include "GameTestSupport.h"
#include "Collision_Utilities.h"
#include "Lumora_Camera.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_Viewport.h"
#include "Sound_Engine.h"

namespace
{
using FrameworkTest::TracingObject;
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;

// Each test gets a fresh TestGame built on a TestFactory that records into the shared trace. game
// is declared after factory, so factory already exists when game's initializer calls
// factory.Get().
class LevelFixture : public ::testing::Test
{
protected:
    ManualClock clock;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game{LUMORA_NEW TestGame(factory.Get(), trace)};
};

TEST_F(LevelFixture, LayersTakeTheirIndexAndHangUnderTheSceneGraph)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    const char* names[] = {"back", "middle", "front"};
    for (const char* name : names)
    {
        Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetName(name);
        level->AddLayer(layer);
    }
    // The null layer is ignored, so three layers remain.
    level->AddLayer(nullptr);
    ASSERT_EQ(3u, level->GetLayersCount());
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // Each layer's index is its position in the order of adding, and the look-up by name
        // returns the same layer.
        EXPECT_EQ(std::int32_t(i), level->GetLayer(i)->GetIndex());
        EXPECT_EQ(level->GetLayer(i), level->GetLayerByName(names[i]));
    }
    EXPECT_EQ(nullptr, level->GetLayer(3));
    EXPECT_EQ(nullptr, level->GetLayerByName("nowhere"));
    // Each added layer's node becomes a child of the game's scene graph, in the same order as the
    // layers.
    EXPECT_EQ(3, game->GetSceneGraph()->GetChildCount());
    EXPECT_EQ(level->GetLayer(2)->GetNode(), game->GetSceneGraph()->GetChild(2).Get());
}

TEST_F(LevelFixture, LookUpsRunLayerByLayerInIdOrder)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    // Made in the order b2, a1, b1, a2: ids 0 .. 3.
    TracingObject* b2 = LUMORA_NEW TracingObject("b", trace);
    TracingObject* a1 = LUMORA_NEW TracingObject("a", trace);
    TracingObject* b1 = LUMORA_NEW TracingObject("b", trace);
    TracingObject* a2 = LUMORA_NEW TracingObject("a", trace);
    // Layer 1 gets b2 and a2, and layer 0 gets b1 and a1. In each layer the order of adding
    // differs from the order of ids.
    level->GetLayer(1)->AddGameObject(b2);
    level->GetLayer(1)->AddGameObject(a2);
    level->GetLayer(0)->AddGameObject(b1);
    level->GetLayer(0)->AddGameObject(a1);
    level->UpdateLayers(0.01f);

    Lumora::GameObjectList objects;
    // Look-ups go through layer 0 first, by id: a1 (1), then b1 (2). Layer 1 follows: b2 (0), then
    // a2 (3). The result is a1, b1, b2, a2, even though b2 has the lowest id.
    level->GetGameObjects(objects);
    EXPECT_EQ((Lumora::GameObjectList{a1, b1, b2, a2}), objects);
    level->GetGameObjectsByName("b", objects);
    EXPECT_EQ((Lumora::GameObjectList{b1, b2}), objects);
    // An unknown name empties the output list.
    level->GetGameObjectsByName("c", objects);
    EXPECT_TRUE(objects.empty());
    level->Unload();
}

TEST_F(LevelFixture, UnloadRunsOnceAndTheDestructorFindsItDone)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    level->GetLayer(0)->AddGameObject(LUMORA_NEW TracingObject("x", trace));
    level->UpdateLayers(0.01f);
    Core::SmartPointer<Core::Object> managed(LUMORA_NEW Core::Object);
    // The managed object is held by the level under the name "kept".
    level->AddManagedObject(managed.Get(), "kept");

    // The second Unload does nothing more. Dropping the level then runs its destructor, which must
    // not run Cleanup again, so x:Cleanup appears exactly once.
    level->Unload();
    level->Unload();
    level = nullptr;
    EXPECT_EQ((Trace{"x:Cleanup"}), FrameworkTest::Only(trace, "Cleanup"));
    // Unloading takes the layer nodes off the scene graph.
    EXPECT_EQ(0, game->GetSceneGraph()->GetChildCount());
    // Released, not deleted: the outside reference keeps it.
    EXPECT_EQ(1, managed->GetReferenceCount());
}

TEST_F(LevelFixture, TheRecordOfAnEmptyLevelAndItsRoundTrip)
{
    Core::SmartPointer<Lumora::Level> empty(LUMORA_NEW Lumora::Level);
    Core::MemoryFile file;
    empty->Save(&file);
    // Pins the size of an empty level's record, so any change to its layout shows up here.
    EXPECT_EQ(35u, file.GetSize());

    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    level->SetName("hall");
    level->SetClearColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    level->SetClearBackBuffer(true);
    Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(3.0f);
    layer->SetName("front");
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    level->AddLayer(layer);
    level->CreateJukeBox(LUMORA_NEW Lumora::JukeBox);
    Core::MemoryFile stream;
    // WriteObject writes the level in object-graph form, and ReadObjectRef reads it back into a
    // new level. The original is unloaded before reading.
    stream.WriteObject(level.Get());
    level->Unload();

    Core::MemoryFile in(stream.GetData(), stream.GetSize());
    Core::SmartPointer<Lumora::Level> read;
    Core::ReadObjectRef(in, read);
    // The read level keeps its name, clear flag, clear colour, both layers with their indexes and
    // names, and a jukebox. No script file was set, so none comes back.
    ASSERT_FALSE(in.HasError());
    ASSERT_TRUE(read);
    EXPECT_EQ("hall", read->GetName());
    EXPECT_TRUE(read->GetClearBackBuffer());
    EXPECT_EQ(0.75f, read->GetClearColor().b);
    ASSERT_EQ(2u, read->GetLayersCount());
    EXPECT_EQ(1, read->GetLayer(1)->GetIndex());
    EXPECT_EQ("front", read->GetLayer(1)->GetName());
    EXPECT_TRUE(read->GetScriptFile().empty());
    EXPECT_NE(nullptr, read->GetJukeBox());
    read->Unload();
}

TEST_F(LevelFixture, DamagedRecordsLoadNothingHarmful)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    level->SetName("hall");
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    Core::MemoryFile whole;
    whole.WriteObject(level.Get());
    level->Unload();
    std::vector<std::uint8_t> bytes(whole.GetData(), whole.GetData() + whole.GetSize());
    // Every cut, and a layer count far beyond the bytes.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    {
        // Each prefix is tried, from 0 bytes up to one byte short of the whole record. A read must
        // either flag an error or give no level. Any level that is read is unloaded so that its
        // layers leave the scene graph.
        Core::MemoryFile part(bytes.data(), std::uint32_t(cut));
        Core::SmartPointer<Lumora::Level> read;
        Core::ReadObjectRef(part, read);
        EXPECT_TRUE(part.HasError() || !read) << cut;
        if (read)
            read->Unload();
    }
    Core::SmartPointer<Lumora::Level> huge(LUMORA_NEW Lumora::Level);
    // The input holds only a 4-byte layer count of 0xFFFFFFF0 and nothing after it. Load must flag
    // the error and add no layer, rather than try to read that many.
    const std::uint32_t count = 0xFFFFFFF0u;
    Core::MemoryFile hostile(&count, sizeof(count));
    huge->Load(&hostile);
    EXPECT_TRUE(hostile.HasError());
    EXPECT_EQ(0u, huge->GetLayersCount());
}

TEST_F(LevelFixture, ViewportsAreListedOnceAndRenderedInInsertionOrder)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    Lumora::Viewport* first = LUMORA_NEW Lumora::Viewport(0, 0, 400, 600);
    Lumora::Viewport* second = LUMORA_NEW Lumora::Viewport(400, 0, 400, 600);
    first->SetName("left");
    second->SetName("right");
    level->AddViewport(first);
    level->AddViewport(second);
    // Adding the same viewport again, or a null one, changes nothing, so two viewports remain.
    level->AddViewport(first);
    level->AddViewport(nullptr);
    ASSERT_EQ(2u, level->GetViewportsCount());
    EXPECT_EQ(first, level->GetViewport(0));
    EXPECT_EQ(second, level->GetViewportByName("right"));
    EXPECT_EQ(nullptr, level->GetViewport(2));

    Engine::SceneGraph* scene = game->GetSceneGraph();
    // The index starts at -1 so the final value proves RenderViewports set it. After two viewports
    // the index is 1, the last one rendered, and viewportCount is 2.
    scene->currentViewportIndex = -1;
    level->RenderViewports(0.01f);
    EXPECT_EQ(2, scene->viewportCount);
    EXPECT_EQ(1, scene->currentViewportIndex);

    // Removing the first viewport moves the second down to index 0.
    level->RemoveViewport(first);
    ASSERT_EQ(1u, level->GetViewportsCount());
    EXPECT_EQ(second, level->GetViewport(0));
    level->Unload();
}

TEST_F(LevelFixture, TheListenerStandsAtTheActiveCameraAtItsLayersDepth)
{
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    level->AddLayer(LUMORA_NEW Lumora::Layer(0.0f));
    level->AddLayer(LUMORA_NEW Lumora::Layer(724.264f));
    Core::SmartPointer<Lumora::Camera> camera(LUMORA_NEW Lumora::Camera(45.0f));
    // The active listener takes its x and y from this camera and its depth from the camera's
    // layer.
    camera->MakeActiveListener();
    camera->SetPosition(120.0f, -40.0f);
    Sound::SoundEngine* sound = game->GetSoundEngine();

    // A camera in no layer hears from depth 0.
    level->UpdateLayers(0.01f);
    EXPECT_EQ(Math::Vector3D(120.0f, -40.0f, 0.0f), sound->GetListenerPosition());

    // Once the camera is placed in layer 1, the listener's depth comes from that layer.
    level->GetLayer(1)->AddGameObject(camera.Get());
    camera->SetPosition(50.0f, 60.0f);
    level->UpdateLayers(0.01f);
    EXPECT_EQ(Math::Vector3D(50.0f, 60.0f, 724.264f), sound->GetListenerPosition());
    level->Unload();
}

TEST_F(LevelFixture, SpritesWriteTheIdsOfWhatTheyTouchedAndReadThemBack)
{
    Core::SmartPointer<TestFactory> sprites(LUMORA_NEW TestFactory(trace));
    Lumora::Sprite* a = nullptr;
    Lumora::Sprite* b = nullptr;
    // The build callback runs when the game builds a level. It registers an 8 by 8 box actor, then
    // puts a at the origin and b 300 units to its right on layer 0.
    sprites->build = [&](Lumora::Level& level, std::uint32_t) {
        Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(8.0f, 8.0f);
        Lumora::GetGame()->AddCollisionAssets(actor);
        a = LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList());
        b = LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList());
        GameTest::AddBox(*level.GetLayer(0), a, actor, Math::Vector2D(0.0f, 0.0f), 0.0f);
        GameTest::AddBox(*level.GetLayer(0), b, actor, Math::Vector2D(300.0f, 0.0f), 0.0f);
    };
    // The fixture's game is released before a game on the sprite factory is made. Tick then builds
    // the level through build.
    game = nullptr;
    game = LUMORA_NEW TestGame(sprites.Get(), trace);
    game->Tick();
    game->GetCurrentLevel()->UpdateLayers(0.01f);

    // By hand: a touched b by its rectangle and something that is no game
    // object, and b by geometry.
    Collision2D::CollisionResults& results = *a->GetCollisionInfo().GetResults();
    // Each open contact is filled and then added. This gives two rectangle contacts, to b and to
    // null, and one geometric contact, to b.
    results.GetOpenBoundingRectangleContact().otherUserData = b;
    results.AddBoundingRectangleContact();
    results.GetOpenBoundingRectangleContact().otherUserData = nullptr;
    results.AddBoundingRectangleContact();
    results.GetOpenGeometricContact().otherUserData = b;
    results.AddGeometricContact();

    Core::MemoryFile out;
    a->WriteCollidedSprites(&out);
    // Three contacts of one 4-byte id each make 12 bytes: the rectangle contacts first, then the
    // geometric one. The null contact is written as NoSpriteId.
    ASSERT_EQ(12u, out.GetSize());
    std::uint32_t ids[3];
    Core::MemoryFile check(out.GetData(), out.GetSize());
    for (std::uint32_t& id : ids)
        check.ReadValue(id);
    EXPECT_EQ(b->GetID(), ids[0]);
    EXPECT_EQ(Lumora::Sprite::NoSpriteId, ids[1]);
    EXPECT_EQ(b->GetID(), ids[2]);

    // All three contacts are overwritten with a, so the read must restore each one.
    for (int i = 0; i < 2; ++i)
        results.brectContacts[std::size_t(i)].otherUserData = a;
    results.dgeoContacts[0].otherUserData = a;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    // Ids are mapped back through FindSpriteById. b's id gives b, and NoSpriteId gives null.
    a->ReadCollidedSprites(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(b, results.brectContacts[0].otherUserData);
    EXPECT_EQ(nullptr, results.brectContacts[1].otherUserData);
    EXPECT_EQ(b, results.dgeoContacts[0].otherUserData);
    EXPECT_EQ(b, Lumora::Sprite::FindSpriteById(b->GetID()));
    EXPECT_EQ(nullptr, Lumora::Sprite::FindSpriteById(Lumora::Sprite::NoSpriteId));

    // A record cut short points at nothing rather than at a stale sprite.
    Core::MemoryFile cut(out.GetData(), 6);
    // Six bytes hold one whole id and half of the next. The read flags an error, and the geometric
    // contact ends up null rather than still pointing at a.
    a->ReadCollidedSprites(&cut);
    EXPECT_TRUE(cut.HasError());
    EXPECT_EQ(nullptr, results.dgeoContacts[0].otherUserData);
}

} // namespace
