// A game object's records: its object-graph record (sizes, the order of its
// items, what a load restores), its two network records and the script values
// scripts put into a network record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Circle.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkFile.h"
#include "Physics_MassProperties.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::Bytes;
using FrameworkTest::BytesOf;
using FrameworkTest::ScopedEngines;
using Lumora::GameObject;
using Lumora::NetworkFile;
using Math::Vector2D;

// Writes only the object's own record through Save, with no reference header in front; the bytes
// are the body that WriteObject adds its header to.
std::vector<std::uint8_t> SaveOf(Core::Object& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    return BytesOf(file);
}

// Writes the object as a reference through WriteObject. Per the sizes test, that is a present
// byte, the class name as a length-prefixed string, the id and then the record; a null pointer
// costs only the present byte.
std::vector<std::uint8_t> ReferenceOf(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    return BytesOf(file);
}

// A fresh object of the registered class, loaded from the bytes.
template <class T>
SmartPointer<T> LoadAs(const char* className, const std::vector<std::uint8_t>& bytes)
{
    // The class name must name a registered class that derives from T, because the result of the
    // dynamic_cast is used without a check.
    SmartPointer<T> object = dynamic_cast<T*>(Core::CreateObject(className));
    Core::MemoryFile file(bytes.data(), std::uint32_t(bytes.size()));
    object->Load(&file);
    // The load must end without an error and at the last byte. A record that leaves bytes unread,
    // or reads past its end, fails here even when the restored fields look right.
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(file.GetSize(), file.GetBuffer().readPosition) << "every byte read";
    return object;
}

// --- object-graph record ----------------------------------------------------------

TEST(GameObjectRecord, SizesOfDefaultRecords)
{
    ScopedEngines engines;
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer;
    SmartPointer<Lumora::Line> line = LUMORA_NEW Lumora::Line(Vector2D(0, 0), Vector2D(1, 1));
    SmartPointer<Lumora::Circle> circle = LUMORA_NEW Lumora::Circle(4.0f);
    // Each expected size is the byte count the record gives by default. For a game object, 94 = 20
    // (position, centre, angle) + 4 (mount count) + 2 (two null references) + 4 (empty name) + 12
    // (scale, opacity) + 16 (colour) + 1 (hidden) + 12 (life time, age, z order) + 12 (three ids)
    // + 4 (flags) + 1 + 4 + 2 (script flag, empty file name, two flags). The layer, line and
    // circle rows come to 2, 16 and 4 bytes more than that.
    const struct
    {
        const char* what;
        std::size_t size;
        std::size_t expected;
    } rows[] = {
        // present byte, "Lumora::GameObject" as a string, id, record
        {"default object through WriteObject", ReferenceOf(object.Get()).size(), 1 + 4 + 18 + 4 + 94},
        {"default object record", SaveOf(*object).size(), 94},
        {"null reference", ReferenceOf(nullptr).size(), 1},
        {"empty default layer", SaveOf(*layer).size(), 96},
        {"new line", SaveOf(*line).size(), 110},
        {"new circle", SaveOf(*circle).size(), 98},
    };
    // Every row is checked and labelled, so a single run shows each record whose size changed, not
    // just the first.
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, row.size) << row.what;
}

// An object with a different value in every field the record carries.
SmartPointer<GameObject> DistinctObject(ScopedEngines& engines, std::uint32_t& collisionId)
{
    // Each field gets a value unlike the others and unlike its default, so an item written in the
    // wrong place, or left out, shows up as a byte mismatch.
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetPosition(1, 2);
    object->SetCenter(Vector2D(3, 4));
    object->SetRotationAngle(5);
    object->SetName("box");
    object->SetScale(6, 7);
    object->SetOpacity(0.5f);
    object->SetModulationColor(Math::Color(0.125f, 0.25f, 0.375f, 0.625f));
    object->SetVisible(false);
    object->SetLifeTime(8);
    // Ticking 0.25 while a life time is set gives the age of 0.25 that the record carries after
    // the life time.
    object->Tick(0.25f);
    object->SetZOrder(10);
    // Collision layer 0 has to exist before a moving object can be added to it.
    engines.Collision().AddLayer();
    Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject;
    collisionId = engines.Collision().AddCollisionObject(moving, 0, Vector2D(0, 0));
    // Only the id is stored here, so the object's record carries an id that a real collision
    // object answers to.
    object->RestoreCollisionId(collisionId);
    // This is the first body in a fresh physics engine, which is why the record below expects
    // physics id 1.
    object->AddPhysicalProperties(Physics2D::MassProperties(), 0);
    object->Destroy(); // asks for its end; not in a layer, so nothing more
    // The script is set but never run, so the last two script flags in the record stay 0.
    object->SetScript("box.lua");
    return object;
}

