// The script method table "GameObject": its names in order, what its methods
// do when a script calls them, and an object whose script takes part in its
// saved-game record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <lua.hpp>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lua_MethodTable.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptOpener.h"
#include "Lumora_Circle.h"
#include "Lumora_GameObject.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Layer.h"
#include "Physics_MassProperties.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using FrameworkTest::ScriptFile;
using Lumora::GameObject;
using namespace Lumora::Script;
using Math::Vector2D;

TEST(GameObjectScriptTable, HoldsItsMethodsInOrder)
{
    const char* const names[] = {
        "ObjectFunction", "AddManagedObject", "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted",
        "GetMountSupport", "GetLayer", "SetName", "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge",
        "ResetAge", "SetVisible", "GetVisible", "Destroy", "IsDestroyed", "SetPosition", "SetPositionX",
        "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition", "SetZOrder", "GetZOrder",
        "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle", "SetDirection", "SetDirectionX",
        "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX", "SetScaleY",
        "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY", "GetCenter", "GetCenterX",
        "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG", "SetModulationB",
        "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity", "GetOpacity",
        "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject",
        "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties",
        "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity",
        "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce",
        "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse", "GetNetworkOwner",
        "ChangeNetworkOwner", "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles",
        "GetNumberOfCollidedLineSegments", "GetNumberOfCollidedTileMaps", "GetCollidedSprite", "GetCollidedTileMap",
        "IsCollidedWithSprite", "IsCollidedWithSpriteLineSegment", "IsCollidedWithSpriteCircle",
        "IsCollidedWithLineSegment", "IsCollidedWithCircle", "IsCollidedWithTileMap", "IsMyLineSegmentCollided",
        "IsMyCircleCollided", "GetTileMapNewEntries_UsingBoundingRectangle",
        "GetTileMapStaticEntries_UsingBoundingRectangle", "GetTileMapNewEntries_UsingHotSpot",
        "GetTileMapStaticEntries_UsingHotSpot", "GetCollidedCircleData", "GetCollidedLineSegmentData",
        "GetCollidedTileMapData", "GetCollidedSpriteData", "SetScript", "RunScript"};
    // The table's entries are compared by name and position, so a renamed, missing or moved method
    // fails at its index.
    const MethodTable& table = GetGameObjectMethodTable();
    EXPECT_STREQ("GameObject", table.GetScriptName());
    // The list above is itself checked for length, so a name left out of it cannot make the loop
    // pass against a shorter table.
    ASSERT_EQ(111u, sizeof(names) / sizeof(names[0]));
    ASSERT_EQ(111u, table.GetCount());
    for (std::size_t i = 0; i < 111; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    // The entry after the last method has a null name, which marks the end of the table.
    EXPECT_EQ(nullptr, table.GetEntries()[111].name);
}

// A script state with game objects "object" and "other" (each with a moving
// object in collision layer 0) in a layer, "plain" without one, and a player
// table standing in for the players' own.
class GameObjectMethods : public ::testing::Test
{
protected:
    GameObjectMethods()
    {
        // The player class is registered before any object is pushed to the script.
        RegisterScriptClass(script.Get(), PlayerStandIn());
        // Collision layer 0 must exist before Add puts moving objects into it.
        engines.Collision().AddLayer();
        layer = LUMORA_NEW Lumora::Layer;
        // The order matters: the rows expect "object" and "other" to have game-object ids 0 and 1.
        object = Add("object", true);
        other = Add("other", true);
        plain = Add("plain", false);
        SetGlobal("layer", layer.Get());
    }

    static const MethodTable& PlayerStandIn()
    {
        // The table has no methods and is built once, for all tests, as a static; only its script
        // name and base class take part.
        static const MethodTable table("LumPlayer", EngineClass<Core::Object>(), {});
        return table;
    }

    GameObject* Add(const char* name, bool collision)
    {
        SmartPointer<GameObject> made = LUMORA_NEW GameObject;
        made->SetName(name);
        // With collision, the object gets a moving object in collision layer 0; "plain" is made
        // without one.
        if (collision)
            made->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
        layer->AddGameObject(made);
        SetGlobal(name, made.Get());
        return made.Get();
    }

    void SetGlobal(const char* name, Core::Base* value)
    {
        // The value is pushed onto the script's stack, and lua_setglobal then pops it into the
        // named global.
        value->PushToScript(script.Get());
        lua_setglobal(script.Get(), name);
    }

    void ExpectRows(std::initializer_list<const char*> rows)
    {
        // Each row is a Lua expression that must be true. Every row that is not true is reported
        // on its own, so one bad row does not hide the others.
        for (const std::string& failing : ScriptTest::FailingRows(script.Get(), rows))
            ADD_FAILURE() << failing;
    }

    // These are the collision results for the engine's own entry of "object", which the contact
    // test fills in by hand.
    Collision2D::CollisionResults& Results() { return *engines.Collision().GetCollisionResults(object->GetCollisionId()); }

    ScopedEngines engines;
    ScriptTest::ScopedScriptState script;
    SmartPointer<Lumora::Layer> layer;
    GameObject* object = nullptr;
    GameObject* other = nullptr;
    GameObject* plain = nullptr;
};

TEST_F(GameObjectMethods, MountsLayerNameAndLife)
{
    // Mounting a layer adds nothing, and SetVisible with no argument leaves the object hidden.
    // Destroy only asks for the end, so IsDestroyed stays false. Index 1 and index -1 both return
    // nothing once a single object is mounted.
    ExpectRows({
        "n(object:GetMount(0)) == 0",
        "(function() object:Mount(other); return object:GetMountsCount() == 1 end)()",
        "object:GetMount(0):GetName() == 'other'",
        "n(object:GetMount(1)) == 0",
        "n(object:GetMount(-1)) == 0",
        "other:IsMounted() and other:GetMountSupport():GetName() == 'object'",
        "not object:IsMounted() and object:GetMountSupport() == nil",
        "(function() object:UnMount(other); return object:GetMountsCount() == 0 and not other:IsMounted() end)()",
        "(function() object:Mount(layer); return object:GetMountsCount() == 0 end)()",
        "object:GetLayer():GetName() == ''",
        "(function() plain:SetName('renamed'); return plain:GetName() == 'renamed' end)()",
        "#layer:GetGameObjects() == 0",
        "object:GetID() == 0 and other:GetID() == 1",
        "(function() object:SetLifeTime(3); return object:GetLifeTime() == 3 and object:GetAge() == 0 end)()",
        "(function() object:SetVisible(false); return object:GetVisible() == false end)()",
        "(function() object:SetVisible(); return object:GetVisible() == false end)()",
        "(function() other:Destroy(); return not other:IsDestroyed() end)()",
    });
    Lumora::GameObjectList found;
    layer->GetGameObjectsByName(found, "renamed");
    // Renaming from the script also moves the object in its layer's name index, so C++ finds it
    // under "renamed".
    EXPECT_EQ(1u, found.size()) << "a script's new name moves the object in its layer's index";
    EXPECT_TRUE(other->IsDestroyRequested());
}

TEST_F(GameObjectMethods, TransformAndColour)
{
    // SetPosition with a single number leaves the position unchanged, and SetOldPosition also
    // moves the current position. A direction of (0, 2) gives a rotation of 90 degrees and a unit
    // direction whose Y is 1.
    ExpectRows({
        "(function() object:SetPosition({X = 1, Y = 2}); local p = object:GetPosition(); "
        "return p.X == 1 and p.Y == 2 and p.className == 'Point2D' end)()",
        "(function() object:SetPosition(3, 4); return object:GetPositionX() == 3 and object:GetPositionY() == 4 end)()",
        "(function() object:SetPosition(5); return object:GetPositionX() == 3 end)()",
        "(function() object:SetPositionX(7); return object:GetPositionX() == 7 and object:GetPositionY() == 4 end)()",
        "(function() object:SetOldPosition(1, 1); return object:GetPositionX() == 1 end)()",
        "(function() object:SetDirection({X = 0, Y = 2}); return math.abs(object:GetRotationAngle() - 90) < 1e-4 end)()",
        "math.abs(object:GetDirectionY() - 1) < 1e-6 and object:GetDirection().className == 'Vector2D'",
        "(function() object:SetScale(2, 3); local s = object:GetScale(); return s.X == 2 and s.Y == 3 end)()",
        "(function() object:SetScaleY(5); return object:GetScaleX() == 2 and object:GetScaleY() == 5 end)()",
        "(function() object:SetCenter({X = 1, Y = 2}); object:SetCenterY(6); "
        "return object:GetCenterX() == 1 and object:GetCenter().Y == 6 end)()",
        "(function() object:SetZOrder(8); return object:GetZOrder() == 8 end)()",
        "(function() object:SetModulationColor({R = 0.5, G = 0.25, B = 0, A = 1}); object:SetModulationB(1); "
        "local c = object:GetModulationColor(); return c.R == 0.5 and object:GetModulationG() == 0.25 "
        "and c.B == 1 end)()",
        "(function() object:SetOpacity(0.5); return object:GetOpacity() == 0.5 end)()",
    });
    // The script's calls reach the C++ object: SetCenterY(6) after a centre of (1, 2) leaves (1,
    // 6), and SetModulationB(1) sets blue.
    EXPECT_EQ(Vector2D(1, 6), object->GetCenter());
    EXPECT_EQ(1.0f, object->GetModulationColor().b);
}

TEST_F(GameObjectMethods, BodyAndForces)
{
    Physics2D::MassProperties mass(2, 1, Vector2D(0, 0));
    // The mass properties live on the C++ stack and are pushed as a global for the rows below.
    SetGlobal("mass", &mass);
    // Without a body, the getters return nothing or 0 and the setters return false. Passing a game
    // object instead of mass properties returns nothing, and a second add returns false. A
    // velocity of (3, 4) gives a speed of 5 and a direction X of 3/5 = 0.6.
    ExpectRows({
        "n(object:GetVelocity()) == 0",
        "object:GetAngularVelocity() == 0 and object:GetSpeed() == 0",
        "n(object:GetMassProperties()) == 0 and n(object:GetCenterOfMass()) == 0",
        "object:SetVelocity({X = 1, Y = 0}) == false",
        "object:RemovePhysicalProperties() == false",
        "n(object:AddPhysicalProperties(other, 0)) == 0",
        "object:AddPhysicalProperties(mass, 0) == true and object:GetPhysicsId() == 1",
        "object:AddPhysicalProperties(mass, 0) == false",
        "object:SetVelocity({X = 3, Y = 4}) == true and object:GetSpeed() == 5",
        "(function() local v = object:GetVelocityDirection(); return math.abs(v.X - 0.6) < 1e-6 end)()",
        "object:SetAngularVelocity(10) == true and math.abs(object:GetAngularVelocity() - 10) < 1e-4",
        "object:GetMassProperties() ~= nil",
        "object:RemovePhysicalProperties() == true and object:GetPhysicsId() == 0",
    });
}

TEST_F(GameObjectMethods, CollisionObjectsStayWithTheirOwners)
{
    const std::uint32_t otherId = other->GetCollisionId();
    // "plain" tries to take "other"'s collision object and is refused, so its id stays 0. "object"
    // passing its own collision object back still leaves it with one.
    ExpectRows({
        "object:GetCollisionObject() ~= nil and plain:GetCollisionObject() == nil",
        "object:GetTileMapCollisionObject() == nil",
        "object:ObjectInCollision() == false",
        "(function() plain:AddCollision(other:GetCollisionObject(), 0); return plain:GetCollisionId() == 0 end)()",
        "(function() object:AddCollision(object:GetCollisionObject(), 0); "
        "return object:GetCollisionObject() ~= nil end)()",
    });
    // The refused attempt leaves "other" with the same id, and still the owner of its moving
    // object.
    EXPECT_EQ(otherId, other->GetCollisionId());
    EXPECT_EQ(other, engines.Collision().GetCollisionObject(otherId)->GetUserData())
        << "a moving object the engine holds is not taken by another game object";
}

TEST_F(GameObjectMethods, ContactQueriesAndRecords)
{
    // The contact is built by hand: an open contact is filled in and then committed by its Add
    // call. This one records a bounding-rectangle contact with "other".
    Results().GetOpenBoundingRectangleContact().id = other->GetCollisionId();
    Results().AddBoundingRectangleContact();
    // The circle contact has user id 4 and one intersected point, on the object's own circle 9.
    Collision2D::CIR_C& circle = Results().GetOpenCircleContact();
    circle.userId = 4;
    circle.numberOfIntersectedPoints = 1;
    circle.myCircleUserId[0] = 9;
    Results().AddCircleContact();
    Collision2D::TMAP_C& map = Results().GetOpenTileMapContact();
    Collision2D::TMAP_DATA entry;
    entry.id = 2;
    // The same entry is added twice, so the tile-map contact holds two new entries.
    map.AddNewEntry(entry);
    map.AddNewEntry(entry);
    Results().AddTileMapContact();

    // The flag on the sprite queries picks between two kinds of sprite contact; only the false
    // kind was filled in. Circle id 4 + 2^32 still matches the contact for 4. "plain" has no
    // collision object, so its queries give 0, false or nil.
    ExpectRows({
        "object:GetNumberOfCollidedSprites(false) == 1 and object:GetNumberOfCollidedSprites(true) == 0",
        "n(object:GetNumberOfCollidedSprites()) == 0",
        "object:GetNumberOfCollidedCircles() == 1 and object:GetNumberOfCollidedTileMaps() == 1",
        "object:GetCollidedSprite(0, false):GetName() == 'other'",
        "n(object:GetCollidedSprite(1, false)) == 0",
        "n(object:GetCollidedTileMap()) == 0",
        "object:IsCollidedWithSprite('other', false) and not object:IsCollidedWithSprite('other', true)",
        "object:IsCollidedWithCircle(4) and not object:IsCollidedWithLineSegment(4)",
        "object:IsCollidedWithCircle(4 + 2^32)",
        "object:IsMyCircleCollided(9) and object:IsMyCircleCollided(9, 4) and not object:IsMyCircleCollided(9, 5)",
        "object:GetCollidedSpriteData(0, false).className == 'BRECT_C'",
        "object:GetCollidedSpriteData(0, true) == nil",
        "object:GetCollidedCircleData(0).className == 'CIR_C' and object:GetCollidedCircleData(1) == nil",
        "object:GetCollidedLineSegmentData(0) == nil",
        "object:GetCollidedTileMapData(0).className == 'TMAP_C'",
        "(function() local e = object:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0); "
        "return #e == 2 and e[1] == 0 and e[2] == 1 end)()",
        "#object:GetTileMapNewEntries_UsingHotSpot(2, -1, -1, -1, 0, 0, 1) == 1",
        "#object:GetTileMapStaticEntries_UsingHotSpot(255, -1, -1, -1, 0, 0, 0) == 0",
        "n(object:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0)) == 0",
        "plain:GetNumberOfCollidedCircles() == 0 and plain:IsCollidedWithSprite('other', false) == false",
        "plain:GetCollidedSpriteData(0, false) == nil",
    });
}

TEST_F(GameObjectMethods, ManagedObjectsAndObjectFunction)
{
    SmartPointer<Lumora::Circle> ring = LUMORA_NEW Lumora::Circle(2.0f);
    SetGlobal("ring", ring.Get());
    // The body is added first, so GetMassProperties has something to return in the rows below.
    ASSERT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(), 0));
    // Four attempts are made. Only the named ring is kept: the mass-properties value the script
    // holds, the object itself, and the unnamed ring are refused.
    ExpectRows({
        "n(object:ObjectFunction('anything', 1, 2, 3)) == 0",
        "(function() object:AddManagedObject(object:GetMassProperties(), 'copy'); return true end)()",
        "(function() object:AddManagedObject(object, 'itself'); return true end)()",
        "(function() object:AddManagedObject(ring); return true end)()",
        "(function() object:AddManagedObject(ring, 'ring'); return true end)()",
    });
    ASSERT_EQ(1u, object->GetManagedObjects().size())
        << "neither a copy the script owns, nor the object itself, nor an object without a name";
    EXPECT_EQ(ring.Get(), object->GetManagedObjects()[0].Get());
    EXPECT_EQ("ring", object->GetManagedObjectNames()[0]);
}

