// What the network layer does with the session's events: the host's
// dispatcher and the client's.
//
// Peers are not trusted with more than their own part:
// - on the host, every message but the join request names its sender by the
//   connection or datagram it came from (a stream message by the connection
//   itself, never by its address, which a later connection may share); a
//   payload naming anyone else is dropped, and a client may remove only its
//   own objects and groups; a connection asks to join once, with its first
//   join, and the answer goes to that connection alone; the new player's
//   address is that connection's and never the host's flag;
// - on a client, only the host's stream (channel 3) carries the session's
//   structure (messages 2, 3, 4, 7, 8, 13), datagrams count only from the
//   host's address, and advertisements only on the listener (channel 1).
// Every payload is read within its length; a message that does not fit its
// layout is dropped whole. What the host makes for its peers out of a
// client's message stays far below a peer's send queue: player names are
// bounded, texts and data are passed on up to their bound, a removal as its
// two fields.

#include <algorithm>

#include "Core_Clock.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetMessage.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "Network_Lum_Session.h"

namespace Lumora
{

namespace
{
// The layer a session event belongs to: the one that opened the session,
// while it is started on that session.
LumNet* LayerOf(const Network::Lum_Event* event)
{
    if (event == nullptr || event->session == nullptr)
        return nullptr;
    LumNet* net = static_cast<LumNet*>(event->session->GetContext());
    if (net == nullptr || net->GetSession() != event->session)
        return nullptr;
    return net;
}

std::uint32_t Remaining(const NetworkFile& file)
{
    const std::uint32_t position = std::min(file.GetBuffer().readPosition, file.GetSize());
    return file.GetSize() - position;
}
} // namespace

bool LumNet::OnHostEvent(Network::Lum_Event* event)
{
    if (LumNet* net = LayerOf(event))
        net->HandleHostEvent(*event);
    return true;
}

bool LumNet::OnClientEvent(Network::Lum_Event* event)
{
    if (LumNet* net = LayerOf(event))
        net->HandleClientEvent(*event);
    return true;
}

bool LumNet::HasOpenChannel(std::int32_t number) const
{
    Network::NetAddress address;
    return m_Session != nullptr && m_Session->GetLocalAddress(number, address);
}

// ---------------------------------------------------------------------------
// Host

void LumNet::HandleHostEvent(const Network::Lum_Event& event)
{
    switch (event.kind)
    {
    case Network::ConnectionClosed:
        if (event.channelNumber == NetChannel::HostStream)
        {
            for (ConnectionList* list : {&m_JoinedConnections, &m_AdmittedConnections})
                list->erase(std::remove(list->begin(), list->end(), event.connection), list->end());
            LumPlayer* player = FindPlayerByConnection(event.connection);
            if (player != nullptr && !player->IsLocal())
                RemovePlayer(player);
        }
        break;
    case Network::ChannelClosed:
        if (event.channelNumber == NetChannel::HostStream && m_LocalPlayer && !HasOpenChannel(NetChannel::HostStream))
            RemovePlayer(m_LocalPlayer);
        break;
    case Network::DataReceived:
        HostReceived(event);
        break;
    default:
        break;
    }
}

void LumNet::HostReceived(const Network::Lum_Event& event)
{
    const std::uint8_t* payload = event.payload;
    const std::uint32_t size = event.payloadLength;
    if (event.messageId == NetMessageId::JoinRequest)
    {
        HostJoinRequest(event);
        return;
    }
    if (event.channelNumber != NetChannel::HostStream && event.channelNumber != NetChannel::HostDatagram)
        return;

    // The sender is the player whose connection (or datagram address) this
    // is, and every message names it first.
    LumPlayer* sender = event.channelNumber == NetChannel::HostStream
                            ? FindPlayerByConnection(event.connection)
                            : m_AllPlayers->FindPlayerByAddress(event.address);
    std::int32_t named = 0;
    if (sender == nullptr || sender->IsLocal() || !NetPayload::ReadLeadingInts(payload, size, &named, 1) ||
        named != sender->GetID())
        return;
    Core::SmartPointer<LumPlayer> held(sender);

    switch (event.messageId)
    {
    case NetMessageId::GroupCreated:
        HostGroupCreated(sender, payload, size);
        break;
    case NetMessageId::GroupDestroyed:
        HostGroupDestroyed(sender, payload, size);
        break;
    case NetMessageId::ObjectRemoved:
        HostObjectRemoved(sender, payload, size);
        break;
    case NetMessageId::Text:
        HostText(sender, payload, size);
        break;
    case NetMessageId::Data:
        HostData(sender, payload, size);
        break;
    case NetMessageId::KeyboardState:
        if (Input::Keyboard* keyboard = sender->GetKeyboard())
            keyboard->SetState(payload + 4, size - 4);
        break;
    case NetMessageId::MouseState:
        if (Input::Mouse* mouse = sender->GetMouse())
            mouse->SetState(payload + 4, size - 4);
        break;
    case NetMessageId::LevelSwitched:
        HostWorldRequest(sender);
        break;
    case NetMessageId::PingAnswer:
        OnPong(sender->GetID(), Core::GetTime());
        break;
    default:
        break;
    }
}

void LumNet::HostJoinRequest(const Network::Lum_Event& event)
{
    // A join comes on an accepted stream connection.
    const Network::ConnectionId connection = event.connection;
    if (event.channelNumber != NetChannel::HostStream || connection == Network::NoConnection)
        return;
    // The session keeps the connection's place while its first join waits
    // for an answer: every join read is answered, or passed over. Each
    // answer names the connection, so that it reaches the one that asked
    // and no later connection of the same address and port.
    const auto ignore = [this, connection]() { m_Session->IgnoreRequest(connection); };
    // A connection asks once, with its first join, whatever became of it.
    if (!m_Hosting ||
        std::find(m_JoinedConnections.begin(), m_JoinedConnections.end(), connection) != m_JoinedConnections.end())
    {
        ignore();
        return;
    }
    m_JoinedConnections.push_back(connection);
    Core::String password;
    Core::SmartPointer<LumPlayer> record = LUMORA_NEW LumPlayer;
    if (!NetPayload::ReadJoinRequest(event.payload, event.payloadLength, password, *record))
    {
        ignore();
        return;
    }

    // A refused connection is closed once its reply has gone out.
    const auto reply = [this, connection](std::int32_t value) {
        std::uint8_t bytes[4];
        NetPayload::PutInt(bytes, value);
        m_Session->SendToConnection(connection, NetMessageId::JoinReply, bytes, 4);
        if (value < 0)
            m_Session->RefuseConnection(connection);
    };
    if (std::int64_t(m_AllPlayers->GetSize()) >= std::int64_t(m_MaxPlayers))
    {
        reply(-1);
        return;
    }
    if (m_Session->IsPasswordProtected() && password != m_Session->GetPassword())
    {
        reply(-2);
        return;
    }
    // Every record goes to every peer: a name past the bound is refused as
    // the game would refuse the join.
    if (!IsPlayerNameWithinBound(record->GetName()))
    {
        reply(-4);
        return;
    }
    // The game is asked about the player with the id it would take; a join
    // that is not admitted gives it back. Past the last id no one joins.
    std::int32_t id = 0;
    if (!TakePlayerId(id))
    {
        reply(-1);
        return;
    }
    // The record supplies the name only: the player is where its connection
    // is, and it is never the host's.
    Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer(record->GetName(), false, false, event.address);
    player->SetID(id);
    player->SetConnection(connection);
    if (!Report(LUMORA_NEW NetPlayerMessage(NetMessage::JoinRequest, player)))
    {
        GiveBackPlayerId(id);
        reply(-4);
        return;
    }
    // Joined: the connection belongs to its player, keeps its place and has
    // no time-out. A connection that closed while the game decided takes no
    // answer, and no player is left of it; nor of a join the game accepted
    // after the host left (its connection ends with the host's listener).
    if (!m_Hosting || !m_Session->AdmitConnection(connection))
    {
        GiveBackPlayerId(id);
        return;
    }
    m_AdmittedConnections.push_back(connection);
    reply(player->GetID());
    SendPlayerListTo(player);
    AddPlayer(player);
}

void LumNet::HostGroupCreated(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size)
{
    NetPayload::GroupCreated message;
    // Bounded per player, in name and in all, so that clients cannot grow
    // the host's memory without end.
    if (!NetPayload::ReadGroupCreated(payload, size, message) || CountOwnedGroups(sender) >= MaxGroupsPerPlayer ||
        message.name.length() > MaxGroupNameLength || m_Groups.size() >= MaxHostGroups)
        return;
    Core::SmartPointer<LumGroup> group = LUMORA_NEW LumGroup(message.name, sender);
    group->SetID(message.group);
    for (std::int32_t member : message.members)
        group->AddPlayer(QueryPlayer(member));
    CreateGroup(group);
}

void LumNet::HostGroupDestroyed(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size)
{
    std::int32_t ids[2];
    if (!NetPayload::ReadLeadingInts(payload, size, ids, 2))
        return;
    // Only a group of the sender's own: never "All_Players" nor another's.
    if (LumGroup* group = FindOwnedGroup(ids[1], sender))
        DestroyGroup(group);
}

void LumNet::HostObjectRemoved(LumPlayer* /*sender*/, const std::uint8_t* payload, std::uint32_t size)
{
    // The owner named is the sender (checked by the caller): a client removes
    // only objects it controls.
    std::int32_t ids[2];
    if (!NetPayload::ReadLeadingInts(payload, size, ids, 2))
        return;
    Core::SmartPointer<NetworkedObject> object = FindNetObject(ids[0], ids[1]);
    if (!object)
        return;
    GameObject* gameObject = dynamic_cast<GameObject*>(object.Get());
    if (gameObject != nullptr && gameObject->GetLayer() != nullptr)
        gameObject->GetLayer()->QueueRemoveGameObject(gameObject);
    ForgetNetObject(object);
    // Passed on as its two fields: whatever a client appended stays here.
    Send(NetMessageId::ObjectRemoved, payload, 8, nullptr, true);
}

void LumNet::HostText(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size)
{
    NetPayload::Text message;
    if (size > MaxRelayedPayload || !NetPayload::ReadTextMessage(payload, size, message))
        return;
    // A text to one player carries the addressee's id, which is looked up as
    // a group id like every other target.
    LumGroup* group = TargetGroup(message.target, sender);
    if (group == nullptr)
        return;
    Core::SmartPointer<LumGroup> held(group);
    Send(NetMessageId::Text, payload, size, group, true);
    if (m_LocalPlayer && group->HasPlayer(m_LocalPlayer) && m_Callback != nullptr)
        Report(LUMORA_NEW NetTextMessage(NetMessage::TextMessage, message.text, sender));
}

void LumNet::HostData(LumPlayer* sender, const std::uint8_t* payload, std::uint32_t size)
{
    NetPayload::Data message;
    if (size > MaxRelayedPayload || !NetPayload::ReadDataMessage(payload, size, message))
        return;
    LumGroup* group = TargetGroup(message.group, sender);
    if (group == nullptr)
        return;
    Core::SmartPointer<LumGroup> held(group);
    Send(NetMessageId::Data, payload, size, group, true);
    if (m_LocalPlayer && group->HasPlayer(m_LocalPlayer) && m_Callback != nullptr)
        Report(LUMORA_NEW NetDataMessage(NetMessage::DataMessage, message.type, message.size, message.data, sender));
}

LumGroup* LumNet::TargetGroup(std::int32_t target, LumPlayer* sender) const
{
    // In a program with one layer "All_Players" is the first group and has
    // id 1 anyway; with several, each layer's took another id, and the
    // value on the wire still means every player.
    if (target == AllPlayersTarget)
        return m_AllPlayers.Get();
    return QueryGroup(target, sender);
}

void LumNet::HostWorldRequest(LumPlayer* sender)
{
    // A snapshot can be large: each client gets at most one per interval,
    // and one that asks sooner gets it when the interval ends.
    const double now = Core::GetTime();
    for (SnapshotRecord& record : m_Snapshots)
    {
        if (record.playerId != sender->GetID())
            continue;
        if (now - record.sentAt >= SnapshotIntervalMs)
        {
            record.sentAt = now;
            record.pending = false;
            SendWorldTo(sender);
        }
        else
            record.pending = true;
        return;
    }
    m_Snapshots.push_back(SnapshotRecord{sender->GetID(), now, false});
    SendWorldTo(sender);
}

void LumNet::AnswerWaitingSnapshots()
{
    const double now = Core::GetTime();
    for (SnapshotRecord& record : m_Snapshots)
    {
        if (!record.pending || now - record.sentAt < SnapshotIntervalMs)
            continue;
        record.pending = false;
        record.sentAt = now;
        if (LumPlayer* player = QueryPlayer(record.playerId))
            SendWorldTo(player);
    }
}

// ---------------------------------------------------------------------------
// Client

void LumNet::HandleClientEvent(const Network::Lum_Event& event)
{
    switch (event.kind)
    {
    case Network::ChannelClosed:
        if (event.channelNumber == NetChannel::ClientStream && m_LocalPlayer &&
            !HasOpenChannel(NetChannel::ClientStream))
            RemovePlayer(m_LocalPlayer);
        break;
    case Network::DataReceived:
        ClientReceived(event);
        break;
    default:
        break;
    }
}

void LumNet::ClientReceived(const Network::Lum_Event& event)
{
    const std::uint8_t* payload = event.payload;
    const std::uint32_t size = event.payloadLength;
    const std::uint32_t id = event.messageId;

    if (event.channelNumber == NetChannel::BroadcastListener)
    {
        LumBroadcast broadcast;
        if (id == NetMessageId::Advertisement && !m_Connected &&
            NetPayload::ReadAdvertisement(payload, size, broadcast))
            UpdateSessionList(broadcast);
        return;
    }
    if (event.channelNumber == NetChannel::ClientDatagram)
    {
        // Datagrams count only from the host, and never for the session's
        // structure, which travels on the host's stream.
        if (!event.address.SamePeer(m_ServerAddress))
            return;
        switch (id)
        {
        case NetMessageId::JoinReply:
        case NetMessageId::PlayerAdded:
        case NetMessageId::PlayerRemoved:
        case NetMessageId::ObjectCreated:
        case NetMessageId::ObjectRemoved:
        case NetMessageId::WorldSnapshot:
            return;
        default:
            break;
        }
    }
    else if (event.channelNumber != NetChannel::ClientStream)
        return;

    const bool synced = m_LocalPlayer && m_LocalPlayer->IsWorldSynced();
    switch (id)
    {
    case NetMessageId::JoinReply:
        ClientJoinReply(payload, size);
        break;
    case NetMessageId::PlayerAdded:
    {
        Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer;
        if (player->ReadFrom(payload, size))
            AddPlayer(player);
        break;
    }
    case NetMessageId::PlayerRemoved:
    {
        // A temporary player stands for the one that left; the host's
        // record ends this client's session.
        Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer;
        if (player->ReadFrom(payload, size))
            RemovePlayer(player);
        break;
    }
    case NetMessageId::ObjectCreated:
        if (synced)
            ClientObjectCreated(payload, size);
        break;
    case NetMessageId::ObjectRemoved:
        ClientObjectRemoved(payload, size);
        break;
    case NetMessageId::ObjectSync:
        if (synced)
            ClientObjectSync(payload, size);
        break;
    case NetMessageId::Text:
        ClientText(payload, size);
        break;
    case NetMessageId::Data:
        ClientData(payload, size);
        break;
    case NetMessageId::LevelName:
        ClientLevelName(payload, size);
        break;
    case NetMessageId::WorldSnapshot:
        ClientWorldSnapshot(payload, size);
        break;
    case NetMessageId::Ping:
        SendPing();
        break;
    default:
        break;
    }
}

void LumNet::ClientJoinReply(const std::uint8_t* payload, std::uint32_t size)
{
    std::int32_t value = 0;
    if (!m_LocalPlayer || !NetPayload::ReadLeadingInts(payload, size, &value, 1))
        return;
    Core::SmartPointer<LumPlayer> local = m_LocalPlayer;
    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetDataMessage(NetMessage::JoinReply, 0, 0, payload, nullptr));
    if (value >= 0)
    {
        m_Connected = 1;
        m_Session->StopListeningForBroadcasts(false);
        local->SetID(value);
    }
}

