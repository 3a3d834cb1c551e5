#pragma once
// What the network layer's session tests share: a networked game object, a
// stand-in for the game behind a layer, a log of the events a layer reports,
// a thread that runs a layer as a game frame loop does, and peers made of
// raw sockets that speak the layer's messages by hand.
//
// Traffic stays on 127.0.0.1 (NetTestSupport: LUMORA_NET_HOST and the
// destination check). Counters of players, groups and objects are
// program-wide: tests compare ids, never expect absolute ones.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core_SmartPointer.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetMessage.h"
#include "NetTestSupport.h"
#include "Network_NetAddress.h"

namespace NetSession
{

// Bounds each wait for an event (a message, a reply, a state the layer
// reaches), as it bounds the socket tests' waits: the wait ends as soon as
// the event comes, so only a failing test reaches the bound, however long a
// loaded machine puts off a thread.
const int WaitCeilingMs = NetTest::EventCeilingMs;

// A game object whose network record is its identity and position, and whose
// sync record is its position.
class Box : public Lumora::GameObject
{
public:
    Box() = default;
    Box(const Box& other) = default;

    Core::Object* Clone() const override;
    void NetworkSave(Lumora::NetworkFile* file) override;
    void NetworkLoad(Lumora::NetworkFile* file) override;
    void NetworkSyncSend(Lumora::NetworkFile* file) override;
    void NetworkSyncReceive(Lumora::NetworkFile* file) override;
};

// The bytes Box writes as its network record, and as its sync record.
std::string BoxRecord(std::int32_t owner, std::int32_t number, float x, float y);
std::string BoxSyncRecord(float x, float y);

// The game behind a layer: a level of two layers (indices 0 and 1) and its
// name, the game's devices, and the level switches asked for.
class StubGame : public Lumora::NetGameLink
{
public:
    explicit StubGame(const char* levelName);
    ~StubGame() override;

    Core::String GetCurrentLevelName() const override;
    void GoToLevelByName(const Core::String& name) override;
    Lumora::Layer* GetCurrentLevelLayer(std::int32_t index) const override;
    Input::Keyboard* GetKeyboard() const override { return keyboard; }
    Input::Mouse* GetMouse() const override { return mouse; }

    // Switches as the game does at its next frame, then, as the game does
    // after the new level's start on a client, asks for the world.
    void FinishSwitch(Lumora::LumNet& net);

    std::string levelName;
    std::vector<std::string> switchRequests;
    Core::SmartPointer<Lumora::Layer> layers[2];
    Input::Keyboard* keyboard = nullptr;
    Input::Mouse* mouse = nullptr;
};

// One event as a layer reported it.
struct SeenEvent
{
    int kind = -1;
    std::int32_t playerId = 0;
    std::string playerName;
    bool playerIsLocal = false;
    bool playerIsHost = false;
    std::string text;
    std::int32_t senderId = 0;
    bool hasSender = false;
    std::int32_t dataType = 0;
    std::int32_t dataSize = 0;
    std::string data;
    Network::NetAddress address;
    // What the layer's role queries answered when the event came:
    // IsServer, IsNetworkGame, IsNetworkClient.
    bool isServer = false;
    bool isNetworkGame = false;
    bool isNetworkClient = false;
};

// Records what one layer reports and answers as a game does: a join request
// with `acceptJoins`; a session left, on a client, with its networked objects
// queued for removal first and its listener opened again after.
class EventLog
{
public:
    // Slots 0 to 3, each with a callback of its own.
    static EventLog& Slot(int slot);
    static Lumora::NetEventCallback CallbackOf(int slot);

    void Reset(Lumora::LumNet* layer);
    std::vector<SeenEvent> Events();
    std::vector<int> Kinds();
    std::size_t Count(int kind);
    // Whether the listener opened again after a session left.
    bool ListenedAgain() const { return m_ListenedAgain.load(); }
    // Runs `action` on the reporting thread right after each event of that
    // kind is recorded, inside the dispatch that reported it: a step of the
    // test at a known point of the layer's pump. An empty action removes it;
    // Reset does too.
    void OnRecorded(int kind, const std::function<void()>& action);

    std::atomic<bool> acceptJoins{true};
    // How long the game takes over each join it is asked about (ms).
    std::atomic<int> joinDecisionMs{0};

private:
    template <int N>
    static bool Callback(Lumora::NetMessage* message);
    bool Record(Lumora::NetMessage* message);

    std::mutex m_Mutex;
    std::vector<SeenEvent> m_Events;
    Lumora::LumNet* m_Layer = nullptr;
    int m_ActionKind = -1;
    std::function<void()> m_Action;
    std::atomic<bool> m_ListenedAgain{false};
};

// Runs a layer as a game loop does, on a thread of its own: UpdateInputs and
// Update with 1/60 s frames, about 60 times a second. Everything else done to
// the layer goes through Call, which runs between two frames on that thread.
class LayerThread
{
public:
    explicit LayerThread(Lumora::LumNet& net);
    ~LayerThread();
    LayerThread(const LayerThread&) = delete;
    LayerThread& operator=(const LayerThread&) = delete;

