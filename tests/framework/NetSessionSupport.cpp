/*
 * Test-side helpers that run the network layer in real sessions. Box is a networked object whose
 * records are fixed byte layouts, and StubGame records level switches. EventLog slots serve as the
 * layer's callbacks and keep what each event showed. LayerThread pumps the layer's frames on its
 * own thread and runs other work between frames. RawHost and RawClient speak the wire framing over
 * plain sockets, so tests can read or forge bytes built with Int, Float, Text and Record. Either
 * the caller pumps frames with Frame or FramesUntil, or a LayerThread owns the layer and other
 * threads reach it only through Call.
 */
#include "NetSessionSupport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "NetTestSupport.h"
#include "Network_Lum_Session.h"

namespace NetSession
{

// ---------------------------------------------------------------------------
// Box

Core::Object* Box::Clone() const
{
    // Copies the whole Box through its copy constructor.
    return LUMORA_NEW Box(*this);
}

// Writes the owner and object number, each 0 when no identity is set yet, then x and y; BoxRecord
// builds the same four fields in the same order.
void Box::NetworkSave(Lumora::NetworkFile* file)
{
    const Lumora::NetObjectID* identity = GetNetworkID();
    file->WriteValue<std::int32_t>(identity ? identity->GetOwner() : 0);
    file->WriteValue<std::int32_t>(identity ? identity->GetObjectNumber() : 0);
    file->WriteValue(GetPosition().x);
    file->WriteValue(GetPosition().y);
}

// Reads the fields in the order NetworkSave wrote them and builds a fresh identity from the two
// ints.
void Box::NetworkLoad(Lumora::NetworkFile* file)
{
    std::int32_t owner = 0;
    std::int32_t number = 0;
    float x = 0.0f;
    float y = 0.0f;
    file->ReadValue(owner);
    file->ReadValue(number);
    file->ReadValue(x);
    file->ReadValue(y);
    SetNetworkID(LUMORA_NEW Lumora::NetObjectID(owner, number));
    SetPosition(Math::Vector2D(x, y));
}

// A sync carries only the position; the identity is sent once, in the full record.
void Box::NetworkSyncSend(Lumora::NetworkFile* file)
{
    file->WriteValue(GetPosition().x);
    file->WriteValue(GetPosition().y);
}

void Box::NetworkSyncReceive(Lumora::NetworkFile* file)
{
    float x = 0.0f;
    float y = 0.0f;
    file->ReadValue(x);
    file->ReadValue(y);
    SetPosition(Math::Vector2D(x, y));
}

// BoxRecord(1, 3, 2.0f, 0.0f) is 16 bytes: 01 00 00 00, 03 00 00 00, 00 00 00 40 for 2.0f, then
// four zero bytes.
std::string BoxRecord(std::int32_t owner, std::int32_t number, float x, float y)
{
    return Int(owner) + Int(number) + Float(x) + Float(y);
}

std::string BoxSyncRecord(float x, float y)
{
    return Float(x) + Float(y);
}

// ---------------------------------------------------------------------------
// StubGame

StubGame::StubGame(const char* name) : levelName(name)
{
    // Two layers with indexes 0 and 1; GetCurrentLevelLayer serves only these, and NetworkBox adds
    // its objects to layer 1.
    for (int i = 0; i < 2; ++i)
    {
        layers[i] = LUMORA_NEW Lumora::Layer;
        layers[i]->SetIndex(i);
    }
}

StubGame::~StubGame() = default;

Core::String StubGame::GetCurrentLevelName() const
{
    return Core::String(levelName);
}

void StubGame::GoToLevelByName(const Core::String& name)
{
    // Requests are only recorded; the level name changes when FinishSwitch runs.
    switchRequests.push_back(std::string(name.data(), name.size()));
}

Lumora::Layer* StubGame::GetCurrentLevelLayer(std::int32_t index) const
{
    return index >= 0 && index < 2 ? layers[index].Get() : nullptr;
}

void StubGame::FinishSwitch(Lumora::LumNet& net)
{
    if (switchRequests.empty())
        return;
    // Only the latest request takes effect, and earlier ones are discarded with it; the layer is
    // then asked for the world.
    levelName = switchRequests.back();
    switchRequests.clear();
    net.RequestWorld();
}

// ---------------------------------------------------------------------------
// EventLog

EventLog& EventLog::Slot(int slot)
{
    // Four logs for the whole process; Slot expects a value from 0 to 3.
    static EventLog logs[4];
    return logs[slot];
}

template <int N>
bool EventLog::Callback(Lumora::NetMessage* message)
{
    // Callbacks are plain function pointers with no context, so each slot gets its own
    // instantiation with the slot fixed at compile time.
    return Slot(N).Record(message);
}

Lumora::NetEventCallback EventLog::CallbackOf(int slot)
{
    static const Lumora::NetEventCallback callbacks[4] = {&Callback<0>, &Callback<1>, &Callback<2>, &Callback<3>};
    // A slot outside 0 to 3, such as -1, gives a null callback, which starts the layer without a
    // log.
    return slot >= 0 && slot < 4 ? callbacks[slot] : nullptr;
}

void EventLog::Reset(Lumora::LumNet* layer)
{
    // Binds the log to a layer and restores the defaults: joins accepted at once, no delay, no
    // action.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.clear();
    m_Layer = layer;
    acceptJoins = true;
    joinDecisionMs = 0;
    m_ListenedAgain = false;
    m_ActionKind = -1;
    m_Action = nullptr;
}

void EventLog::OnRecorded(int kind, const std::function<void()>& action)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // One action at a time; a later call replaces the earlier action and its kind.
    m_ActionKind = action ? kind : -1;
    m_Action = action;
}

