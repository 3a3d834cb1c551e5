#pragma once
// The "PolylinePath" metatable: a path reaches scripts as an object without
// methods of its own.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetPolylinePathMethodTable();

extern const ScriptClassRegistration g_PolylinePathScriptClass;
} // namespace Script
} // namespace Lumora
