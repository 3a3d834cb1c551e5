/*
 * Exposes the networking layer, its players, groups and session advertisements to Lua scripts.
 * Each method table pairs a script-visible name with a wrapper that reads its arguments from the
 * Lua stack, calls the engine object and pushes the result. Every wrapper returns how many values
 * it left on the stack: 0 for none, 1 for a single result. The helpers at the top convert
 * length-counted strings and "id or name" arguments the same way for every wrapper. The four
 * registration objects at the end fetch the tables through their getters.
 */
#include "Lumora_LumNetMethodTables.h"

#include <lua.hpp>

#include <cmath>
#include <limits>

#include "Lua_Marshalling.h"
#include "Lumora_GameObject.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumGroup.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"

namespace Lumora
{
namespace Script
{
namespace
{
Core::String CheckString(lua_State* state, int index)
{
    std::size_t length = 0;
    // luaL_checklstring raises a Lua error when the argument is neither a string nor a number. A
    // number is converted to a string in place on the stack. The length is kept so that embedded
    // zero bytes survive the copy.
    const char* text = luaL_checklstring(state, index, &length);
    return Core::String(text, length);
}

void PushString(lua_State* state, const Core::String& text)
{
    // Pushed with an explicit size, so the string needs no terminator and embedded zero bytes
    // reach the script intact.
    lua_pushlstring(state, text.data(), text.size());
}

// Pushes the object, or nil for null.
void PushObjectOrNil(lua_State* state, Core::Base* object)
{
    if (object != nullptr)
        object->PushToScript(state);
    else
        lua_pushnil(state);
}

// An id or a name at `index`: a number argument is an id (truncated), any
// other goes through the interpreter's string check. False for a number
// that names no id (beyond the integer range, or NaN).
bool IdOrName(lua_State* state, int index, bool& isId, std::int32_t& id, Core::String& name)
{
    // lua_type reports the stored type only. A numeric string such as "5" is therefore looked up
    // as a name, never as an id.
    isId = lua_type(state, index) == LUA_TNUMBER;
    if (!isId)
    {
        name = CheckString(state, index);
        return true;
    }
    // Truncation goes toward zero: 3.9 becomes 3 and -2.5 becomes -2. NaN fails both comparisons,
    // so the negated test rejects it. So does 3e9, which is above the int32 maximum.
    const double value = std::trunc(lua_tonumber(state, index));
    if (!(value >= double(std::numeric_limits<std::int32_t>::min()) &&
          value <= double(std::numeric_limits<std::int32_t>::max())))
        return false;
    // The range check above guarantees that this conversion is defined.
    id = std::int32_t(value);
    return true;
}

// --- LumNet ------------------------------------------------------------------------

int AddBaseNetObject(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    GameObject* object = ToObject<GameObject>(state, 1, "GameObject");
    // The name is checked before the object's null test. A non-string second argument therefore
    // raises a script error even when the first argument is no GameObject.
    const Core::String name = CheckString(state, 2);
    if (object == nullptr)
        return 0;
    PushBoolean(state, net.AddBaseNetObject(object, name));
    return 1;
}

int RemoveNetObjectsControlledBy(LumNet& net, lua_State* state)
{
    if (HasArguments(state, 1))
    {
        if (LumPlayer* player = ToObject<LumPlayer>(state, 1, "LumPlayer"))
            net.RemoveNetObjectsControlledBy(player);
    }
    return 0;
}

// A single template serves every LumNet method of the form bool(LumGroup*). The tables instantiate
// it for CreateGroup and DestroyGroup. A first argument that is not a group yields no results.
template <bool (LumNet::*Operation)(LumGroup*)>
int GroupOperation(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    LumGroup* group = ToObject<LumGroup>(state, 1, "LumGroup");
    if (group == nullptr)
        return 0;
    PushBoolean(state, (net.*Operation)(group));
    return 1;
}

int SendTextMessage(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // lua_toboolean treats only nil and false as false. A script passing 0 gets true.
    const bool reliable = lua_toboolean(state, 1) != 0;
    const Core::String text = CheckString(state, 2);
    // The argument count chooses the call. With (true, "hi", group, false), the third argument is
    // the target group and the fourth is the flag. With (true, "hi", true), the third argument is
    // the flag for SendTextMessage.
    if (HasArguments(state, 4))
    {
        // Without a group nothing is sent, and the answer says so.
        LumGroup* group = ToObject<LumGroup>(state, 3, "LumGroup");
        if (group == nullptr)
        {
            PushBoolean(state, false);
            return 1;
        }
        PushBoolean(state, net.SendTextMessageToGroup(reliable, text, group, lua_toboolean(state, 4) != 0));
        return 1;
    }
    PushBoolean(state, net.SendTextMessage(reliable, text, lua_toboolean(state, 3) != 0));
    return 1;
}

int SendTextMessageToPlayer(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 3))
        return 0;
    const bool reliable = lua_toboolean(state, 1) != 0;
    const Core::String text = CheckString(state, 2);
    // Without a player nothing is sent, and the answer says so.
    LumPlayer* player = ToObject<LumPlayer>(state, 3, "LumPlayer");
    if (player == nullptr)
    {
        PushBoolean(state, false);
        return 1;
    }
    // When the script gives only three arguments, lua_toboolean reads the missing fourth as false.
    PushBoolean(state, net.SendTextMessageToPlayer(reliable, text, player, lua_toboolean(state, 4) != 0));
    return 1;
}

// The data messages have receivers only: these do nothing.
int SendDataMessage(LumNet&, lua_State*)
{
    // Both "SendDataMessage" and "SendDataMessageToPlayer" map here. A script call to either
    // receives no values.
    return 0;
}

int QueryPlayer(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    bool isId = false;
    std::int32_t id = 0;
    Core::String name;
    LumPlayer* player = nullptr;
    // If IdOrName rejects a number, the player stays null and the script receives nil.
    if (IdOrName(state, 1, isId, id, name))
        player = isId ? net.QueryPlayer(id) : net.QueryPlayerByName(name);
    PushObjectOrNil(state, player);
    return 1;
}

int QueryGroup(LumNet& net, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    bool isId = false;
    std::int32_t id = 0;
    Core::String name;
    // The id or name is read first and its verdict is kept for later. The owner is read after it
    // and is optional.
    const bool named = IdOrName(state, 1, isId, id, name);
    LumPlayer* owner = nullptr;
    // A nil or absent second argument means no owner. A second argument that is not a LumPlayer
    // ends the call with no results, rather than querying without an owner.
    if (!lua_isnoneornil(state, 2))
    {
        owner = ToObject<LumPlayer>(state, 2, "LumPlayer");
        if (owner == nullptr)
            return 0;
    }
    LumGroup* group = nullptr;
    if (named)
        group = isId ? net.QueryGroup(id, owner) : net.QueryGroupByName(name, owner);
    PushObjectOrNil(state, group);
    return 1;
}

int GetSessionPlayers(LumNet& net, lua_State* state)
{
    LumGroup::PlayerList players;
    net.GetSessionPlayers(players);
    // An empty session gives the script nil, not an empty table.
    if (players.empty())
    {
        lua_pushnil(state);
        return 1;
    }
    if (!ReserveStack(state, 3))
        return 0;
    // The array part is preallocated to the player count, so the loop below does not regrow it.
    lua_createtable(state, int(players.size()), 0);
    int index = 0;
    for (const Core::SmartPointer<LumPlayer>& player : players)
    {
        player->PushToScript(state);
        // lua_rawseti pops the player just pushed and stores it at the next 1-based index,
        // bypassing metamethods. Only the table remains on the stack when the loop ends.
        lua_rawseti(state, -2, ++index);
    }
    return 1;
}

int GetSessionPlayersNumber(LumNet& net, lua_State* state)
{
    // The size is converted to lua_Integer, so the script receives an integer rather than a float.
    lua_pushinteger(state, lua_Integer(net.GetAllPlayers()->GetSize()));
    return 1;
}

int GetLocalPlayer(LumNet& net, lua_State* state)
{
    PushObjectOrNil(state, net.GetLocalPlayer());
    return 1;
}

int GetBroadcastTimeOut(LumNet& net, lua_State* state)
{
    lua_pushnumber(state, net.GetBroadcastTimeOut());
    return 1;
}

// --- LumPlayer -----------------------------------------------------------------------

int PlayerGetName(LumPlayer& player, lua_State* state)
{
    PushString(state, player.GetName());
    return 1;
}

int PlayerIsLocal(LumPlayer& player, lua_State* state)
{
    PushBoolean(state, player.IsLocal());
    return 1;
}

int PlayerIsHost(LumPlayer& player, lua_State* state)
{
    PushBoolean(state, player.IsHost());
    return 1;
}

int PlayerGetID(LumPlayer& player, lua_State* state)
{
    // The id is reinterpreted as unsigned before conversion, so the script never sees a negative
    // value: an id of -1 appears as 4294967295. Group ids, by contrast, are pushed signed.
    lua_pushnumber(state, lua_Number(std::uint32_t(player.GetID())));
    return 1;
}

int PlayerGetPingTime(LumPlayer& player, lua_State* state)
{
    lua_pushnumber(state, player.GetPingTime());
    return 1;
}

// --- LumGroup ------------------------------------------------------------------------

int GroupGetName(LumGroup& group, lua_State* state)
{
    PushString(state, group.GetName());
    return 1;
}

int GroupGetID(LumGroup& group, lua_State* state)
{
    lua_pushinteger(state, group.GetID());
    return 1;
}

int GroupGetOwner(LumGroup& group, lua_State* state)
{
    PushObjectOrNil(state, group.GetOwner());
    return 1;
}

int GroupAddPlayer(LumGroup& group, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    LumPlayer* player = ToObject<LumPlayer>(state, 1, "LumPlayer");
    if (player == nullptr)
        return 0;
    PushBoolean(state, group.AddPlayer(player));
    return 1;
}

int GroupRemovePlayer(LumGroup& group, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    bool isId = false;
    std::int32_t id = 0;
    Core::String name;
    bool removed = false;
    // A number removes by id and any other argument removes by name. A number outside the int32
    // range removes nothing and answers false.
    if (IdOrName(state, 1, isId, id, name))
        removed = isId ? group.RemovePlayer(id) : group.RemovePlayerByName(name);
    PushBoolean(state, removed);
    return 1;
}

int GroupQueryPlayer(LumGroup& group, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    bool isId = false;
    std::int32_t id = 0;
    Core::String name;
    LumPlayer* player = nullptr;
    if (IdOrName(state, 1, isId, id, name))
        player = isId ? group.FindPlayer(id) : group.FindPlayerByName(name);
    PushObjectOrNil(state, player);
    return 1;
}

int GroupGetSize(LumGroup& group, lua_State* state)
{
    lua_pushinteger(state, lua_Integer(group.GetSize()));
    return 1;
}

// --- LumBroadcast ----------------------------------------------------------------------

int BroadcastGetNetworkID(LumBroadcast& session, lua_State* state)
{
    PushString(state, session.GetNetworkID());
    return 1;
}

int BroadcastGetHostName(LumBroadcast& session, lua_State* state)
{
    PushString(state, session.GetHostName());
    return 1;
}

int BroadcastGetMaxPlayers(LumBroadcast& session, lua_State* state)
{
    lua_pushinteger(state, session.GetMaxPlayers());
    return 1;
}

int BroadcastGetCurrentPlayers(LumBroadcast& session, lua_State* state)
{
    lua_pushinteger(state, session.GetCurrentPlayers());
    return 1;
}

int BroadcastIsPasswordProtected(LumBroadcast& session, lua_State* state)
{
    PushBoolean(state, session.IsPasswordProtected());
    return 1;
}

} // namespace