TEST_F(GameObjectMethods, ObjectFunctionCallsIntoTheObjectsOwnScript)
{
    // The script file defines a global Sum that returns two values, which ObjectFunction has to
    // pass back to the caller.
    ScriptFile file("GameObjectScript_Function.lua", "function Sum(a, b) return a + b, 'done' end\n");
    object->SetScript(file.Name());
    // ObjectFunction works only after RunScript has run the object's script. A fourth argument is
    // dropped by Lua, so 2 + 3 gives 7. With no arguments, a + b on nil raises an error, and the
    // call returns nothing; a name the script never defined also returns nothing.
    ExpectRows({
        "(function() object:RunScript(); return true end)()",
        "(function() local s, w = object:ObjectFunction('Sum', 2, 3, 4); return s == 7 and w == 'done' end)()",
        "n(object:ObjectFunction('Sum')) == 0",
        "n(object:ObjectFunction('Missing', 2)) == 0",
    });
    EXPECT_TRUE(object->IsScriptConstructed());
}

// --- a script's part in the saved-game record ------------------------------------------------

const char* const RecordScript = R"(
saved = 0
loaded = 0
function Constructor() self:AddManagedObject(spare, "ring") end
function Save() saved = saved + 1 end
function Load() loaded = loaded + 1 end
)";

