#pragma once
// The script method table "Sound": the game object's methods, then what
// scripts may do with a sound object (play, stop, pause and rewind it, its
// volume, pitch, intensity and looping).

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetSoundMethodTable();

extern const ScriptClassRegistration g_SoundScriptClass;
} // namespace Script
} // namespace Lumora
