/*
 * Makes the game's own operations callable from Lua scripts as a class named "Game", built from a
 * table that pairs each script name with a small function taking the game and the Lua state. Each
 * function returns how many values it pushed: setters read their argument from position 1 and push
 * nothing, getters push one value, and object getters push nothing when the game has no such
 * object. Several script names share one template (Call, NamedRequest, SetFlag) instead of a
 * function of their own. The table is built on the first call to GetGameMethodTable and registered
 * once through g_GameScriptClass.
 */
#include "Lumora_GameMethodTable.h"

#include <cmath>
#include <cstdint>

#include <lua.hpp>

#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Lua_BindingHelpers.h"
#include "Lua_Marshalling.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Game.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumNet.h"
#include "Physics_PhysicsEngine.h"

namespace Lumora
{
namespace Script
{
namespace
{
// A level or session index: a finite number from 0 up, truncated, within
// the range of indices. False for anything else (a negative number, NaN, an
// infinity, a number beyond the range), where a plain conversion to an
// unsigned index would be undefined.
bool ToIndex(lua_State* state, int index, std::uint32_t& result)
{
    // luaL_checknumber raises a Lua error for an argument that is neither a number nor a string
    // that converts to one, so false here only ever means a number outside the accepted range.
    const double value = luaL_checknumber(state, index);
    // 4294967296.0 is 2 to the 32nd, so the largest value accepted truncates to 4294967295; -0.5
    // fails the test below zero even though it would truncate to 0.
    if (!std::isfinite(value) || value < 0.0 || value >= 4294967296.0)
        return false;
    // Conversion truncates toward zero: 3.7 becomes 3.
    result = std::uint32_t(value);
    return true;
}

// An object result through its own push; no result for none.
template <class Object>
int PushObjectIfAny(lua_State* state, Object* object)
{
    // Returning 0 pushes nothing, so a script assigning the result gets nil.
    if (!object)
        return 0;
    object->PushToScript(state);
    return 1;
}

// A list of names as a new table {1 = first, ...}; no result when the list
// is empty.
int PushNames(lua_State* state, const Core::StringVector& names)
{
    // An empty list pushes nothing, unlike GetCollisionAssets, which pushes a table even when it
    // is empty.
    if (names.empty())
        return 0;
    return PushListTable(state, names.size(), [&](std::size_t i) {
        PushString(state, names[i]);
        return true;
    });
}

// A boolean argument at position 1 handed to `set`; nothing without one.
template <class Set>
int SetFlag(lua_State* state, Set set)
{
    // lua_toboolean makes nil and false false and every other value true, including 0 and the
    // empty string.
    if (HasArguments(state, 1))
        set(lua_toboolean(state, 1) != 0);
    return 0;
}

int ObjectFunction(Game& game, lua_State* state)
{
    // Without a script of the game's own the call does nothing (the
    // arguments are still checked as for any object's script).
    return LuaScript::ObjectFunction(state, game.GetScript());
}

int SetTitle(Game& game, lua_State* state)
{
    if (HasArguments(state, 1))
        game.SetTitle(CheckString(state, 1));
    return 0;
}

int GetTitle(Game& game, lua_State* state)
{
    PushString(state, game.GetTitle());
    return 1;
}

int SetIcon(Game& game, lua_State* state)
{
    if (HasArguments(state, 1))
        game.SetIcon(CheckString(state, 1));
    return 0;
}

int GetIcon(Game& game, lua_State* state)
{
    PushString(state, game.GetIcon());
    return 1;
}

int GetDirectory(Game&, lua_State* state)
{
    PushString(state, Game::GetDirectory());
    return 1;
}

int GetExecutableName(Game&, lua_State* state)
{
    PushString(state, Game::GetExecutableName());
    return 1;
}

int GetExecutableNameNoExtension(Game&, lua_State* state)
{
    PushString(state, Game::GetExecutableNameNoExtension());
    return 1;
}

int GetCurrentLevel(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetCurrentLevel());
}

int GetCurrentLevelIndex(Game& game, lua_State* state)
{
    // The index is pushed as a Lua number, while GetLevelsCount below pushes an integer.
    lua_pushnumber(state, lua_Number(game.GetCurrentLevelIndex()));
    return 1;
}

int GetLevelsCount(Game& game, lua_State* state)
{
    lua_pushinteger(state, lua_Integer(game.GetLevelsCount()));
    return 1;
}

int GoToLevel(Game& game, lua_State* state)
{
    // Without an argument no switch is requested.
    if (!HasArguments(state, 1))
        return 0;
    // A text that reads as a number is an index, as a number is.
    if (lua_isnumber(state, 1))
    {
        std::uint32_t index = 0;
        // An index that ToIndex rejects is dropped without error, and Game::GoToLevel ignores any
        // index at or above the level count: with 5 levels, GoToLevel(7) records nothing and
        // GoToLevel(4.9) asks for level 4.
        if (ToIndex(state, 1, index))
            game.GoToLevel(index);
    }
    else
        game.GoToLevelByName(CheckString(state, 1));
    // The switch itself happens at the start of the next frame step, so the script goes on in the
    // old level.
    return 0;
}

// A level switch or a replay request without arguments.
template <void (Game::*Operation)()>
int Call(Game& game, lua_State*)
{
    (game.*Operation)();
    return 0;
}

// "Load", "ReplayRecordingStart", "ReplayStart": a name; nothing without
// one.
template <void (Game::*Request)(const Core::String&)>
int NamedRequest(Game& game, lua_State* state)
{
    if (HasArguments(state, 1))
        (game.*Request)(CheckString(state, 1));
    return 0;
}

// "Save": a name; pushes whether the save was requested (false when it was
// refused: a network game, a name that leaves the saves folder). Nothing
// without a name.
int Save(Game& game, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // SaveGame's answer is pushed as a Lua boolean.
    lua_pushboolean(state, game.SaveGame(CheckString(state, 1)) ? 1 : 0);
    return 1;
}

int GetCollisionEngine(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetCollisionEngine());
}

int GetPhysicsEngine(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetPhysicsEngine());
}

