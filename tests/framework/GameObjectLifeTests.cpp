// A game object's life: ageing and its end, Destroy and Cleanup running once,
// the remote easing of networked objects, its script, and its copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "Core_SmartPointer.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "FrameworkTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetObjectID.h"
#include "NetSessionSupport.h"
#include "Physics_MassProperties.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::Only;
using FrameworkTest::ScriptFile;
using FrameworkTest::ScopedEngines;
using FrameworkTest::Trace;
using FrameworkTest::TracingObject;
using Lumora::GameObject;
using Math::Vector2D;

// --- life ----------------------------------------------------------------------

TEST(GameObjectLife, PastItsLifeTimeAnObjectIsDestroyedInsteadOfUpdated)
{
    // An age equal to the life time is not past it: 0.4 + 0.4 is exactly 0.8
    // in floats.
    for (float lifeTime : {1.0f, 0.8f})
    {
        // Labels any failure with the life time being tried.
        SCOPED_TRACE(lifeTime);
        Trace trace;
        SmartPointer<TracingObject> object = LUMORA_NEW TracingObject("A", trace);
        object->SetLifeTime(lifeTime);
        for (int frame = 1; frame <= 3; ++frame)
        {
            trace.push_back("frame " + std::to_string(frame));
            // Each tick of 0.4 takes the age to 0.4, 0.8 and then 1.2. Only frame 3 passes either
            // life time, which is why both runs give the same trace.
            object->Tick(0.4f);
        }
        // On the frame where the age passes the life time, Destroy replaces Update and ApplyColor
        // after Tick.
        const Trace expected = {"frame 1", "A:Tick", "A:Update", "A:ApplyColor", "frame 2", "A:Tick", "A:Update",
                                "A:ApplyColor", "frame 3", "A:Tick", "A:Destroy"};
        EXPECT_EQ(expected, trace);
        // Without a layer the object is only requested for destruction, not destroyed.
        EXPECT_TRUE(object->IsDestroyRequested());
    }
}

// A life time of zero or below disables ageing. After 50 one-second ticks the age is still 0,
// Update has run 50 times and Destroy never runs.
TEST(GameObjectLife, NoLifeTimeNeverAges)
{
    for (float lifeTime : {0.0f, -1.0f})
    {
        Trace trace;
        SmartPointer<TracingObject> object = LUMORA_NEW TracingObject("A", trace);
        object->SetLifeTime(lifeTime);
        for (int frame = 0; frame < 50; ++frame)
            object->Tick(1.0f);
        EXPECT_EQ(0.0f, object->GetAge()) << lifeTime;
        EXPECT_EQ(50u, Only(trace, "Update").size()) << lifeTime;
        EXPECT_TRUE(Only(trace, "Destroy").empty()) << lifeTime;
    }
}

// A managed object must survive the game object's end. Repeated Destroy and Cleanup calls must
// each take effect only once.
TEST(GameObjectLife, DestroyTwiceQueuesOneRemovalAndCleanupTwiceWorksOnce)
{
    ScopedEngines engines;
    Trace trace;
    SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer(0.0f);
    SmartPointer<TracingObject> object = LUMORA_NEW TracingObject("A", trace);
    SmartPointer<Core::Object> managed = LUMORA_NEW Core::Object;
    object->AddManagedObject(managed, "helper");
    layer->AddGameObject(object);
    layer->Update(0.0f);

    object->Destroy();
    object->Destroy();
    // Two Destroy calls queue a single pending removal in the layer.
    EXPECT_EQ(1u, layer->GetPendingRemovals().size());

    // This layer update carries out the removal: the object is destroyed and its layer pointer is
    // cleared.
    layer->Update(0.0f);
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(nullptr, object->GetLayer());
    // The managed object's count returns to 1, the test's own reference, so the game object gave
    // up its hold without deleting it.
    EXPECT_EQ(1, managed->GetReferenceCount()) << "a managed object is released, never deleted";
    object->Cleanup();
    EXPECT_EQ(1, managed->GetReferenceCount());
    EXPECT_TRUE(object->GetManagedObjects().empty());
    object->Destroy(); // a dead object stays as it is
    EXPECT_TRUE(layer->GetPendingRemovals().empty());
}

