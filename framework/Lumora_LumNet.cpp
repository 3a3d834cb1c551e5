// The network layer's life, its sessions, its per-frame work and its sends.

#include "Lumora_LumNet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "Core_Clock.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetMessage.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_NetworkedObject.h"
#include "Network_Lum_Channel.h"
#include "Network_Lum_Session.h"

namespace Lumora
{

namespace
{
// The layer started last. Layers of one program may run on threads of their
// own, so it is read and written atomically.
std::atomic<LumNet*> s_Started{nullptr};

// Player ids are never reused over the program's run: the first host's own
// player gets 1. An id is taken only for a player that joins (a join the
// game may still refuse gives its id back), and the last one is the largest
// 32-bit id: past it no one joins.
std::atomic<std::int32_t> s_LastPlayerId{0};

// How often HostGame and JoinGame try another port that the system chose
// when its datagram half is taken by someone else.
const int PortAttempts = 20;

using NetPayload::PutInt;
} // namespace

LumNet::LumNet()
    : m_Session(nullptr), m_Callback(nullptr), m_PumpIdleLimit(0), m_PumpTotalLimit(0), m_IsHost(0), m_Hosting(0),
      m_Connected(0), m_BroadcastPort(0), m_ServerPort(0), m_AdvertisementKind(0), m_AdvertisementInterval(0.0f),
      m_MaxPlayers(0), m_SyncRate(1), m_MeasuredTicksPerSecond(1), m_TicksThisSecond(0), m_SyncInterval(0.0f),
      m_SyncAccumulator(0.0f), m_SecondAccumulator(0.0f), m_SendBuffer(nullptr), m_SendBufferCapacity(0),
      m_BroadcastTimeOut(0.5f), m_GameLink(nullptr), m_Stopping(false), m_Dispatching(0)
{
    m_Manager.Startup();
    m_AllPlayers = LUMORA_NEW LumGroup("All_Players", nullptr);
    m_Groups.push_back(m_AllPlayers);
}

LumNet::~LumNet()
{
    // Sessions first: a closing session still reports its last events.
    m_Stopping = true;
    m_Manager.CloseAllSessions();
    m_Session = nullptr;
    m_Groups.clear();
    LumNet* self = this;
    s_Started.compare_exchange_strong(self, nullptr);
    delete[] m_SendBuffer;
    m_SendBuffer = nullptr;
    m_SendBufferCapacity = 0;
    m_Pings.clear();
    m_NetObjects.clear();
    m_BaseNetObjects.clear();
    m_DiscoveredSessions.clear();
    m_LocalPlayer.Reset();
    m_AllPlayers.Reset();
}

void LumNet::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LumNet");
}

LumNet* LumNet::GetStarted()
{
    return s_Started.load();
}

bool LumNet::TakePlayerId(std::int32_t& id)
{
    std::int32_t last = s_LastPlayerId.load();
    do
    {
        if (last >= std::numeric_limits<std::int32_t>::max() || last < 0)
            return false;
    } while (!s_LastPlayerId.compare_exchange_weak(last, last + 1));
    id = last + 1;
    return true;
}

void LumNet::GiveBackPlayerId(std::int32_t id)
{
    // Only the last id given can go back: one taken since (by another
    // layer of the program) keeps every id below it used.
    std::int32_t taken = id;
    s_LastPlayerId.compare_exchange_strong(taken, id - 1);
}

std::int32_t LumNet::GetLastPlayerId()
{
    return s_LastPlayerId.load();
}

void LumNet::SetLastPlayerId(std::int32_t id)
{
    s_LastPlayerId.store(id);
}

bool LumNet::IsPlayerNameWithinBound(const Core::String& name)
{
    return std::strlen(name.c_str()) <= MaxPlayerNameLength;
}

// ---------------------------------------------------------------------------
// Sessions