TEST(GameObjectRecord, WritesItsItemsInOrder)
{
    ScopedEngines engines;
    std::uint32_t collisionId = 0;
    SmartPointer<GameObject> object = DistinctObject(engines, collisionId);
    // An id of 0 is what a record holds when there is no collision object, so the check below only
    // means something with a real, non-zero id.
    ASSERT_NE(0u, collisionId);

    // The whole record is spelled out item by item, in the order Save writes it. The name "box"
    // makes every item after it 3 bytes later than in a default record.
    const Bytes expected = Bytes()
                               .F(1).F(2)          // position
                               .F(3).F(4)          // centre
                               .F(5)               // angle
                               .U32(0)             // no mounted objects
                               .Null()             // mount parent
                               .Null()             // layer
                               .Str("box")         // name
                               .F(6).F(7).F(0.5f)  // scale, opacity
                               .F(0.125f).F(0.25f).F(0.375f).F(0.625f)
                               .U8(0)              // hidden
                               .F(8).F(0.25f).F(10) // life time, age, z order
                               .U32(object->GetID()).U32(collisionId).U32(1)
                               .U8(0).U8(1).U8(1).U8(0) // dead, destroy asked, transform on, cleaned up
                               .U8(1).Str("box.lua").U8(0).U8(0);
    // Comparing the whole byte sequence catches items in the wrong order as well as wrong values.
    EXPECT_EQ(expected.data, SaveOf(*object));
}

TEST(GameObjectRecord, LoadRestoresEveryItemAndSavesTheSameBytes)
{
    ScopedEngines engines;
    std::uint32_t collisionId = 0;
    SmartPointer<GameObject> source = DistinctObject(engines, collisionId);
    const std::vector<std::uint8_t> bytes = SaveOf(*source);

    SmartPointer<GameObject> loaded = LoadAs<GameObject>("Lumora::GameObject", bytes);
    EXPECT_EQ(Vector2D(1, 2), loaded->GetPosition());
    EXPECT_EQ(Vector2D(3, 4), loaded->GetCenter());
    EXPECT_EQ(5.0f, loaded->GetRotationAngle());
    EXPECT_EQ("box", loaded->GetName());
    EXPECT_EQ(6.0f, loaded->GetScaleX());
    EXPECT_EQ(7.0f, loaded->GetScaleY());
    EXPECT_EQ(0.5f, loaded->GetOpacity());
    EXPECT_EQ(0.375f, loaded->GetModulationColor().b);
    EXPECT_FALSE(loaded->GetVisible());
    EXPECT_EQ(8.0f, loaded->GetLifeTime());
    EXPECT_EQ(0.25f, loaded->GetAge());
    EXPECT_EQ(10.0f, loaded->GetZOrder());
    EXPECT_EQ(source->GetID(), loaded->GetID());
    EXPECT_EQ(collisionId, loaded->GetCollisionId());
    EXPECT_EQ(1u, loaded->GetPhysicsId());
    // The dead flag and the destroy request are restored as separate items. The object asked for
    // its end but was never destroyed, and the load keeps it that way.
    EXPECT_FALSE(loaded->IsDestroyed());
    EXPECT_TRUE(loaded->IsDestroyRequested());
    EXPECT_TRUE(loaded->IsTransformEnabled());
    EXPECT_TRUE(loaded->HasScript());
    EXPECT_EQ("box.lua", loaded->GetScriptFile());
    EXPECT_FALSE(loaded->IsScriptConstructed()) << "a script that never ran is not run by the load";
    EXPECT_EQ(nullptr, loaded->GetScript());
    // Saving the loaded object again gives the same bytes, so no item was lost or changed on the
    // way through.
    EXPECT_EQ(bytes, SaveOf(*loaded));
}