// --- remote easing ---------------------------------------------------------------

TEST(GameObjectNetwork, ARemotelyControlledObjectEasesHalfwayAndNeitherAgesNorUpdates)
{
    // Joining a host on a free port makes this engine a network client, which the easing below
    // depends on.
    ScopedEngines engines;
    const std::uint16_t port = NetSession::FreeBroadcastPort();
    const std::unique_ptr<NetSession::RawHost> host = NetSession::JoinRawHost(engines.Net(), port);
    ASSERT_TRUE(host);
    ASSERT_TRUE(engines.Net().IsNetworkClient());

    Trace trace;
    SmartPointer<TracingObject> object = LUMORA_NEW TracingObject("remote", trace);
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    object->Mount(child);
    object->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(2, 7));
    object->SetLifeTime(0.1f);
    // With ticks of 1 s, each tick halves the remaining gap to the target. x goes to 4, 6, 7 (gap
    // 4, 2, 1), and the angle goes to 40, 60, 70 (gap 40, 20, 10).
    object->SetTarget(Vector2D(8, 0), 80.0f);
    EXPECT_TRUE(object->IsRemotelyControlled());

    for (float expected : {4.0f, 2.0f, 1.0f})
    {
        object->Tick(1.0f);
        EXPECT_FLOAT_EQ(8.0f - expected, object->GetPosition().x);
        EXPECT_FLOAT_EQ(80.0f - 10.0f * expected, object->GetRotationAngle());
    }
    // A remote object gets ApplyColor each tick but no Update. Its age stays 0 although the 0.1
    // life time is long past, so it is not destroyed.
    EXPECT_TRUE(Only(trace, "Update").empty());
    EXPECT_EQ(3u, Only(trace, "ApplyColor").size());
    EXPECT_EQ(0.0f, object->GetAge());
    EXPECT_FALSE(object->IsDestroyRequested());
    EXPECT_EQ(Vector2D(0, 0), child->GetPosition()) << "easing does not carry mounted objects";
    // Entry m[12] of the scene node's transform holds 7, the eased x after three ticks.
    EXPECT_EQ(7.0f, object->GetSceneNode()->GetTransformation().m[12]) << "the node follows";

    // The host steps the same object as its own: it ages past its life.
    ASSERT_TRUE(engines.Net().Stop());
    // Once hosting, the object is no longer remote. One 1-second tick ages it past 0.1, and it is
    // destroyed exactly once.
    ASSERT_TRUE(NetSession::HostAlone(engines.Net(), port));
    EXPECT_FALSE(object->IsRemotelyControlled());
    object->Tick(1.0f);
    EXPECT_EQ(1u, Only(trace, "Destroy").size());
}

TEST(GameObjectNetwork, OwnershipAndDevicesFollowTheRole)
{
    ScopedEngines engines;
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    // Ownership cannot change without a network id, nor before a session gives a local player.
    EXPECT_FALSE(object->ChangeNetworkOwner(nullptr)) << "not networked";
    object->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(1, 12));
    EXPECT_FALSE(object->ChangeNetworkOwner(nullptr)) << "no local player";

    SmartPointer<Lumora::LumPlayer> guest = LUMORA_NEW Lumora::LumPlayer("guest", false, false, Network::NetAddress());
    // Player ids are program-wide: the guest's stays clear of the host's.
    guest->SetID(1003);
    guest->SetDevices(Input::CreateNetworkKeyboard().Get(), Input::CreateNetworkMouse().Get());
    ASSERT_NE(nullptr, guest->GetKeyboard());
    ASSERT_TRUE(NetSession::HostAlone(engines.Net(), NetSession::FreeBroadcastPort()));
    ASSERT_TRUE(engines.Net().GetAllPlayers()->AddPlayer(guest));

    // Handing the object to the guest sets the owner to the guest's id and keeps the object number
    // 12. The object's network keyboard and mouse become the guest's devices.
    EXPECT_TRUE(object->ChangeNetworkOwner(guest));
    EXPECT_EQ(1003, object->GetNetworkID()->GetOwner());
    EXPECT_EQ(12, object->GetNetworkID()->GetObjectNumber());
    EXPECT_EQ(guest->GetKeyboard(), object->GetNetworkKeyboard());
    EXPECT_EQ(guest->GetMouse(), object->GetNetworkMouse());
    EXPECT_TRUE(object->CreateComponentManager());
    EXPECT_NE(nullptr, object->GetComponentManager());

    // Passing null returns ownership to the local player and switches back to the local keyboard.
    EXPECT_TRUE(object->ChangeNetworkOwner(nullptr));
    EXPECT_EQ(engines.Net().GetLocalPlayer()->GetID(), object->GetNetworkID()->GetOwner());
    EXPECT_EQ(Input::GetKeyboard(), object->GetNetworkKeyboard());
    EXPECT_NE(guest->GetKeyboard(), object->GetNetworkKeyboard());
}

