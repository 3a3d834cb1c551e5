// The layer: when objects start, tick and leave, its name index, its node
// and passes, and its unloading.

#include <gtest/gtest.h>

#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetObjectID.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"
#include "NetSessionSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::Only;
using FrameworkTest::ScopedEngines;
using FrameworkTest::Trace;
using FrameworkTest::TracingObject;
using Lumora::GameObject;
using Lumora::GameObjectList;
using Lumora::Layer;

// Each TracingObject appends "name:event" entries to the shared trace, which the tests filter with
// Only to compare the order of starts, ticks and cleanups.
SmartPointer<TracingObject> Make(const char* name, Trace& trace)
{
    return LUMORA_NEW TracingObject(name, trace);
}

// Copies the names in list order, so a whole list can be compared with one EXPECT_EQ against plain
// strings.
std::vector<std::string> Names(const GameObjectList& objects)
{
    std::vector<std::string> names;
    for (const GameObject* object : objects)
        names.push_back(object->GetName().c_str());
    return names;
}

// An object added and removed before any update still gets its OnStart and then its Cleanup, with
// no Tick between. Afterwards neither the live set nor the layer's node keeps it.
TEST(LayerOrder, AnObjectAddedAndRemovedBeforeTheUpdateStartsAndIsCleanedUpWithoutATick)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> a = Make("A", trace);
    layer->AddGameObject(a);
    layer->RemoveGameObject(a);
    layer->Update(0.1f);
    EXPECT_EQ((Trace{"A:OnStart", "A:Cleanup"}), trace);
    EXPECT_EQ(0u, layer->GetGameObjectsCount());
    EXPECT_EQ(0, layer->GetNode()->GetChildCount());
    EXPECT_TRUE(a->IsDestroyed());
}

TEST(LayerOrder, ObjectsAddedWhileStartingStartInTheSamePassAndTickInIdOrder)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    // Ids follow the order of creation, not the order of adding, and ticks go by id.
    SmartPointer<TracingObject> c = Make("C", trace); // id 0
    SmartPointer<TracingObject> a = Make("A", trace); // id 1
    SmartPointer<TracingObject> b = Make("B", trace); // id 2
    SmartPointer<TracingObject> spawned = Make("S", trace); // id 3
    // B adds S from inside its own OnStart, while the layer is starting objects.
    b->onStart = [&](TracingObject&) { layer->AddGameObject(spawned); };
    layer->AddGameObject(b);
    layer->AddGameObject(a);
    layer->AddGameObject(c);
    layer->Update(0.1f);

    // Starts run in the order of adding: B, A, C. S, added during B's start, starts last in the
    // same pass. Ticks then run by id: C 0, A 1, B 2, S 3.
    EXPECT_EQ((Trace{"B:OnStart", "A:OnStart", "C:OnStart", "S:OnStart"}), Only(trace, "OnStart"));
    EXPECT_EQ((Trace{"C:Tick", "A:Tick", "B:Tick", "S:Tick"}), Only(trace, "Tick"));
    EXPECT_EQ(4u, layer->GetGameObjectsCount());
    EXPECT_EQ(4, layer->GetNode()->GetChildCount());
    EXPECT_TRUE(layer->GetPendingAdditions().empty());
}

TEST(LayerOrder, AnObjectDestroyedByOneTickedBeforeItStillTicksAndLeavesNextUpdate)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> killer = Make("K", trace);
    SmartPointer<TracingObject> victim = Make("V", trace);
    // K was made first, so it ticks before V. Destroying V during that tick only queues V's
    // removal.
    killer->onUpdate = [&](TracingObject&) { victim->Destroy(); };
    layer->AddGameObject(killer);
    layer->AddGameObject(victim);
    layer->Update(0.1f);
    // V still ticks in the update where it was destroyed. It stays counted and is not yet
    // destroyed.
    EXPECT_EQ((Trace{"K:Tick", "V:Tick"}), Only(trace, "Tick"));
    EXPECT_EQ(2u, layer->GetGameObjectsCount());
    EXPECT_FALSE(victim->IsDestroyed());

    trace.clear();
    // The next update removes V before ticking, so only K ticks and the node loses V's child.
    layer->Update(0.1f);
    EXPECT_EQ((Trace{"V:Cleanup"}), Only(trace, "Cleanup"));
    EXPECT_EQ((Trace{"K:Tick"}), Only(trace, "Tick"));
    EXPECT_EQ(1u, layer->GetGameObjectsCount());
    EXPECT_EQ(1, layer->GetNode()->GetChildCount());
}

