#include "GUI_Size.h"

#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace GUI
{
namespace
{
float NumberField(lua_State* state, int table, const char* name)
{
    lua_getfield(state, table, name);
    const float value = Lumora::Script::ToFloat(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return value;
}

void SetNumberField(lua_State* state, int table, const char* name, float value)
{
    lua_pushstring(state, name);
    lua_pushnumber(state, value);
    lua_rawset(state, table);
}
} // namespace

Math::Vector2D ToSize(lua_State* state, int index)
{
    if (state == nullptr || !lua_istable(state, index) || !lua_checkstack(state, 1))
        return Math::Vector2D(0.0f, 0.0f);
    // Each field read is popped at once, so a relative index stays valid.
    const float width = NumberField(state, index, "Width");
    const float height = NumberField(state, index, "Height");
    return Math::Vector2D(width, height);
}

int PushSize(lua_State* state, float width, float height)
{
    // The constructor and its result, then a key and a value.
    if (state == nullptr || !lua_checkstack(state, 3))
        return 0;
    lua_getfield(state, LUA_GLOBALSINDEX, "CreateSize");
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_istable(state, -1))
    {
        // The error message or the wrong result makes way for a table.
        lua_pop(state, 1);
        lua_createtable(state, 0, 2);
    }
    const int table = lua_gettop(state);
    SetNumberField(state, table, "Width", width);
    SetNumberField(state, table, "Height", height);
    return table;
}
} // namespace GUI
