#pragma once
// Script method tables of the keyboard ("KeyboardImp") and the mouse
// ("MouseImp"). Keys are engine key codes, buttons 0 left, 1 middle, 2 right.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetKeyboardImpMethodTable();
const MethodTable& GetMouseImpMethodTable();

extern const ScriptClassRegistration g_KeyboardImpScriptClass;
extern const ScriptClassRegistration g_MouseImpScriptClass;
} // namespace Script
} // namespace Lumora
