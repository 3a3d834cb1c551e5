#pragma once
// Conversions between engine values and script values, used by every method
// binding and by the script pushers of the other libraries.
//
// Points, vectors and colours cross into scripts as tables with the fields
// "X", "Y" (or "R", "G", "B", "A"). The tables a binding returns are made by
// the script globals "CreatePoint", "CreateVector", "CreateColor" and
// "CreateMatrix", which the scripts themselves provide; a 3x3 matrix has the
// fields "Ma00" ... "Ma22" in row-major order.

#include "Core_String.h"
#include "Math_Color.h"
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"

#include <cstdint>

struct lua_State;

namespace Lumora
{
namespace Script
{
// Fields "X" and "Y" of the table at `index`; (0, 0) when the value is not a
// table. Each value read is popped again: the stack is left as it was.
Math::Vector2D ToVector2D(lua_State* state, int index);
Math::Vector2D ToPoint2D(lua_State* state, int index);
// Fields "X" and "Y" of the table at `index`, each of which must be a number:
// a field that is not raises the script error of a bad argument. False, with
// nothing read, when the value is not a table.
bool CheckPoint2D(lua_State* state, int index, Math::Vector2D& point);

// Fields "R", "G", "B", "A" of the table at `index` (a negative index is made
// positive first), a missing "A" reading as 1; (0, 0, 0, 1) when the value is
// not a table. The four values
// read stay on the stack above the table: callers restore the top.
Math::Color ToColor(lua_State* state, int index);

// Call "CreateVector", "CreatePoint", "CreateColor" or "CreateMatrix" of the
// calling script (protected, no arguments, one result), set the fields on the
// result and leave it on the stack; return its absolute stack index. When the
// constructor is missing, fails or returns something other than a table, a
// new plain table takes its place, so the fields are always set (raw sets: no
// metamethod runs, and no error can arise outside a protected call). When the
// stack cannot grow, nothing is pushed and the result is 0.
int PushVector2D(lua_State* state, float x, float y);
int PushPoint2D(lua_State* state, const Math::Vector2D& point);
int PushColor(lua_State* state, float r, float g, float b, float a);
int PushColor(lua_State* state, const Math::Color& color);
int PushMatrix3x3(lua_State* state, const Math::Matrix3x3& matrix);
// What the pushes above and the contact-record tables start with: calls the script's constructor `name`
// (protected, no arguments, one result) and leaves a table on the stack, its
// result or, when there is no usable result, a new table with room for
// `fieldCount` fields. Returns the table's absolute index, or 0 (nothing
// pushed) when the stack cannot grow by three values (the table, then a key
// and a value to set).
int PushConstructed(lua_State* state, const char* name, int fieldCount);

// Property accessors for property tables (Lua_MethodTable.h), each taking the
// field's address. The getters push the field (a number, a boolean for a byte
// flag, an integer) and return 1. The setters store the value at stack
// position 3, the value of an assignment object.property = value: as a number
// (a script error for a non-number), as a truth value (byte 0 or 1), or as an
// integer (a script error for a non-number); they return 0.
int GetFloatProperty(lua_State* state, void* field);
int SetFloatProperty(lua_State* state, void* field);
int GetBoolProperty(lua_State* state, void* field);
int SetBoolProperty(lua_State* state, void* field);
int GetIntProperty(lua_State* state, void* field);
int SetIntProperty(lua_State* state, void* field);

// Argument helpers of the bindings.

// Whether at least `count` arguments were passed.
bool HasArguments(lua_State* state, int count);
// Room for `count` more values; false when the stack cannot grow so far (the
// binding then pushes nothing).
bool ReserveStack(lua_State* state, int count);
// A script number truncated to a 32-bit integer (the fraction dropped);
// values beyond the range give its nearest end, and NaN gives 0, where a
// plain conversion would be undefined.
int32_t TruncateToInt32(double value);
// A script number as a float; values beyond the float range become infinite.
float ToFloat(double value);
// A script number truncated to a 64-bit integer (the fraction dropped);
// values beyond the range give its nearest end and NaN gives 0, so every
// conversion is defined. Bindings that keep the low bits of a number (ids,
// planes, indices) take them from this value: every number within the range
// keeps its bits.
int64_t TruncateToInt64(double value);
// luaL_checknumber, then one of the conversions above.
int32_t CheckInt32(lua_State* state, int index);
float CheckFloat(lua_State* state, int index);
int64_t CheckInt64(lua_State* state, int index);
// The low 32 bits and the low byte of CheckInt64.
uint32_t CheckLow32(lua_State* state, int index);
uint8_t CheckLowByte(lua_State* state, int index);
// Pushes a boolean result.
void PushBoolean(lua_State* state, bool value);
// A string argument through the interpreter's check (luaL_checklstring: a
// number is taken as its text, anything else is a script error), zero bytes
// included.
Core::String CheckString(lua_State* state, int index);
// Pushes a string result, zero bytes included.
void PushString(lua_State* state, const Core::BasicString& text);

} // namespace Script
} // namespace Lumora