bool EventLog::Record(Lumora::NetMessage* message)
{
    // Copies what the test needs out of the message, so it can be checked after the message is
    // gone.
    SeenEvent seen;
    seen.kind = message->GetKind();
    if (const auto* player = dynamic_cast<const Lumora::NetPlayerMessage*>(message))
    {
        if (Lumora::LumPlayer* p = player->GetPlayer())
        {
            seen.playerId = p->GetID();
            seen.playerName = std::string(p->GetName().data(), p->GetName().size());
            seen.playerIsLocal = p->IsLocal();
            seen.playerIsHost = p->IsHost();
        }
    }
    else if (const auto* text = dynamic_cast<const Lumora::NetTextMessage*>(message))
    {
        seen.text = std::string(text->GetText().data(), text->GetText().size());
        seen.hasSender = text->GetSender() != nullptr;
        seen.senderId = seen.hasSender ? text->GetSender()->GetID() : 0;
    }
    else if (const auto* data = dynamic_cast<const Lumora::NetDataMessage*>(message))
    {
        seen.dataType = data->GetDataType();
        seen.dataSize = data->GetDataSize();
        seen.hasSender = data->GetSender() != nullptr;
        seen.senderId = seen.hasSender ? data->GetSender()->GetID() : 0;
        // A join reply carries its value in the data's first 4 bytes.
        const std::size_t size = seen.kind == Lumora::NetMessage::JoinReply ? 4 : std::size_t(seen.dataSize);
        // Data is copied only when the message carries a buffer.
        if (data->GetData() != nullptr)
            seen.data.assign(static_cast<const char*>(data->GetData()), size);
    }
    else if (const auto* session = dynamic_cast<const Lumora::NetSessionMessage*>(message))
        seen.address = session->GetAddress();

    // Read under the lock because Reset may rebind the log from another thread. The lock is not
    // held while the layer or the action is called, so either may call back into this log.
    Lumora::LumNet* layer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        layer = m_Layer;
    }
    if (layer != nullptr)
    {
        // Role flags as they stand when the event arrives.
        seen.isServer = layer->IsServer();
        seen.isNetworkGame = layer->IsNetworkGame();
        seen.isNetworkClient = layer->IsNetworkClient();
    }
    // What the game does with a session left, on a client: its copies go
    // first, then the game hears of it, then it browses again.
    const bool clientLeft = seen.kind == Lumora::NetMessage::SessionLeft && layer != nullptr && !layer->IsServer();
    if (clientLeft)
        layer->RemoveAllNetObjects();
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(seen);
        if (seen.kind == m_ActionKind)
            action = m_Action;
    }
    if (action)
        action();
    // Kept so a test can check that the client went back to listening.
    if (clientLeft)
        m_ListenedAgain = layer->ListenForBroadcasts();
    // Only a join request needs an answer; every other kind returns true.
    if (seen.kind != Lumora::NetMessage::JoinRequest)
        return true;
    // The delay keeps the layer waiting on its decision. The accept flag is read only after it, so
    // a test can change the answer meanwhile.
    if (joinDecisionMs.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(joinDecisionMs.load()));
    return acceptJoins.load();
}

