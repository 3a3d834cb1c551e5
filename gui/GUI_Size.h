#pragma once
// Sizes cross into scripts as tables with the fields "Width" and "Height";
// the tables a binding returns are made by the script global "CreateSize",
// which the scripts themselves provide.

#include "Math_Vector2D.h"

struct lua_State;

namespace GUI
{
// Fields "Width" and "Height" of the table at `index` as (width, height);
// (0, 0) when the value there is not a table. The stack is left as it was.
Math::Vector2D ToSize(lua_State* state, int index);

// Calls the script's "CreateSize" (protected, no arguments, one result), sets
// "Width" and "Height" on the result and leaves it on the stack; returns its
// absolute stack index. When the constructor is missing, fails or returns
// something other than a table, a new plain table takes its place, so the
// fields are always set (raw sets: no script code runs outside a protected
// call). When the stack cannot grow, nothing is pushed and the result is 0.
int PushSize(lua_State* state, float width, float height);
} // namespace GUI
