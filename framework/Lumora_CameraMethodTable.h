#pragma once
// The script method table "Camera": the game object's methods, then the
// camera's field of view, free look and sound listener.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetCameraMethodTable();

extern const ScriptClassRegistration g_CameraScriptClass;
} // namespace Script
} // namespace Lumora