std::vector<SeenEvent> EventLog::Events()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, so callers can iterate without holding the lock.
    return m_Events;
}

std::vector<int> EventLog::Kinds()
{
    std::vector<int> kinds;
    for (const SeenEvent& event : Events())
        kinds.push_back(event.kind);
    return kinds;
}

std::size_t EventLog::Count(int kind)
{
    std::size_t count = 0;
    for (const SeenEvent& event : Events())
        count += event.kind == kind ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------
// LayerThread

LayerThread::LayerThread(Lumora::LumNet& net) : m_Net(net), m_Thread([this]() { Run(); }) {}

LayerThread::~LayerThread()
{
    // Stops and joins, so the layer is not updated once the thread object is gone.
    Stop();
}

void LayerThread::Run()
{
    // Queued tasks run first, each with the lock released. The loop exits only once the queue is
    // empty, so tasks posted before Stop still run. Otherwise it runs one frame and waits up to 12
    // ms for a task or a stop. Tasks and frames share this thread, so a task never overlaps a
    // frame.
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        while (!m_Tasks.empty())
        {
            std::function<void()>* task = m_Tasks.front();
            m_Tasks.pop_front();
            lock.unlock();
            (*task)();
            lock.lock();
            // Tasks finish in posting order, so this count tells each waiting Call whether its
            // ticket has been reached.
            ++m_Finished;
            m_Done.notify_all();
        }
        if (m_Stop)
            return;
        lock.unlock();
        m_Net.UpdateInputs(FrameSeconds);
        m_Net.Update(FrameSeconds);
        if (m_AfterFrame)
            m_AfterFrame();
        lock.lock();
        m_Wake.wait_for(lock, std::chrono::milliseconds(12), [this]() { return m_Stop || !m_Tasks.empty(); });
    }
}

void LayerThread::Call(const std::function<void()>& task)
{
    // The queue holds a pointer to this local copy; that stays valid because Call waits until its
    // ticket is finished. For example, the third task posted gets ticket 3 and returns once
    // m_Finished reaches 3.
    std::function<void()> copy = task;
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Stop)
    {
        // The loop has ended: the layer is this thread's again.
        lock.unlock();
        copy();
        return;
    }
    m_Tasks.push_back(&copy);
    const std::uint64_t ticket = ++m_Posted;
    m_Wake.notify_all();
    m_Done.wait(lock, [&]() { return m_Finished >= ticket; });
}

