#pragma once
// The game's network session layer. The game creates one with itself, updates
// it once per frame and deletes it at shut-down; through it the game and its
// scripts open a session (as host or as client), exchange typed messages, keep
// players and groups and share networked game objects.
//
// It answers two questions whether or not a session was ever opened: does a
// network game run (IsNetworkGame) and does this peer host (IsServer). Level
// builders give an object its collision object and rigid body unless this
// peer is a network client (IsNetworkClient).
//
// Until a session is opened the layer only keeps its books: its update
// returns at once, both role queries answer false, every send answers false,
// and it holds no socket and runs no thread.
//
// Every operation runs on the thread that runs the layer (the game's). The
// socket engine's threads never call it: their events wait in the session's
// queue until Update pumps them, and the dispatchers run inside that pump.
// Several layers may live in one program, each on its own thread: a session
// reaches its own layer through the session's context, and "started" belongs
// to each layer.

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
#include "Network_Lum_Event.h"
#include "Network_Lum_Network_Manager.h"
#include "Network_NetAddress.h"

namespace Network
{
class Lum_Session;
}

namespace Lumora
{

class GameObject;
class Layer;
class NetGameLink;
class NetMessage;
class NetworkFile;

// The game's event callback: the event, with a reference held for the call.
// Its result matters for a join request only (true accepts the player).
// On a session left (kind 8) a client's game first queues its networked
// copies for removal (RemoveAllNetObjects), then reacts, then browses again
// (ListenForBroadcasts); a host's game only reacts.
typedef bool (*NetEventCallback)(NetMessage* message);

class LumNet : public Core::Base
{
public:
    typedef std::vector<LumBroadcast, Core::PoolAllocator<LumBroadcast>> SessionList;
    typedef std::vector<Core::SmartPointer<LumGroup>, Core::PoolAllocator<Core::SmartPointer<LumGroup>>> GroupList;
    typedef std::vector<Core::SmartPointer<NetworkedObject>, Core::PoolAllocator<Core::SmartPointer<NetworkedObject>>>
        ObjectList;

    // Bounds that keep what a peer can make this layer hold finite.
    static constexpr std::size_t MaxDiscoveredSessions = 64;
    static constexpr std::size_t MaxGroupsPerPlayer = 16;
    // The longest group name a client may give the host (bytes), and the
    // most groups the host keeps in all ("All_Players" included).
    static constexpr std::size_t MaxGroupNameLength = 256;
    static constexpr std::size_t MaxHostGroups = 1024;
    // The longest player name (bytes up to its first zero byte): the host
    // refuses a join with a longer one (-4) and does not host under one. It
    // keeps every record small, since each goes to every peer.
    static constexpr std::size_t MaxPlayerNameLength = 256;
    // The largest text or data message payload (message 10 or 11) this layer
    // sends and the host passes on; a longer one from a client is dropped.
    // With the bounded names, no frame the host makes for a peer comes near
    // what that peer's send queue takes (1 MiB).
    static constexpr std::uint32_t MaxRelayedPayload = 64 * 1024;
    // A connection to the host that has not joined within this time is
    // closed, unless its first join waits for the game's answer. While the
    // host is at its bound of connections, a newcomer takes the place of the
    // oldest one that does not wait for an answer (or whose join was
    // refused, its reply sent), and is refused when every one is a player or
    // holds a first join not yet answered. A refused join's connection is
    // closed once its reply has gone out, a player's once the player has
    // left.
    static constexpr std::uint32_t JoinTimeOutMs = 5000;
    // A client's world snapshot is sent at most once per this many
    // milliseconds; a request that comes sooner is answered when they end.
    static constexpr double SnapshotIntervalMs = 1000.0;
    // The target value of a text or data message to every player: the id
    // "All_Players" takes as the program's first group.
    static constexpr std::int32_t AllPlayersTarget = 1;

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
    // Once per frame after UpdateInputs: ages the discovered sessions; on
    // the host pings the players, refreshes the advertisement, pumps the
    // session's events and, on a sync tick, sends the level name and every
    // networked object's sync record; on a client sends its input on a sync
    // tick and pumps. A slow frame sends one tick, never several.
    virtual void Update(float dt);

