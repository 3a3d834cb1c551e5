/*
 * Test support for the socket engine's tests. A global test environment, registered while the
 * program starts, keeps all traffic on loopback: it checks every destination and resolves only
 * "localhost". A process-wide recorder keeps every session event under a mutex and gives each a
 * growing serial, so later events have greater serials. Raw POSIX sockets play the peers, and
 * deadline-bounded polls wait on them. RawConnect stores the recorder's mark for each descriptor,
 * so ConnectionOf can pick only acceptances recorded after that connect. HoldChannels and
 * HeldReceive stall the network thread by holding a channel's receive lock, and they read /proc to
 * see that a thread is asleep on that lock.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

#include "Network_Frame.h"
#include "Network_Lum_Channel.h"
#include "Network_NetAddress.h"
#include "ProcessCounts.h"

namespace NetTest
{

namespace
{
void FailOffMachine(const Network::NetAddress& destination, const char* operation)
{
    // ntohl comes before the shift: on a little-endian machine, shifting the raw network-order
    // value would test the last octet instead of the first.
    if ((ntohl(destination.GetIPv4()) >> 24) != 127)
        ADD_FAILURE() << operation << " to " << inet_ntoa(destination.GetSocketAddress().sin_addr)
                      << " would leave this machine";
}

bool LocalOnlyResolver(const char* name, std::uint32_t& address)
{
    if (std::strcmp(name, "localhost") != 0)
        return false;
    address = htonl(INADDR_LOOPBACK);
    return true;
}

class LoopbackOnly : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The third argument 1 overwrites any value already in the environment, so a setting from
        // outside cannot send the engine elsewhere.
        setenv("LUMORA_NET_HOST", "127.0.0.1", 1);
        Network::SetDestinationCheck(&FailOffMachine);
        Network::SetHostResolver(&LocalOnlyResolver);
    }
    void TearDown() override
    {
        // Both hooks are reset to null once all tests have run.
        Network::SetDestinationCheck(nullptr);
        Network::SetHostResolver(nullptr);
    }
};

::testing::Environment* const s_LoopbackOnly = ::testing::AddGlobalTestEnvironment(new LoopbackOnly);

} // namespace

Recorder& Recorder::Get()
{
    // A function-local static: one recorder per process, built on first use; C++11 makes that
    // first construction thread-safe.
    static Recorder recorder;
    return recorder;
}

bool Recorder::Callback(Network::Lum_Event* event)
{
    // The event's fields are copied before the lock is taken, so the lock only guards the serial
    // and the vector.
    Recorder& recorder = Get();
    SeenEvent seen;
    seen.session = event->session;
    seen.kind = event->kind;
    seen.channel = event->channelNumber;
    seen.record = event->channel;
    seen.address = event->address;
    seen.connection = event->connection;
    seen.messageId = event->messageId;
    // The payload is copied only when the pointer is non-null, taking payloadLength bytes.
    if (event->payload != nullptr)
        seen.payload.assign(reinterpret_cast<const char*>(event->payload), event->payloadLength);
    seen.failed = event->failed;
    seen.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(recorder.m_Mutex);
    // The pre-increment gives the first event serial 1, so a mark of 0 (taken before any event)
    // lies below every event.
    seen.serial = ++recorder.m_LastSerial;
    if (seen.kind == Network::SessionOpened)
    {
        // Whatever was kept of this address belongs to a session closed
        // before, or to an earlier opening of this one.
        std::vector<SeenEvent>& events = recorder.m_Events;
        // This runs before the push below, so the opening event itself is kept as the first event
        // of the new session.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [&seen](const SeenEvent& kept) { return kept.session == seen.session; }),
                     events.end());
    }
    recorder.m_Events.push_back(seen);
    // With keepData set, each DataReceived block is freed here and the callback returns false;
    // every other event returns true.
    if (event->kind == Network::DataReceived && recorder.keepData)
    {
        Network::FreeBlock(event->data);
        return false;
    }
    return true;
}

void Recorder::Clear()
{
    // m_LastSerial is not reset, so serials keep growing across tests and a mark taken earlier
    // stays below every later event.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.clear();
    keepData = false;
}

std::uint64_t Recorder::Mark()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastSerial;
}

std::vector<SeenEvent> Recorder::Events(Network::Lum_Session* session)
{
    // Returns a copy made under the lock; a null session selects the events of every session.
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<SeenEvent> events;
    for (const SeenEvent& event : m_Events)
    {
        if (session == nullptr || event.session == session)
            events.push_back(event);
    }
    return events;
}

std::vector<SeenEvent> Recorder::Events(Network::Lum_Session* session, int kind)
{
    std::vector<SeenEvent> events;
    // Each call filters a fresh snapshot, so two calls can differ if the network thread records
    // events between them.
    for (const SeenEvent& event : Events(session))
    {
        if (event.kind == kind)
            events.push_back(event);
    }
    return events;
}

std::size_t Recorder::Count(Network::Lum_Session* session, int kind)
{
    return Events(session, kind).size();
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds)
{
    // Checks every 1 ms. After the deadline it checks once more, so a condition that came true
    // during the last sleep still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool PumpUntil(Network::Lum_Session* session, const std::function<bool()>& done, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        // Each round pumps for at most 5 ms with 1 ms of idle wait, so no sleep is needed here.
        // The condition is tested after the pump, so events dispatched in this round count. Unlike
        // WaitUntil, there is no final check after the deadline.
        session->PumpEvents(5, 1, nullptr, nullptr);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    }
}

Network::Lum_Session* OpenTestSession(Network::Lum_Network_Manager& manager, const char* name)
{
    // The recorder's static callback receives the events of every session opened this way.
    return manager.OpenSession(name, "", false, &Recorder::Callback, 0, false, 0, 0, 1);
}

bool HostOnSharedPort(Network::Lum_Session* session, int backlog, Network::NetAddress& server)
{
    // The stream port comes from the system. If datagram channel 4 cannot open on the same
    // address, hosting stops and a new port is tried, up to 20 times. A failure of Host or
    // GetLocalAddress ends the loop at once with false.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (!session->Host(Loopback(0), backlog) || !session->GetLocalAddress(2, server))
            return false;
        if (session->OpenChannel(4, Network::SocketDatagram, server, Network::ChannelWatched,
                                 Network::OptionNonBlocking) != nullptr)
            return true;
        session->StopHosting(true);
    }
    return false;
}

Network::NetAddress Loopback(std::uint16_t port)
{
    // Set's port rule stores ports from 0x8000 up as 0, and the system's own
    // ports are up there: the port goes in directly.
    Network::NetAddress address("127.0.0.1", 0);
    address.SetPort(port);
    return address;
}

std::uint16_t FreeUdpPort()
{
    // The socket is bound and then closed, so the port is free again and another process may take
    // it before the test uses it.
    std::uint16_t port = 0;
    const int socket = RawUdpSocket(port);
    close(socket);
    return port;
}

int BroadcastListener(std::uint16_t port)
{
    const int listener = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    // SO_REUSEADDR has to be set before bind to let several listeners share the port.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    Network::NetAddress any;
    any.SetPort(port);
    bind(listener, reinterpret_cast<const sockaddr*>(&any.GetSocketAddress()), sizeof(sockaddr_in));
    return listener;
}

bool LoopbackBroadcastWorks(std::uint16_t port)
{
    const int receiver = BroadcastListener(port);
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
    Network::NetAddress broadcast("127.255.255.255", 0);
    broadcast.SetPort(port);
    const bool sent = RawSendTo(sender, "probe", 5, broadcast);
    pollfd entry{receiver, POLLIN, 0};
    const bool received = sent && poll(&entry, 1, 300) == 1;
    close(sender);
    close(receiver);
    return received;
}

Network::NetAddress LocalAddressOf(int socket)
{
    Network::NetAddress address;
    socklen_t length = sizeof(sockaddr_in);
    // getsockname fills the address's sockaddr in place; RefreshText then brings its text form up
    // to date.
    getsockname(socket, reinterpret_cast<sockaddr*>(&address.GetSocketAddress()), &length);
    address.RefreshText();
    return address;
}

namespace
{
// The recorder's mark when each socket (by descriptor) last connected.
std::mutex s_ConnectMarksMutex;
// Keyed by descriptor. When a descriptor number is reused, its new connect overwrites the old
// mark; entries are never removed.
std::map<int, std::uint64_t> s_ConnectMarks;

std::uint64_t ConnectMarkOf(int socket)
{
    std::lock_guard<std::mutex> lock(s_ConnectMarksMutex);
    const auto found = s_ConnectMarks.find(socket);
    // Returns 0 for a socket that never went through RawConnect, so every accepted event qualifies
    // for it.
    return found != s_ConnectMarks.end() ? found->second : 0;
}
} // namespace

bool RawConnect(int socket, const Network::NetAddress& to)
{
    // Taken before the handshake starts, so the host's acceptance of this
    // connection comes after it.
    const std::uint64_t mark = Recorder::Get().Mark();
    {
        std::lock_guard<std::mutex> lock(s_ConnectMarksMutex);
        s_ConnectMarks[socket] = mark;
    }
    // A blocking connect; on loopback the host's acceptance is recorded after the mark stored
    // above.
    return connect(socket, reinterpret_cast<const sockaddr*>(&to.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
}

Network::ConnectionId ConnectionOf(Network::Lum_Session* session, int socket)
{
    const Network::NetAddress address = LocalAddressOf(socket);
    const std::uint64_t since = ConnectMarkOf(socket);
    Network::ConnectionId connection = Network::NoConnection;
    // Scans acceptances in recording order and keeps the last one that matches. With a mark of 7,
    // an acceptance from the same port at serial 5 is skipped and one at serial 9 is taken.
    for (const SeenEvent& event : Recorder::Get().Events(session, Network::ConnectionAccepted))
    {
        if (event.serial > since && event.failed == 0 && event.address.SamePeer(address))
            connection = event.connection;
    }
    return connection;
}

int RawTcpConnect(const Network::NetAddress& to)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // On failure the descriptor is closed and -1 returned, so the caller has nothing to close.
    if (!RawConnect(socket, to))
    {
        close(socket);
        return -1;
    }
    return socket;
}

int RawTcpConnectFrom(const Network::NetAddress& from, const Network::NetAddress& to)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    // The conditions are evaluated in order: SO_REUSEADDR is set before bind because it only
    // affects later binds. A failure at any step closes the socket.
    if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        bind(socket, reinterpret_cast<const sockaddr*>(&from.GetSocketAddress()), sizeof(sockaddr_in)) != 0 ||
        !RawConnect(socket, to))
    {
        close(socket);
        return -1;
    }
    return socket;
}

int RawTcpConnectFromSecondLoopback(std::uint16_t port, const Network::NetAddress& to)
{
    Network::NetAddress from("127.0.0.2", 0);
    from.SetPort(port);
    return RawTcpConnectFrom(from, to);
}

void ResetStream(int socket)
{
    // Linger on with a zero timeout makes close send a reset instead of an orderly end, dropping
    // any unsent data.
    const linger abort{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    close(socket);
}

std::string ReadBytes(int socket, std::size_t size, int milliseconds)
{
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Polls in 100 ms steps, so the deadline is checked at least that often. Each recv asks for no
    // more than what is still missing: for size 10000 it reads up to 4096, 4096, then 1808.
    while (bytes.size() < size && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{socket, POLLIN, 0};
        if (poll(&entry, 1, 100) != 1)
            continue;
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, std::min(sizeof(buffer), size - bytes.size()), MSG_DONTWAIT);
        // An orderly end or a hard error stops the loop; EAGAIN, EWOULDBLOCK and EINTR only retry.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        if (got > 0)
            bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

namespace
{
// A stream socket bound to the loopback port (0: one the system picks, which
// the port then holds).
int BoundStream(std::uint16_t& port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    Network::NetAddress any = Loopback(port);
    bind(socket, reinterpret_cast<const sockaddr*>(&any.GetSocketAddress()), sizeof(sockaddr_in));
    // Reading the port back turns a requested 0 into the port the system picked.
    port = LocalAddressOf(socket).GetPort();
    return socket;
}
} // namespace

int RawTcpListen(std::uint16_t& port)
{
    const int socket = BoundStream(port);
    // A backlog of 16 connections.
    listen(socket, 16);
    return socket;
}

int RawTcpClosedPort(std::uint16_t& port)
{
    // The port is forced to 0 whatever the caller passed.
    port = 0;
    return BoundStream(port);
}

int RawUdpSocket(std::uint16_t& port)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    Network::NetAddress address = Loopback(port);
    bind(socket, reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in));
    // As with BoundStream, the port is read back after bind, so 0 becomes the chosen port.
    port = LocalAddressOf(socket).GetPort();
    return socket;
}

bool RawSendAll(int socket, const void* bytes, std::size_t size)
{
    const char* data = static_cast<const char*>(bytes);
    // Loops over partial sends until every byte is out. MSG_NOSIGNAL turns a send to a closed peer
    // into an error instead of SIGPIPE. A size of 0 returns true without sending.
    while (size != 0)
    {
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

bool RawSendTo(int socket, const void* bytes, std::size_t size, const Network::NetAddress& to)
{
    // True only when the whole datagram went out in one call.
    return sendto(socket, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to.GetSocketAddress()),
                  sizeof(sockaddr_in)) == ssize_t(size);
}

std::string Frame(std::uint32_t messageId, const std::string& payload)
{
    std::string frame(Network::FrameHeaderSize + payload.size(), '\0');
    // The buffer is sized as header plus payload before WriteFrame fills it in place.
    Network::WriteFrame(reinterpret_cast<std::uint8_t*>(&frame[0]), messageId, payload.data(),
                        std::uint32_t(payload.size()));
    return frame;
}

std::string RawReceive(int socket, int milliseconds)
{
    pollfd entry{socket, POLLIN, 0};
    // One poll and then one recv of up to 64 KiB. On a stream this may be only part of what was
    // sent. A timeout, an end and an error all give the same empty string.
    if (poll(&entry, 1, milliseconds) <= 0)
        return std::string();
    char buffer[65536];
    const ssize_t received = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
    return received > 0 ? std::string(buffer, std::size_t(received)) : std::string();
}

int CountOpenDescriptors()
{
    return TestSupport::CountOpenDescriptors();
}

bool EndsWithin(int socket, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{socket, POLLIN, 0};
        if (poll(&entry, 1, 100) != 1)
            continue;
        // Data that arrives is read and discarded; only the end of the stream or a hard error
        // (such as a reset) returns true.
        const ssize_t got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return true;
    }
    return false;
}

std::vector<PeerReading> ReadEachToEnd(const std::vector<int>& peers, int milliseconds)
{
    std::vector<PeerReading> readings(peers.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<pollfd> entries;
    std::vector<std::size_t> which;
    for (;;)
    {
        // The poll set is rebuilt each round from the peers still open. `which` maps a poll slot
        // back to that peer's index in `readings`.
        entries.clear();
        which.clear();
        for (std::size_t i = 0; i < peers.size(); ++i)
        {
            if (!readings[i].ended && !readings[i].reset)
            {
                entries.push_back(pollfd{peers[i], POLLIN, 0});
                which.push_back(i);
            }
        }
        if (entries.empty() || std::chrono::steady_clock::now() >= deadline)
            return readings;
        // Each ready peer gets at most one recv per round, so no peer can hold up the others.
        if (poll(entries.data(), entries.size(), 100) <= 0)
            continue;
        for (std::size_t k = 0; k < entries.size(); ++k)
        {
            if (entries[k].revents == 0)
                continue;
            PeerReading& reading = readings[which[k]];
            char buffer[65536];
            const ssize_t got = recv(entries[k].fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got > 0)
                reading.bytes.append(buffer, std::size_t(got));
            // Set on every read rather than accumulated. EAGAIN leaves both flags false, and a
            // peer leaves the set as soon as either flag is true.
            reading.ended = got == 0;
            reading.reset = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        }
    }
}

bool StillOpen(int socket)
{
    char byte;
    // Peeks one byte without blocking. Only "would block" counts as open: waiting data returns 1
    // and an end returns 0, both false.
    return recv(socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool WaitUntilAcknowledged(int socket, int milliseconds)
{
    return WaitUntil(
        [socket] {
            int unacknowledged = 0;
            // On Linux, SIOCOUTQ gives the bytes in the send queue not yet acknowledged by the
            // peer. A failing ioctl counts as not yet acknowledged.
            return ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
        },
        milliseconds);
}

long VoluntarySwitches()
{
    rusage usage;
    // The struct is zeroed first, so a failing getrusage yields 0. RUSAGE_THREAD is specific to
    // Linux.
    std::memset(&usage, 0, sizeof(usage));
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

int CountProcessThreads()
{
    return TestSupport::CountProcessThreads();
}

std::vector<int> OpenDescriptors()
{
    std::vector<int> descriptors;
    if (DIR* entries = opendir("/proc/self/fd"))
    {
        while (dirent* entry = readdir(entries))
        {
            // Skips "." and "..". The list also holds the descriptor opendir uses, which is open
            // while the directory is read.
            if (entry->d_name[0] != '.')
                descriptors.push_back(std::atoi(entry->d_name));
        }
        closedir(entries);
    }
    return descriptors;
}

int ListeningDescriptorAt(std::uint16_t port)
{
    for (int descriptor : OpenDescriptors())
    {
        int listening = 0;
        socklen_t size = sizeof(listening);
        // getsockopt fails on descriptors that are not sockets, so they are skipped. SO_ACCEPTCONN
        // is nonzero only for a socket that is listening.
        if (getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0 &&
            LocalAddressOf(descriptor).GetPort() == port)
            return descriptor;
    }
    return -1;
}

namespace
{
// Whether a thread of this process sleeps in the kernel's futex wait on
// that word, as a thread blocked on a mutex does (its system call and first
// argument, from /proc/self/task/<thread>/syscall).
bool AThreadSleepsOn(std::uintptr_t word)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    while (dirent* task = readdir(tasks))
    {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream file(std::string("/proc/self/task/") + task->d_name + "/syscall");
        long number = -1;
        std::string argument;
        // The file gives the system call number in decimal and then its arguments in hex; for a
        // futex the first argument is the address of the word. A thread outside a system call
        // shows text that fails the number read and is skipped.
        if (!(file >> number >> argument) || number != SYS_futex)
            continue;
        // strtoull with base 16 accepts the "0x" prefix the kernel writes.
        if (std::strtoull(argument.c_str(), nullptr, 16) == word)
        {
            found = true;
            break;
        }
    }
    closedir(tasks);
    return found;
}

// Empty when the kernel's view of this thread's system call can be read, as
// AThreadSleepsOn reads every thread's; otherwise the file and what failed.
std::string UnreadableSyscallFile()
{
    const std::string path = "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/syscall";
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return path + ": " + std::strerror(errno);
    char text[256];
    const ssize_t got = read(file, text, sizeof(text));
    // errno is saved before close, since close may change it.
    const int error = errno;
    close(file);
    if (got < 0)
        return path + ": " + std::strerror(error);
    return got == 0 ? path + ": empty" : std::string();
}
} // namespace

HoldChannels::~HoldChannels()
{
    // Closes the sender only if Open got far enough to create it.
    if (m_Sender >= 0)
        close(m_Sender);
}

bool HoldChannels::Open(Network::Lum_Session* session)
{
    for (int i = 0; i < 2; ++i)
    {
        // Channels 6 and 7 on system-chosen loopback ports. A channel without a receive mutex is
        // rejected, since HeldReceive locks that mutex. An early false leaves any channel already
        // opened in the session.
        channels[i] = session->OpenChannel(6 + i, Network::SocketDatagram, Loopback(0), Network::ChannelWatched,
                                           Network::OptionNonBlocking);
        if (channels[i] == nullptr || channels[i]->receiveMutex == nullptr ||
            !session->GetLocalAddress(6 + i, m_Addresses[i]))
            return false;
    }
    std::uint16_t port = 0;
    m_Sender = RawUdpSocket(port);
    return m_Sender >= 0;
}

bool HoldChannels::Wake(int index)
{
    const std::string frame = Frame(70, "hold");
    // Sends message id 70 with payload "hold" to the address read back in Open; index must be 0 or
    // 1 and is not checked.
    return RawSendTo(m_Sender, frame.data(), frame.size(), m_Addresses[index]);
}

HeldReceive::HeldReceive(PAL::ThreadManager& threads, Network::Lum_Channel* record)
    : m_Threads(threads), m_Record(record), m_Held(threads.LockMutex(record->receiveMutex))
{}

bool HeldReceive::WaitUntilAThreadWaits(int milliseconds)
{
    if (!m_Held)
        return false;
    // Checks first that /proc can be read, so an unreadable /proc fails at once with the file
    // named instead of waiting out the whole time.
    const std::string unreadable = UnreadableSyscallFile();
    if (!unreadable.empty())
    {
        ADD_FAILURE() << "no thread can be seen waiting for a lock: cannot read " << unreadable;
        return false;
    }
    // The address of the lock's handle is compared with the futex address in each thread's syscall
    // file.
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(&m_Record->receiveMutex->handle);
    return WaitUntil([&] { return AThreadSleepsOn(word); }, milliseconds);
}

void HeldReceive::Release()
{
    // Clearing m_Held makes a second call do nothing, so the destructor's call after an explicit
    // Release unlocks nothing.
    if (m_Held)
        m_Threads.UnlockMutex(m_Record->receiveMutex);
    m_Held = false;
}

} // namespace NetTest