bool LumNet::Start(bool asHost, NetEventCallback callback, const Core::String& sessionName,
                   const Core::String& password, std::int32_t pumpTotalLimit, std::int32_t pumpIdleLimit,
                   std::uint32_t syncRate, std::uint16_t broadcastPort, std::uint16_t serverPort)
{
    if (IsStarted())
        return false;
    s_Started.store(this);

    if (asHost)
        m_Session = m_Manager.OpenSession(sessionName, password, !password.empty(), &LumNet::OnHostEvent, 0, false, 0,
                                          0, 1);
    else
        m_Session = m_Manager.OpenSession(sessionName, "", false, &LumNet::OnClientEvent, 0, false, 0, 0, 1);
    if (m_Session == nullptr)
    {
        LumNet* self = this;
        s_Started.compare_exchange_strong(self, nullptr);
        return false;
    }
    m_Session->SetContext(this);

    m_Callback = callback;
    m_BroadcastPort = broadcastPort;
    m_ServerPort = serverPort;
    m_PumpTotalLimit = pumpTotalLimit;
    m_PumpIdleLimit = pumpIdleLimit;
    m_IsHost = asHost ? 1 : 0;

    if (!asHost && !ListenForBroadcasts())
    {
        m_Manager.CloseSession(m_Session);
        m_Session = nullptr;
        LumNet* self = this;
        s_Started.compare_exchange_strong(self, nullptr);
        return false;
    }

    m_SyncRate = syncRate == 0 ? 1 : syncRate;
    m_SyncInterval = 1.0f / float(m_SyncRate);
    m_SyncAccumulator = 0.0f;
    return true;
}

bool LumNet::Stop()
{
    // A game that stops the layer from inside its own session-left report
    // finds it stopping already.
    if (!IsStarted() || m_Stopping || m_Dispatching != 0)
        return false;
    m_Stopping = true;
    ClearBaseNetObjects();
    m_NetObjects.clear();
    // The session reports its last events while it closes, this layer still
    // being started: players leave, and the session-left report comes.
    m_Manager.CloseSession(m_Session);
    m_Session = nullptr;
    m_JoinedConnections.clear();
    m_AdmittedConnections.clear();
    m_Snapshots.clear();
    LumNet* self = this;
    s_Started.compare_exchange_strong(self, nullptr);
    m_Stopping = false;
    return true;
}

bool LumNet::OpenHostChannels()
{
    // The system picks a free stream port when the server port is 0; the
    // same datagram port may belong to someone else, so then another one is
    // tried. A port the game chose is tried once.
    const int attempts = m_ServerPort == 0 ? PortAttempts : 1;
    // The rules of admission hold from the first connection the listener
    // takes: a connection that has asked to join keeps its place until its
    // reply, and only a join asks.
    m_Session->SetAdmissionTimeOut(m_JoinTimeOutMs);
    m_Session->SetAdmissionRequestId(NetMessageId::JoinRequest);
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        Network::NetAddress address(m_Session->GetHostAddress().c_str(), 0);
        address.SetPort(m_ServerPort);
        if (!m_Session->Host(address, m_MaxPlayers))
            return false;
        if (!m_Session->GetLocalAddress(NetChannel::HostStream, m_ServerAddress))
        {
            m_Session->StopHosting(true);
            return false;
        }
        if (m_Session->OpenChannel(NetChannel::HostDatagram, Network::SocketDatagram, m_ServerAddress,
                                   Network::ChannelWatched, Network::OptionNonBlocking) != nullptr)
            return true;
        m_Session->StopHosting(true);
    }
    return false;
}

