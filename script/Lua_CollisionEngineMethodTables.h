#pragma once
// Script method tables of the collision engine ("CollisionEngine") and of a
// collision layer ("CollisionLayer"). Most engine methods name an object by
// its collision id; ids, planes and layer indices are script numbers of which
// the low bits count. Objects handed out stay the engine's and are valid only
// while it keeps them; the rectangles handed out are copies the script owns.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetCollisionEngineMethodTable();
const MethodTable& GetCollisionLayerMethodTable();

extern const ScriptClassRegistration g_CollisionEngineScriptClass;
extern const ScriptClassRegistration g_CollisionLayerScriptClass;
} // namespace Script
} // namespace Lumora
