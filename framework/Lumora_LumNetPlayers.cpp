// The network layer's players, groups and discovered sessions.

#include <sys/select.h>

#include <algorithm>
#include <cstring>

#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetMessage.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "Network_Frame.h"
#include "Network_Lum_Channel.h"
#include "Network_Lum_Session.h"

namespace Lumora
{

namespace
{
// The most the host sends one peer at once, and what that peer's send queue
// takes. A session holds fewer players than descriptors a set can watch
// (every remote player holds one accepted socket below FD_SETSIZE), and a
// newcomer gets its reply and then every player's record, one frame each;
// the largest single frame is a text or data message passed on.
constexpr std::uint64_t LargestRecordFrame =
    Network::FrameHeaderSize + LumPlayer::RecordHeaderSize + LumNet::MaxPlayerNameLength + 1;
// One reply frame with a 4-byte body, plus FD_SETSIZE record frames, each sized for the longest
// allowed name and its terminator. The compile-time check keeps this burst under half a peer's
// send queue limit.
constexpr std::uint64_t LargestJoinBurst = Network::FrameHeaderSize + 4 + FD_SETSIZE * LargestRecordFrame;
static_assert(LargestJoinBurst < Network::MaxPendingSendBytes / 2,
              "a newcomer's reply and player list must fit well within a peer's send queue");
// A relayed text or data frame must stay under one eighth of the send queue limit, also checked at
// compile time.
static_assert(Network::FrameHeaderSize + LumNet::MaxRelayedPayload < Network::MaxPendingSendBytes / 8,
              "a text or data message passed on must fit well within a peer's send queue");
} // namespace

LumPlayer* LumNet::QueryPlayer(std::int32_t id) const
{
    // Delegates to the session's player list, which also serves QueryPlayerByName below.
    return m_AllPlayers->FindPlayer(id);
}

LumPlayer* LumNet::QueryPlayerByName(const Core::String& name) const
{
    return m_AllPlayers->FindPlayerByName(name);
}

namespace
{
// The first group of the list that matches and belongs to nobody or to the
// owner (the local player for null).
template <class Matches>
LumGroup* FindGroup(const LumNet::GroupList& groups, const LumPlayer* owner, Matches matches)
{
    for (const Core::SmartPointer<LumGroup>& group : groups)
    {
        // Ownerless groups match for any owner. Otherwise the owner pointer must be identical.
        if (matches(*group) && (group->GetOwner() == nullptr || group->GetOwner() == owner))
            return group.Get();
    }
    return nullptr;
}
} // namespace

LumGroup* LumNet::QueryGroup(std::int32_t id, LumPlayer* owner) const
{
    // A null owner stands for the local player. If there is none either, only ownerless groups
    // match.
    return FindGroup(m_Groups, owner != nullptr ? owner : m_LocalPlayer.Get(),
                     [id](const LumGroup& group) { return group.GetID() == id; });
}

LumGroup* LumNet::QueryGroupByName(const Core::String& name, LumPlayer* owner) const
{
    return FindGroup(m_Groups, owner != nullptr ? owner : m_LocalPlayer.Get(),
                     [&name](const LumGroup& group) { return group.GetName() == name; });
}

LumGroup* LumNet::FindOwnedGroup(std::int32_t id, const LumPlayer* owner) const
{
    // Unlike QueryGroup, the owner must match exactly. Ownerless groups are excluded, and a null
    // owner finds nothing.
    for (const Core::SmartPointer<LumGroup>& group : m_Groups)
    {
        if (group->GetID() == id && owner != nullptr && group->GetOwner() == owner)
            return group.Get();
    }
    return nullptr;
}

std::size_t LumNet::CountOwnedGroups(const LumPlayer* owner) const
{
    return std::size_t(std::count_if(m_Groups.begin(), m_Groups.end(),
                                     [owner](const Core::SmartPointer<LumGroup>& group) {
                                         // A null owner counts the ownerless groups.
                                         return group->GetOwner() == owner;
                                     }));
}

bool LumNet::CreateGroup(LumGroup* group)
{
    if (!m_LocalPlayer || group == nullptr)
        return false;
    // The host lists the group locally without any message and leaves its owner unchanged.
    if (m_IsHost)
    {
        if (!m_Hosting)
            return false;
        m_Groups.push_back(group);
        return true;
    }
    if (!m_Connected)
        return false;
    // The owner is set before the size check, so a refused empty group still keeps this owner.
    group->SetOwner(m_LocalPlayer);
    if (group->GetSize() == 0)
        return false;

    // Worked layout: player 4 creating group 3 with members 2 and 5 sends 4, 3, the name, then 2
    // and 5. The group is kept locally only if that send succeeds.
    NetworkFile message;
    message.WriteValue<std::int32_t>(m_LocalPlayer->GetID());
    message.WriteValue<std::int32_t>(group->GetID());
    NetPayload::WriteText(message, group->GetName());
    for (const Core::SmartPointer<LumPlayer>& player : group->GetPlayerList())
        message.WriteValue<std::int32_t>(player->GetID());
    if (!Send(NetMessageId::GroupCreated, message.GetData(), message.GetSize(), nullptr, true))
        return false;
    m_Groups.push_back(group);
    return true;
}

bool LumNet::DestroyGroup(LumGroup* group)
{
    if (!m_LocalPlayer)
        return false;
    // Held: the list may hold the last reference.
    Core::SmartPointer<LumGroup> held(group);
    // The host removes the group without a message. A client must first announce the removal
    // successfully.
    if (m_IsHost)
    {
        if (!m_Hosting)
            return false;
    }
    else
    {
        if (!m_Connected || group == nullptr)
            return false;
        NetworkFile message;
        message.WriteValue<std::int32_t>(m_LocalPlayer->GetID());
        message.WriteValue<std::int32_t>(group->GetID());
        if (!Send(NetMessageId::GroupDestroyed, message.GetData(), message.GetSize(), nullptr, true))
            return false;
    }
    m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), held), m_Groups.end());
    return true;
}