TEST(LayerOrder, ARemovalQueuedWhileRemovingIsCarriedOutInTheSameUpdate)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> first = Make("F", trace);
    SmartPointer<TracingObject> second = Make("S", trace);
    // F's Cleanup queues the removal of S while removals are already being carried out.
    first->onCleanup = [&](TracingObject&) { second->Destroy(); };
    layer->AddGameObject(first);
    layer->AddGameObject(second);
    layer->Update(0.0f);
    first->Destroy();
    trace.clear();
    // Both Cleanups run in this one update. With no object left, nothing ticks.
    layer->Update(0.0f);
    EXPECT_EQ((Trace{"F:Cleanup", "S:Cleanup"}), Only(trace, "Cleanup"));
    EXPECT_EQ(0u, layer->GetGameObjectsCount());
    EXPECT_TRUE(Only(trace, "Tick").empty());
}

TEST(LayerOrder, PassesSkipRemotelyControlledObjectsAndTransformsReachEveryNode)
{
    ScopedEngines engines;
    // Joins a raw host through the test engines' network engine on a free broadcast port;
    // ASSERT_TRUE ends the test if joining fails.
    const std::unique_ptr<NetSession::RawHost> host =
        NetSession::JoinRawHost(engines.Net(), NetSession::FreeBroadcastPort());
    ASSERT_TRUE(host);
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> local = Make("L", trace);
    SmartPointer<TracingObject> remote = Make("R", trace);
    // R gets a network ID and is placed unchecked, so the pre- and post-update passes leave it
    // out.
    remote->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(2, 1));
    layer->AddGameObject(local);
    layer->AddGameObjectUnchecked(remote); // as a client places an announced object
    layer->Update(0.0f);
    layer->PreUpdateObjects(0.1f);
    layer->PostUpdateObjects(0.1f);
    // Only L takes part in the pre- and post-update passes.
    EXPECT_EQ((Trace{"L:PreUpdate"}), Only(trace, "PreUpdate"));
    EXPECT_EQ((Trace{"L:PostUpdate"}), Only(trace, "PostUpdate"));

    // UpdateTransforms reaches both objects. The z order lands in element 14 of each scene node's
    // transformation: 3 for L and 4 for R.
    local->SetZOrder(3);
    remote->SetZOrder(4);
    layer->UpdateTransforms();
    EXPECT_EQ(3.0f, local->GetSceneNode()->GetTransformation().m[14]);
    EXPECT_EQ(4.0f, remote->GetSceneNode()->GetTransformation().m[14]);
}

TEST(LayerOrder, UnloadCleansUpOnce)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> a = Make("A", trace);
    SmartPointer<TracingObject> b = Make("B", trace);
    SmartPointer<TracingObject> waiting = Make("W", trace);
    layer->AddGameObject(b);
    layer->AddGameObject(a);
    layer->Update(0.0f);
    layer->AddGameObject(waiting);
    layer->AddStaticCircle(Math::Vector2D(0, 0), 5, 0, 0);

    // Unload is called a second time to show that it does nothing more.
    layer->Unload();
    layer->Unload();
    // A and B were live. A was made first, so its Cleanup comes first even though it was added
    // after B. W was only waiting, so it gets no Cleanup.
    EXPECT_EQ((Trace{"A:Cleanup", "B:Cleanup"}), Only(trace, "Cleanup")) << "live objects in id order, once";
    EXPECT_TRUE(layer->IsUnloaded());
    // The static circle added before unloading is gone from the layer's collision layer.
    EXPECT_EQ(nullptr, engines.Collision().GetLayer(layer->GetCollisionId())->GetStaticCircle(1));

    // A waiting object is not cleaned up, and forgets the layer with it.
    EXPECT_EQ(layer.Get(), waiting->GetLayer());
    // Dropping the last reference to the layer clears W's layer pointer. W is then destroyed by
    // hand, because the layer never ran its Cleanup.
    layer = nullptr;
    EXPECT_EQ(nullptr, waiting->GetLayer());
    EXPECT_FALSE(waiting->IsDestroyed());
    waiting->Destroy();
}