bool LumNet::HostGame(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t advertisementKind,
                      float advertisementInterval)
{
    if (!IsStarted() || !m_IsHost || m_Hosting || !IsPlayerNameWithinBound(playerName))
        return false;
    // The host's own player takes the next id; without one no game starts.
    std::int32_t hostId = 0;
    if (!TakePlayerId(hostId))
        return false;
    m_MaxPlayers = maxPlayers;
    if (!OpenHostChannels())
    {
        GiveBackPlayerId(hostId);
        return false;
    }

    m_AdvertisementInterval = advertisementInterval;
    m_AdvertisementKind = advertisementKind;
    NetworkFile packet;
    NetPayload::WriteAdvertisement(packet, m_ServerAddress, m_MaxPlayers, 1, m_Session->IsPasswordProtected(),
                                   m_Session->GetName(), m_NetworkID);
    if (!m_Session->StartBroadcast(m_BroadcastPort, m_AdvertisementKind,
                                   std::uint32_t(m_AdvertisementInterval * 1000.0f), NetMessageId::Advertisement,
                                   packet.GetData(), packet.GetSize(), 0))
    {
        // Nothing of the attempt stays open, so a later HostGame can open
        // both channels again.
        m_Session->StopHosting(true);
        m_Session->CloseChannel(NetChannel::HostDatagram, true);
        GiveBackPlayerId(hostId);
        return false;
    }

    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetSessionMessage(NetMessage::SessionHosted, m_ServerAddress));

    m_Hosting = 1;
    Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer(playerName, true, true, m_ServerAddress);
    player->SetID(hostId);
    m_LocalPlayer = player;
    AddPlayer(player);
    return true;
}

bool LumNet::OpenClientChannels(const Network::NetAddress& hostAddress, Network::NetAddress& localAddress)
{
    // The datagram channel takes the stream's own address and port, so that
    // one address names this peer on both; when another program holds that
    // datagram port, a new stream connection gets another one.
    for (int attempt = 0; attempt < PortAttempts; ++attempt)
    {
        if (m_Session->OpenChannel(NetChannel::ClientStream, Network::SocketStream, Network::NetAddress(), 0, 0) ==
            nullptr)
            return false;
        if (!m_Session->Connect(NetChannel::ClientStream, hostAddress))
        {
            m_Session->CloseChannel(NetChannel::ClientStream, true);
            return false;
        }
        if (m_Session->GetLocalAddress(NetChannel::ClientStream, localAddress) &&
            m_Session->OpenChannel(NetChannel::ClientDatagram, Network::SocketDatagram, localAddress,
                                   Network::ChannelWatched, Network::OptionNonBlocking) != nullptr)
            return true;
        m_Session->CloseChannel(NetChannel::ClientStream, true);
    }
    return false;
}

void LumNet::AbandonJoin()
{
    if (m_LocalPlayer)
        m_AllPlayers->RemovePlayer(m_LocalPlayer->GetID());
    m_LocalPlayer.Reset();
    m_Session->CloseChannel(NetChannel::ClientStream, true);
    m_Session->CloseChannel(NetChannel::ClientDatagram, true);
}

bool LumNet::JoinGame(const Core::String& playerName, const Network::NetAddress& hostAddress,
                      const Core::String& password)
{
    // A host's session answers no join reply; a join attempt there would
    // only take away the host's own player.
    if (!IsStarted() || m_IsHost || m_Connected || m_LocalPlayer)
        return false;
    Network::NetAddress localAddress;
    if (!OpenClientChannels(hostAddress, localAddress))
        return false;

    Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer(playerName, true, false, localAddress);
    m_LocalPlayer = player;
    AddPlayer(player);

    NetworkFile request;
    NetPayload::WriteJoinRequest(request, password, *player);
    if (!m_Session->Send(NetChannel::ClientStream, NetMessageId::JoinRequest, request.GetData(), request.GetSize(),
                         hostAddress))
    {
        AbandonJoin();
        return false;
    }

    // The reply is awaited here, for at most the session's receive time-out;
    // the channel is not watched yet, so nothing else reads it.
    Network::Lum_Session::EventList events;
    if (!m_Session->Receive(NetChannel::ClientStream, events))
    {
        m_Session->ClearEvents(events);
        AbandonJoin();
        return false;
    }
    ++m_Dispatching;
    m_Session->DispatchEvents(events);
    --m_Dispatching;
    m_Session->ClearEvents(events);
    if (!m_Connected || !m_LocalPlayer)
    {
        AbandonJoin();
        return false;
    }

    m_Session->SetChannelFlags(NetChannel::ClientStream, Network::ChannelWatched);
    // The local player took its id from the reply after it joined the group.
    m_AllPlayers->SortPlayers();
    m_ServerAddress = hostAddress;
    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetSessionMessage(NetMessage::SessionJoined, m_ServerAddress));
    return true;
}