TEST(GameObjectRecord, TheLoadedObjectOwnsTheCollisionObjectItsIdNames)
{
    // The collision engine's own record carries no owners: after it is read,
    // its moving objects belong to nobody until the game objects are read.
    ScopedEngines engines;
    engines.Collision().AddLayer();
    Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject;
    const std::uint32_t id = engines.Collision().AddCollisionObject(moving, 0, Vector2D(0, 0));
    SmartPointer<GameObject> source = LUMORA_NEW GameObject;
    source->RestoreCollisionId(id);
    // Before the load, nothing owns the moving object; only the game object's id names it.
    ASSERT_EQ(nullptr, moving->GetUserData());

    // The load finds the collision object that the saved id names and makes the new game object
    // its user data. It also hooks up that object's collision results.
    SmartPointer<GameObject> loaded = LoadAs<GameObject>("Lumora::GameObject", SaveOf(*source));
    EXPECT_EQ(loaded.Get(), moving->GetUserData());
    EXPECT_EQ(moving, loaded->GetCollisionObject());
    EXPECT_NE(nullptr, loaded->GetCollisionInfo().GetResults());

    // An id that names no collision object attaches nothing.
    source->RestoreCollisionId(Collision2D::PackCollisionId(9540, 0, 0));
    SmartPointer<GameObject> stray = LoadAs<GameObject>("Lumora::GameObject", SaveOf(*source));
    EXPECT_EQ(nullptr, stray->GetCollisionObject());
    // A load whose id finds nothing leaves the first owner where it was.
    EXPECT_EQ(loaded.Get(), moving->GetUserData());
}

TEST(GameObjectRecord, ACollisionIdGivenUpIsNotTakenBackByALoad)
{
    ScopedEngines engines;
    engines.Collision().AddLayer();
    SmartPointer<GameObject> leaving = LUMORA_NEW GameObject;
    leaving->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
    const std::uint32_t id = leaving->GetCollisionId();
    // Removing the collision frees the id's slot in the engine.
    leaving->RemoveCollision();
    // The freed slot goes to the next moving object.
    SmartPointer<GameObject> owner = LUMORA_NEW GameObject;
    owner->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
    // The new object gets the same id, so the saved record of the leaving object would name the
    // new owner's collision object.
    ASSERT_EQ(id, owner->GetCollisionId());

    const std::vector<std::uint8_t> bytes = SaveOf(*leaving);
    std::uint32_t written = 1;
    // With an empty name the collision id starts at byte 75: 20 bytes of pose, 4 for the mount
    // count, 2 null references, 4 for the empty name, 28 for scale, opacity and colour, 1 for
    // hidden and 12 for life time, age and z order give 71, then the 4-byte object id.
    std::memcpy(&written, &bytes[71 + 4], 4); // after the id
    // A given-up collision is saved as id 0, so loading this record cannot take the slot from its
    // new owner.
    EXPECT_EQ(0u, written);
    SmartPointer<GameObject> loaded = LoadAs<GameObject>("Lumora::GameObject", bytes);
    EXPECT_EQ(nullptr, loaded->GetCollisionObject());
    EXPECT_EQ(owner.Get(), owner->GetCollisionObject()->GetUserData());

    // A stream that says "cleaned up" and names the slot takes nothing either.
    std::vector<std::uint8_t> cleaned = SaveOf(*owner);
    // Offset 71 + 12 skips the object, collision and physics ids to the four flags, and + 3 picks
    // the fourth one (cleaned up). The owner's name is also empty, so these offsets hold for its
    // record too.
    cleaned[71 + 12 + 3] = 1; // the cleaned-up flag
    SmartPointer<GameObject> stray = LoadAs<GameObject>("Lumora::GameObject", cleaned);
    // The cleaned-up flag stops the load from attaching, even though the id names a live collision
    // object.
    EXPECT_EQ(nullptr, stray->GetCollisionObject());
    EXPECT_EQ(owner.Get(), owner->GetCollisionObject()->GetUserData());
}

