#pragma once
// The script method table "Viewport": a viewport's rectangle, clear colour,
// camera, name and background picture.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetViewportMethodTable();

extern const ScriptClassRegistration g_ViewportScriptClass;
} // namespace Script
} // namespace Lumora
