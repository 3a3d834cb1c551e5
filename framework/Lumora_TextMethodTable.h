#pragma once
// The script method table "Text": the game object's methods (without
// "ChangeNetworkOwner" and the four contact-record reads), then the two
// network-record methods, the text's string and HUD flag, and "Clone".

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetTextMethodTable();

extern const ScriptClassRegistration g_TextScriptClass;
} // namespace Script
} // namespace Lumora