TEST(GameObjectRecord, LinesAndCirclesRebuildTheirShapeWithTheLoadedVisibility)
{
    ScopedEngines engines;
    SmartPointer<Lumora::Line> line = LUMORA_NEW Lumora::Line(Vector2D(1, 2), Vector2D(10, 5));
    // The line is hidden before saving, so the check below shows whether the rebuilt shape takes
    // its visibility from the record.
    line->SetVisible(false);
    SmartPointer<Lumora::Circle> circle = LUMORA_NEW Lumora::Circle(16.0f);

    SmartPointer<Lumora::Line> loadedLine = LoadAs<Lumora::Line>("Lumora::Line", SaveOf(*line));
    ASSERT_NE(nullptr, loadedLine->GetLines());
    EXPECT_EQ(1, loadedLine->GetLines()->GetLineCount());
    EXPECT_EQ(Vector2D(1, 2), loadedLine->GetStartPoint());
    EXPECT_EQ(Vector2D(10, 5), loadedLine->GetEndPoint());
    EXPECT_FALSE(loadedLine->GetLines()->GetVisible()) << "a hidden line stays hidden";
    // The rebuilt line shape is attached under the object's scene node, not left on its own.
    EXPECT_EQ(loadedLine->GetSceneNode(), loadedLine->GetLines()->GetParent());

    SmartPointer<Lumora::Circle> loadedCircle = LoadAs<Lumora::Circle>("Lumora::Circle", SaveOf(*circle));
    ASSERT_NE(nullptr, loadedCircle->GetCircle());
    EXPECT_EQ(16.0f, loadedCircle->GetRadius());
    EXPECT_EQ(146u, loadedCircle->GetCircle()->GetPoints().size());
    EXPECT_TRUE(loadedCircle->GetCircle()->GetVisible());
    // The loaded circle saves the same bytes as its source, so the radius and the rebuilt shape
    // lead to the same record.
    EXPECT_EQ(SaveOf(*circle), SaveOf(*loadedCircle));
}

// --- network records ------------------------------------------------------------------

std::vector<std::uint8_t> NetworkRecordOf(GameObject& object, GameObject::Record record)
{
    // A single entry point handles both directions; the record kind decides whether the file is
    // written (Save, SyncSend) or read (Load, SyncReceive).
    NetworkFile file;
    object.RunNetworkRecord(record, &file);
    return BytesOf(file);
}

void Receive(GameObject& object, GameObject::Record record, const std::vector<std::uint8_t>& bytes)
{
    // The file wraps the given bytes for reading, so the record kind passed in must be one that
    // reads.
    NetworkFile file(bytes.data(), std::uint32_t(bytes.size()));
    object.RunNetworkRecord(record, &file);
}

// The pose, look and life of a sent object.
SmartPointer<GameObject> SentObject()
{
    // The values differ from each other and from the defaults. Age is left at 0 and visibility
    // stays on, which SentHead below relies on.
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->SetName("n");
    object->SetPosition(1, 2);
    object->SetCenter(Vector2D(3, 4));
    object->SetRotationAngle(5);
    object->SetScale(6, 7);
    object->SetLifeTime(8);
    object->SetZOrder(9);
    object->SetModulationColor(Math::Color(0.5f, 0.25f, 0.125f, 1.0f));
    return object;
}

Bytes SentHead()
{
    // This is the part that every full network save starts with. Age is 0 because the object never
    // ticked, and the two reserved words are always written as zero here.
    return Bytes()
        .Str("n")
        .F(1).F(2).F(3).F(4) // position, centre
        .F(5).F(6).F(7)      // angle, scale
        .U8(1)               // visible
        .F(8).F(0).F(9)      // life time, age, z order
        .F(0.5f).F(0.25f).F(0.125f).F(1)
        .U32(0).U32(0); // reserved
}

TEST(GameObjectNetworkRecord, NetworkSaveWritesTheIdentityOnlyWhenThereIsOne)
{
    ScopedEngines engines;
    SmartPointer<GameObject> object = SentObject();
    // With no network identity there is one 0 byte for it. The script part still writes its flag,
    // an empty file name and two 0 flags.
    EXPECT_EQ(SentHead().U8(0).U8(0).Str("").U8(0).U8(0).data,
              NetworkRecordOf(*object, GameObject::Record::Save));

    object->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(3, 7));
    object->SetScript("s.lua");
    // An identity adds a 1 flag followed by its two 32-bit numbers (3 and 7), and the script flag
    // becomes 1 with the file name after it.
    EXPECT_EQ(SentHead().U8(1).U32(3).U32(7).U8(1).Str("s.lua").U8(0).U8(0).data,
              NetworkRecordOf(*object, GameObject::Record::Save));
}

