// A rectangle reaches a script as a userdata holding its address, with the
// "LumRect" metatable when the script registry has one.

#include "Collision_Utilities.h"

#include <gtest/gtest.h>

#include <lua.hpp>

using Collision2D::LumRect;

namespace
{
struct ScriptState
{
    ScriptState() : state(luaL_newstate()) {}
    ~ScriptState() { lua_close(state); }
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;
    lua_State* state;
};

void* AddressHeldAt(lua_State* state, int index)
{
    return *static_cast<void**>(lua_touserdata(state, index));
}
} // namespace

TEST(RectangleScriptTest, TwoPushesGiveTwoUserdataHoldingTheOneRectangle)
{
    ScriptState script;
    lua_State* state = script.state;
    LumRect rectangle(14, -119, 117, -17);

    // No "LumRect" in the registry: the userdata gets no metatable.
    rectangle.PushToScript(state);
    rectangle.PushToScript(state);
    ASSERT_EQ(2, lua_gettop(state));
    for (int index : {1, 2})
    {
        ASSERT_EQ(LUA_TUSERDATA, lua_type(state, index));
        EXPECT_EQ(sizeof(void*), lua_objlen(state, index));
        EXPECT_EQ(&rectangle, AddressHeldAt(state, index));
        EXPECT_EQ(0, lua_getmetatable(state, index));
    }
    EXPECT_FALSE(lua_rawequal(state, 1, 2));
    EXPECT_NE(lua_touserdata(state, 1), lua_touserdata(state, 2));
    EXPECT_EQ(2, lua_gettop(state));

    // With the entry, each push carries it; the rectangle itself is not copied.
    lua_newtable(state);
    lua_setfield(state, LUA_REGISTRYINDEX, "LumRect");
    rectangle.PushToScript(state);
    ASSERT_EQ(3, lua_gettop(state));
    ASSERT_EQ(1, lua_getmetatable(state, 3));
    lua_getfield(state, LUA_REGISTRYINDEX, "LumRect");
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    lua_pop(state, 2);
    rectangle.top = 20;
    EXPECT_EQ(20, static_cast<LumRect*>(AddressHeldAt(state, 3))->top);
}
