// The script method table "Layer": its names in order, and what each method
// does when a script calls it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <lua.hpp>

#include "Collision_Engine.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lua_MethodTable.h"
#include "Lua_ScriptOpener.h"
#include "Lumora_GameObject.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Layer.h"
#include "Lumora_LayerMethodTable.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::GameObject;
using Lumora::Layer;
using namespace Lumora::Script;
using ScriptTest::RunChunk;

// The table lists 27 names in a fixed order and ends with a null entry. Three partition names
// share the operation of their collision-data counterpart, while SetLayerPartitionColor has its
// own operation.
TEST(LayerScriptTable, HoldsItsMethodsInOrderWithThreeAliases)
{
    const char* const names[] = {"SetName",
                                 "GetName",
                                 "SetZOrder",
                                 "GetZOrder",
                                 "SetScale",
                                 "GetScale",
                                 "SetRotation",
                                 "GetRotation",
                                 "GetIndex",
                                 "GetLayerCollision",
                                 "AddGameObject",
                                 "AddNetworkGameObject",
                                 "RemoveGameObject",
                                 "AddCollisionData",
                                 "ReadInformation_StaticCollision",
                                 "SetCollisionProperties",
                                 "GetCollisionId",
                                 "GetGameObjects",
                                 "GetGameObjectsCount",
                                 "SetVisibleCollisionData",
                                 "GetVisibleCollisionData",
                                 "SetCollisionDataColor",
                                 "GetCollisionDataColor",
                                 "SetVisibleLayerPartition",
                                 "GetVisibleLayerPartition",
                                 "SetLayerPartitionColor",
                                 "GetLayerPartitionColor"};
    const MethodTable& table = GetLayerMethodTable();
    EXPECT_STREQ("Layer", table.GetScriptName());
    ASSERT_EQ(27u, table.GetCount());
    for (std::size_t i = 0; i < 27; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    // Entry 27 has a null name and marks the end of the table.
    EXPECT_EQ(nullptr, table.GetEntries()[27].name);

    // Names are compared through the operation each one finds, so two names that share one
    // function compare equal.
    const auto same = [&](const char* alias, const char* original) {
        EXPECT_EQ(table.Find(original)->operation, table.Find(alias)->operation) << alias;
    };
    same("SetVisibleLayerPartition", "SetVisibleCollisionData");
    same("GetVisibleLayerPartition", "GetVisibleCollisionData");
    same("GetLayerPartitionColor", "GetCollisionDataColor");
    EXPECT_NE(table.Find("SetLayerPartitionColor")->operation, table.Find("SetCollisionDataColor")->operation);
}

// A script state with the layer as the global "layer", and game objects and
// players (a stand-in for their own table) as script objects.
class LayerScript : public ::testing::Test
{
protected:
    LayerScript()
    {
        RegisterScriptClass(script.Get(), GetGameObjectMethodTable());
        RegisterScriptClass(script.Get(), PlayerStandIn());
        layer = LUMORA_NEW Layer(0.0f);
        SetGlobal("layer", layer.Get());
    }

    static const MethodTable& PlayerStandIn()
    {
        // The table has no methods, only the script name "LumPlayer" on Core::Object, so
        // player-typed arguments can be recognised.
        static const MethodTable table("LumPlayer", EngineClass<Core::Object>(), {});
        return table;
    }

    void SetGlobal(const char* name, Core::Base* object)
    {
        // PushToScript leaves the object on the stack, and lua_setglobal pops it into the global.
        object->PushToScript(script.Get());
        lua_setglobal(script.Get(), name);
    }

    // Runs the chunk and returns its one result as text ("nil" when none).
    std::string Run(const char* code)
    {
        // The chunk is asked for one result, and a non-empty string returned from RunChunk is its
        // error message.
        const std::string error = RunChunk(script.Get(), code, 1);
        if (!error.empty())
            return "error: " + error;
        const char* text = lua_tostring(script.Get(), -1);
        // lua_tostring gives null for values that are neither string nor number, so those report
        // their type name, for example "nil".
        const std::string result = text ? text : luaL_typename(script.Get(), -1);
        lua_pop(script.Get(), 1);
        return result;
    }

    ScopedEngines engines;
    ScriptTest::ScopedScriptState script;
    SmartPointer<Layer> layer;
};

TEST_F(LayerScript, PropertiesReadAndWrite)
{
    EXPECT_EQ("front", Run("layer:SetName('front'); return layer:GetName()"));
    // SetName with no argument keeps the name set before.
    EXPECT_EQ("front", Run("layer:SetName(); return layer:GetName()"));
    EXPECT_EQ("5", Run("layer:SetZOrder(5); return layer:GetZOrder()"));
    // The z order shows up in element 14 of the layer node's matrix.
    EXPECT_EQ(5.0f, layer->GetNode()->GetTransformation().m[14]);
    // With only one argument, SetScale leaves the scale at its starting 1 1.
    EXPECT_EQ("1 1", Run("layer:SetScale(2); local s = layer:GetScale(); return s.X .. ' ' .. s.Y"));
    EXPECT_EQ("2 3 Vector2D",
              Run("layer:SetScale(2, 3); local s = layer:GetScale(); return s.X .. ' ' .. s.Y .. ' ' .. s.className"));
    EXPECT_EQ("30", Run("layer:SetRotation(30); return layer:GetRotation()"));
    EXPECT_EQ(30.0f, layer->GetRotation());
    layer->SetIndex(2);
    EXPECT_EQ("2", Run("return layer:GetIndex()"));
    // Collision id 0 means the layer took the engine's first collision layer.
    EXPECT_EQ("0", Run("return layer:GetCollisionId()"));
    // A string where the z order expects a number makes the chunk fail.
    EXPECT_NE(std::string::npos, Run("layer:SetZOrder('deep')").find("error"));

    // SetVisibleLayerPartition is an alias, so it also turns on the collision-data display that
    // both getters report.
    EXPECT_EQ("true true", Run("layer:SetVisibleLayerPartition(true); "
                               "return tostring(layer:GetVisibleCollisionData()) .. ' ' .. "
                               "tostring(layer:GetVisibleLayerPartition())"));
    // The partition colour is kept apart from the collision-data colour: R and A read 1, and the
    // C++ side confirms g = 1 on the next line.
    EXPECT_EQ("0.5 1", Run("layer:SetCollisionDataColor({R = 0.5, G = 0, B = 0, A = 1}); "
                           "layer:SetLayerPartitionColor({R = 1, G = 1, B = 1, A = 1}); "
                           "local c = layer:GetLayerPartitionColor(); return c.R .. ' ' .. c.A"));
    EXPECT_EQ(1.0f, layer->GetLayerPartitionColor().g);
    // A number in place of a colour table leaves G at 0, the value set in the call above.
    EXPECT_EQ("0", Run("layer:SetCollisionDataColor(7); return layer:GetCollisionDataColor().G"));
}

// Five calls go in, some with missing or wrongly typed arguments. Afterwards the counts show two
// circles and two segments, and the shapes from the calls above read at index 1.
TEST_F(LayerScript, CollisionDataAndProperties)
{
    Run("layer:AddCollisionData({X = 1, Y = 2}, 3, 1.9)");
    Run("layer:AddCollisionData({X = 0, Y = 0}, {X = 10, Y = 0}, -1, 4294967295)");
    Run("layer:AddCollisionData({X = 0, Y = 0}, 3)");
    Run("layer:AddCollisionData(5, 3, 1)");
    Run("layer:AddCollisionData({X = 0, Y = 0}, 'x', 1)");
    const Collision2D::CollisionLayer* collision = engines.Collision().GetLayer(0);
    ASSERT_EQ(2, collision->GetStaticCirclesNumber());
    ASSERT_EQ(2, collision->GetStaticLineSegmentsNumber());
    const Collision2D::StaticCollisionCircle* circle = collision->GetStaticCircle(1);
    EXPECT_EQ(Math::Vector2D(1, 2), circle->GetCircle()->center);
    EXPECT_EQ(3.0f, circle->GetCircle()->radius);
    // A z collision of 1.9 is stored as 1, and -1 on the segment reads back as 255.
    EXPECT_EQ(1, circle->GetZCollision());
    // The circle call passed no user id, so the id reads 0.
    EXPECT_EQ(0, circle->GetUserId());
    const Collision2D::StaticCollisionLineSegment* segment = collision->GetStaticLineSegment(1);
    EXPECT_EQ(Math::Vector2D(10, 0), segment->GetLineSegment()->pointB);
    EXPECT_EQ(255, segment->GetZCollision());
    // The full unsigned 32-bit user id survives the script call.
    EXPECT_EQ(4294967295u, std::uint32_t(segment->GetUserId()));

    // A width of 800.7 is stored as 800, and a missing cell size reads as 100. The shorter call
    // after it leaves the origin at (-5, 0).
    Run("layer:SetCollisionProperties({X = -5, Y = 0}, 800.7, 600)");
    Run("layer:SetCollisionProperties({X = 1, Y = 1}, 5)");
    EXPECT_EQ(800, layer->GetGridWidth());
    EXPECT_EQ(600, layer->GetGridHeight());
    EXPECT_EQ(100, layer->GetGridCellSize());
    EXPECT_EQ(Math::Vector2D(-5, 0), collision->GetGrid().GetOrigin());

    lua_State* state = script.Get();
    ASSERT_EQ("", RunChunk(state, "return layer:GetLayerCollision()", 1));
    ASSERT_TRUE(lua_isuserdata(state, -1));
    // The userdata holds the collision layer's pointer in its first slot.
    EXPECT_EQ(collision, *static_cast<void**>(lua_touserdata(state, -1)));
    lua_pop(state, 1);

    ScriptTest::TemporaryFolder folder;
    const std::string path = folder.Write("layer.txt", "L 1 0,0,1,1,0,9 C 0");
    lua_pushstring(state, path.c_str());
    lua_setglobal(state, "path");
    Run("layer:ReadInformation_StaticCollision(path)");
    // Reading the file adds one line segment, which takes the count from 2 to 3.
    EXPECT_EQ(3, collision->GetStaticLineSegmentsNumber());

    // Showing collision data from a script makes no display objects before an update, so 0 + 1
    // comes back as "1".
    EXPECT_EQ("1", Run("layer:SetVisibleCollisionData(true); return #layer:GetGameObjects() + 1"))
        << "display objects wait for the update";
}

// Wrong-class objects, a missing object, an owner that is not a player and a networked add outside
// a network game are all refused. Nothing is queued and the object has no layer. A plain add sets
// the layer at once, but the object only counts after Update.
TEST_F(LayerScript, ObjectsComeAndGoThroughTheirOwnOperations)
{
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    SetGlobal("object", object.Get());
    SmartPointer<Layer> other = LUMORA_NEW Layer;
    SetGlobal("other", other.Get()); // the wrong class
    lua_State* state = script.Get();
    Run("layer:AddGameObject(other)");
    Run("layer:AddGameObject()");
    Run("layer:AddGameObject(object, false, other)"); // the owner is no player
    EXPECT_TRUE(layer->GetPendingAdditions().empty());
    Run("layer:AddGameObject(object, true)"); // networked: refused outside a network game
    EXPECT_EQ(nullptr, object->GetLayer());

    Run("layer:AddGameObject(object)");
    EXPECT_EQ(layer.Get(), object->GetLayer());
    EXPECT_EQ("0", Run("return layer:GetGameObjectsCount()"));
    layer->Update(0.0f);
    EXPECT_EQ("1", Run("return layer:GetGameObjectsCount()"));
    // Two results are pushed: index -2 holds all[1] and index -1 holds all[2].
    ASSERT_EQ("", RunChunk(state, "local all = layer:GetGameObjects(); return all[1], all[2]", 2));
    ASSERT_TRUE(lua_isuserdata(state, -2));
    EXPECT_EQ(object.Get(), *static_cast<void**>(lua_touserdata(state, -2)));
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_pop(state, 2);

    // AddNetworkGameObject returns nil in this setup.
    EXPECT_EQ("nil", Run("return layer:AddNetworkGameObject('Crate')"));
    // Removing an object of the wrong class queues nothing, while removing the added object queues
    // exactly one removal.
    Run("layer:RemoveGameObject(other)");
    EXPECT_TRUE(layer->GetPendingRemovals().empty());
    Run("layer:RemoveGameObject(object)");
    EXPECT_EQ(1u, layer->GetPendingRemovals().size());
}

} // namespace