bool LayerThread::WaitFor(const std::function<bool()>& done, int milliseconds)
{
    // Checks the condition, then sleeps 5 ms between checks; gives up once the deadline has passed
    // after a failed check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        if (Get<bool>(done))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void LayerThread::AfterEachFrame(const std::function<void()>& hook)
{
    // Set through Call so the hook is not changed while the loop reads it between frames;
    // capturing by reference is fine because Call blocks until the task has run.
    Call([&]() { m_AfterFrame = hook; });
}

void LayerThread::Stop()
{
    {
        // A second Stop returns at once. After the flag is set, Call runs tasks on the caller's
        // own thread.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stop)
            return;
        m_Stop = true;
        m_Wake.notify_all();
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

// ---------------------------------------------------------------------------
// Frames and sessions

void Frame(Lumora::LumNet& net)
{
    // One input step and one update, then 2 ms of sleep so peers and other threads get time.
    net.UpdateInputs(FrameSeconds);
    net.Update(FrameSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool FramesUntil(Lumora::LumNet& net, const std::function<bool()>& done, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is checked before each frame, and once more at the deadline, so a condition
    // met by the last frame still counts.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        Frame(net);
    }
    return true;
}

void FramesFor(Lumora::LumNet& net, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Runs frames until the time is up, whatever state the layer reaches.
    while (std::chrono::steady_clock::now() < deadline)
        Frame(net);
}

std::uint16_t FreeBroadcastPort()
{
    return NetTest::FreeUdpPort();
}

bool StartHost(Lumora::LumNet& net, int logSlot, std::uint16_t broadcastPort, const char* sessionName,
               const char* password, std::int32_t pumpIdleMs)
{
    // A negative slot leaves every log untouched and starts the layer with no callback.
    if (logSlot >= 0)
        EventLog::Slot(logSlot).Reset(&net);
    return net.Start(true, EventLog::CallbackOf(logSlot), sessionName, password, 5, pumpIdleMs, 60, broadcastPort, 0);
}

bool StartClient(Lumora::LumNet& net, int logSlot, std::uint16_t broadcastPort)
{
    if (logSlot >= 0)
        EventLog::Slot(logSlot).Reset(&net);
    if (!net.Start(false, EventLog::CallbackOf(logSlot), "", "", 5, 3, 60, broadcastPort, 0))
        return false;
    net.GetSession()->SetReceiveTimeOut(WaitCeilingMs);
    return true;
}

std::vector<std::int32_t> PlayerIds(const Lumora::LumNet& net)
{
    std::vector<std::int32_t> ids;
    for (const Core::SmartPointer<Lumora::LumPlayer>& player : net.GetAllPlayers()->GetPlayerList())
        ids.push_back(player->GetID());
    return ids;
}

bool HasChannel(Lumora::LumNet& net, std::int32_t channel)
{
    Network::NetAddress address;
    // True only when a session exists and it reports a local address for the channel.
    return net.GetSession() != nullptr && net.GetSession()->GetLocalAddress(channel, address);
}

bool HostPeer::Open(std::uint16_t broadcastPort, std::int32_t maxPlayers, const char* password,
                    const char* sessionName)
{
    // The game link and network id are set before the session starts. The LayerThread takes over
    // only after both Start and HostGame succeed; on failure no thread is made.
    net.SetGameLink(&game);
    net.SetNetworkID("duskvale-test");
    if (!StartHost(net, LogSlot, broadcastPort, sessionName, password, pumpIdleMs) ||
        !net.HostGame("hostplayer", maxPlayers, 3, 0.25f))
        return false;
    server = net.GetServerAddress();
    playerId = net.GetLocalPlayer()->GetID();
    // From here on, other threads reach net only through thread->Call.
    thread.reset(new LayerThread(net));
    return true;
}

std::int32_t HostPeer::NetworkBox(float x, float y, std::int32_t ownerId, Core::SmartPointer<Box>& box)
{
    // Runs on the layer thread; Call blocks until the task ends, so box is set before it is read
    // below. An ownerId of 0 passes no owner player. Returns 0 when no identity was assigned.
    thread->Call([&]() {
        box = LUMORA_NEW Box;
        box->SetPosition(Math::Vector2D(x, y));
        // Peers rebuild the object from the prototype of its network class.
        box->SetNetworkClassName("Box");
        game.layers[1]->AddGameObject(box, true, ownerId != 0 ? net.QueryPlayer(ownerId) : nullptr);
    });
    return box->GetNetworkID() != nullptr ? box->GetNetworkID()->GetObjectNumber() : 0;
}

bool HostPeer::WaitUntilDispatched()
{
    // First waits for the dispatcher's queue to empty, then uses an empty task to wait out the
    // frame that took the last entry.
    Network::Lum_Session* session = net.GetSession();
    const bool emptied =
        NetTest::WaitUntil([&]() { return session->GetDispatcher().GetQueuedCount() == 0; }, WaitCeilingMs);
    // The frame that took the last of them has ended.
    thread->Call([]() {});
    return emptied;
}

bool HostAlone(Lumora::LumNet& net, std::uint16_t broadcastPort)
{
    return net.Start(true, nullptr, "host", "", 5, 3, 60, broadcastPort, 0) && net.HostGame("host", 4, 3, 0.25f);
}

std::unique_ptr<RawHost> JoinRawHost(Lumora::LumNet& net, std::uint16_t broadcastPort, std::int32_t replyId)
{
    // The raw host listens before the client starts. JoinRequest then blocks until the host has
    // answered or given up. Returns null when starting or joining fails.
    std::unique_ptr<RawHost> host(new RawHost(replyId));
    if (!StartClient(net, -1, broadcastPort) || !net.JoinGame("me", host->GetAddress(), ""))
        return nullptr;
    host->JoinRequest();
    return host;
}

// ---------------------------------------------------------------------------
// Payload pieces

std::string Int(std::int32_t value)
{
    // Little-endian: Int(258) is 02 01 00 00, and a negative value goes out in two's complement,
    // so Int(-1) is FF FF FF FF.
    std::string bytes(4, '\0');
    const std::uint32_t bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(bits >> (8 * i));
    return bytes;
}

std::string Float(float value)
{
    std::uint32_t bits = 0;
    // Sends the float's bit pattern, so Float(1.0f) is 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    return Int(std::int32_t(bits));
}

std::string Text(const std::string& text)
{
    // Text("ab") is 3 bytes: 'a', 'b' and a terminating zero.
    return text + std::string(1, '\0');
}

std::string WireString(const std::string& text)
{
    // A length prefix and no terminator: WireString("ab") is 02 00 00 00 'a' 'b'.
    return Int(std::int32_t(text.size())) + text;
}

std::string Record(std::int32_t id, bool isHost, const Network::NetAddress& address, const std::string& name)
{
    // Id, one host byte, 16 raw socket-address bytes, then the name with its terminator; the
    // "rawhost" record is 4 + 1 + 16 + 8 = 29 bytes.
    return Int(id) + std::string(1, isHost ? '\1' : '\0') +
           std::string(reinterpret_cast<const char*>(address.GetSocketAddressBytes()), 16) + Text(name);
}

std::int32_t IntOf(const std::string& bytes, std::size_t offset)
{
    // Fewer than 4 bytes from the offset gives 0, the same result as a stored 0.
    if (bytes.size() < offset + 4)
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[offset + i])) << (8 * i);
    return std::int32_t(value);
}

// ---------------------------------------------------------------------------
// Raw peers

namespace
{
// Cuts whole frames off the front of `pending`; a header whose length no
// frame can have ends the cutting and drops the rest.
void CutFrames(std::string& pending, std::vector<std::pair<std::uint32_t, std::string>>& frames)
{
    // A header is the message id, then the total length including the 8 header bytes. A total of
    // 12 gives 4 payload bytes and removes 12 bytes from pending; a frame not yet complete stays
    // for a later read.
    while (pending.size() >= 8)
    {
        const std::uint32_t id = std::uint32_t(IntOf(pending, 0));
        const std::uint32_t total = std::uint32_t(IntOf(pending, 4));
        if (total < 8)
        {
            pending.clear();
            return;
        }
        if (pending.size() < total)
            return;
        frames.emplace_back(id, pending.substr(8, total - 8));
        pending.erase(0, total);
    }
}

bool Readable(int socket, int milliseconds)
{
    // A closed socket of -1 is reported unreadable without polling.
    if (socket < 0)
        return false;
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, milliseconds) == 1;
}
} // namespace

RawPeer::~RawPeer()
{
    CloseAll();
}

void RawPeer::CloseAll()
{
    // Both sockets end as -1, so a later CloseAll does nothing.
    CloseStream();
    if (m_Datagram >= 0)
        close(m_Datagram);
    m_Datagram = -1;
}

void RawPeer::CloseStream()
{
    // The exchange lets only one caller get the open socket and close it.
    const int stream = m_Stream.exchange(-1);
    if (stream >= 0)
        close(stream);
}

// The caller holds m_Mutex. The read does not block, and it returns false on no data, a closed
// peer or an error, which ends the caller's loop. Bytes are kept in pending, so a frame split
// across reads completes later.
bool RawPeer::ReadStreamLocked()
{
    const int stream = m_Stream.load();
    char buffer[65536];
    const ssize_t received = recv(stream, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (received <= 0)
        return false;
    m_StreamPending.append(buffer, std::size_t(received));
    CutFrames(m_StreamPending, m_Frames);
    return true;
}

void RawPeer::Drain(int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Keeps reading while anything arrives and returns only after a pass that read nothing once
    // the deadline has passed; Drain(0) takes just what is already waiting.
    for (;;)
    {
        bool any = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            while (Readable(m_Stream.load(), 0) && ReadStreamLocked())
                any = true;
            while (Readable(m_Datagram, 0))
            {
                char buffer[65536];
                const ssize_t received = recv(m_Datagram, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (received <= 0)
                    break;
                // Each datagram is cut on its own, so bytes left over after its whole frames are
                // dropped rather than joined to the next one.
                std::string datagram(buffer, std::size_t(received));
                CutFrames(datagram, m_Frames);
                any = true;
            }
        }
        if (!any && std::chrono::steady_clock::now() >= deadline)
            return;
        if (!any)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::string> RawPeer::Received(std::uint32_t messageId)
{
    // Frames are not removed: every call returns older matches too, until Forget clears them.
    Drain(0);
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> payloads;
    for (const auto& frame : m_Frames)
    {
        if (frame.first == messageId)
            payloads.push_back(frame.second);
    }
    return payloads;
}

// The count includes frames already received, which is why JoinReply asks for the earlier replies
// plus one.
bool RawPeer::WaitFor(std::uint32_t messageId, std::size_t count, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Received(messageId).size() < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Drain(10);
    }
    return true;
}

void RawPeer::Forget()
{
    Drain(0);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Frames.clear();
}

bool RawPeer::SendStream(std::uint32_t messageId, const std::string& payload)
{
    const std::string frame = NetTest::Frame(messageId, payload);
    // False when the stream is closed or the send fails.
    return m_Stream.load() >= 0 && NetTest::RawSendAll(m_Stream.load(), frame.data(), frame.size());
}

bool RawPeer::SendDatagramTo(std::uint32_t messageId, const std::string& payload, const Network::NetAddress& to)
{
    const std::string frame = NetTest::Frame(messageId, payload);
    return NetTest::RawSendTo(m_Datagram, frame.data(), frame.size(), to);
}

RawHost::RawHost(std::int32_t replyId, std::int32_t hostId) : m_HostId(hostId)
{
    // The datagram socket takes the listener's port; when another program
    // holds that datagram port, another listener is tried.
    for (int attempt = 0; attempt < 20 && m_Datagram < 0; ++attempt)
    {
        std::uint16_t port = 0;
        m_Listener = NetTest::RawTcpListen(port);
        m_Address = NetTest::Loopback(port);
        const int datagram = socket(AF_INET, SOCK_DGRAM, 0);
        if (bind(datagram, reinterpret_cast<const sockaddr*>(&m_Address.GetSocketAddress()), sizeof(sockaddr_in)) ==
            0)
            m_Datagram = datagram;
        else
        {
            close(datagram);
            close(m_Listener);
            m_Listener = -1;
        }
    }
    // Started last, so the thread sees the final sockets and address.
    m_Thread = std::thread([this, replyId]() { Serve(replyId); });
}

RawHost::~RawHost()
{
    // Stops Serve's loops within about one 10 ms poll; the listener is closed after the join.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Listener >= 0)
        close(m_Listener);
}

void RawHost::Serve(std::int32_t replyId)
{
    // The client and its join may come late on a loaded machine; a host
    // that goes first ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitCeilingMs);
    const auto waiting = [&]() { return !m_Stop.load() && std::chrono::steady_clock::now() < deadline; };
    // Polls the listener in 10 ms steps until a client connects or the wait ends.
    bool connecting = Readable(m_Listener, 10);
    while (!connecting && waiting())
        connecting = Readable(m_Listener, 10);
    if (!connecting)
        return;
    const int connection = accept(m_Listener, nullptr, nullptr);
    if (connection < 0)
        return;
    // Published so the base class's sends and drains can use the connection.
    m_Stream = connection;
    while (waiting())
    {
        // The lock is taken on each pass, so the test thread's Drain and Received never interleave
        // with these reads.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (Readable(connection, 10))
            ReadStreamLocked();
        // Only the first join request is answered; other frames stay for the test to read.
        for (auto it = m_Frames.begin(); it != m_Frames.end(); ++it)
        {
            if (it->first == Lumora::NetMessageId::JoinRequest)
            {
                m_JoinRequest = it->second;
                m_Frames.erase(it);
                SendStream(Lumora::NetMessageId::JoinReply, Int(replyId));
                // The reply carries replyId, and only a positive value adds the host's player
                // record. Serve then returns with the connection left open.
                if (replyId > 0)
                    SendStream(Lumora::NetMessageId::PlayerAdded, Record(m_HostId, true, m_Address, "rawhost"));
                return;
            }
        }
    }
}

std::string RawHost::JoinRequest()
{
    // Waits for Serve to end, so the result is the request's payload, or empty when none came
    // before the deadline.
    if (m_Thread.joinable())
        m_Thread.join();
    return m_JoinRequest;
}

RawClient::RawClient(const Network::NetAddress& host) : m_Host(host)
{
    // Each attempt opens a new connection and binds a datagram socket to the connection's local
    // address. A failed connect ends the attempts and leaves both sockets at -1.
    for (int attempt = 0; attempt < 20 && m_Datagram < 0; ++attempt)
    {
        const int stream = NetTest::RawTcpConnect(host);
        if (stream < 0)
            return;
        m_Address = NetTest::LocalAddressOf(stream);
        const int datagram = socket(AF_INET, SOCK_DGRAM, 0);
        if (bind(datagram, reinterpret_cast<const sockaddr*>(&m_Address.GetSocketAddress()), sizeof(sockaddr_in)) ==
            0)
        {
            m_Datagram = datagram;
            m_Stream = stream;
        }
        else
        {
            close(datagram);
            close(stream);
        }
    }
}

RawClient::~RawClient() = default;

std::int32_t RawClient::Join(const char* name, const char* password, bool claimHost,
                             const Network::NetAddress* claimedAddress, int milliseconds)
{
    // Returns 0 when the send fails or no reply arrives in time; otherwise returns the reply's
    // value.
    return SendJoinRequest(name, password, claimHost, claimedAddress) ? JoinReply(milliseconds) : 0;
}

bool RawClient::SendJoinRequest(const char* name, const char* password, bool claimHost,
                                const Network::NetAddress* claimedAddress)
{
    // Remembers how many replies came before, so JoinReply finds the new one by its index.
    m_RepliesBefore = Received(Lumora::NetMessageId::JoinReply).size();
    // The password comes first, then a player record with id 0; claimHost and claimedAddress let a
    // test forge the host flag and address.
    return SendStream(Lumora::NetMessageId::JoinRequest,
                      Text(password) + Record(0, claimHost, claimedAddress ? *claimedAddress : m_Address, name));
}

std::int32_t RawClient::JoinReply(int milliseconds)
{
    if (!WaitFor(Lumora::NetMessageId::JoinReply, m_RepliesBefore + 1, milliseconds))
        return 0;
    return IntOf(Received(Lumora::NetMessageId::JoinReply)[m_RepliesBefore]);
}

HeldGame::HeldGame(HostPeer& host) : m_Session(host.net.GetSession())
{
    // The task parks the layer thread until Release, so no frames run and incoming events pile up
    // in the dispatcher's queue. Call is made from a thread of its own because it blocks until the
    // task ends.
    m_Thread = std::thread([this, &host]() {
        host.thread->Call([this]() {
            m_Held = true;
            while (!m_Release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
}

HeldGame::~HeldGame()
{
    Release();
}

bool HeldGame::Wait()
{
    // Once the layer is held, the queue's current count becomes the baseline.
    if (!NetTest::WaitUntil([&]() { return m_Held.load(); }, WaitCeilingMs))
        return false;
    m_Expected = m_Session->GetDispatcher().GetQueuedCount();
    return true;
}

bool HeldGame::HasQueued(std::size_t events) const
{
    // True once at least this many events have queued beyond the expected count.
    return m_Session->GetDispatcher().GetQueuedCount() >= m_Expected + events;
}

bool HeldGame::Queued(std::size_t events)
{
    // Raises the expected count, then waits until the queue reaches it.
    m_Expected += events;
    return NetTest::WaitUntil([&]() { return HasQueued(0); }, WaitCeilingMs);
}

void HeldGame::Release()
{
    // Ends the parked task, which lets Call return and the helper thread finish.
    m_Release = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

bool ReadsToTheEnd(RawClient& client, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Pending frames are drained first, so the peek reports the end only after every frame has
    // been read. Returns true when the peer has closed the stream, and false on a hard error or
    // when time runs out.
    while (std::chrono::steady_clock::now() < deadline)
    {
        client.Drain(10);
        char byte = 0;
        const ssize_t peeked = recv(client.StreamSocket(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0)
            return true;
        if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    return false;
}

} // namespace NetSession