    // The layer started last, or null.
    static LumNet* GetStarted();
    // The last player id given over the program's run (0: none yet). Tests
    // set it to come near the counter's end; a game never does.
    static std::int32_t GetLastPlayerId();
    static void SetLastPlayerId(std::int32_t id);

    // The game this layer serves (not owned; null: none).
    void SetGameLink(NetGameLink* link) { m_GameLink = link; }
    NetGameLink* GetGameLink() const { return m_GameLink; }

    // --- sessions ---------------------------------------------------------------
    // Opens a session: as host, or as a client that listens for advertisements
    // on the broadcast port. False when this layer runs one already, or when
    // the session or the listener cannot open. A sync rate of 0 counts as 1.
    bool Start(bool asHost, NetEventCallback callback, const Core::String& sessionName, const Core::String& password,
               std::int32_t pumpTotalLimit, std::int32_t pumpIdleLimit, std::uint32_t syncRate,
               std::uint16_t broadcastPort, std::uint16_t serverPort);
    // Closes the session; its last events still reach the dispatchers
    // (players leave, kinds 5 and 8). False when the layer is not started,
    // and while it hands the session's events to the game: the session
    // cannot close under its own pump.
    bool Stop();
    // Hosts a game on a started host layer: listens on the server port (any
    // free one for 0), opens the datagram channel on the same port, starts
    // advertising every `advertisementInterval` seconds and adds the host's
    // own player. False outside the host-started state, for a player name
    // longer than MaxPlayerNameLength, or on any failure, which leaves no
    // channel of it open.
    bool HostGame(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t advertisementKind,
                  float advertisementInterval);
    // Joins the game hosted at `hostAddress` (a discovered session's
    // address). Blocks until the host answers, at most the socket engine's
    // receive time-out. False when the layer is not started as a client, is
    // connected already, or the host refused or did not answer; the client
    // then browses again and no player is left of the attempt.
    bool JoinGame(const Core::String& playerName, const Network::NetAddress& hostAddress,
                  const Core::String& password);
    // Listens for session advertisements on the broadcast port; false without
    // a session, and while the session closes.
    bool ListenForBroadcasts();

    bool IsStarted() const { return m_Session != nullptr; }
    Network::Lum_Session* GetSession() const { return m_Session; }
    // The host's address (stream and datagram port) while hosting or joined.
    const Network::NetAddress& GetServerAddress() const { return m_ServerAddress; }
    std::int32_t GetMaxPlayers() const { return m_MaxPlayers; }
    // The join time-out for the sessions this layer hosts from now on (and
    // the one it hosts now); JoinTimeOutMs unless set.
    void SetJoinTimeOut(std::uint32_t milliseconds);
    std::uint32_t GetJoinTimeOut() const { return m_JoinTimeOutMs; }
    std::uint32_t GetSyncRate() const { return m_SyncRate; }
    // Sync ticks sent in the last whole second (1 when none).
    std::int32_t GetMeasuredTicksPerSecond() const { return m_MeasuredTicksPerSecond; }

    // The role queries. IsServer: the session was started as host (kept after
    // Stop until the next Start). IsNetworkGame: a local player exists and
    // this peer hosts (host) or its join was accepted (client).
    bool IsServer() const { return m_IsHost != 0; }
    bool IsNetworkGame() const;
    // A network game runs and this peer does not host: level builders then
    // leave out collision objects and rigid bodies.
    bool IsNetworkClient() const { return IsNetworkGame() && !IsServer(); }