// The sound engine and the scene graph have no script form.
int NoValue(Game&, lua_State*)
{
    return 0;
}

int GetNetworkEngine(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetNetworkEngine());
}

int SetMasterVolume(Game& game, lua_State* state)
{
    if (HasArguments(state, 1))
        game.SetMasterVolume(CheckFloat(state, 1));
    return 0;
}

int GetMasterVolume(Game& game, lua_State* state)
{
    lua_pushnumber(state, game.GetMasterVolume());
    return 1;
}

int GetResolutionWidth(Game& game, lua_State* state)
{
    lua_pushinteger(state, game.GetResolutionWidth());
    return 1;
}

int GetResolutionHeight(Game& game, lua_State* state)
{
    lua_pushinteger(state, game.GetResolutionHeight());
    return 1;
}

int AddCollisionAssets(Game& game, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The game deletes its assets: an actor the script owns would be deleted
    // again when the script lets it go.
    Collision2D::CollisionActor* actor = ToObject<Collision2D::CollisionActor>(state, 1, "CollisionActor");
    // When no actor comes back from position 1, nothing is added.
    if (actor && !Core::Base::IsOwnedByScript(state, 1))
        game.AddCollisionAssets(actor);
    return 0;
}

int GetCollisionAssets(Game& game, lua_State* state)
{
    const CollisionAssetList& assets = game.GetCollisionAssetList();
    // Each entry is pushed through its own PushToScript, so the table holds the same actors the
    // game keeps.
    return PushListTable(state, assets.size(), [&](std::size_t i) {
        assets[i]->PushToScript(state);
        return true;
    });
}