void LumNet::ClientObjectCreated(const std::uint8_t* payload, std::uint32_t size)
{
    NetworkFile file(payload, size);
    Core::SmartPointer<GameObject> object;
    Layer* layer = nullptr;
    if (ReadNetObjectEntry(file, object, layer) == EntryBuilt)
        PlaceCopy(object, layer);
}

void LumNet::ClientObjectRemoved(const std::uint8_t* payload, std::uint32_t size)
{
    std::int32_t ids[2];
    if (!NetPayload::ReadLeadingInts(payload, size, ids, 2))
        return;
    Core::SmartPointer<NetworkedObject> object = FindNetObject(ids[0], ids[1]);
    if (!object)
        return;
    GameObject* gameObject = dynamic_cast<GameObject*>(object.Get());
    if (gameObject != nullptr && gameObject->GetLayer() != nullptr)
        gameObject->GetLayer()->QueueRemoveGameObject(gameObject);
    ForgetNetObject(object);
}

void LumNet::ClientObjectSync(const std::uint8_t* payload, std::uint32_t size)
{
    NetworkFile file(payload, size);
    std::int32_t count = 0;
    std::int32_t owner = 0;
    std::int32_t number = 0;
    file.ReadValue(count);
    file.ReadValue(owner);
    file.ReadValue(number);
    if (file.HasError())
        return;
    if (Core::SmartPointer<NetworkedObject> object = FindNetObject(owner, number))
        object->RunNetworkRecord(NetworkedObject::Record::SyncReceive, &file);
}