TEST(LayerObjects, AddingIsRefusedForPlacedDeadOrNullObjects)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<Layer> other = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> a = Make("A", trace);
    SmartPointer<TracingObject> dead = Make("D", trace);
    dead->Cleanup();
    // Four adds are refused: the null object, a second add to the same layer, an add to another
    // layer while A is already placed, and an object whose Cleanup has run. Only A is left
    // waiting.
    layer->AddGameObject(nullptr);
    layer->AddGameObject(a);
    layer->AddGameObject(a);
    other->AddGameObject(a);
    layer->AddGameObject(dead);
    EXPECT_EQ(1u, layer->GetPendingAdditions().size());
    EXPECT_TRUE(other->GetPendingAdditions().empty());

    // Removing through the wrong layer, or a null object, does nothing.
    other->RemoveGameObject(a);
    layer->RemoveGameObject(nullptr);
    EXPECT_TRUE(other->GetPendingRemovals().empty());
    EXPECT_TRUE(layer->GetPendingRemovals().empty());

    // A networked add needs the host of a network game.
    SmartPointer<TracingObject> shared = Make("N", trace);
    // No host has been joined here. So an add with the networked flag leaves the object without a
    // layer and queues nothing, and AddNetworkGameObject returns null.
    other->AddGameObject(shared, true, nullptr);
    EXPECT_EQ(nullptr, shared->GetLayer());
    EXPECT_TRUE(other->GetPendingAdditions().empty());
    EXPECT_EQ(nullptr, other->AddNetworkGameObject("Crate", nullptr));
}

TEST(LayerObjects, ThePlacedCollisionObjectSweepsFromWhereTheObjectStands)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    // The dynamic object joins the game object on this layer's collision layer before the object
    // is placed in any layer.
    Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject;
    object->AddCollision(moving, layer->GetCollisionId());
    // Moved behind the object's back, as a builder may do: the layer puts it
    // back where the object stands and starts its sweep there.
    object->SetPositionY(7); // keeps x 0
    const std::uint32_t id = object->GetCollisionId();
    // The collision engine is given a current and an old pose directly, both unlike the object's
    // own pose.
    engines.Collision().SetObjectPosition(id, Math::Vector2D(100, 100));
    engines.Collision().SetObjectOrientation(id, 30);
    engines.Collision().SetObjectOldPosition(id, Math::Vector2D(-50, -50));
    engines.Collision().SetObjectOldOrientation(id, 12);
    ASSERT_EQ(Math::Vector2D(-50, -50), moving->GetOldPosition());
    // Adding resets both the current and the old pose to the object's (0, 7) and orientation 0.
    // Old and current then match, so the first sweep covers no distance.
    layer->AddGameObject(object);
    EXPECT_EQ(Math::Vector2D(0, 7), moving->GetPosition());
    EXPECT_EQ(0.0f, moving->GetOrientation());
    EXPECT_EQ(Math::Vector2D(0, 7), moving->GetOldPosition());
    EXPECT_EQ(0.0f, moving->GetOldOrientation());
}

