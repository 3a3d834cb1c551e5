#pragma once
// The script method table "SpriteAnimation": a sprite animation's name, its
// frame size, frame count and delays, and its loop range.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetSpriteAnimationMethodTable();

extern const ScriptClassRegistration g_SpriteAnimationScriptClass;
} // namespace Script
} // namespace Lumora