    // --- players and groups -------------------------------------------------
    LumPlayer* GetLocalPlayer() const { return m_LocalPlayer.Get(); }
    LumGroup* GetAllPlayers() const { return m_AllPlayers.Get(); }
    const GroupList& GetGroups() const { return m_Groups; }
    // The player of "All_Players" with that id or name, or null.
    LumPlayer* QueryPlayer(std::int32_t id) const;
    LumPlayer* QueryPlayerByName(const Core::String& name) const;
    // The first group of the list with that id (name) whose owner is nobody
    // or `owner`; a null owner stands for the local player.
    LumGroup* QueryGroup(std::int32_t id, LumPlayer* owner) const;
    LumGroup* QueryGroupByName(const Core::String& name, LumPlayer* owner) const;
    // Host: keeps the group. Client: the group becomes the local player's and
    // is announced to the host (message 5), kept when that send succeeded;
    // false for a group without players.
    bool CreateGroup(LumGroup* group);
    // Host: drops the group. Client: tells the host (message 6), drops it when
    // that send succeeded.
    bool DestroyGroup(LumGroup* group);
    // A player joins "All_Players" (kind 4). The host gives it network-fed
    // devices and tells the other clients (message 3); a client records the
    // host's player at its stream's remote address.
    bool AddPlayer(LumPlayer* player);
    // A player leaves (kind 5). The host tells the other clients (message 4).
    // Removing the local player, or on a client the host's, ends the session
    // for this peer (kind 8).
    bool RemovePlayer(LumPlayer* player);
    // The host sends every player's record (message 3) to one player.
    bool SendPlayerListTo(LumPlayer* player);
    // A copy of "All_Players"' list.
    void GetSessionPlayers(LumGroup::PlayerList& out) const;

    // --- discovered sessions ------------------------------------------------
    // The sessions that advertisements announced, in order of first arrival.
    const SessionList& GetDiscoveredSessions() const { return m_DiscoveredSessions; }
    // Replaces the session with the same address, or appends a copy (up to
    // MaxDiscoveredSessions).
    void UpdateSessionList(const LumBroadcast& broadcast);
    // Ages every session; those that reach the broadcast time-out go.
    void AgeSessions(float dt);
    // The host rebuilds its advertisement (players now in the session).
    bool RefreshAdvertisement();
    float GetBroadcastTimeOut() const { return m_BroadcastTimeOut; }
    // The game's identifier that advertisements carry; only sessions with an
    // equal one are offered to the game.
    const Core::String& GetNetworkID() const { return m_NetworkID; }
    void SetNetworkID(const Core::String& id) { m_NetworkID = id; }

    // Resets the keyboard of every player but the host's own, so that remote
    // keys read as up unless the player's next input message sets them again.
    void UpdateInputs(float dt);

    // --- sending ------------------------------------------------------------
    // Host: to every player of the group (null: "All_Players") but its own,
    // true when every send succeeded. Client: to the host. Reliable messages
    // go on the stream channels, the others as datagrams.
    bool Send(std::uint32_t messageId, const void* data, std::uint32_t size, LumGroup* group, bool reliable);
    // Host: to that player. Client: to the host, whatever the player.
    bool SendToPlayer(std::uint32_t messageId, const void* data, std::uint32_t size, LumPlayer* player,
                      bool reliable);
    // Texts (message 10) to all, to a group, to one player. With echo, a
    // text that went out is also reported here (kind 6, the local player as
    // sender). False for a text whose payload would exceed
    // MaxRelayedPayload.
    bool SendTextMessage(bool reliable, const Core::String& text, bool echo);
    bool SendTextMessageToGroup(bool reliable, const Core::String& text, LumGroup* group, bool echo);
    bool SendTextMessageToPlayer(bool reliable, const Core::String& text, LumPlayer* player, bool echo);
    // What a client's game sends after each of its level switches, once the
    // new level has started: message 16, asking the host for the world.
    bool RequestWorld();
    // The ping exchange: a client answers the host's ping (message 18); the
    // host notes the player's ping time from the latest ping (0 when it has
    // no record of one).
    bool SendPing();
    void OnPong(std::int32_t playerId, double now);