// --- copies ------------------------------------------------------------------------

TEST(GameObjectCopy, ACopyIsANewObjectWithItsOwnEnginesAndNoTies)
{
    // The source gets every kind of state: transform, draw settings, an age of 2 from one tick,
    // engine entries, a network id, a mount parent and a layer. This shows which parts a clone
    // takes and which it leaves behind.
    ScopedEngines engines;
    engines.Collision().AddLayer();
    SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer(0.0f);
    SmartPointer<GameObject> carrier = LUMORA_NEW GameObject;
    SmartPointer<GameObject> source = LUMORA_NEW GameObject;
    source->SetName("crate");
    source->SetPosition(4, 5);
    source->SetCenter(Vector2D(1, 1));
    source->SetRotationAngle(30);
    source->SetScale(2, 3);
    source->SetZOrder(6);
    source->SetOpacity(0.25f);
    source->SetModulationColor(Math::Color(1, 0, 0, 1));
    source->SetLifeTime(9);
    source->Tick(2);
    source->SetVisible(false);
    source->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
    source->AddPhysicalProperties(Physics2D::MassProperties(1, 1, Vector2D(0, 0)), 0);
    source->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(1, 2));
    source->SetNetworkClassName("Crate");
    carrier->Mount(source);
    layer->AddGameObject(source);

    SmartPointer<GameObject> copy = static_cast<GameObject*>(source->Clone());
    EXPECT_STREQ("Lumora::GameObject", copy->GetClassName());
    // The copy's id is one past the source's, and it gets a scene node of its own.
    EXPECT_EQ(source->GetID() + 1, copy->GetID());
    EXPECT_NE(source->GetSceneNode(), copy->GetSceneNode());
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_EQ("crate", copy->GetName());
    EXPECT_EQ(source->GetPosition(), copy->GetPosition());
    EXPECT_EQ(source->GetCenter(), copy->GetCenter());
    EXPECT_EQ(source->GetRotationAngle(), copy->GetRotationAngle());
    EXPECT_NEAR(30.0f, copy->GetRotationAngle(), 1e-4f);
    EXPECT_EQ(2.0f, copy->GetScaleX());
    EXPECT_EQ(3.0f, copy->GetScaleY());
    EXPECT_EQ(6.0f, copy->GetZOrder());
    EXPECT_EQ(0.25f, copy->GetOpacity());
    EXPECT_EQ(0.0f, copy->GetModulationColor().g);
    EXPECT_EQ(9.0f, copy->GetLifeTime());
    EXPECT_EQ(2.0f, copy->GetAge());

    // Ties are not copied: no layer, mount parent or network id. The network class name reads "0"
    // rather than "Crate".
    EXPECT_EQ(nullptr, copy->GetLayer());
    EXPECT_EQ(nullptr, copy->GetMountParent());
    EXPECT_EQ(nullptr, copy->GetNetworkID());
    EXPECT_EQ("0", copy->GetNetworkClassName());

    // The copy gets its own collision object and body, each pointing at the copy. The source's
    // collision object still points at the source.
    ASSERT_NE(0u, copy->GetCollisionId());
    EXPECT_NE(source->GetCollisionId(), copy->GetCollisionId());
    ASSERT_NE(nullptr, copy->GetCollisionObject());
    EXPECT_EQ(copy.Get(), copy->GetCollisionObject()->GetUserData());
    EXPECT_EQ(source.Get(), source->GetCollisionObject()->GetUserData());
    ASSERT_NE(0u, copy->GetPhysicsId());
    EXPECT_NE(source->GetPhysicsId(), copy->GetPhysicsId());
    EXPECT_EQ(copy.Get(), engines.Physics().GetRigidBody(copy->GetPhysicsId())->GetData());

    // Each moves its own engines.
    copy->SetPosition(40, 50);
    EXPECT_EQ(Vector2D(4, 5), source->GetCollisionObject()->GetPosition());
    EXPECT_EQ(Vector2D(40, 50), copy->GetCollisionObject()->GetPosition());
}

