// Shapes handed to scripts: a userdata holding the object's address with the
// metatable registered under the class's script name.

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

#include <gtest/gtest.h>

#include <lua.hpp>

using namespace Math;

class ScriptPushTest : public ::testing::Test
{
protected:
    // Each test gets a new Lua state with an empty table in the registry under each shape's script
    // name; TopPointer compares a pushed userdata's metatable against these tables by identity.
    void SetUp() override
    {
        state = luaL_newstate();
        for (const char* name : {"LineSegment2D", "Circle2D", "Ray2D", "Line2D"})
        {
            lua_newtable(state);
            lua_setfield(state, LUA_REGISTRYINDEX, name);
        }
    }
    // Closing the state frees every value still on its stack, though not the objects the userdata
    // point to.
    void TearDown() override { lua_close(state); }

    // The pointer held by the userdata on top of the stack, after checking its
    // size and metatable.
    void* TopPointer(const char* scriptName)
    {
        EXPECT_EQ(lua_type(state, -1), LUA_TUSERDATA);
        // A userdata of pointer size holds an address, not the shape itself.
        EXPECT_EQ(lua_objlen(state, -1), sizeof(void*));
        // This pushes the metatable; if there is none, nothing is pushed and the later pops and
        // indexes go wrong.
        EXPECT_TRUE(lua_getmetatable(state, -1));
        lua_getfield(state, LUA_REGISTRYINDEX, scriptName);
        // lua_rawequal compares by identity without metamethods: the metatable must be the
        // registry's table, not an equal copy.
        EXPECT_TRUE(lua_rawequal(state, -1, -2)) << scriptName;
        // This pops the registry table and the metatable, leaving the userdata on top for the read
        // below.
        lua_pop(state, 2);
        return *static_cast<void**>(lua_touserdata(state, -1));
    }

    lua_State* state = nullptr;
};

// Each shape is pushed through a Core::Base pointer, so the call goes through the base interface
// and the stored address must equal that base pointer.
TEST_F(ScriptPushTest, EachShapePushesItsAddressUnderItsName)
{
    LineSegment2D segment(Vector2D(1, 2), Vector2D(3, 4));
    Circle2D circle(Vector2D(5, 6), 7);
    Ray2D ray(Vector2D(1, 1), Vector2D(0, 1));
    Line2D line(Vector2D(2, 2), Vector2D(1, 0));
    struct Entry
    {
        Core::Base* shape;
        const char* name;
    } entries[] = {{&segment, "LineSegment2D"}, {&circle, "Circle2D"}, {&ray, "Ray2D"}, {&line, "Line2D"}};
    for (const Entry& e : entries)
    {
        e.shape->PushToScript(state);
        EXPECT_EQ(TopPointer(e.name), static_cast<void*>(e.shape)) << e.name;
        lua_pop(state, 1);
    }
    EXPECT_EQ(lua_gettop(state), 0);
}

// PushCopyToScript must store the address of a new object with equal members, never the source's
// own address.
TEST_F(ScriptPushTest, CopiesBelongToTheScript)
{
    const LineSegment2D segment(Vector2D(1, 2), Vector2D(3, 4));
    LineSegment2D::PushCopyToScript(state, segment);
    auto* segmentCopy = static_cast<LineSegment2D*>(TopPointer("LineSegment2D"));
    ASSERT_NE(segmentCopy, &segment);
    EXPECT_EQ(segmentCopy->pointA, segment.pointA);
    EXPECT_EQ(segmentCopy->pointB, segment.pointB);

    const Ray2D ray(Vector2D(1, 1), Vector2D(0, 2));
    Ray2D::PushCopyToScript(state, ray);
    auto* rayCopy = static_cast<Ray2D*>(TopPointer("Ray2D"));
    ASSERT_NE(rayCopy, &ray);
    EXPECT_EQ(rayCopy->origin, ray.origin);
    EXPECT_EQ(rayCopy->direction, ray.direction);
    // Both copies are still on the stack; they are not popped before the test deletes them.
    EXPECT_EQ(lua_gettop(state), 2);

    // Without the script layer's metatables nothing collects the copies: the
    // test frees them itself.
    delete segmentCopy;
    delete rayCopy;
}

TEST_F(ScriptPushTest, NoStateIsIgnored)
{
    LineSegment2D segment;
    // Every call with a null state must return without doing anything; reaching SUCCEED is the
    // whole check.
    segment.PushToScript(nullptr);
    LineSegment2D::PushCopyToScript(nullptr, segment);
    Ray2D::PushCopyToScript(nullptr, Ray2D());
    SUCCEED();
}
