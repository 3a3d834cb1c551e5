#pragma once
// The script class "Control": what scripts may do with a control. Its
// methods read their arguments from stack position 1; a setter called
// without arguments does nothing and returns nothing; a number or string
// argument of another kind is a script error; an object argument that is no
// userdata of the right class makes the method do nothing; a number that no
// 32-bit integer can hold selects nothing. Points, sizes and colours are
// tables ("X"/"Y", "Width"/"Height", "R"/"G"/"B"/"A").

#include "Lua_MethodTable.h"

namespace GUI
{
const Lumora::Script::MethodTable& GetControlMethodTable();
extern const Lumora::Script::ScriptClassRegistration g_ControlScriptClass;
} // namespace GUI