    void Call(const std::function<void()>& task);
    template <class Result>
    Result Get(const std::function<Result()>& task)
    {
        Result result{};
        Call([&]() { result = task(); });
        return result;
    }
    // Polls `done` on the layer's thread until it holds or the time passes.
    bool WaitFor(const std::function<bool()>& done, int milliseconds = WaitCeilingMs);
    // Runs `hook` on the layer's thread at the end of each frame, right after
    // Update: the frame's events have reached the layer and the next
    // UpdateInputs has not yet cleared its remote keyboards, so the hook sees
    // what a message set for that frame however late the test's own thread
    // looks. An empty hook removes it; a test removes its hook before what
    // the hook touches goes.
    void AfterEachFrame(const std::function<void()>& hook);
    void Stop();

private:
    void Run();

    Lumora::LumNet& m_Net;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>*> m_Tasks;
    // Touched on the layer's thread only (set through Call).
    std::function<void()> m_AfterFrame;
    std::uint64_t m_Finished = 0;
    std::uint64_t m_Posted = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

const float FrameSeconds = 1.0f / 60.0f;

// One frame of a layer run on the test's thread.
void Frame(Lumora::LumNet& net);
// Frames until `done` holds or the time passes; true when it held.
bool FramesUntil(Lumora::LumNet& net, const std::function<bool()>& done, int milliseconds = WaitCeilingMs);
// Frames for about that long.
void FramesFor(Lumora::LumNet& net, int milliseconds);

// A UDP port for a test's advertisements: one the system chose and let go.
std::uint16_t FreeBroadcastPort();

// The layer started as the game starts it, on the test's broadcast port.
// A host's frames pump its events, waiting up to `pumpIdleMs` by the core
// clock for more when none is queued: a host on a clock that stands still
// between a test's moves pumps with 0, or its frames would not end.
bool StartHost(Lumora::LumNet& net, int logSlot, std::uint16_t broadcastPort, const char* sessionName = "host",
               const char* password = "", std::int32_t pumpIdleMs = 3);
// A client's join waits for its reply up to WaitCeilingMs (its session's
// receive time-out): what a test asks of a join is its answer, never how
// soon it came.
bool StartClient(Lumora::LumNet& net, int logSlot, std::uint16_t broadcastPort);

// Ids of the players of "All_Players" in list order.
std::vector<std::int32_t> PlayerIds(const Lumora::LumNet& net);

// Whether the layer's session has that channel open.
bool HasChannel(Lumora::LumNet& net, std::int32_t channel);

// What both raw peers share: a stream socket and a datagram socket, and the
// frames that arrived on either, cut as the socket engine writes them.
class RawPeer
{
public:
    RawPeer() = default;
    virtual ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Reads what waits on both sockets for about that long.
    void Drain(int milliseconds = 20);
    // Payloads of the frames of that id that arrived so far, in order.
    std::vector<std::string> Received(std::uint32_t messageId);
    bool WaitFor(std::uint32_t messageId, std::size_t count, int milliseconds = WaitCeilingMs);
    // Forgets every frame received so far.
    void Forget();
    int StreamSocket() const { return m_Stream.load(); }
    int DatagramSocket() const { return m_Datagram; }
    bool SendStream(std::uint32_t messageId, const std::string& payload);
    bool SendDatagramTo(std::uint32_t messageId, const std::string& payload, const Network::NetAddress& to);
    void CloseStream();

protected:
    // Reads the stream's waiting bytes and cuts them (lock held).
    bool ReadStreamLocked();
    void CloseAll();

    std::atomic<int> m_Stream{-1};
    int m_Datagram = -1;
    std::mutex m_Mutex;
    std::string m_StreamPending;
    std::vector<std::pair<std::uint32_t, std::string>> m_Frames;
};

// A host made of raw sockets: a stream listener and a datagram socket on the
// same port. It accepts one client on a thread of its own and answers its
// join request with `replyId`, then sends the host's record (message 3).
class RawHost : public RawPeer
{
public:
    explicit RawHost(std::int32_t replyId = 7, std::int32_t hostId = 1);
    ~RawHost() override;

    const Network::NetAddress& GetAddress() const { return m_Address; }
    std::int32_t HostId() const { return m_HostId; }
    // The client's join request payload, once the join was answered.
    std::string JoinRequest();
    // A datagram from the host's own address and port.
    bool SendDatagram(std::uint32_t messageId, const std::string& payload, const Network::NetAddress& to)
    {
        return SendDatagramTo(messageId, payload, to);
    }

private:
    void Serve(std::int32_t replyId);

    Network::NetAddress m_Address;
    std::int32_t m_HostId;
    int m_Listener = -1;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::string m_JoinRequest;
};

// A client made of raw sockets: a stream connection to a host and a datagram
// socket on the connection's own address, as a real client has.
class RawClient : public RawPeer
{
public:
    explicit RawClient(const Network::NetAddress& host);
    ~RawClient() override;