TEST(LayerNameIndex, TheIndexSeesAdditionsAndRemovalsAtOnceTheLiveSetAtTheUpdate)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    SmartPointer<TracingObject> man1 = Make("man", trace);
    SmartPointer<TracingObject> man2 = Make("man", trace);
    SmartPointer<TracingObject> box = Make("box", trace);
    layer->AddGameObject(man1);
    layer->AddGameObject(box);
    layer->AddGameObject(man2);

    // Before the first update the three objects are only pending. The live list and the count are
    // empty, yet the name index already holds both "man" objects in the order of adding.
    GameObjectList found;
    layer->GetGameObjects(found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(0u, layer->GetGameObjectsCount());
    layer->GetGameObjectsByName(found, "man");
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(man1.Get(), found[0]);
    EXPECT_EQ(man2.Get(), found[1]);

    // After the update the live set lists the objects by id: man1 0, man2 1, box 2.
    layer->Update(0.0f);
    layer->GetGameObjects(found);
    EXPECT_EQ((std::vector<std::string>{"man", "man", "box"}), Names(found)) << "by id";

    // A rename goes to the end of the new name's list.
    man1->SetName("box");
    // After the rename, "box" lists box and then man1, and "man" keeps only man2.
    layer->GetGameObjectsByName(found, "box");
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(box.Get(), found[0]);
    EXPECT_EQ(man1.Get(), found[1]);
    layer->GetGameObjectsByName(found, "man");
    EXPECT_EQ((std::vector<std::string>{"man"}), Names(found));

    // A queued removal is gone by name at once, and from the live set later.
    box->Destroy();
    layer->GetGameObjectsByName(found, "box");
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(man1.Get(), found[0]);
    // The count stays 3 until the next update actually removes box.
    EXPECT_EQ(3u, layer->GetGameObjectsCount());
    layer->Update(0.0f);
    EXPECT_EQ(2u, layer->GetGameObjectsCount());

    // An unknown name empties the output list instead of leaving the last results in it.
    layer->GetGameObjectsByName(found, "nobody");
    EXPECT_TRUE(found.empty());
}

TEST(LayerNode, TheNodeTurnsAndScalesAboutTheOriginAtItsDepth)
{
    SmartPointer<Layer> layer = LUMORA_NEW Layer;
    // The layer is built with no depth and no engines, and it still reports collision id 0.
    EXPECT_EQ(0u, layer->GetCollisionId());
    layer->SetScale(2, 3);
    layer->SetRotation(90);
    layer->SetZOrder(724.264f);
    const Math::Vector3D point = layer->GetNode()->GetTransformation() * Math::Vector3D(1, 1, 0);
    // S first, then the turn: (2, 3) -> (-3, 2), at the layer's depth.
    EXPECT_NEAR(-3.0f, point.x, 1e-4f);
    EXPECT_NEAR(2.0f, point.y, 1e-4f);
    EXPECT_NEAR(724.264f, point.z, 1e-3f);
}

TEST(LayerCollision, EachLayerMadeWithADepthGetsACollisionLayerOfItsOwn)
{
    ScopedEngines engines;
    SmartPointer<Layer> first = LUMORA_NEW Layer(0.0f);
    // Each layer made with a depth takes the next collision layer, so the ids run 0 and 1.
    SmartPointer<Layer> second = LUMORA_NEW Layer(724.264f);
    EXPECT_EQ(0u, first->GetCollisionId());
    EXPECT_EQ(1u, second->GetCollisionId());
    EXPECT_EQ(2u, engines.Collision().GetLayerCount());
    // A grid 800 wide and 600 high with cells of 100 gives 9 columns and 7 rows, one more than 800
    // / 100 and 600 / 100. The origin is stored as given, and the layer reports its width of 800.
    second->SetCollisionProperties(Math::Vector2D(-10, -20), 800, 600, 100);
    const Collision2D::CollisionGrid& grid = engines.Collision().GetLayer(1)->GetGrid();
    EXPECT_EQ(Math::Vector2D(-10, -20), grid.GetOrigin());
    EXPECT_EQ(9, grid.GetColumns());
    EXPECT_EQ(7, grid.GetRows());
    EXPECT_EQ(800, second->GetGridWidth());
}

} // namespace
