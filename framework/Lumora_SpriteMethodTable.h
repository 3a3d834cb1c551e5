#pragma once
// The script method table "Sprite": the game object's methods (all but
// "ChangeNetworkOwner"), then the two network-record methods, the sprite's
// animation controls, its viewport test, its HUD flag, its collision display
// and "Clone".

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetSpriteMethodTable();

extern const ScriptClassRegistration g_SpriteScriptClass;
} // namespace Script
} // namespace Lumora