    // --- networked objects ----------------------------------------------------
    // The host gives the object an identity (owner: the player, or the local
    // one) and announces it (message 7). False on a client, outside a session
    // and for an object networked already.
    bool AddNetObject(NetworkedObject* object, std::int32_t layerIndex, LumPlayer* owner);
    // Announces the removal (message 8); on the host the object is then no
    // longer networked (true). A client's removal answers false.
    bool RemoveNetObject(NetworkedObject* object);
    bool ForgetNetObject(NetworkedObject* object);
    bool RegisterNetObject(NetworkedObject* object);
    // The first networked object, not destroyed, with that identity; null
    // when none.
    Core::SmartPointer<NetworkedObject> FindNetObject(std::int32_t owner, std::int32_t objectNumber) const;
    // Removes every networked object that the player controls from its layer.
    void RemoveNetObjectsControlledBy(LumPlayer* player);
    // Queues every networked object's removal from its layer and forgets them
    // all (a client leaving its session).
    void RemoveAllNetObjects();
    const ObjectList& GetNetObjects() const { return m_NetObjects; }
    // The host's world snapshot (message 13) to one player.
    void SendWorldTo(LumPlayer* player);

    // Prototypes: peers build their copies of networked objects from the
    // prototype registered under the object's network class name. False for a
    // null object or a name already registered.
    bool AddBaseNetObject(NetworkedObject* object, const Core::String& name);
    NetworkedObject* FindBaseNetObject(const Core::String& name) const;
    void ClearBaseNetObjects();

    // One entry of messages 7 and 13 read from `file`: the layer index, the
    // network class name and a copy of that prototype that has read its
    // network record. What became of it:
    enum EntryResult
    {
        EntryBuilt,   // `object` and `layer` are set
        EntryNoLayer, // read whole, but the current level has no such layer
        EntryUnread,  // no prototype, or the payload ended: nothing after it reads in step
    };
    EntryResult ReadNetObjectEntry(NetworkFile& file, Core::SmartPointer<GameObject>& object, Layer*& layer) const;

    // The reusable buffer of small messages: grown to at least `size`, never
    // shrunk.
    void EnsureSendBuffer(std::uint32_t size);

    // The session callbacks Start installs, for a host and for a client.
    // They find their layer through the event's session and answer true.
    static bool OnHostEvent(Network::Lum_Event* event);
    static bool OnClientEvent(Network::Lum_Event* event);

private:
    struct PingRecord
    {
        std::int32_t playerId;
        double sendTime;
    };
    typedef std::vector<PingRecord, Core::PoolAllocator<PingRecord>> PingList;
    // A client's last world snapshot and whether a request waits.
    struct SnapshotRecord
    {
        std::int32_t playerId;
        double sentAt;
        bool pending;
    };
    typedef std::vector<SnapshotRecord, Core::PoolAllocator<SnapshotRecord>> SnapshotList;
    typedef std::vector<Network::ConnectionId, Core::PoolAllocator<Network::ConnectionId>> ConnectionList;

    // The program-wide player id counter: the next id, or false when the
    // last one is given; an id not given to a player after all goes back
    // when no other was taken since.
    static bool TakePlayerId(std::int32_t& id);
    static void GiveBackPlayerId(std::int32_t id);
    // Whether a player's name, as its record carries it, is within the bound.
    static bool IsPlayerNameWithinBound(const Core::String& name);
    // The group a received text or data message is for: the target value 1
    // names "All_Players" (whatever id this layer's group took); any other
    // is looked up as QueryGroup does.
    LumGroup* TargetGroup(std::int32_t target, LumPlayer* sender) const;
    // A local player in a session this peer hosts or has joined.
    bool IsInSession() const;
    // Reports an event to the game with a reference held for the call; the
    // callback's answer (true without a callback).
    bool Report(NetMessage* message);
    void ReportSessionLeft();
    // Hands the session's waiting events to the dispatchers.
    void PumpSessionEvents();
    // The game's own devices: through the link, or the program's.
    Input::Keyboard* GetGameKeyboard() const;
    Input::Mouse* GetGameMouse() const;

