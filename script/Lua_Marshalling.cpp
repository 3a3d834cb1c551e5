/*
 * Moves values between the engine and the interpreter's stack. Reading a point, vector or colour
 * fetches named fields of a table. Pushing one first obtains a table from the script's constructor
 * through PushConstructed, then raw-sets each field at the table's absolute index, which stays
 * valid while keys and values are pushed above it. Numbers from scripts are clamped before
 * narrowing, so out-of-range and NaN inputs give defined integers or infinite floats. The property
 * accessors and Check helpers are what the method bindings call for their fields and arguments.
 */
#include "Lua_Marshalling.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
// The number in field `name` of the table at `index`, popped again.
float ReadNumberField(lua_State* state, int index, const char* name)
{
    // lua_getfield locates the table before it pushes, so a relative index such as -1 still names
    // the table. A missing or non-numeric field reads as 0, the value lua_tonumber gives for it.
    lua_getfield(state, index, name);
    const float value = ToFloat(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return value;
}

Math::Vector2D ReadXY(lua_State* state, int index)
{
    // One slot is enough, since each field is popped before the next is read.
    if (!state || !lua_istable(state, index) || !lua_checkstack(state, 1))
        return Math::Vector2D(0.0f, 0.0f);
    const float x = ReadNumberField(state, index, "X");
    const float y = ReadNumberField(state, index, "Y");
    return Math::Vector2D(x, y);
}

void SetNumberField(lua_State* state, int table, const char* name, double value)
{
    // Key and value go above the table, so `table` must be an absolute index. lua_rawset pops both
    // and bypasses any __newindex the script's table has.
    lua_pushstring(state, name);
    lua_pushnumber(state, value);
    lua_rawset(state, table);
}
} // namespace

int PushConstructed(lua_State* state, const char* name, int fieldCount)
{
    // The constructor and its result, then a key and a value per field.
    if (!state || !lua_checkstack(state, 3))
        return 0;
    // A missing constructor is nil, and calling nil fails inside lua_pcall, so it takes the same
    // path as a constructor that raises.
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_istable(state, -1))
    {
        // The error message or the wrong result makes way for a table, so
        // that setting the fields can never raise an error.
        lua_pop(state, 1);
        // Room is reserved for the fields in the hash part, with no array part.
        lua_createtable(state, 0, fieldCount);
    }
    // The table is on top, so the top is its absolute index: at least 1, and never the failure
    // value 0.
    return lua_gettop(state);
}

Math::Vector2D ToVector2D(lua_State* state, int index)
{
    return ReadXY(state, index);
}

Math::Vector2D ToPoint2D(lua_State* state, int index)
{
    return ReadXY(state, index);
}

