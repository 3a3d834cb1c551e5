#include "Lumora_LumNet.h"

#include <algorithm>
#include <atomic>

#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkFile.h"
#include "Network_Lum_Session.h"

namespace Lumora
{

namespace
{
// Object numbers are never reused over the program's run: the first object
// networked gets 1.
std::atomic<std::int32_t> s_LastObjectNumber{0};

// The session's channels: the host's listening stream channel and datagram
// channel, the client's stream and datagram channels.
const std::int32_t ChannelHostStream = 2;
const std::int32_t ChannelClientStream = 3;
const std::int32_t ChannelHostDatagram = 4;
const std::int32_t ChannelClientDatagram = 5;

// Message ids of the networked objects.
const std::uint32_t MessageObjectCreated = 7;
const std::uint32_t MessageObjectRemoved = 8;
} // namespace

LumNet* LumNet::s_Started = nullptr;

LumNet::LumNet()
    : m_Session(nullptr), m_Callback(nullptr), m_PumpIdleLimit(0), m_PumpTotalLimit(0), m_IsHost(0), m_Hosting(0),
      m_Connected(0), m_BroadcastPort(0), m_ServerPort(0), m_AdvertisementKind(0), m_AdvertisementInterval(0.0f),
      m_MaxPlayers(0), m_SyncRate(1), m_MeasuredTicksPerSecond(1), m_TicksThisSecond(0), m_SyncInterval(0.0f),
      m_SyncAccumulator(0.0f), m_SecondAccumulator(0.0f), m_SendBuffer(nullptr), m_SendBufferCapacity(0),
      m_BroadcastTimeOut(0.5f)
{
    m_Manager.Startup();
    m_AllPlayers = LUMORA_NEW LumGroup("All_Players", nullptr);
    m_Groups.push_back(m_AllPlayers);
}

LumNet::~LumNet()
{
    // Sessions first: a closing session still reports its last events.
    m_Manager.CloseAllSessions();
    m_Session = nullptr;
    m_Groups.clear();
    if (s_Started == this)
        s_Started = nullptr;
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

void LumNet::Update(float /*dt*/)
{
    if (!IsStarted())
        return;
}

bool LumNet::Start(bool /*asHost*/, NetEventCallback /*callback*/, const Core::String& /*sessionName*/,
                   const Core::String& /*password*/, std::int32_t /*pumpTotalLimit*/,
                   std::int32_t /*pumpIdleLimit*/, std::uint32_t /*syncRate*/, std::uint16_t /*broadcastPort*/,
                   std::uint16_t /*serverPort*/)
{
    // No session can be opened yet: the layer stays idle.
    return false;
}

bool LumNet::Stop()
{
    if (!IsStarted())
        return false;
    ClearBaseNetObjects();
    m_NetObjects.clear();
    // The session reports its last events while it closes, this layer still
    // being the started one.
    m_Manager.CloseSession(m_Session);
    m_Session = nullptr;
    if (s_Started == this)
        s_Started = nullptr;
    return true;
}

bool LumNet::HostGame(const Core::String& /*playerName*/, std::int32_t /*maxPlayers*/,
                      std::int32_t /*advertisementKind*/, float /*advertisementInterval*/)
{
    // Hosting needs a layer started as host.
    return false;
}

bool LumNet::JoinGame(const Core::String& /*playerName*/, const Network::NetAddress& /*hostAddress*/,
                      const Core::String& /*password*/)
{
    // Joining needs a started layer.
    return false;
}

bool LumNet::ListenForBroadcasts()
{
    return m_Session != nullptr && m_Session->ListenForBroadcasts(m_BroadcastPort);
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

LumPlayer* LumNet::QueryPlayer(std::int32_t id) const
{
    return m_AllPlayers->FindPlayer(id);
}

LumPlayer* LumNet::QueryPlayerByName(const Core::String& name) const
{
    return m_AllPlayers->FindPlayerByName(name);
}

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
            all = m_Session->Send(reliable ? ChannelHostStream : ChannelHostDatagram, messageId, data, size,
                                  player->GetAddress()) &&
                  all;
        }
        return all;
    }
    if (!m_Connected)
        return false;
    return m_Session->Send(reliable ? ChannelClientStream : ChannelClientDatagram, messageId, data, size,
                           m_ServerAddress);
}

bool LumNet::AddNetObject(NetworkedObject* object, std::int32_t layerIndex, LumPlayer* owner)
{
    if (object == nullptr || !IsInSession())
        return false;
    if (std::find(m_NetObjects.begin(), m_NetObjects.end(), object) != m_NetObjects.end())
        return false;
    // Only the host gives identities.
    if (!m_IsHost)
        return false;

    const std::int32_t ownerId = owner ? owner->GetID() : m_LocalPlayer->GetID();
    object->SetNetworkID(LUMORA_NEW NetObjectID(ownerId, s_LastObjectNumber.fetch_add(1) + 1));

    NetworkFile file;
    file.WriteValue<std::int32_t>(layerIndex);
    Core::WriteString(file, object->GetNetworkClassName());
    object->RunNetworkRecord(NetworkedObject::Record::Save, &file);
    // The object is shared whatever the send answered: peers that missed it
    // get it with the next world snapshot.
    Send(MessageObjectCreated, file.GetData(), file.GetSize(), nullptr, true);
    m_NetObjects.push_back(object);
    return true;
}

bool LumNet::RemoveNetObject(NetworkedObject* object)
{
    if (object == nullptr || !IsInSession() || object->GetNetworkID() == nullptr)
        return false;
    const NetObjectID* identity = object->GetNetworkID();
    NetworkFile file;
    file.WriteValue<std::int32_t>(identity->GetOwner());
    file.WriteValue<std::int32_t>(identity->GetObjectNumber());
    Send(MessageObjectRemoved, file.GetData(), file.GetSize(), nullptr, true);
    if (!m_IsHost)
        return false;
    m_NetObjects.erase(std::remove(m_NetObjects.begin(), m_NetObjects.end(), object), m_NetObjects.end());
    return true;
}

bool LumNet::ForgetNetObject(NetworkedObject* object)
{
    if (!IsInSession())
        return false;
    m_NetObjects.erase(std::remove(m_NetObjects.begin(), m_NetObjects.end(), object), m_NetObjects.end());
    return true;
}

bool LumNet::RegisterNetObject(NetworkedObject* object)
{
    if (object == nullptr || !IsInSession())
        return false;
    m_NetObjects.push_back(object);
    return true;
}

Core::SmartPointer<NetworkedObject> LumNet::FindNetObject(std::int32_t owner, std::int32_t objectNumber) const
{
    for (const Core::SmartPointer<NetworkedObject>& object : m_NetObjects)
    {
        const NetObjectID* identity = object->GetNetworkID();
        if (!object->IsDestroyed() && identity != nullptr && identity->Names(owner, objectNumber))
            return object;
    }
    return nullptr;
}

void LumNet::RemoveAllNetObjects()
{
    m_NetObjects.clear();
}

bool LumNet::AddBaseNetObject(NetworkedObject* object, const Core::String& name)
{
    if (object == nullptr || FindBaseNetObject(name) != nullptr)
        return false;
    object->SetNetworkClassName(name);
    m_BaseNetObjects.push_back(object);
    return true;
}

NetworkedObject* LumNet::FindBaseNetObject(const Core::String& name) const
{
    for (const Core::SmartPointer<NetworkedObject>& object : m_BaseNetObjects)
    {
        if (object->GetNetworkClassName() == name)
            return object.Get();
    }
    return nullptr;
}

void LumNet::ClearBaseNetObjects()
{
    m_BaseNetObjects.clear();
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
