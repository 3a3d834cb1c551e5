#pragma once
// The script classes "Form", "Button" and "RadioButton": each a table of its
// own methods followed by the Control methods it shares, and each counting as
// derived from "Control" (a form, button or radio button is taken wherever a
// control is). The conventions are those of the "Control" table.

#include "Lua_MethodTable.h"

namespace GUI
{
const Lumora::Script::MethodTable& GetFormMethodTable();
const Lumora::Script::MethodTable& GetButtonMethodTable();
const Lumora::Script::MethodTable& GetRadioButtonMethodTable();
extern const Lumora::Script::ScriptClassRegistration g_FormScriptClass;
extern const Lumora::Script::ScriptClassRegistration g_ButtonScriptClass;
extern const Lumora::Script::ScriptClassRegistration g_RadioButtonScriptClass;
} // namespace GUI