const MethodTable& GetLumNetMethodTable()
{
    // The table is built once, on the first call, and every later call returns the same object.
    // The script names match the C++ wrappers except for the two data-message entries, which share
    // one wrapper.
    static const MethodTable table(
        "LumNet", EngineClass<LumNet>(),
        {
            {"AddBaseNetObject", &Bind<LumNet, &AddBaseNetObject>},
            {"RemoveNetObjectsControlledBy", &Bind<LumNet, &RemoveNetObjectsControlledBy>},
            {"CreateGroup", &Bind<LumNet, &GroupOperation<&LumNet::CreateGroup>>},
            {"DestroyGroup", &Bind<LumNet, &GroupOperation<&LumNet::DestroyGroup>>},
            {"SendTextMessage", &Bind<LumNet, &SendTextMessage>},
            {"SendTextMessageToPlayer", &Bind<LumNet, &SendTextMessageToPlayer>},
            {"SendDataMessage", &Bind<LumNet, &SendDataMessage>},
            {"SendDataMessageToPlayer", &Bind<LumNet, &SendDataMessage>},
            {"QueryPlayer", &Bind<LumNet, &QueryPlayer>},
            {"QueryGroup", &Bind<LumNet, &QueryGroup>},
            {"GetSessionPlayers", &Bind<LumNet, &GetSessionPlayers>},
            {"GetSessionPlayersNumber", &Bind<LumNet, &GetSessionPlayersNumber>},
            {"GetLocalPlayer", &Bind<LumNet, &GetLocalPlayer>},
            {"GetBroadcastTimeOut", &Bind<LumNet, &GetBroadcastTimeOut>},
        });
    return table;
}