void LumNet::ClientWorldSnapshot(const std::uint8_t* payload, std::uint32_t size)
{
    NetworkFile file(payload, size);
    std::uint32_t count = 0;
    file.ReadValue(count);
    // Each entry takes bytes: a count beyond those left describes nothing.
    if (file.HasError() || count > Remaining(file))
        return;
    // The copies built before stay in their layers; the snapshot replaces
    // the list of what is networked.
    m_NetObjects.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::SmartPointer<GameObject> object;
        Layer* layer = nullptr;
        const EntryResult result = ReadNetObjectEntry(file, object, layer);
        if (result == EntryUnread)
            break;
        if (result == EntryBuilt)
            PlaceCopy(object, layer);
    }
    if (m_LocalPlayer)
        m_LocalPlayer->SetWorldSynced(true);
}

void LumNet::ClientText(const std::uint8_t* payload, std::uint32_t size)
{
    NetPayload::Text message;
    if (!NetPayload::ReadTextMessage(payload, size, message))
        return;
    LumPlayer* sender = QueryPlayer(message.sender);
    if (sender != nullptr && !sender->IsLocal() && m_Callback != nullptr)
        Report(LUMORA_NEW NetTextMessage(NetMessage::TextMessage, message.text, sender));
}

void LumNet::ClientData(const std::uint8_t* payload, std::uint32_t size)
{
    NetPayload::Data message;
    if (!NetPayload::ReadDataMessage(payload, size, message))
        return;
    LumPlayer* sender = QueryPlayer(message.sender);
    if (sender != nullptr && !sender->IsLocal() && m_Callback != nullptr)
        Report(LUMORA_NEW NetDataMessage(NetMessage::DataMessage, message.type, message.size, message.data, sender));
}

void LumNet::ClientLevelName(const std::uint8_t* payload, std::uint32_t size)
{
    Core::String name;
    std::uint32_t next = 0;
    if (m_GameLink == nullptr || !NetPayload::ReadText(payload, size, 0, name, next))
        return;
    if (name != m_GameLink->GetCurrentLevelName())
        m_GameLink->GoToLevelByName(name);
}

} // namespace Lumora
