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

// "Clone", the binding the derived game-object tables share: the object's
// Clone, returned to the script (nil when there is none). A clone that has a
// script of its own gets itself as that script's "self" and runs the compiled
// chunk of its shared script (the one its copy constructor took from the
// object). The clone belongs to no one until the script adds it to a layer.
int CloneGameObject(void* object, lua_State* state);

extern const ScriptClassRegistration g_SoundScriptClass;
} // namespace Script
} // namespace Lumora
