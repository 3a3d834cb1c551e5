#pragma once
// What the socket engine's tests share: traffic kept on this machine, a
// recorder of session events, polls with deadlines and raw sockets that play
// the peers.
//
// Every test executable that links this file runs with LUMORA_NET_HOST set to
// 127.0.0.1, a name resolver that knows only "localhost", and a destination
// check that fails the test on any connect or send outside 127.0.0.0/8.

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Network_Lum_Network_Manager.h"
#include "Network_Lum_Session.h"
#include "PAL_ThreadManager.h"

namespace NetTest
{

// One event as the callback saw it.
struct SeenEvent
{
    Network::Lum_Session* session;
    int kind;
    int channel;
    Network::Lum_Channel* record;
    Network::NetAddress address;
    Network::ConnectionId connection;
    std::uint32_t messageId;
    std::string payload;
    int failed;
    std::thread::id thread;
    // The order in which the recorder saw it: later events have greater
    // serials (see Recorder::Mark).
    std::uint64_t serial;
};

// Collects every event of every session; tests filter by session. A session
// is known by its address, which a session opened later may take once the
// earlier one was closed and freed: when a session opens (its kind 0), the
// recorder forgets every event it kept of that address, so what a test reads
// of a session is that session's own.
class Recorder
{
public:
    static Recorder& Get();
    static bool Callback(Network::Lum_Event* event);

    void Clear();
    // The serial of the last event seen so far: every event seen after this
    // call has a greater one.
    std::uint64_t Mark();
    std::vector<SeenEvent> Events(Network::Lum_Session* session = nullptr);
    std::vector<SeenEvent> Events(Network::Lum_Session* session, int kind);
    std::size_t Count(Network::Lum_Session* session, int kind);