    // HostGame's and JoinGame's channel steps, retried on another port when
    // the system chose one whose datagram half is taken.
    bool OpenHostChannels();
    bool OpenClientChannels(const Network::NetAddress& hostAddress, Network::NetAddress& localAddress);
    // JoinGame's failure: the local player goes, channels 3 and 5 close.
    void AbandonJoin();
    void SendPings();
    void SendSyncTick();
    void SendInputs();
    void AnswerWaitingSnapshots();
    // Sends one player record as message 3 or 4 on the host's stream.
    bool SendRecord(std::uint32_t messageId, LumPlayer* about, LumPlayer* to);
    // The host's send to one remote player: reliably on the connection it
    // joined on (false for a player that joined on none), otherwise as a
    // datagram to its address.
    bool SendToRemotePlayer(std::uint32_t messageId, const void* data, std::uint32_t size, LumPlayer* player,
                            bool reliable);
    // The host's remote player that joined on the connection, or null.
    LumPlayer* FindPlayerByConnection(Network::ConnectionId connection) const;
    // The host closes every admitted connection whose player is no longer
    // in "All_Players", however it left: a connection is admitted only
    // while its player is in the game.
    void CloseConnectionsWithoutPlayers();
    bool SendText(bool reliable, const Core::String& text, std::int32_t target, LumGroup* group, LumPlayer* player,
                  bool echo);

    // Whether the session has that channel open now. A channel's close ends
    // the game only when it is: one given up on the way to hosting or
    // joining (another port tried, a join refused) reports its close later,
    // when the one the game uses may be open under the same number.
    bool HasOpenChannel(std::int32_t number) const;
    // The dispatchers' halves.
    void HandleHostEvent(const Network::Lum_Event& event);
    void HandleClientEvent(const Network::Lum_Event& event);
    void HostReceived(const Network::Lum_Event& event);
    void ClientReceived(const Network::Lum_Event& event);
    void HostJoinRequest(const Network::Lum_Event& event);
    void HostGroupCreated(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size);
    void HostGroupDestroyed(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size);
    void HostObjectRemoved(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size);
    void HostText(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size);
    void HostData(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size);
    void HostWorldRequest(LumPlayer* sender);
    void ClientJoinReply(const std::uint8_t* payload, std::uint32_t size);
    void ClientObjectCreated(const std::uint8_t* payload, std::uint32_t size);
    void ClientObjectRemoved(const std::uint8_t* payload, std::uint32_t size);
    void ClientObjectSync(const std::uint8_t* payload, std::uint32_t size);
    void ClientWorldSnapshot(const std::uint8_t* payload, std::uint32_t size);
    void ClientText(const std::uint8_t* payload, std::uint32_t size);
    void ClientData(const std::uint8_t* payload, std::uint32_t size);
    void ClientLevelName(const std::uint8_t* payload, std::uint32_t size);
    // Places a copy built from an entry and makes it networked.
    void PlaceCopy(GameObject* object, Layer* layer);
    // The group of that id owned by exactly that player.
    LumGroup* FindOwnedGroup(std::int32_t id, const LumPlayer* owner) const;
    std::size_t CountOwnedGroups(const LumPlayer* owner) const;
    void ForgetPlayerRecords(std::int32_t playerId);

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

    NetGameLink* m_GameLink;
    // The host's accepted connections that have asked to join (each asks
    // once, with its first join), and those of them admitted as players.
    ConnectionList m_JoinedConnections;
    ConnectionList m_AdmittedConnections;
    SnapshotList m_Snapshots;
    std::uint32_t m_JoinTimeOutMs = JoinTimeOutMs;
    bool m_Stopping;
    // Depth of the session event pumps in progress on this layer.
    int m_Dispatching;
};

} // namespace Lumora
