/*
 * Converts sizes between engine vectors and script tables. ToSize reads the two number fields and
 * pops each one after reading. PushSize gets the table from the script constructor and writes both
 * fields into it.
 */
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
    // lua_tonumber gives 0 for a missing or non-numeric field, so {Width = 5} reads as (5, 0).
    const float value = Lumora::Script::ToFloat(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return value;
}

void SetNumberField(lua_State* state, int table, const char* name, float value)
{
    lua_pushstring(state, name);
    lua_pushnumber(state, value);
    // The absolute index from PushConstructed keeps pointing at the table while the key and value
    // are pushed above it.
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
    const int table = Lumora::Script::PushConstructed(state, "CreateSize", 2);
    if (table)
    {
        SetNumberField(state, table, "Width", width);
        SetNumberField(state, table, "Height", height);
    }
    return table;
}
} // namespace GUI
