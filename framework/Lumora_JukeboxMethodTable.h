#pragma once
// The script method table "JukeBox": what scripts may do with a level's
// music (play, stop, pause and rewind it, its volume and fades, repeat and
// shuffle, the current track and playlist).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetJukeBoxMethodTable();

extern const ScriptClassRegistration g_JukeBoxScriptClass;
} // namespace Script
} // namespace Lumora
