#pragma once
// The script method table "Sprite": the game object's methods, then the
// sprite's animation controls, its viewport test, its HUD flag and its
// collision display.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetSpriteMethodTable();

extern const ScriptClassRegistration g_SpriteScriptClass;
} // namespace Script
} // namespace Lumora