TEST(GameObjectNetworkRecord, NetworkLoadTakesTheIdentityDropsTheBodyAndSnapsOnTheFirstSync)
{
    ScopedEngines engines;
    SmartPointer<GameObject> sender = SentObject();
    sender->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(3, 7));
    SmartPointer<GameObject> copy = LUMORA_NEW GameObject;
    // The copy gets a body first, so the test can show that a network load drops it.
    ASSERT_TRUE(copy->AddPhysicalProperties(Physics2D::MassProperties(), 0));
    const std::uint32_t body = copy->GetPhysicsId();

    Receive(*copy, GameObject::Record::Load, NetworkRecordOf(*sender, GameObject::Record::Save));
    // The load removes the body: the physics id goes back to 0 and the engine no longer holds a
    // rigid body under the old id.
    EXPECT_EQ(0u, copy->GetPhysicsId());
    EXPECT_EQ(nullptr, engines.Physics().GetRigidBody(body).Get());
    ASSERT_NE(nullptr, copy->GetNetworkID());
    EXPECT_TRUE(copy->GetNetworkID()->Names(3, 7));
    // A network load sets snap-to-target, so the first sync places the copy directly instead of
    // easing it.
    EXPECT_TRUE(copy->GetSnapToTarget());
    EXPECT_EQ("n", copy->GetName());
    EXPECT_EQ(Vector2D(1, 2), copy->GetPosition());
    // The load makes the eased target equal to the loaded pose, so a Tick has nothing to move yet.
    EXPECT_EQ(Vector2D(1, 2), copy->GetNetworkTargetPosition());
    EXPECT_EQ(5.0f, copy->GetNetworkTargetAngle());
    EXPECT_EQ(9.0f, copy->GetZOrder());

    // The first sync places the copy where the sender stands.
    sender->SetPosition(20, 30);
    sender->SetRotationAngle(45);
    Receive(*copy, GameObject::Record::SyncReceive, NetworkRecordOf(*sender, GameObject::Record::SyncSend));
    // The first sync after the load writes the sent pose into the object itself and clears the
    // snap flag.
    EXPECT_EQ(Vector2D(20, 30), copy->GetPosition());
    EXPECT_EQ(45.0f, copy->GetRotationAngle());
    EXPECT_FALSE(copy->GetSnapToTarget());

    // Later ones only move the target that Tick eases towards.
    sender->SetPosition(40, 50);
    sender->SetRotationAngle(90);
    sender->SetScale(2, 3);
    sender->SetVisible(false);
    Receive(*copy, GameObject::Record::SyncReceive, NetworkRecordOf(*sender, GameObject::Record::SyncSend));
    // Once the snap flag is clear, a sync changes only the target pose. Position stays at (20, 30)
    // until Tick moves it, while scale and visibility are applied right away.
    EXPECT_EQ(Vector2D(20, 30), copy->GetPosition());
    EXPECT_EQ(45.0f, copy->GetRotationAngle());
    EXPECT_EQ(Vector2D(40, 50), copy->GetNetworkTargetPosition());
    EXPECT_EQ(90.0f, copy->GetNetworkTargetAngle());
    EXPECT_EQ(3.0f, copy->GetScaleY());
    EXPECT_FALSE(copy->GetVisible());
}

TEST(GameObjectNetworkRecord, TheSyncRecordCarriesTheScriptFileOnlyOnceTheScriptRan)
{
    ScopedEngines engines;
    SmartPointer<GameObject> object = SentObject();
    object->SetScript("s.lua"); // has a script, never constructed
    // The sync record has no life time, age, z order or reserved words. Its script part is a
    // present flag and a 0 constructed flag, with no file name because the script never ran.
    const Bytes expected = Bytes()
                               .Str("n")
                               .F(1).F(2).F(3).F(4)
                               .F(5).F(6).F(7)
                               .U8(1)
                               .F(0.5f).F(0.25f).F(0.125f).F(1)
                               .U8(1).U8(0);
    EXPECT_EQ(expected.data, NetworkRecordOf(*object, GameObject::Record::SyncSend));
}

