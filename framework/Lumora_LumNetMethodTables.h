#pragma once
// The script method tables of the network layer and its players, groups and
// discovered sessions: "LumNet", "LumPlayer", "LumGroup" and "LumBroadcast".
//
// A player or group id given as a number is truncated to an integer; a number
// beyond the range of ids selects nothing.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetLumNetMethodTable();
const MethodTable& GetLumPlayerMethodTable();
const MethodTable& GetLumGroupMethodTable();
const MethodTable& GetLumBroadcastMethodTable();

extern const ScriptClassRegistration g_LumNetScriptClass;
extern const ScriptClassRegistration g_LumPlayerScriptClass;
extern const ScriptClassRegistration g_LumGroupScriptClass;
extern const ScriptClassRegistration g_LumBroadcastScriptClass;
} // namespace Script
} // namespace Lumora