const MethodTable& GetLumPlayerMethodTable()
{
    static const MethodTable table("LumPlayer", EngineClass<LumPlayer>(),
                                   {
                                       {"GetName", &Bind<LumPlayer, &PlayerGetName>},
                                       {"IsLocal", &Bind<LumPlayer, &PlayerIsLocal>},
                                       {"IsHost", &Bind<LumPlayer, &PlayerIsHost>},
                                       {"GetID", &Bind<LumPlayer, &PlayerGetID>},
                                       {"GetPingTime", &Bind<LumPlayer, &PlayerGetPingTime>},
                                   });
    return table;
}

const MethodTable& GetLumGroupMethodTable()
{
    static const MethodTable table("LumGroup", EngineClass<LumGroup>(),
                                   {
                                       {"GetName", &Bind<LumGroup, &GroupGetName>},
                                       {"GetID", &Bind<LumGroup, &GroupGetID>},
                                       {"GetOwner", &Bind<LumGroup, &GroupGetOwner>},
                                       {"AddPlayer", &Bind<LumGroup, &GroupAddPlayer>},
                                       {"RemovePlayer", &Bind<LumGroup, &GroupRemovePlayer>},
                                       {"QueryPlayer", &Bind<LumGroup, &GroupQueryPlayer>},
                                       {"GetSize", &Bind<LumGroup, &GroupGetSize>},
                                   });
    return table;
}

