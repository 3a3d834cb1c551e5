/*
 * Binds the script method table "Sound": each wrapper below receives the sound object from
 * Bind<Sound, ...> and the Lua state, reads any argument at stack index 1, calls the Sound method
 * and returns how many values it pushed. The table is built from the game object's table minus the
 * excluded names, plus the network data entries and these wrappers, and a static registration made
 * from it is what the framework's script class list points at.
 */
#include "Lumora_SoundMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Sound.h"

namespace Lumora
{
namespace Script
{
namespace
{
int GetFileName(Sound& sound, lua_State* state)
{
    PushString(state, sound.GetPath());
    return 1;
}

int Play(Sound& sound, lua_State* state)
{
    // lua_toboolean gives false for nil, false or a missing argument, so a plain Play() does not
    // restart.
    sound.Play(lua_toboolean(state, 1) != 0);
    // Play's boolean result is not passed back to the script.
    return 0;
}

int Stop(Sound& sound, lua_State* /*state*/)
{
    sound.Stop();
    return 0;
}

int Pause(Sound& sound, lua_State* /*state*/)
{
    sound.Pause();
    return 0;
}

int Rewind(Sound& sound, lua_State* /*state*/)
{
    sound.Rewind();
    return 0;
}

int IsPlaying(Sound& sound, lua_State* state)
{
    PushBoolean(state, sound.IsPlaying());
    return 1;
}

int SetVolume(Sound& sound, lua_State* state)
{
    // Called with no argument, the setter is skipped and nothing changes.
    if (HasArguments(state, 1))
        sound.SetVolume(CheckFloat(state, 1));
    return 0;
}

int GetVolume(Sound& sound, lua_State* state)
{
    lua_pushnumber(state, sound.GetVolume());
    return 1;
}

int SetPitch(Sound& sound, lua_State* state)
{
    if (HasArguments(state, 1))
        sound.SetPitch(CheckFloat(state, 1));
    return 0;
}

int GetPitch(Sound& sound, lua_State* state)
{
    lua_pushnumber(state, sound.GetPitch());
    return 1;
}

int SetIntensity(Sound& sound, lua_State* state)
{
    // Unlike volume and pitch, any number is stored, including 0 and negatives.
    if (HasArguments(state, 1))
        sound.SetIntensity(CheckFloat(state, 1));
    return 0;
}

int GetIntensity(Sound& sound, lua_State* state)
{
    lua_pushnumber(state, sound.GetIntensity());
    return 1;
}

int SetLooping(Sound& sound, lua_State* state)
{
    // Lua truth applies: every value but nil and false turns looping on, including 0.
    if (HasArguments(state, 1))
        sound.SetLooping(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetLooping(Sound& sound, lua_State* state)
{
    PushBoolean(state, sound.GetLooping());
    return 1;
}

int Clone(Sound& sound, lua_State* state)
{
    return CloneGameObject(sound, state);
}

} // namespace

// Built once, on the first call, as a function-local static; the global registration below calls
// it during static initialisation, so the table exists whatever order files are initialised in.
const MethodTable& GetSoundMethodTable()
{
    // The game object's entries but those of a network owner change and of
    // the contact data, then the sound's own.
    static const MethodTable table("Sound", EngineClass<Sound>(), GetGameObjectMethodTable(),
                                   {"ChangeNetworkOwner", "GetCollidedCircleData", "GetCollidedLineSegmentData",
                                    "GetCollidedTileMapData", "GetCollidedSpriteData"},
                                   {
                                       {"SaveNetworkData", &SaveNetworkData},
                                       {"LoadNetworkData", &LoadNetworkData},
                                       {"GetFileName", &Bind<Sound, &GetFileName>},
                                       {"Play", &Bind<Sound, &Play>},
                                       {"Stop", &Bind<Sound, &Stop>},
                                       {"Pause", &Bind<Sound, &Pause>},
                                       {"Rewind", &Bind<Sound, &Rewind>},
                                       {"IsPlaying", &Bind<Sound, &IsPlaying>},
                                       {"SetVolume", &Bind<Sound, &SetVolume>},
                                       {"GetVolume", &Bind<Sound, &GetVolume>},
                                       {"SetPitch", &Bind<Sound, &SetPitch>},
                                       {"GetPitch", &Bind<Sound, &GetPitch>},
                                       {"SetIntensity", &Bind<Sound, &SetIntensity>},
                                       {"GetIntensity", &Bind<Sound, &GetIntensity>},
                                       {"SetLooping", &Bind<Sound, &SetLooping>},
                                       {"GetLooping", &Bind<Sound, &GetLooping>},
                                       {"Clone", &Bind<Sound, &Clone>},
                                   });
    return table;
}

const ScriptClassRegistration g_SoundScriptClass(GetSoundMethodTable());

} // namespace Script
} // namespace Lumora