bool LumNet::ListenForBroadcasts()
{
    // A closing session refuses the channel as well.
    return m_Session != nullptr && !m_Stopping && m_Session->ListenForBroadcasts(m_BroadcastPort);
}

bool LumNet::IsNetworkGame() const
{
    if (!m_LocalPlayer)
        return false;
    return m_IsHost ? m_Hosting != 0 : m_Connected != 0;
}

bool LumNet::IsInSession() const
{
    return m_LocalPlayer && (m_Hosting || m_Connected);
}

bool LumNet::Report(NetMessage* message)
{
    Core::SmartPointer<NetMessage> held(message);
    return m_Callback == nullptr || m_Callback(held.Get());
}

void LumNet::ReportSessionLeft()
{
    if (m_Callback != nullptr)
        Report(LUMORA_NEW NetSessionMessage(NetMessage::SessionLeft, m_ServerAddress));
}

Input::Keyboard* LumNet::GetGameKeyboard() const
{
    return m_GameLink != nullptr ? m_GameLink->GetKeyboard() : Input::GetKeyboard();
}

Input::Mouse* LumNet::GetGameMouse() const
{
    return m_GameLink != nullptr ? m_GameLink->GetMouse() : Input::GetMouse();
}

// ---------------------------------------------------------------------------
// The frame

void LumNet::UpdateInputs(float /*dt*/)
{
    // A copy: resetting a device must not disturb the walk.
    LumGroup::PlayerList players;
    m_AllPlayers->GetPlayers(players);
    for (const Core::SmartPointer<LumPlayer>& player : players)
    {
        // The host's own player drives the game's own keyboard, which the
        // game polls itself.
        if (player->IsLocal() && player->IsHost())
            continue;
        if (Input::Keyboard* keyboard = player->GetKeyboard())
            keyboard->Reset();
    }
}

void LumNet::Update(float dt)
{
    if (!IsStarted())
        return;
    m_SyncAccumulator += dt;
    m_SecondAccumulator += dt;
    AgeSessions(dt);

    // A sync tick never catches up: after it the accumulator keeps at most
    // one frame's time, so a slow frame sends one tick, not several.
    bool tick = false;
    if (m_SyncInterval <= m_SyncAccumulator)
    {
        tick = true;
        ++m_TicksThisSecond;
        m_SyncAccumulator -= m_SyncInterval;
        if (dt < m_SyncAccumulator)
            m_SyncAccumulator = dt;
    }

    if (m_IsHost)
    {
        SendPings();
        RefreshAdvertisement();
        PumpSessionEvents();
        CloseConnectionsWithoutPlayers();
        AnswerWaitingSnapshots();
        if (tick)
            SendSyncTick();
    }
    else
    {
        if (tick)
            SendInputs();
        PumpSessionEvents();
    }

    if (m_SecondAccumulator >= 1.0f)
    {
        m_MeasuredTicksPerSecond = m_TicksThisSecond != 0 ? m_TicksThisSecond : 1;
        m_TicksThisSecond = 0;
        m_SecondAccumulator -= 1.0f;
        if (dt < m_SecondAccumulator)
            m_SecondAccumulator = dt;
    }
}

void LumNet::PumpSessionEvents()
{
    ++m_Dispatching;
    m_Session->PumpEvents(m_PumpTotalLimit, m_PumpIdleLimit, nullptr, nullptr);
    --m_Dispatching;
}

