#pragma once
// The script method table "Text": the game object's methods, then the text's
// string and HUD flag.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetTextMethodTable();

extern const ScriptClassRegistration g_TextScriptClass;
} // namespace Script
} // namespace Lumora