// Both players must be non-null. The record goes into the shared m_SendBuffer, grown as needed, so
// each call overwrites the previous contents.
bool LumNet::SendRecord(std::uint32_t messageId, LumPlayer* about, LumPlayer* to)
{
    const std::uint32_t size = about->GetRecordSize();
    EnsureSendBuffer(size);
    about->WriteTo(m_SendBuffer);
    return SendToRemotePlayer(messageId, m_SendBuffer, size, to, true);
}

bool LumNet::SendToRemotePlayer(std::uint32_t messageId, const void* data, std::uint32_t size, LumPlayer* player,
                                bool reliable)
{
    // Reliable sends use the player's accepted connection. Unreliable ones go out on the host
    // datagram channel to the player's stored address.
    if (reliable)
        return m_Session->SendToConnection(player->GetConnection(), messageId, data, size);
    return m_Session->Send(NetChannel::HostDatagram, messageId, data, size, player->GetAddress());
}

LumPlayer* LumNet::FindPlayerByConnection(Network::ConnectionId connection) const
{
    // Players without a connection hold NoConnection, so this guard keeps them from ever matching.
    if (connection == Network::NoConnection)
        return nullptr;
    for (const Core::SmartPointer<LumPlayer>& player : m_AllPlayers->GetPlayerList())
    {
        if (player->GetConnection() == connection)
            return player.Get();
    }
    return nullptr;
}

void LumNet::CloseConnectionsWithoutPlayers()
{
    if (m_Session == nullptr || !m_Hosting)
        return;
    // The predicate closes each admitted connection that no player uses, as a side effect, and
    // then reports it for erasure. Connections still tied to a player stay.
    m_AdmittedConnections.erase(std::remove_if(m_AdmittedConnections.begin(), m_AdmittedConnections.end(),
                                               [this](Network::ConnectionId connection) {
                                                   if (FindPlayerByConnection(connection) != nullptr)
                                                       return false;
                                                   m_Session->CloseConnection(connection, false);
                                                   return true;
                                               }),
                                m_AdmittedConnections.end());
}

bool LumNet::AddPlayer(LumPlayer* player)
{
    if (!IsStarted() || player == nullptr)
        return false;
    Core::SmartPointer<LumPlayer> held(player);
    // The newcomer's record reaches each remote player listed before it joins. The newcomer itself
    // gets nothing here; SendPlayerListTo sends it the full list.
    if (m_Hosting)
    {
        player->SetDevices(Input::CreateNetworkKeyboard().Get(), Input::CreateNetworkMouse().Get());
        LumGroup::PlayerList players;
        m_AllPlayers->GetPlayers(players);
        for (const Core::SmartPointer<LumPlayer>& other : players)
        {
            if (!other->IsLocal())
                SendRecord(NetMessageId::PlayerAdded, player, other);
        }
    }
    else if (player->IsHost())
    {
        Network::NetAddress remote;
        if (m_Session->GetRemoteAddress(NetChannel::ClientStream, remote))
            player->SetAddress(remote);
    }
    // A refusal (a duplicate id) is still reported.
    m_AllPlayers->AddPlayer(player);
    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetPlayerMessage(NetMessage::PlayerJoined, player));
    return true;
}