void LumNet::SendPings()
{
    m_Pings.clear();
    if (!m_LocalPlayer || !m_Hosting)
        return;
    EnsureSendBuffer(4);
    PutInt(m_SendBuffer, m_LocalPlayer->GetID());
    LumGroup::PlayerList players;
    m_AllPlayers->GetPlayers(players);
    for (const Core::SmartPointer<LumPlayer>& player : players)
    {
        if (player->IsLocal())
            continue;
        m_Pings.push_back(PingRecord{player->GetID(), Core::GetTime()});
        m_Session->Send(NetChannel::HostDatagram, NetMessageId::Ping, m_SendBuffer, 4, player->GetAddress());
    }
}

void LumNet::SendSyncTick()
{
    if (m_GameLink != nullptr)
    {
        NetworkFile name;
        NetPayload::WriteText(name, m_GameLink->GetCurrentLevelName());
        Send(NetMessageId::LevelName, name.GetData(), name.GetSize(), nullptr, false);
    }
    // A copy: a record may change the list.
    const ObjectList objects = m_NetObjects;
    for (const Core::SmartPointer<NetworkedObject>& object : objects)
    {
        const NetObjectID* identity = object->GetNetworkID();
        if (identity == nullptr)
            continue;
        NetworkFile file;
        file.WriteValue<std::int32_t>(std::int32_t(objects.size()));
        file.WriteValue<std::int32_t>(identity->GetOwner());
        file.WriteValue<std::int32_t>(identity->GetObjectNumber());
        object->RunNetworkRecord(NetworkedObject::Record::SyncSend, &file);
        Send(NetMessageId::ObjectSync, file.GetData(), file.GetSize(), nullptr, false);
    }
}

void LumNet::SendInputs()
{
    if (!m_LocalPlayer || !m_Connected)
        return;
    const std::int32_t id = m_LocalPlayer->GetID();
    Input::Keyboard* keyboard = GetGameKeyboard();
    if (keyboard != nullptr && keyboard->AnyKey())
    {
        const void* state = nullptr;
        std::uint32_t size = 0;
        keyboard->GetState(state, size);
        if (state != nullptr && size != 0)
        {
            EnsureSendBuffer(4 + size);
            PutInt(m_SendBuffer, id);
            std::memcpy(m_SendBuffer + 4, state, size);
            Send(NetMessageId::KeyboardState, m_SendBuffer, 4 + size, nullptr, false);
        }
    }
    if (Input::Mouse* mouse = GetGameMouse())
    {
        const void* state = nullptr;
        std::uint32_t size = 0;
        mouse->GetState(state, size);
        if (state != nullptr && size != 0)
        {
            EnsureSendBuffer(4 + size);
            PutInt(m_SendBuffer, id);
            std::memcpy(m_SendBuffer + 4, state, size);
            Send(NetMessageId::MouseState, m_SendBuffer, 4 + size, nullptr, false);
        }
    }
}

// ---------------------------------------------------------------------------
// Sending

bool LumNet::Send(std::uint32_t messageId, const void* data, std::uint32_t size, LumGroup* group, bool reliable)
{
    if (m_Session == nullptr)
        return false;
    if (m_IsHost)
    {
        if (!m_Hosting)
            return false;
        // A copy: a failed send may end a connection and its player.
        LumGroup::PlayerList players;
        (group != nullptr ? group : m_AllPlayers.Get())->GetPlayers(players);
        bool all = true;
        for (const Core::SmartPointer<LumPlayer>& player : players)
        {
            if (player.Get() == m_LocalPlayer.Get())
                continue;
            all = SendToRemotePlayer(messageId, data, size, player, reliable) && all;
        }
        return all;
    }
    if (!m_Connected)
        return false;
    return m_Session->Send(reliable ? NetChannel::ClientStream : NetChannel::ClientDatagram, messageId, data, size,
                           m_ServerAddress);
}

