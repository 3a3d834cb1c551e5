#pragma once
// The game's network session layer. The game creates one with itself, updates
// it once per frame and deletes it at shut-down; through it the game and its
// scripts open a session (as host or as client), exchange typed messages and
// share networked game objects.
//
// It answers two questions whether or not a session was ever opened: does a
// network game run (IsNetworkGame) and does this peer host (IsServer). Level
// builders give an object its collision object and rigid body unless this
// peer is a network client (IsNetworkClient).
//
// Until a session is opened the layer only keeps its books: its update
// returns at once, both role queries answer false, every send answers false,
// and it holds no socket and runs no thread.

#include <cstdint>
#include <vector>

#include "Core_Base.h"
#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumGroup.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetworkedObject.h"
#include "Network_Lum_Network_Manager.h"
#include "Network_NetAddress.h"

namespace Network
{
class Lum_Session;
}

namespace Lumora
{

class NetMessage;

// The game's event callback: the event, with a reference held for the call.
// Its result matters for a join request only (true accepts the player).
typedef bool (*NetEventCallback)(NetMessage* message);

class LumNet : public Core::Base
{
public:
    typedef std::vector<LumBroadcast, Core::PoolAllocator<LumBroadcast>> SessionList;
    typedef std::vector<Core::SmartPointer<LumGroup>, Core::PoolAllocator<Core::SmartPointer<LumGroup>>> GroupList;
    typedef std::vector<Core::SmartPointer<NetworkedObject>, Core::PoolAllocator<Core::SmartPointer<NetworkedObject>>>
        ObjectList;

    // Starts the socket layer through the engine manager and makes the
    // "All_Players" group, the first entry of the group list.
    LumNet();
    // Closes every session, forgets the started layer when it is this one and
    // releases groups, players, objects and the manager.
    ~LumNet() override;
    LumNet(const LumNet&) = delete;
    LumNet& operator=(const LumNet&) = delete;

    // The three virtual operations: no script of its own, pushed with the
    // metatable "LumNet", and the per-frame update.
    LuaScript* GetScript() override { return nullptr; }
    void PushToScript(lua_State* state) override;
    virtual void Update(float dt);

    // The layer started last, or null.
    static LumNet* GetStarted() { return s_Started; }

    // Opening sessions. While no session can be opened they answer false and
    // leave the layer idle.
    bool Start(bool asHost, NetEventCallback callback, const Core::String& sessionName, const Core::String& password,
               std::int32_t pumpTotalLimit, std::int32_t pumpIdleLimit, std::uint32_t syncRate,
               std::uint16_t broadcastPort, std::uint16_t serverPort);
    // False when the layer is not started.
    bool Stop();
    bool HostGame(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t advertisementKind,
                  float advertisementInterval);
    bool JoinGame(const Core::String& playerName, const Network::NetAddress& hostAddress,
                  const Core::String& password);
    // Listens for session advertisements on the broadcast port; false without
    // a session.
    bool ListenForBroadcasts();

    // The role queries. IsServer: the session was started as host (kept after
    // Stop until the next Start). IsNetworkGame: a local player exists and
    // this peer hosts (host) or its join was accepted (client).
    bool IsServer() const { return m_IsHost != 0; }
    bool IsNetworkGame() const;
    // A network game runs and this peer does not host: level builders then
    // leave out collision objects and rigid bodies.
    bool IsNetworkClient() const { return IsNetworkGame() && !IsServer(); }

    LumPlayer* GetLocalPlayer() const { return m_LocalPlayer.Get(); }
    LumGroup* GetAllPlayers() const { return m_AllPlayers.Get(); }
    const GroupList& GetGroups() const { return m_Groups; }
    // The player of "All_Players" with that id or name, or null.
    LumPlayer* QueryPlayer(std::int32_t id) const;
    LumPlayer* QueryPlayerByName(const Core::String& name) const;

