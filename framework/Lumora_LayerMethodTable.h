#pragma once
// The script method table "Layer": what scripts may do with a layer (its
// name, z order, scale and rotation, its objects, its static collision data
// and the display of that data).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetLayerMethodTable();

extern const ScriptClassRegistration g_LayerScriptClass;
} // namespace Script
} // namespace Lumora
