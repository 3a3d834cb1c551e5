#pragma once
// The script class "NRectangle": the rectangles handed to scripts. The
// rectangles a method makes (a control's "GetRectangle", "Intersect") are
// copies the script owns: the script layer deletes each when the script
// collects its userdata.

#include "Lua_MethodTable.h"

struct lua_State;

namespace GUI
{
class NRectangle;

const Lumora::Script::MethodTable& GetNRectangleMethodTable();
extern const Lumora::Script::ScriptClassRegistration g_NRectangleScriptClass;

// Pushes a new copy of the rectangle that the script owns.
void PushRectangleCopy(lua_State* state, const NRectangle& rectangle);
} // namespace GUI
