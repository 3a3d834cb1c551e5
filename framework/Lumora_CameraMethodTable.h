#pragma once
// The script method table "Camera": the game object's methods (without
// "ChangeNetworkOwner" and the four contact-record reads), then the two
// network-record methods, the camera's field of view, free look and sound
// listener, and "Clone".

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetCameraMethodTable();

extern const ScriptClassRegistration g_CameraScriptClass;
} // namespace Script
} // namespace Lumora