int NetworkStart(Game& game, lua_State* state)
{
    if (HasArguments(state, 1))
        game.NetworkStart(CheckString(state, 1));
    return 0;
}

int NetworkShutdown(Game& game, lua_State* state)
{
    LumNet* net = game.GetNetworkEngine();
    // With no network engine this pushes false without calling Stop.
    PushBoolean(state, net != nullptr && net->Stop());
    return 1;
}

int HostNetworkGame(Game& game, lua_State* state)
{
    // Fewer than four arguments push nothing at all, not even false.
    if (!HasArguments(state, 4))
        return 0;
    const Core::String hostName = CheckString(state, 1);
    const Core::String playerName = CheckString(state, 2);
    const Core::String password = CheckString(state, 3);
    // The player limit is read as a 32-bit integer and passed on unchecked.
    const std::int32_t maxPlayers = CheckInt32(state, 4);
    PushBoolean(state, game.HostNetworkGame(hostName, playerName, password, maxPlayers));
    return 1;
}

int JoinNetworkGame(Game& game, lua_State* state)
{
    if (!HasArguments(state, 3))
        return 0;
    const Core::String playerName = CheckString(state, 1);
    const LumBroadcast* session = ToObject<LumBroadcast>(state, 2, "LumBroadcast");
    const Core::String password = CheckString(state, 3);
    // All three arguments are read before this test, so a missing session still returns only after
    // the name and password were checked; it then pushes nothing.
    if (!session)
        return 0;
    LumNet* net = game.GetNetworkEngine();
    // Only the session's address is used; the session object itself is not kept.
    PushBoolean(state, net != nullptr && net->JoinGame(playerName, session->GetAddress(), password));
    return 1;
}

int IsNetworkGame(Game& game, lua_State* state)
{
    const LumNet* net = game.GetNetworkEngine();
    PushBoolean(state, net != nullptr && net->IsNetworkGame());
    return 1;
}

int IsServer(Game& game, lua_State* state)
{
    const LumNet* net = game.GetNetworkEngine();
    PushBoolean(state, net != nullptr && net->IsServer());
    return 1;
}

int GetOnlineSessionsCount(Game& game, lua_State* state)
{
    // The count is pushed as an integer, matching the valid range of GetOnlineSession's index.
    lua_pushinteger(state, lua_Integer(game.GetOnlineSessions().size()));
    return 1;
}

int GetOnlineSession(Game& game, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    std::uint32_t index = 0;
    // With 3 sessions, index 3 pushes nothing, while 2.5 truncates to 2 and yields the third
    // session.
    if (!ToIndex(state, 1, index) || index >= game.GetOnlineSessions().size())
        return 0;
    // The value pushed here can be handed back to JoinNetworkGame, which reads position 2 as a
    // LumBroadcast.
    return PushScriptOwnedCopy(state, game.GetOnlineSessions()[index], "LumBroadcast");
}

int SetDesiredFrameRate(Game& game, lua_State* state)
{
    // No range check here: the number goes to the game as read.
    if (HasArguments(state, 1))
        game.SetDesiredFrameRate(luaL_checknumber(state, 1));
    return 0;
}

int LockFrameRate(Game& game, lua_State* state)
{
    // LockFrameRate(false) unlocks; with no argument the lock stays as it was.
    return SetFlag(state, [&](bool locked) { game.LockFrameRate(locked); });
}

int IsFrameRateLocked(Game& game, lua_State* state)
{
    PushBoolean(state, game.IsFrameRateLocked());
    return 1;
}

int GetDesiredFrameRate(Game& game, lua_State* state)
{
    lua_pushnumber(state, game.GetDesiredFrameRate());
    return 1;
}

int GetCurrentFrameRate(Game& game, lua_State* state)
{
    lua_pushnumber(state, game.GetCurrentFrameRate());
    return 1;
}

int GetKeyboard(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetKeyboard());
}