double Global(GameObject& object, const char* name)
{
    // The global is read from the object's script thread. lua_tonumber gives 0 for a global that
    // is missing or not a number.
    lua_State* thread = object.GetScript()->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    const double value = lua_tonumber(thread, -1);
    lua_pop(thread, 1);
    return value;
}

TEST(GameObjectScriptRecord, ARunningScriptWritesItsManagedObjectsAndIsRunAgainOnLoad)
{
    ScopedEngines engines;
    ScriptTest::ScopedScriptState script;
    ScriptFile file("GameObjectScript_Record.lua", RecordScript);
    lua_State* state = script.Get();

    SmartPointer<Lumora::Circle> ring = LUMORA_NEW Lumora::Circle(5.0f);
    // The constructor adds whatever "spare" is at the time it runs, so the global is set before
    // the script runs.
    ring->PushToScript(state);
    lua_setglobal(state, "spare");
    SmartPointer<GameObject> source = LUMORA_NEW GameObject;
    source->SetScript(file.Name());
    source->RunScript(false);
    // The constructor has run and added the ring as the one managed object.
    ASSERT_EQ(1u, source->GetManagedObjects().size());

    Core::MemoryFile out;
    source->Save(&out);
    // Saving calls the script's Save function once.
    EXPECT_EQ(1.0, Global(*source, "saved"));
    // 94 bytes is a default record with an empty name and an empty script file; here the script
    // file's name is the only added length. The managed circle's 98-byte record follows it.
    const std::uint32_t plainSize = 94 + std::uint32_t(std::strlen(file.Name()));
    EXPECT_EQ(plainSize + 98, out.GetSize()) << "the managed circle's own record follows, inline";

    // The constructor of the loaded object's script makes its managed objects
    // again; their records are read into them.
    SmartPointer<Lumora::Circle> fresh = LUMORA_NEW Lumora::Circle(1.0f);
    fresh->PushToScript(state);
    lua_setglobal(state, "spare");
    SmartPointer<GameObject> loaded = LUMORA_NEW GameObject;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    // Loading runs the script again, which runs its constructor and then Load, before the managed
    // circle's record is read.
    loaded->Load(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(out.GetSize(), in.GetBuffer().readPosition);
    ASSERT_NE(nullptr, loaded->GetScript());
    EXPECT_FALSE(loaded->GetScript()->IsNotRunning());
    EXPECT_EQ(1.0, Global(*loaded, "loaded"));
    // The radius of 5 from the saved circle was read into the circle that the constructor made,
    // replacing its 1.
    EXPECT_EQ(5.0f, fresh->GetRadius());

    // A script that never ran is not run by a load, and writes nothing more.
    SmartPointer<GameObject> idle = LUMORA_NEW GameObject;
    idle->SetScript(file.Name());
    Core::MemoryFile idleOut;
    idle->Save(&idleOut);
    // A script that never ran adds nothing past the plain record.
    EXPECT_EQ(plainSize, idleOut.GetSize());
    SmartPointer<GameObject> idleLoaded = LUMORA_NEW GameObject;
    Core::MemoryFile idleIn(idleOut.GetData(), idleOut.GetSize());
    idleLoaded->Load(&idleIn);
    // Loading a record whose script never ran sets the file but creates and runs no script.
    EXPECT_EQ(nullptr, idleLoaded->GetScript());
    EXPECT_FALSE(idleLoaded->IsScriptConstructed());
}

} // namespace