bool LumNet::RemovePlayer(LumPlayer* player)
{
    if (!IsStarted() || player == nullptr)
        return false;
    // Held for the whole removal: the group and the local player may hold
    // the last references.
    Core::SmartPointer<LumPlayer> held(player);
    const bool wasLocal = player->IsLocal();
    const bool wasHost = player->IsHost();
    // Reported before removal, so the callback sees the player still listed and held.
    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetPlayerMessage(NetMessage::PlayerLeft, player));

    m_AllPlayers->RemovePlayer(player->GetID());
    ForgetPlayerRecords(player->GetID());
    // The groups a client made on the host leave with it.
    if (m_Hosting && !wasLocal)
    {
        m_Groups.erase(std::remove_if(m_Groups.begin(), m_Groups.end(),
                                      [player](const Core::SmartPointer<LumGroup>& group) {
                                          return group->GetOwner() == player;
                                      }),
                       m_Groups.end());
    }

    if (m_Hosting)
    {
        // Gathered after removal, so the leaving player is not among the recipients of its own
        // PlayerRemoved record.
        LumGroup::PlayerList players;
        m_AllPlayers->GetPlayers(players);
        for (const Core::SmartPointer<LumPlayer>& other : players)
        {
            if (!other->IsLocal())
                SendRecord(NetMessageId::PlayerRemoved, player, other);
        }
        // A player removed while its connection stays: the connection goes
        // with it.
        CloseConnectionsWithoutPlayers();
    }

    // This peer's session ends: the client's connection or the host's game.
    const auto leaveAsClient = [this]() {
        // Closing both client channels and clearing the list turns this peer back into one that is
        // in no session.
        m_Connected = 0;
        m_Session->CloseChannel(NetChannel::ClientStream, false);
        m_Session->CloseChannel(NetChannel::ClientDatagram, false);
        ReportSessionLeft();
        m_AllPlayers->Clear();
    };
    if (wasLocal)
    {
        // If the local player leaves a client session, the connection closes first. The wasHost
        // branch then finds m_Connected already zero and does not leave twice.
        if (m_Connected)
            leaveAsClient();
        m_LocalPlayer.Reset();
    }
    // On a client the host's departure ends the connection. On the host it also closes both host
    // channels and stops hosting, after clearing m_Hosting.
    if (wasHost)
    {
        if (m_Connected)
        {
            leaveAsClient();
            m_LocalPlayer.Reset();
        }
        if (m_Hosting)
        {
            m_Hosting = 0;
            m_Session->CloseChannel(NetChannel::HostStream, false);
            m_Session->CloseChannel(NetChannel::HostDatagram, false);
            ReportSessionLeft();
            m_AllPlayers->Clear();
            m_LocalPlayer.Reset();
            m_Session->StopHosting(false);
        }
    }
    return true;
}

// Every listed player is sent, one frame each, including the recipient and the host.
bool LumNet::SendPlayerListTo(LumPlayer* player)
{
    if (!IsStarted() || !m_Hosting || player == nullptr)
        return false;
    LumGroup::PlayerList players;
    m_AllPlayers->GetPlayers(players);
    for (const Core::SmartPointer<LumPlayer>& other : players)
        SendRecord(NetMessageId::PlayerAdded, other, player);
    return true;
}

void LumNet::GetSessionPlayers(LumGroup::PlayerList& out) const
{
    m_AllPlayers->GetPlayers(out);
}

void LumNet::ForgetPlayerRecords(std::int32_t playerId)
{
    // Drops every snapshot record kept for that player id.
    m_Snapshots.erase(std::remove_if(m_Snapshots.begin(), m_Snapshots.end(),
                                     [playerId](const SnapshotRecord& record) { return record.playerId == playerId; }),
                      m_Snapshots.end());
}

// ---------------------------------------------------------------------------
// Discovered sessions

void LumNet::UpdateSessionList(const LumBroadcast& broadcast)
{
    // A peer already known has its record replaced in place, so its age becomes the new
    // broadcast's age.
    for (LumBroadcast& session : m_DiscoveredSessions)
    {
        if (session.GetAddress().SamePeer(broadcast.GetAddress()))
        {
            session = broadcast;
            return;
        }
    }
    // A flood of made-up advertisements must not grow the list without end.
    if (m_DiscoveredSessions.size() < MaxDiscoveredSessions)
        m_DiscoveredSessions.push_back(broadcast);
}

void LumNet::AgeSessions(float dt)
{
    // Each session ages by dt, and those at or past the timeout go. For example, a timeout of 5
    // with age 4.5 and dt 0.5 reaches 5.0 and is removed.
    for (LumBroadcast& session : m_DiscoveredSessions)
        session.SetAge(session.GetAge() + dt);
    // Copied into a local so the lambda can capture it by value.
    const float timeOut = m_BroadcastTimeOut;
    m_DiscoveredSessions.erase(std::remove_if(m_DiscoveredSessions.begin(), m_DiscoveredSessions.end(),
                                              [timeOut](const LumBroadcast& session) {
                                                  return session.GetAge() >= timeOut;
                                              }),
                               m_DiscoveredSessions.end());
}

bool LumNet::RefreshAdvertisement()
{
    if (!IsStarted() || !m_Hosting || !m_LocalPlayer)
        return false;
    NetworkFile packet;
    // The advertisement carries the local player's address, the player limit, the current count,
    // the password flag, the session name and the network id.
    NetPayload::WriteAdvertisement(packet, m_LocalPlayer->GetAddress(), m_MaxPlayers,
                                   std::int32_t(m_AllPlayers->GetSize()), m_Session->IsPasswordProtected(),
                                   m_Session->GetName(), m_NetworkID);
    m_Session->UpdateBroadcast(packet.GetData(), packet.GetSize());
    return true;
}

} // namespace Lumora