int GetMouse(Game& game, lua_State* state)
{
    return PushObjectIfAny(state, game.GetMouse());
}

int SetVSync(Game& game, lua_State* state)
{
    // Same rule as LockFrameRate: an argument is read as a boolean, and none leaves the setting
    // unchanged.
    return SetFlag(state, [&](bool enabled) { game.SetVSync(enabled); });
}

int IsVSync(Game& game, lua_State* state)
{
    PushBoolean(state, game.IsVSync());
    return 1;
}

int ToggleFullScreen(Game& game, lua_State* state)
{
    // The argument is the state wanted, not a request to flip: ToggleFullScreen(true) asks for
    // full screen.
    return SetFlag(state, [&](bool fullScreen) { game.ToggleFullScreen(fullScreen); });
}

int IsFullScreen(Game& game, lua_State* state)
{
    PushBoolean(state, game.IsFullScreen());
    return 1;
}

int AutoToggleFullScreen(Game& game, lua_State*)
{
    // Takes no arguments; any that are given are ignored.
    game.AutoToggleFullScreen();
    return 0;
}

int Exit(Game& game, lua_State*)
{
    game.Exit();
    return 0;
}

int GetReplayFiles(Game& game, lua_State* state)
{
    return PushNames(state, game.GetReplayFiles());
}

int GetSavedGames(Game& game, lua_State* state)
{
    return PushNames(state, game.GetSavedGames());
}

int SetOneWayCollision(Game&, lua_State* state)
{
    // The setting goes through a static of Game, so the game passed in is not used.
    return SetFlag(state, [](bool oneWay) { Game::SetOneWayCollision(oneWay); });
}

int AddManagedObject(Game& game, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // The dynamic_cast yields null when the engine object at position 1 is not a Core::Object, and
    // the call then does nothing.
    Core::Object* managed = dynamic_cast<Core::Object*>(ToEngineObject(state, 1));
    // A copy the script owns goes when the script lets it go, whoever holds
    // it; and the game cannot keep itself alive.
    if (!managed || managed == &game || Core::Base::IsOwnedByScript(state, 1))
        return 0;
    // The name at position 2 is only checked once the object has passed the tests above.
    game.AddManagedObject(managed, CheckString(state, 2));
    return 0;
}

} // namespace