bool CheckPoint2D(lua_State* state, int index, Math::Vector2D& point)
{
    if (!state || !lua_istable(state, index) || !lua_checkstack(state, 1))
        return false;
    // Pseudo-indices such as the registry are left as they are. With five values on the stack, -1
    // becomes 5, and that absolute position is also what the error message reports.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    float values[2] = {0.0f, 0.0f};
    static const char* const names[2] = {"X", "Y"};
    for (int i = 0; i < 2; ++i)
    {
        lua_getfield(state, index, names[i]);
        // luaL_error raises and does not return, so a bad field stops the binding with `point`
        // unchanged.
        if (!lua_isnumber(state, -1))
            luaL_error(state, "bad argument #%d (field '%s' is not a number)", index, names[i]);
        values[i] = ToFloat(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
    point = Math::Vector2D(values[0], values[1]);
    return true;
}

Math::Color ToColor(lua_State* state, int index)
{
    if (!state)
        return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The values read stay on the stack, so a relative index would move
    // with each of them.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    if (!lua_istable(state, index) || !lua_checkstack(state, 4))
        return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    lua_getfield(state, index, "R");
    lua_getfield(state, index, "G");
    lua_getfield(state, index, "B");
    lua_getfield(state, index, "A");
    // A colour without alpha is opaque.
    const float alpha = lua_isnil(state, -1) ? 1.0f : ToFloat(lua_tonumber(state, -1));
    // The four values sit at -4 to -1 in the order R, G, B, A.
    return Math::Color(ToFloat(lua_tonumber(state, -4)), ToFloat(lua_tonumber(state, -3)),
                       ToFloat(lua_tonumber(state, -2)), alpha);
}

int PushVector2D(lua_State* state, float x, float y)
{
    const int table = PushConstructed(state, "CreateVector", 2);
    if (table)
    {
        SetNumberField(state, table, "X", x);
        SetNumberField(state, table, "Y", y);
    }
    return table;
}

int PushPoint2D(lua_State* state, const Math::Vector2D& point)
{
    const int table = PushConstructed(state, "CreatePoint", 2);
    if (table)
    {
        SetNumberField(state, table, "X", point.x);
        SetNumberField(state, table, "Y", point.y);
    }
    return table;
}

int PushColor(lua_State* state, float r, float g, float b, float a)
{
    const int table = PushConstructed(state, "CreateColor", 4);
    if (table)
    {
        SetNumberField(state, table, "R", r);
        SetNumberField(state, table, "G", g);
        SetNumberField(state, table, "B", b);
        SetNumberField(state, table, "A", a);
    }
    return table;
}

int PushColor(lua_State* state, const Math::Color& color)
{
    return PushColor(state, color.r, color.g, color.b, color.a);
}

int PushMatrix3x3(lua_State* state, const Math::Matrix3x3& matrix)
{
    const int table = PushConstructed(state, "CreateMatrix", 9);
    if (table)
    {
        // m00 to m22 go out row by row, matching the names Ma00 to Ma22.
        const float values[9] = {matrix.m00, matrix.m01, matrix.m02, matrix.m10, matrix.m11,
                                 matrix.m12, matrix.m20, matrix.m21, matrix.m22};
        static const char* const names[9] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11",
                                             "Ma12", "Ma20", "Ma21", "Ma22"};
        for (int i = 0; i < 9; ++i)
            SetNumberField(state, table, names[i], values[i]);
    }
    return table;
}

int GetFloatProperty(lua_State* state, void* field)
{
    lua_pushnumber(state, *static_cast<float*>(field));
    return 1;
}

int SetFloatProperty(lua_State* state, void* field)
{
    *static_cast<float*>(field) = CheckFloat(state, 3);
    return 0;
}

int GetBoolProperty(lua_State* state, void* field)
{
    lua_pushboolean(state, *static_cast<uint8_t*>(field) != 0);
    return 1;
}

int SetBoolProperty(lua_State* state, void* field)
{
    *static_cast<uint8_t*>(field) = lua_toboolean(state, 3) ? 1 : 0;
    return 0;
}

int GetIntProperty(lua_State* state, void* field)
{
    lua_pushinteger(state, *static_cast<int32_t*>(field));
    return 1;
}

int SetIntProperty(lua_State* state, void* field)
{
    *static_cast<int32_t*>(field) = CheckInt32(state, 3);
    return 0;
}

bool HasArguments(lua_State* state, int count)
{
    // An explicit nil counts as an argument: f(nil) passes a check for 1.
    return lua_gettop(state) >= count;
}

bool ReserveStack(lua_State* state, int count)
{
    return lua_checkstack(state, count) != 0;
}

int32_t TruncateToInt32(double value)
{
    // NaN fails every comparison below, so it is handled first.
    if (std::isnan(value))
        return 0;
    // 2147483647.0 and above give the maximum. Inside the range the cast truncates toward zero:
    // 1.9 gives 1 and -1.9 gives -1.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float ToFloat(double value)
{
    // 1e39 exceeds FLT_MAX and becomes +infinity instead of an undefined conversion.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

int64_t TruncateToInt64(double value)
{
    // 2^63 is the first value beyond the range; -2^63 is its lower end.
    const double limit = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int32_t CheckInt32(lua_State* state, int index)
{
    return TruncateToInt32(luaL_checknumber(state, index));
}

float CheckFloat(lua_State* state, int index)
{
    return ToFloat(luaL_checknumber(state, index));
}

int64_t CheckInt64(lua_State* state, int index)
{
    return TruncateToInt64(luaL_checknumber(state, index));
}

uint32_t CheckLow32(lua_State* state, int index)
{
    // Through uint64_t the value wraps modulo 2^64, then the low 32 bits are kept: -1 gives
    // 4294967295, and 2^32 + 7 gives 7.
    return static_cast<uint32_t>(static_cast<uint64_t>(CheckInt64(state, index)));
}

uint8_t CheckLowByte(lua_State* state, int index)
{
    // 300 gives 44, and -1 gives 255.
    return static_cast<uint8_t>(CheckLow32(state, index) & 0xFFu);
}

void PushBoolean(lua_State* state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
}

Core::String CheckString(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return Core::String(text, length);
}

void PushString(lua_State* state, const Core::BasicString& text)
{
    lua_pushlstring(state, text.data(), text.size());
}

} // namespace Script
} // namespace Lumora
