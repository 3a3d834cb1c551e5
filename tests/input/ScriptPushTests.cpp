// The devices handed to scripts: a userdata holding the device's address with
// the metatable registered under the device class's script name.

#include "FakeInputSource.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace
{
TEST(DeviceScriptPushTest, EachDevicePushesItsAddressUnderItsName)
{
    InputTest::ScopedFakeSource fake;
    lua_State* state = luaL_newstate();
    for (const char* name : {"KeyboardImp", "MouseImp"})
    {
        // An empty table is registered under each device's script name; PushToScript must attach
        // exactly that table as the userdata's metatable, which the identity check with
        // lua_rawequal further down confirms.
        lua_newtable(state);
        lua_setfield(state, LUA_REGISTRYINDEX, name);
    }
    Input::KeyboardImp keyboard(Input::KeyboardImp::LocalMode);
    Input::MouseImp mouse(Input::MouseImp::NetworkMode);
    const struct
    {
        Core::Object* device;
        const char* name;
    } devices[] = {{&keyboard, "KeyboardImp"}, {&mouse, "MouseImp"}};
    for (const auto& d : devices)
    {
        // The keyboard is built in LocalMode and the mouse in NetworkMode, yet both must push the
        // same layout, differing only in the metatable name.
        d.device->PushToScript(state);
        ASSERT_EQ(LUA_TUSERDATA, lua_type(state, -1)) << d.name;
        // The userdata block is one pointer wide and holds the device's own address, so a script
        // refers to the live C++ object.
        EXPECT_EQ(sizeof(void*), lua_objlen(state, -1)) << d.name;
        EXPECT_EQ(static_cast<void*>(d.device), *static_cast<void**>(lua_touserdata(state, -1))) << d.name;
        ASSERT_TRUE(lua_getmetatable(state, -1)) << d.name;
        lua_getfield(state, LUA_REGISTRYINDEX, d.name);
        EXPECT_TRUE(lua_rawequal(state, -1, -2)) << d.name;
        // Pops the registry table, the metatable and the userdata, leaving the stack empty for the
        // next device.
        lua_pop(state, 3);
    }
    lua_close(state);
}
} // namespace