TEST(GameObjectNetworkRecord, ARenamingSyncMovesTheObjectInItsLayersNameIndex)
{
    ScopedEngines engines;
    SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer(0.0f);
    SmartPointer<GameObject> copy = LUMORA_NEW GameObject;
    copy->SetName("old");
    // The copy is filed in the layer's name index under "old" before the renaming sync.
    layer->AddGameObject(copy);
    SmartPointer<GameObject> sender = SentObject();
    sender->SetName("new");
    Receive(*copy, GameObject::Record::SyncReceive, NetworkRecordOf(*sender, GameObject::Record::SyncSend));

    Lumora::GameObjectList found;
    layer->GetGameObjectsByName(found, "old");
    // `found` is reused for both lookups below.
    EXPECT_TRUE(found.empty()) << "a removed object must not stay findable under its old name";
    layer->GetGameObjectsByName(found, "new");
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(copy.Get(), found[0]);
}

TEST(GameObjectNetworkRecord, ASyncRecordCutShortChangesNothing)
{
    ScopedEngines engines;
    SmartPointer<GameObject> sender = SentObject();
    std::vector<std::uint8_t> bytes = NetworkRecordOf(*sender, GameObject::Record::SyncSend);
    // Dropping the last 3 bytes means the receive runs out partway through the record.
    bytes.resize(bytes.size() - 3);
    SmartPointer<GameObject> copy = LUMORA_NEW GameObject;
    copy->SetName("kept");
    copy->SetSnapToTarget(true);
    Receive(*copy, GameObject::Record::SyncReceive, bytes);
    // The name is the first item of the record, yet it is not applied either: a cut-short sync is
    // not applied at all, not even in part.
    EXPECT_EQ("kept", copy->GetName());
    EXPECT_EQ(Vector2D(0, 0), copy->GetPosition());
    EXPECT_TRUE(copy->GetSnapToTarget());
}

// --- script values in network records --------------------------------------------------

class ScriptValues : public ::testing::Test
{
protected:
    // Runs the chunk, whose results become the arguments of SaveNetworkData.
    std::vector<std::uint8_t> Save(const char* arguments)
    {
        lua_State* state = script.Get();
        // The stack is cleared so that the chunk's results are the only values SaveNetworkData
        // sees.
        lua_settop(state, 0);
        EXPECT_EQ("", ScriptTest::RunChunk(state, arguments, LUA_MULTRET));
        NetworkFile file;
        // The object writes to the network file only while it is set, and it is unset again before
        // the local file goes away.
        object->SetNetworkFile(&file);
        // SaveNetworkData returns 0, so it leaves no results for the script.
        EXPECT_EQ(0, object->SaveNetworkData(state));
        object->SetNetworkFile(nullptr);
        lua_settop(state, 0);
        return BytesOf(file);
    }

    // LoadNetworkData over the bytes: the number of values, left on the stack.
    int Load(const std::vector<std::uint8_t>& bytes)
    {
        lua_settop(script.Get(), 0);
        NetworkFile file(bytes.data(), std::uint32_t(bytes.size()));
        object->SetNetworkFile(&file);
        const int pushed = object->LoadNetworkData(script.Get());
        object->SetNetworkFile(nullptr);
        // The stack was empty before the load, so its height must equal the count LoadNetworkData
        // reports.
        EXPECT_EQ(pushed, lua_gettop(script.Get()));
        return pushed;
    }

    ScopedEngines engines;
    ScriptTest::ScopedScriptState script;
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
};

TEST_F(ScriptValues, ComeBackInOrderWithPointsRebuiltByTheScriptsConstructor)
{
    const std::vector<std::uint8_t> bytes =
        Save("local p = CreatePoint(); p.X = 3; p.Y = 4; return 1.5, 'a', true, p, nil");
    // The count (5) includes the trailing nil. Each value is a tag string followed by its payload:
    // numbers as doubles, a boolean as one byte, and a table as its className followed by its
    // fields. The nil has no payload.
    const Bytes expected = Bytes()
                               .U32(5)
                               .Str("tnum").D(1.5)
                               .Str("string").Str("a")
                               .Str("tbool").U8(1)
                               .Str("ttable").Str("Point2D").D(3).D(4)
                               .Str("nil");
    EXPECT_EQ(expected.data, bytes);

    lua_State* state = script.Get();
    // The point comes back as a Point2D with its X and Y, made through the script's own
    // constructor and not as a plain table.
    ASSERT_EQ(5, Load(bytes));
    EXPECT_EQ(1.5, lua_tonumber(state, 1));
    EXPECT_STREQ("a", lua_tostring(state, 2));
    EXPECT_EQ(LUA_TBOOLEAN, lua_type(state, 3));
    EXPECT_TRUE(lua_toboolean(state, 3));
    EXPECT_EQ("Point2D", ScriptTest::ClassNameOf(state, 4));
    EXPECT_EQ(3.0, ScriptTest::NumberField(state, 4, "X"));
    EXPECT_EQ(4.0, ScriptTest::NumberField(state, 4, "Y"));
    EXPECT_TRUE(lua_isnil(state, 5));
}