bool LumNet::SendToPlayer(std::uint32_t messageId, const void* data, std::uint32_t size, LumPlayer* player,
                          bool reliable)
{
    if (m_Session == nullptr)
        return false;
    if (m_IsHost)
    {
        if (!m_Hosting || player == nullptr)
            return false;
        return SendToRemotePlayer(messageId, data, size, player, reliable);
    }
    if (!m_Connected)
        return false;
    return m_Session->Send(reliable ? NetChannel::ClientStream : NetChannel::ClientDatagram, messageId, data, size,
                           m_ServerAddress);
}

bool LumNet::SendText(bool reliable, const Core::String& text, std::int32_t target, LumGroup* group,
                      LumPlayer* player, bool echo)
{
    // The text ends at its first zero byte, on the wire and in the echo.
    const Core::String sent(text.c_str());
    if (sent.size() + 9 > MaxRelayedPayload)
        return false;
    const std::uint32_t size = std::uint32_t(sent.size()) + 9;
    EnsureSendBuffer(size);
    PutInt(m_SendBuffer, m_LocalPlayer->GetID());
    PutInt(m_SendBuffer + 4, target);
    std::memcpy(m_SendBuffer + 8, sent.c_str(), sent.size() + 1);
    const bool result = player != nullptr ? SendToPlayer(NetMessageId::Text, m_SendBuffer, size, player, reliable)
                                          : Send(NetMessageId::Text, m_SendBuffer, size, group, reliable);
    if (result && echo && m_Callback != nullptr)
        Report(LUMORA_NEW NetTextMessage(NetMessage::TextMessage, sent, m_LocalPlayer.Get()));
    return result;
}

bool LumNet::SendTextMessage(bool reliable, const Core::String& text, bool echo)
{
    if (!m_LocalPlayer)
        return false;
    return SendText(reliable, text, AllPlayersTarget, nullptr, nullptr, echo);
}

bool LumNet::SendTextMessageToGroup(bool reliable, const Core::String& text, LumGroup* group, bool echo)
{
    if (!m_LocalPlayer || group == nullptr)
        return false;
    return SendText(reliable, text, group->GetID(), group, nullptr, echo);
}

void LumNet::SetJoinTimeOut(std::uint32_t milliseconds)
{
    m_JoinTimeOutMs = milliseconds;
    if (m_Session != nullptr && m_Hosting)
        m_Session->SetAdmissionTimeOut(milliseconds);
}

bool LumNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, LumPlayer* player, bool echo)
{
    if (!m_LocalPlayer || player == nullptr)
        return false;
    return SendText(reliable, text, player->GetID(), nullptr, player, echo);
}

bool LumNet::RequestWorld()
{
    if (!m_LocalPlayer || m_IsHost || !m_Connected)
        return false;
    EnsureSendBuffer(4);
    PutInt(m_SendBuffer, m_LocalPlayer->GetID());
    return Send(NetMessageId::LevelSwitched, m_SendBuffer, 4, nullptr, true);
}

bool LumNet::SendPing()
{
    if (!m_LocalPlayer || m_Session == nullptr)
        return false;
    EnsureSendBuffer(4);
    PutInt(m_SendBuffer, m_LocalPlayer->GetID());
    return m_Session->Send(NetChannel::ClientDatagram, NetMessageId::PingAnswer, m_SendBuffer, 4, m_ServerAddress);
}

void LumNet::OnPong(std::int32_t playerId, double now)
{
    LumPlayer* player = QueryPlayer(playerId);
    if (player == nullptr)
        return;
    for (const PingRecord& record : m_Pings)
    {
        if (record.playerId == playerId)
        {
            player->SetPingTime(now - record.sendTime);
            return;
        }
    }
    player->SetPingTime(0.0);
}

void LumNet::EnsureSendBuffer(std::uint32_t size)
{
    if (m_SendBufferCapacity >= size)
        return;
    delete[] m_SendBuffer;
    m_SendBuffer = nullptr;
    m_SendBufferCapacity = 0;
    m_SendBuffer = LUMORA_NEW std::uint8_t[size];
    m_SendBufferCapacity = size;
}

} // namespace Lumora