// --- scripts -----------------------------------------------------------------------

const char* const HookScript = R"(
count = { OnStart = 0, Update = 0, Destroy = 0, Constructor = 0 }
function OnStart() count.OnStart = count.OnStart + 1 end
function Update(dt) count.Update = count.Update + 1; lastDt = dt end
function Destroy() count.Destroy = count.Destroy + 1 end
function Constructor() count.Constructor = count.Constructor + 1 end
)";

// Reads one field of the script's global count table and pops the table, leaving the thread's
// stack as it was. The object must already have a script.
double Count(GameObject& object, const char* hook)
{
    lua_State* thread = object.GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "count");
    const double value = ScriptTest::NumberField(thread, -1, hook);
    lua_pop(thread, 1);
    return value;
}

TEST(GameObjectScript, HooksRunOnceTheScriptRuns)
{
    ScopedEngines engines;
    ScriptTest::ScopedScriptState state;
    ScriptFile file("GameObjectScript_Hooks.lua", HookScript);

    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetScript(file.Name());
    // OnStart before RunScript neither creates a script nor fails.
    object->OnStart(); // no script yet
    EXPECT_EQ(nullptr, object->GetScript());

    // RunScript(false) loads the file and runs Constructor once.
    object->RunScript(false);
    ASSERT_NE(nullptr, object->GetScript());
    EXPECT_TRUE(object->IsScriptConstructed());
    EXPECT_EQ(1.0, Count(*object, "Constructor"));

    // The script's global self is userdata whose first pointer-sized slot holds the game object.
    lua_State* thread = object->GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "self");
    ASSERT_TRUE(lua_isuserdata(thread, -1));
    EXPECT_EQ(object.Get(), *static_cast<void**>(lua_touserdata(thread, -1)));
    lua_pop(thread, 1);

    object->OnStart();
    object->Tick(0.25f);
    // Each hook runs once: the second Destroy does not call the script's Destroy again. Update
    // receives the tick's 0.25 as its argument.
    object->Destroy();
    object->Destroy();
    EXPECT_EQ(1.0, Count(*object, "OnStart"));
    EXPECT_EQ(1.0, Count(*object, "Update"));
    EXPECT_EQ(1.0, Count(*object, "Destroy"));
    lua_getfield(thread, LUA_GLOBALSINDEX, "lastDt");
    EXPECT_EQ(0.25, lua_tonumber(thread, -1));
    lua_pop(thread, 1);

    // A second object of the same file reuses its compiled chunk, skipping
    // the constructor when told to.
    SmartPointer<GameObject> second = LUMORA_NEW GameObject;
    second->SetScript(file.Name());
    // RunScript(true) reuses the first object's script as the shared one and still creates a
    // separate script, but Constructor does not run.
    second->RunScript(true);
    EXPECT_EQ(object->GetScript(), second->GetSharedScript());
    ASSERT_NE(object->GetScript(), second->GetScript());
    EXPECT_EQ(0.0, Count(*second, "Constructor"));
    second->OnStart();
    EXPECT_EQ(1.0, Count(*second, "OnStart"));
    EXPECT_EQ(1.0, Count(*object, "OnStart")) << "each script has globals of its own";

    // Cleanup deletes the script.
    LuaScript* script = object->GetScript();
    object->Cleanup();
    EXPECT_EQ(nullptr, object->GetScript());
    // After Cleanup the deleted script no longer appears in the program-wide script registry.
    const LuaScript::ScriptVector& registry = LuaScript::GetRegistry();
    EXPECT_EQ(registry.end(), std::find(registry.begin(), registry.end(), script));
}