const MethodTable& GetGameMethodTable()
{
    // A function-local static is built once, on the first call, with initialization that C++11
    // makes thread-safe; every later call returns the same table.
    static const MethodTable table(
        "Game", EngineClass<Game>(),
        {
            {"ObjectFunction", &Bind<Game, &ObjectFunction>},
            {"SetTitle", &Bind<Game, &SetTitle>},
            {"GetTitle", &Bind<Game, &GetTitle>},
            {"SetIcon", &Bind<Game, &SetIcon>},
            {"GetIcon", &Bind<Game, &GetIcon>},
            {"GetDirectory", &Bind<Game, &GetDirectory>},
            {"GetExecutableName", &Bind<Game, &GetExecutableName>},
            {"GetExecutableNameNoExtension", &Bind<Game, &GetExecutableNameNoExtension>},
            {"GetCurrentLevel", &Bind<Game, &GetCurrentLevel>},
            {"GetCurrentLevelIndex", &Bind<Game, &GetCurrentLevelIndex>},
            {"GetLevelsCount", &Bind<Game, &GetLevelsCount>},
            {"GoToLevel", &Bind<Game, &GoToLevel>},
            {"GoToNextLevel", &Bind<Game, &Call<&Game::GoToNextLevel>>},
            {"GoToPreviousLevel", &Bind<Game, &Call<&Game::GoToPreviousLevel>>},
            {"GoToLastLevel", &Bind<Game, &Call<&Game::GoToLastLevel>>},
            {"GoToFirstLevel", &Bind<Game, &Call<&Game::GoToFirstLevel>>},
            {"GoToStartingLevel", &Bind<Game, &Call<&Game::GoToStartingLevel>>},
            {"RestartLevel", &Bind<Game, &Call<&Game::RestartLevel>>},
            {"Save", &Bind<Game, &Save>},
            {"Load", &Bind<Game, &NamedRequest<&Game::LoadGame>>},
            {"GetCollisionEngine", &Bind<Game, &GetCollisionEngine>},
            {"GetPhysicsEngine", &Bind<Game, &GetPhysicsEngine>},
            {"GetSoundEngine", &Bind<Game, &NoValue>},
            {"GetNetworkEngine", &Bind<Game, &GetNetworkEngine>},
            {"GetSceneGraph", &Bind<Game, &NoValue>},
            {"SetMasterVolume", &Bind<Game, &SetMasterVolume>},
            {"GetMasterVolume", &Bind<Game, &GetMasterVolume>},
            {"GetResolutionWidth", &Bind<Game, &GetResolutionWidth>},
            {"GetResolutionHeight", &Bind<Game, &GetResolutionHeight>},
            {"AddCollisionAssets", &Bind<Game, &AddCollisionAssets>},
            {"GetCollisionAssets", &Bind<Game, &GetCollisionAssets>},
            {"NetworkStart", &Bind<Game, &NetworkStart>},
            {"NetworkShutdown", &Bind<Game, &NetworkShutdown>},
            {"HostNetworkGame", &Bind<Game, &HostNetworkGame>},
            {"JoinNetworkGame", &Bind<Game, &JoinNetworkGame>},
            {"IsNetworkGame", &Bind<Game, &IsNetworkGame>},
            {"IsServer", &Bind<Game, &IsServer>},
            {"GetOnlineSessionsCount", &Bind<Game, &GetOnlineSessionsCount>},
            {"GetOnlineSession", &Bind<Game, &GetOnlineSession>},
            {"ReplayRecordingStart", &Bind<Game, &NamedRequest<&Game::ReplayRecordingStart>>},
            {"ReplayRecordingStop", &Bind<Game, &Call<&Game::ReplayRecordingStop>>},
            {"ReplayStart", &Bind<Game, &NamedRequest<&Game::ReplayStart>>},
            {"ReplayStop", &Bind<Game, &Call<&Game::ReplayStop>>},
            {"SetDesiredFrameRate", &Bind<Game, &SetDesiredFrameRate>},
            {"LockFrameRate", &Bind<Game, &LockFrameRate>},
            {"IsFrameRateLocked", &Bind<Game, &IsFrameRateLocked>},
            {"GetDesiredFrameRate", &Bind<Game, &GetDesiredFrameRate>},
            {"GetCurrentFrameRate", &Bind<Game, &GetCurrentFrameRate>},
            {"GetKeyboard", &Bind<Game, &GetKeyboard>},
            {"GetMouse", &Bind<Game, &GetMouse>},
            {"SetVSync", &Bind<Game, &SetVSync>},
            {"IsVSync", &Bind<Game, &IsVSync>},
            {"ToggleFullScreen", &Bind<Game, &ToggleFullScreen>},
            {"IsFullScreen", &Bind<Game, &IsFullScreen>},
            {"AutoToggleFullScreen", &Bind<Game, &AutoToggleFullScreen>},
            {"Exit", &Bind<Game, &Exit>},
            {"GetReplayFiles", &Bind<Game, &GetReplayFiles>},
            {"GetSavedGames", &Bind<Game, &GetSavedGames>},
            {"SetOneWayCollision", &Bind<Game, &SetOneWayCollision>},
            {"AddManagedObject", &Bind<Game, &AddManagedObject>},
        });
    return table;
}

// Going through GetGameMethodTable instead of a namespace-scope table means the table is already
// built even if another static initializer asks for it before this registration runs.
const ScriptClassRegistration g_GameScriptClass(GetGameMethodTable());

} // namespace Script
} // namespace Lumora
