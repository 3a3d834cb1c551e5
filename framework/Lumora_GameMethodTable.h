#pragma once
// The script method table "Game": what scripts may do with the game (its
// window, levels and level switches, engines, volume, collision assets,
// network sessions, saving, loading and replays, frame rate and display).
//
// A level index from a script is a finite number from 0 up, truncated; any
// other number (negative, NaN, infinite, beyond the range of indices)
// requests nothing. The copies "GetOnlineSession" hands out belong to the
// script: each is deleted when the script collects it, and the game's own
// list never refers to it.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetGameMethodTable();

extern const ScriptClassRegistration g_GameScriptClass;
} // namespace Script
} // namespace Lumora