const MethodTable& GetLumBroadcastMethodTable()
{
    static const MethodTable table("LumBroadcast", EngineClass<LumBroadcast>(),
                                   {
                                       {"GetNetworkID", &Bind<LumBroadcast, &BroadcastGetNetworkID>},
                                       {"GetHostName", &Bind<LumBroadcast, &BroadcastGetHostName>},
                                       {"GetSessionMaxPlayers", &Bind<LumBroadcast, &BroadcastGetMaxPlayers>},
                                       {"GetSessionPlayersNumber", &Bind<LumBroadcast, &BroadcastGetCurrentPlayers>},
                                       {"IsPasswordProtected", &Bind<LumBroadcast, &BroadcastIsPasswordProtected>},
                                   });
    return table;
}

// Each registration object is built during static initialization and takes its table through the
// getter. Because the getter builds the table on first use, the table exists before registration
// reads it, in whatever order translation units initialize.
const ScriptClassRegistration g_LumNetScriptClass(GetLumNetMethodTable());
const ScriptClassRegistration g_LumPlayerScriptClass(GetLumPlayerMethodTable());
const ScriptClassRegistration g_LumGroupScriptClass(GetLumGroupMethodTable());
const ScriptClassRegistration g_LumBroadcastScriptClass(GetLumBroadcastMethodTable());

} // namespace Script
} // namespace Lumora