TEST(GameObjectScript, AScriptThatFailsToRunRunsNoHook)
{
    ScopedEngines engines;
    ScriptTest::ScopedScriptState state;
    // The file defines OnStart and then raises an error. The script object exists but is marked
    // not running, and OnStart must not run, so started stays nil.
    ScriptFile file("GameObjectScript_Fails.lua", "function OnStart() started = true end\nerror('boom')\n");
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetScript(file.Name());
    object->RunScript(false);
    ASSERT_NE(nullptr, object->GetScript());
    EXPECT_TRUE(object->GetScript()->IsNotRunning());
    object->OnStart();
    lua_State* thread = object->GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "started");
    EXPECT_TRUE(lua_isnil(thread, -1));
    lua_pop(thread, 1);
}

TEST(GameObjectScript, FileNamesThatLeaveTheScriptsFolderAreRefused)
{
    ScopedEngines engines;
    ScriptTest::ScopedScriptState state;
    ScriptFile file("GameObjectScript_Refused.lua", HookScript);
    // Empty names, absolute paths, parent steps, either separator and drive prefixes are all
    // refused. None yields a script or a constructed flag.
    const char* const names[] = {"",           "/tmp/x.lua",       "..",           "..\\GameObjectScript_Refused.lua",
                                 "a/b.lua",    "a\\b.lua",         "C:x.lua",      "sub/../GameObjectScript_Refused.lua",
                                 "\\x.lua"};
    for (const char* name : names)
    {
        SmartPointer<GameObject> object = LUMORA_NEW GameObject;
        object->SetScript(name);
        object->RunScript(false);
        EXPECT_EQ(nullptr, object->GetScript()) << name;
        EXPECT_FALSE(object->IsScriptConstructed()) << name;
    }
}

// The clone is flagged as script-cloned and shares the source's script, but holds its own script,
// which is not running. The managed helper is cloned under the same name, and the copy's script
// global helper is the clone, not the original.
TEST(GameObjectScript, ACopyOfAScriptedObjectGetsItsOwnScriptWithClonedManagedObjects)
{
    ScopedEngines engines;
    ScriptTest::ScopedScriptState state;
    ScriptFile file("GameObjectScript_Copy.lua", HookScript);
    SmartPointer<GameObject> source = LUMORA_NEW GameObject;
    source->SetScript(file.Name());
    source->RunScript(false);
    SmartPointer<GameObject> helper = LUMORA_NEW GameObject;
    source->AddManagedObject(helper, "helper");

    SmartPointer<GameObject> copy = static_cast<GameObject*>(source->Clone());
    EXPECT_TRUE(copy->IsScriptCloned());
    EXPECT_TRUE(copy->HasScript());
    EXPECT_TRUE(copy->IsScriptConstructed());
    EXPECT_EQ(source->GetScript(), copy->GetSharedScript());
    ASSERT_NE(nullptr, copy->GetScript());
    EXPECT_NE(source->GetScript(), copy->GetScript());
    EXPECT_TRUE(copy->GetScript()->IsNotRunning()) << "not loaded here";
    ASSERT_EQ(1u, copy->GetManagedObjects().size());
    EXPECT_EQ("helper", copy->GetManagedObjectNames()[0]);
    Core::Object* clone = copy->GetManagedObjects()[0].Get();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(helper.Get(), clone);

    lua_State* thread = copy->GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "helper");
    ASSERT_TRUE(lua_isuserdata(thread, -1));
    EXPECT_EQ(static_cast<GameObject*>(clone), *static_cast<void**>(lua_touserdata(thread, -1)));
    lua_pop(thread, 1);
}

} // namespace
