#pragma once
// Argument reads and result pushes shared by the GUI's script tables.

#include "Core_String.h"
#include "Lua_Marshalling.h"
#include "Math_Color.h"

#include <cstdint>

#include <lua.hpp>

namespace GUI
{
// A script number as an integer with the fraction dropped; false when no
// 32-bit integer holds it (or it is NaN), where a plain conversion would be
// undefined. A non-number is a script error.
inline bool CheckInteger(lua_State* state, int index, std::int32_t& value)
{
    const double number = luaL_checknumber(state, index);
    if (!(number > -2147483649.0 && number < 2147483648.0))
        return false;
    value = std::int32_t(number);
    return true;
}

// A string argument; anything else is a script error.
inline Core::String CheckString(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return Core::String(text, length);
}

inline void PushString(lua_State* state, const Core::BasicString& text)
{
    lua_pushlstring(state, text.data(), text.size());
}
// A colour table at position 1 (missing fields 0, alpha 1; not a table:
// opaque black); what reading it leaves on the stack goes.
inline Math::Color ColorArgument(lua_State* state)
{
    const int top = lua_gettop(state);
    const Math::Color color = Lumora::Script::ToColor(state, 1);
    lua_settop(state, top);
    return color;
}
} // namespace GUI