    bool Connected() const { return m_Stream.load() >= 0; }
    const Network::NetAddress& GetAddress() const { return m_Address; }
    bool SendDatagram(std::uint32_t messageId, const std::string& payload)
    {
        return SendDatagramTo(messageId, payload, m_Host);
    }
    // Sends a join request (password, a record with id 0) and waits for the
    // reply, at most that long; the value it carries, or 0 when none came.
    std::int32_t Join(const char* name, const char* password = "", bool claimHost = false,
                      const Network::NetAddress* claimedAddress = nullptr, int milliseconds = WaitCeilingMs);
    // Join in two steps, for a test that sends its join at once and waits
    // for the reply later: the request, then the reply to the last request
    // sent (its value, or 0 when none came within the time).
    bool SendJoinRequest(const char* name, const char* password = "", bool claimHost = false,
                         const Network::NetAddress* claimedAddress = nullptr);
    std::int32_t JoinReply(int milliseconds = WaitCeilingMs);

private:
    Network::NetAddress m_Host;
    Network::NetAddress m_Address;
    // Replies received before the last request was sent.
    std::size_t m_RepliesBefore = 0;
};

// A raw client reads what the host sends until the host ends the stream in
// order; false when the time passes first or the stream is reset.
bool ReadsToTheEnd(RawClient& client, int milliseconds = WaitCeilingMs);

// Hand-built payload pieces.
std::string Int(std::int32_t value);
std::string Float(float value);
std::string Text(const std::string& text);         // bytes and a zero byte
std::string WireString(const std::string& text);   // 32-bit length, bytes
std::string Record(std::int32_t id, bool isHost, const Network::NetAddress& address, const std::string& name);
std::int32_t IntOf(const std::string& bytes, std::size_t offset = 0);

// A host layer with its game ("L1", or the level given), run on a thread of
// its own once it hosts, with the events in log slot 0.
struct HostPeer
{
    static const int LogSlot = 0;
    // Its join time-out unless the test sets another: far beyond any test,
    // so that a peer that connects early and asks later, or whose steps a
    // loaded machine puts off, is never closed for it. Tests about the
    // time-out set their own.
    static const std::uint32_t LongJoinTimeOutMs = 600000;

    explicit HostPeer(const char* levelName = "L1") : game(levelName) { net.SetJoinTimeOut(LongJoinTimeOutMs); }
    // Starts as host, names the network "duskvale-test", hosts (advertising to
    // 127.255.255.255 every 0.25 s) and starts the thread.
    bool Open(std::uint16_t broadcastPort, std::int32_t maxPlayers = 4, const char* password = "",
              const char* sessionName = "hostsession");
    // On the host's thread: a box at (x, y), networked on layer 1 for that
    // owner (the host's own player for 0). Its object number.
    std::int32_t NetworkBox(float x, float y, std::int32_t ownerId, Core::SmartPointer<Box>& box);
    EventLog& Log() { return EventLog::Slot(LogSlot); }
    // Once everything its network thread queued so far has reached its
    // game; false when the queue never emptied.
    bool WaitUntilDispatched();
    // Its frames' pump wait when nothing is queued (StartHost).
    std::int32_t pumpIdleMs = 3;

    StubGame game;
    Lumora::LumNet net;
    std::unique_ptr<LayerThread> thread;
    Network::NetAddress server;
    std::int32_t playerId = 0;
};

// Holds a host's game thread (a level that takes long to load, say) until
// Release: what the host reads meanwhile waits in its queue, and its joins
// wait for their answers. A host without other players hears from no one
// else, so its queue counts what its network thread accepted, read and
// closed.
class HeldGame
{
public:
    explicit HeldGame(HostPeer& host);
    ~HeldGame();
    HeldGame(const HeldGame&) = delete;
    HeldGame& operator=(const HeldGame&) = delete;

    // Once the game thread is held.
    bool Wait();
    // Whether the host has queued that many events more than counted so
    // far.
    bool HasQueued(std::size_t events) const;
    // Waits until it has, and counts them.
    bool Queued(std::size_t events);
    void Release();

private:
    Network::Lum_Session* m_Session;
    std::atomic<bool> m_Held{false};
    std::atomic<bool> m_Release{false};
    std::size_t m_Expected = 0;
    std::thread m_Thread;
};

// Real transitions into a role, for tests that need one.
// The layer hosts alone (Start as host, HostGame): hosting, its own player.
bool HostAlone(Lumora::LumNet& net, std::uint16_t broadcastPort);
// The layer joins a raw host that accepts it: a client in a session. The
// raw host stays until the returned object goes.
std::unique_ptr<RawHost> JoinRawHost(Lumora::LumNet& net, std::uint16_t broadcastPort, std::int32_t replyId = 7);

} // namespace NetSession
