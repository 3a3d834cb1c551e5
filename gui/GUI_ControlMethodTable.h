#pragma once
// The script class "Control": what scripts may do with a control. Its
// methods read their arguments from stack position 1; a setter called
// without arguments does nothing and returns nothing; a number or string
// argument of another kind is a script error; an object argument that is no
// userdata of the right class makes the method do nothing; a number that no
// 32-bit integer can hold selects nothing. Points, sizes and colours are
// tables ("X"/"Y", "Width"/"Height", "R"/"G"/"B"/"A").

#include "Lua_MethodTable.h"

#include <initializer_list>

namespace GUI
{
const Lumora::Script::MethodTable& GetControlMethodTable();
extern const Lumora::Script::ScriptClassRegistration g_ControlScriptClass;

// The operation of a "Control" method, or null for a name it does not have.
Lumora::Script::Operation GetControlOperation(const char* name);

// The entries of a table derived from "Control": its own entries, then the
// forty-one Control methods that the "Form" table repeats after its own, in
// that table's order, less the omitted ones (the "Button" and "RadioButton"
// tables leave out "SetModulationColor" and "SetEnabled", which they list
// among their own).
Lumora::Script::MethodTable::EntryVector ControlTableEntries(std::initializer_list<Lumora::Script::MethodEntry> own,
                                                             std::initializer_list<const char*> omitted);
} // namespace GUI
