#pragma once
// Script method table of the moving collision object ("DynamicObject"): its
// pose, filter and settings, its collision actor and frame, and its shapes
// and bounds. The rectangles it hands out are copies the script owns; the
// shapes stay the object's (or its frame's) and are valid while they live.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetDynamicObjectMethodTable();

extern const ScriptClassRegistration g_DynamicObjectScriptClass;
} // namespace Script
} // namespace Lumora
