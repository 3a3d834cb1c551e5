#pragma once
// The script method table "Level": what scripts may do with a level (its
// name, layers, viewports, jukebox, screen clear, objects and script).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetLevelMethodTable();

extern const ScriptClassRegistration g_LevelScriptClass;
} // namespace Script
} // namespace Lumora