    // What the next callbacks answer for data (false: the test keeps the
    // block and frees it).
    bool keepData = false;

private:
    std::mutex m_Mutex;
    std::vector<SeenEvent> m_Events;
    std::uint64_t m_LastSerial = 0;
};

// The default ceiling of a wait for something that must happen: the wait
// ends as soon as it does, so only a test that fails waits this long, and a
// machine that stalls its threads for seconds still passes. A wait must not
// show that something does not happen: a marker sent after the cause, and
// waited for, shows it (a socket delivers in order).
constexpr int EventCeilingMs = 30000;

// Polls `done` until it holds or `milliseconds` pass; true when it held.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = EventCeilingMs);
// Pumps the session's events until `done` holds or the time passes.
bool PumpUntil(Network::Lum_Session* session, const std::function<bool()>& done, int milliseconds = EventCeilingMs);

// A session of the test's own manager, with the recorder as callback.
Network::Lum_Session* OpenTestSession(Network::Lum_Network_Manager& manager, const char* name = "test");

// The host's listening stream channel 2 and its datagram channel 4 on one
// port. The system picks the stream port, which another process may hold for
// datagrams: the host then tries another one.
bool HostOnSharedPort(Network::Lum_Session* session, int backlog, Network::NetAddress& server);

// Raw POSIX peers. Every stream connection a test makes goes through
// RawConnect (the two below call it), which notes the recorder's mark just
// before it connects: ConnectionOf then takes only an event recorded after
// that, never one of an earlier connection from the same address and port.
int RawTcpConnect(const Network::NetAddress& to);
// A stream connection from that address and port (0: one the system picks),
// which may be those of a connection just reset; -1 when it fails.
int RawTcpConnectFrom(const Network::NetAddress& from, const Network::NetAddress& to);
// A stream connection from 127.0.0.2 and that port (0: one the system
// picks), which may be those of a connection just reset; -1 when it fails.
// Other programs' connections to 127.0.0.1 come from 127.0.0.1, so they do
// not take a port a reset freed here, however many of them pick ports
// meanwhile; a socket bound to every address on that port does.
int RawTcpConnectFromSecondLoopback(std::uint16_t port, const Network::NetAddress& to);
// Connects a stream socket the test made (blocking); true when it did.
bool RawConnect(int socket, const Network::NetAddress& to);
// Closes with a reset: no orderly end, and the address and port are free at
// once.
void ResetStream(int socket);
// The first `size` bytes that arrive on a stream, or fewer when it ends or
// the time passes.
std::string ReadBytes(int socket, std::size_t size, int milliseconds = 20000);
int RawTcpListen(std::uint16_t& port);
int RawUdpSocket(std::uint16_t& port);
// A stream socket bound to a loopback port the system chose and never
// listening: while it is open no other program can listen on that port, so a
// connection there is refused.
int RawTcpClosedPort(std::uint16_t& port);
bool RawSendAll(int socket, const void* bytes, std::size_t size);
bool RawSendTo(int socket, const void* bytes, std::size_t size, const Network::NetAddress& to);
// A frame as the engine writes it.
std::string Frame(std::uint32_t messageId, const std::string& payload);
// What arrives first (stream or datagram), waited for at most the time;
// empty when nothing came.
std::string RawReceive(int socket, int milliseconds = EventCeilingMs);
// Local address of a raw socket.
Network::NetAddress LocalAddressOf(int socket);
// The connection the session accepted from a raw socket's address since the
// socket connected through RawConnect (NoConnection when none was recorded
// yet). An earlier connection from that address and port, whose acceptance
// was recorded before (a test waits for it before it connects again from
// there), is never taken for it.
Network::ConnectionId ConnectionOf(Network::Lum_Session* session, int socket);
// 127.0.0.1 and a port.
Network::NetAddress Loopback(std::uint16_t port);

// A UDP port the system chose and let go, never the game's 3000.
std::uint16_t FreeUdpPort();
// A datagram socket on every address at the port, sharing it with other
// listeners, as the advertisement listener does.
int BroadcastListener(std::uint16_t port);
// Whether this machine delivers a broadcast to 127.255.255.255 to a socket
// listening on the port.
bool LoopbackBroadcastWorks(std::uint16_t port);

// Whether the other side ends the stream within the time; what arrives
// before the end is read and passed over.
bool EndsWithin(int socket, int milliseconds);
// What a peer read until its stream ended or was reset.
struct PeerReading
{
    std::string bytes;
    bool ended = false;
    bool reset = false;
};
// Reads every peer side by side, all that each offers, until each stream has
// ended or been reset, or the time has passed (a ceiling for a test that
// fails): peers waiting for their turn never hold up one another.
std::vector<PeerReading> ReadEachToEnd(const std::vector<int>& peers, int milliseconds = 20000);
// Nothing has come on the stream, not even its end.
bool StillOpen(int socket);
// Once every byte sent on the stream has reached the peer's system (it
// acknowledged them), whether or not the peer took the connection yet; false
// when the time passed first. A host held before its accepts thus has a
// request in its socket before the accept from which the request's time runs.
bool WaitUntilAcknowledged(int socket, int milliseconds = EventCeilingMs);
// The calling thread's voluntary context switches so far: the times it
// blocked (a wait on a condition or on sockets, a sleep, a lock another
// thread held). A thread that waits once makes about one, however loaded the
// machine (load preempts a thread, which the kernel counts apart); one that
// polls in short sleeps makes one a step; one that spins makes none.
long VoluntarySwitches();

// Descriptors and threads of this process, counted by the kernel.
int CountOpenDescriptors();
int CountProcessThreads();
// The descriptors this process has open.
std::vector<int> OpenDescriptors();
// This process's listening socket on that loopback port, or -1: a test
// watches it (poll) without taking anything from it.
int ListeningDescriptorAt(std::uint16_t port);

// Two watched datagram channels of a session (6 and 7) on loopback ports
// the system picks, and a raw socket that sends a frame to either: the
// network thread reads them in each pass, before the channels opened after
// them, so that with their receive locks held (HeldReceive) a test keeps the
// thread at a point of its pass.
class HoldChannels
{
public:
    HoldChannels() = default;
    ~HoldChannels();
    HoldChannels(const HoldChannels&) = delete;
    HoldChannels& operator=(const HoldChannels&) = delete;

    bool Open(Network::Lum_Session* session);
    // A frame for channel `index` (0 or 1): the network thread reads it.
    bool Wake(int index);

    Network::Lum_Channel* channels[2] = {};

private:
    Network::NetAddress m_Addresses[2];
    int m_Sender = -1;
};

// Holds a channel's receive lock until released: the network thread,
// reading that channel, waits for it.
class HeldReceive
{
public:
    HeldReceive(PAL::ThreadManager& threads, Network::Lum_Channel* record);
    ~HeldReceive() { Release(); }
    HeldReceive(const HeldReceive&) = delete;
    HeldReceive& operator=(const HeldReceive&) = delete;

    // Once a thread of this process waits for the lock (the kernel shows it
    // asleep on the lock's word), or the time has passed (false): a network
    // thread held so is past its wait on the sockets and has not yet reached
    // the channels it reads after this one. False at once, with a failure
    // that names the file, when the kernel's view of the threads
    // (/proc/self/task/<thread>/syscall) cannot be read.
    bool WaitUntilAThreadWaits(int milliseconds = EventCeilingMs);
    void Release();

private:
    PAL::ThreadManager& m_Threads;
    Network::Lum_Channel* m_Record;
    bool m_Held;
};

} // namespace NetTest
