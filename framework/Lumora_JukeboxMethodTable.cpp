/*
 * Script-facing functions for a JukeBox, one per script method. Each one reads its arguments from
 * fixed Lua stack positions, calls one JukeBox method and returns how many values it pushed. The
 * static table in GetJukeBoxMethodTable binds each script name to one of these functions under the
 * class name "JukeBox". A global registration object is built from that table during static
 * initialization.
 */
#include "Lumora_JukeboxMethodTable.h"

#include <cstdint>

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_Jukebox.h"

namespace Lumora
{
namespace Script
{
namespace
{
int PlayMusic(JukeBox& jukebox, lua_State* state)
{
    // An absent or nil first argument is passed on as -1. Anything else must pass CheckInt32.
    const std::int32_t index = lua_isnoneornil(state, 1) ? -1 : CheckInt32(state, 1);
    jukebox.PlayMusic(index);
    return 0;
}

int SetCurrentPlaylist(JukeBox& jukebox, lua_State* state)
{
    // With no argument, nothing is pushed and the script call yields no value. With one, the
    // boolean result of SetCurrentPlaylist is returned.
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, jukebox.SetCurrentPlaylist(CheckString(state, 1)));
    return 1;
}

int StopMusic(JukeBox& jukebox, lua_State* /*state*/)
{
    jukebox.StopMusic();
    return 0;
}

int PauseMusic(JukeBox& jukebox, lua_State* /*state*/)
{
    jukebox.PauseMusic();
    return 0;
}

int RewindMusic(JukeBox& jukebox, lua_State* /*state*/)
{
    jukebox.RewindMusic();
    return 0;
}

int IsPlaying(JukeBox& jukebox, lua_State* state)
{
    PushBoolean(state, jukebox.IsPlaying());
    return 1;
}

int SetMusicVolume(JukeBox& jukebox, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const float volume = CheckFloat(state, 1);
    // The second argument is optional and defaults to 0, so SetMusicVolume(0.5) is
    // SetMusicVolume(0.5, 0).
    const float time = lua_isnoneornil(state, 2) ? 0.0f : CheckFloat(state, 2);
    jukebox.SetMusicVolume(volume, time);
    return 0;
}

int GetMusicVolume(JukeBox& jukebox, lua_State* state)
{
    // Reports GetCurrentGain as a Lua number.
    lua_pushnumber(state, jukebox.GetCurrentGain());
    return 1;
}

int SetRepeat(JukeBox& jukebox, lua_State* state)
{
    // lua_toboolean treats only nil and false as false. SetRepeat(0) therefore turns repeat on.
    if (HasArguments(state, 1))
        jukebox.SetRepeat(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetRepeat(JukeBox& jukebox, lua_State* state)
{
    PushBoolean(state, jukebox.GetRepeat());
    return 1;
}

int SetShuffle(JukeBox& jukebox, lua_State* state)
{
    if (HasArguments(state, 1))
        jukebox.SetShuffle(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetShuffle(JukeBox& jukebox, lua_State* state)
{
    PushBoolean(state, jukebox.GetShuffle());
    return 1;
}

int SetFadeTime(JukeBox& jukebox, lua_State* state)
{
    if (HasArguments(state, 1))
        jukebox.SetFadeTime(CheckFloat(state, 1));
    return 0;
}

int GetFadeTime(JukeBox& jukebox, lua_State* state)
{
    lua_pushnumber(state, jukebox.GetFadeTime());
    return 1;
}

int GetCurrentTrack(JukeBox& jukebox, lua_State* state)
{
    lua_pushinteger(state, jukebox.GetCurrentTrack());
    return 1;
}

// The neighbouring track of the current playlist, when there is one. Wide
// arithmetic: the index may have come from a saved game.
int MoveTrack(JukeBox& jukebox, std::int64_t step)
{
    // With no current playlist, nothing moves.
    const Playlist* playlist = jukebox.GetCurrentPlaylist();
    if (!playlist)
        return 0;
    // There is no wrap-around. At track 0, a step of -1 gives -1 and fails the lower test. At the
    // last track of a 4-track list, 3 + 1 = 4 fails the upper test. Either way the call does
    // nothing and returns no value.
    const std::int64_t next = static_cast<std::int64_t>(jukebox.GetCurrentTrack()) + step;
    if (next >= 0 && next < static_cast<std::int64_t>(playlist->GetTracks().size()))
        jukebox.PlayMusic(static_cast<std::int32_t>(next));
    return 0;
}

int NextTrack(JukeBox& jukebox, lua_State* /*state*/)
{
    return MoveTrack(jukebox, 1);
}

int PreviousTrack(JukeBox& jukebox, lua_State* /*state*/)
{
    return MoveTrack(jukebox, -1);
}

} // namespace

const MethodTable& GetJukeBoxMethodTable()
{
    // A function-local static is built on the first call. That includes the call made by the
    // global registration below, so the table is complete whenever the registration reads it.
    static const MethodTable table("JukeBox", EngineClass<JukeBox>(),
                                   {
                                       {"PlayMusic", &Bind<JukeBox, &PlayMusic>},
                                       {"SetCurrentPlaylist", &Bind<JukeBox, &SetCurrentPlaylist>},
                                       {"StopMusic", &Bind<JukeBox, &StopMusic>},
                                       {"PauseMusic", &Bind<JukeBox, &PauseMusic>},
                                       {"RewindMusic", &Bind<JukeBox, &RewindMusic>},
                                       {"IsPlaying", &Bind<JukeBox, &IsPlaying>},
                                       {"SetMusicVolume", &Bind<JukeBox, &SetMusicVolume>},
                                       {"GetMusicVolume", &Bind<JukeBox, &GetMusicVolume>},
                                       {"SetRepeat", &Bind<JukeBox, &SetRepeat>},
                                       {"GetRepeat", &Bind<JukeBox, &GetRepeat>},
                                       {"SetShuffle", &Bind<JukeBox, &SetShuffle>},
                                       {"GetShuffle", &Bind<JukeBox, &GetShuffle>},
                                       {"SetFadeTime", &Bind<JukeBox, &SetFadeTime>},
                                       {"GetFadeTime", &Bind<JukeBox, &GetFadeTime>},
                                       {"GetCurrentTrack", &Bind<JukeBox, &GetCurrentTrack>},
                                       {"NextTrack", &Bind<JukeBox, &NextTrack>},
                                       {"PreviousTrack", &Bind<JukeBox, &PreviousTrack>},
                                   });
    return table;
}

// Runs during static initialization, before main.
const ScriptClassRegistration g_JukeBoxScriptClass(GetJukeBoxMethodTable());

} // namespace Script
} // namespace Lumora