    // The sessions that advertisements announced, in order of first arrival.
    const SessionList& GetDiscoveredSessions() const { return m_DiscoveredSessions; }
    float GetBroadcastTimeOut() const { return m_BroadcastTimeOut; }
    // The game's identifier that advertisements carry; only sessions with an
    // equal one are offered to the game.
    const Core::String& GetNetworkID() const { return m_NetworkID; }
    void SetNetworkID(const Core::String& id) { m_NetworkID = id; }

    // Resets the keyboard of every player but the host's own, so that remote
    // keys read as up unless the player's next input message sets them again.
    void UpdateInputs(float dt);

    // Sends a message to a group (null: "All_Players") on the host, or to the
    // host on a client; false without a session in the right role.
    bool Send(std::uint32_t messageId, const void* data, std::uint32_t size, LumGroup* group, bool reliable);

    // Networked objects. Without a local player in a hosted or joined session
    // the first four refuse (false).
    bool AddNetObject(NetworkedObject* object, std::int32_t layerIndex, LumPlayer* owner);
    bool RemoveNetObject(NetworkedObject* object);
    bool ForgetNetObject(NetworkedObject* object);
    bool RegisterNetObject(NetworkedObject* object);
    // The first networked object, not destroyed, with that identity; null
    // when none.
    Core::SmartPointer<NetworkedObject> FindNetObject(std::int32_t owner, std::int32_t objectNumber) const;
    // Empties the networked objects (a client leaving its session).
    void RemoveAllNetObjects();
    const ObjectList& GetNetObjects() const { return m_NetObjects; }

    // Prototypes: peers build their copies of networked objects from the
    // prototype registered under the object's network class name. False for a
    // null object or a name already registered.
    bool AddBaseNetObject(NetworkedObject* object, const Core::String& name);
    NetworkedObject* FindBaseNetObject(const Core::String& name) const;
    void ClearBaseNetObjects();

    // The reusable buffer of small messages: grown to at least `size`, never
    // shrunk.
    void EnsureSendBuffer(std::uint32_t size);

private:
    friend struct LumNetRoleAccess; // tests set the role until sessions drive it

    struct PingRecord
    {
        std::int32_t playerId;
        double sendTime;
    };
    typedef std::vector<PingRecord, Core::PoolAllocator<PingRecord>> PingList;

    bool IsStarted() const { return m_Session != nullptr; }
    // A local player in a session this peer hosts or has joined.
    bool IsInSession() const;

    static LumNet* s_Started;

    Network::Lum_Network_Manager m_Manager;
    Network::Lum_Session* m_Session;
    NetEventCallback m_Callback;
    std::int32_t m_PumpIdleLimit;
    std::int32_t m_PumpTotalLimit;
    // The role state.
    std::uint8_t m_IsHost;
    std::uint8_t m_Hosting;
    std::uint8_t m_Connected;
    std::uint16_t m_BroadcastPort;
    std::uint16_t m_ServerPort;
    std::int32_t m_AdvertisementKind;
    float m_AdvertisementInterval;
    std::int32_t m_MaxPlayers;
    std::uint32_t m_SyncRate;
    std::int32_t m_MeasuredTicksPerSecond;
    std::int32_t m_TicksThisSecond;
    float m_SyncInterval;
    float m_SyncAccumulator;
    float m_SecondAccumulator;
    std::uint8_t* m_SendBuffer;
    std::uint32_t m_SendBufferCapacity;
    SessionList m_DiscoveredSessions;
    float m_BroadcastTimeOut;
    Core::SmartPointer<LumGroup> m_AllPlayers;
    GroupList m_Groups;
    Core::SmartPointer<LumPlayer> m_LocalPlayer; // part of the role state
    Network::NetAddress m_ServerAddress;
    ObjectList m_NetObjects;
    ObjectList m_BaseNetObjects;
    Core::String m_NetworkID;
    PingList m_Pings;
};

} // namespace Lumora