TEST_F(ScriptValues, TagsWithoutAValueAndThreadsPushNothing)
{
    const std::vector<std::uint8_t> bytes =
        Save("local c = CreateColor(); c.R = 0.5; c.G = 0.25; c.B = 1; c.A = 0.75; "
             "return print, coroutine.create(function() end), io.stdout, {className = 'Other'}, {}, c");
    // The chunk returns six values but only five are counted. A function or userdata writes just
    // its tag; a table writes its className, or an empty string when it has none; only Color adds
    // its four channels.
    const Bytes expected = Bytes()
                               .U32(5) // the thread is neither written nor counted
                               .Str("tfun")
                               .Str("tuser")
                               .Str("ttable").Str("Other")
                               .Str("ttable").Str("")
                               .Str("ttable").Str("Color").D(0.5).D(0.25).D(1).D(0.75);
    EXPECT_EQ(expected.data, bytes);

    lua_State* state = script.Get();
    // Of the five records, only the Color is pushed; tags that carry no value, and the table of
    // unknown class, push nothing.
    ASSERT_EQ(1, Load(bytes));
    EXPECT_EQ("Color", ScriptTest::ClassNameOf(state, 1));
    EXPECT_EQ(0.75, ScriptTest::NumberField(state, 1, "A"));
}

TEST_F(ScriptValues, UnknownTagsAreSkippedAndACutRecordStopsAtItsEnd)
{
    lua_State* state = script.Get();
    // "twhat" carries no payload, so the load skips it and reads on. Three counted values give two
    // pushed numbers.
    const Bytes withUnknown = Bytes().U32(3).Str("tnum").D(1).Str("twhat").Str("tnum").D(2);
    ASSERT_EQ(2, Load(withUnknown.data));
    EXPECT_EQ(1.0, lua_tonumber(state, 1));
    EXPECT_EQ(2.0, lua_tonumber(state, 2));

    const std::vector<std::uint8_t> whole = Save("return 1, 'abc', 2");
    // Every strict prefix of a three-value record is loaded. None can produce all three values,
    // and no cut may fail in a way that pushes more.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
    {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + long(cut));
        const int pushed = Load(part);
        EXPECT_LE(pushed, 2) << "cut at " << cut;
    }
    // A count far beyond what the record holds reads nothing.
    EXPECT_EQ(0, Load(Bytes().U32(0xFFFFFFFFu).Str("nil").data));
}

TEST_F(ScriptValues, NothingHappensWithoutANetworkFile)
{
    lua_State* state = script.Get();
    lua_settop(state, 0);
    // A value is pushed so that the save has something it could write if a network file were set.
    lua_pushnumber(state, 1);
    EXPECT_EQ(0, object->SaveNetworkData(state));
    lua_settop(state, 0);
    // With no network file, the load pushes nothing and returns 0, just as the save does.
    EXPECT_EQ(0, object->LoadNetworkData(state));
    EXPECT_EQ(0, lua_gettop(state));
}

TEST_F(ScriptValues, LoadingStopsWhereTheScriptsStackEnds)
{
    // More values than a stack can take: the load pushes what fits and stops.
    Bytes many;
    // 20000 values are more than the script stack takes here, so the load must stop partway and
    // report what it really pushed.
    const std::uint32_t count = 20000;
    many.U32(count);
    for (std::uint32_t i = 0; i < count; ++i)
        many.Str("nil");
    const int pushed = Load(many.data);
    // Some values fit before the stack's limit, but not all 20000.
    EXPECT_GT(pushed, 0);
    EXPECT_LT(pushed, int(count));
}

} // namespace
