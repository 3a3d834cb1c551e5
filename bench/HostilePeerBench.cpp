// A real host under attack on loopback. The host is the network layer
// hosting a session, run as a game runs it (60 frames a second) in a process
// of its own; this process plays a joined reference player that relays a
// text through the host every 200 ms, and the attackers. Every attack is
// bounded in count and time. For each it prints the reference player's relay
// delays and disconnections and the host's resident memory and CPU share.
//
//   hostile_peer_bench [--attack=flood|idle|groups|quiet|all] [--seconds=N] [--rounds=N]
//
// flood:  8 connections that never join send bursts of empty frames.
// idle:   12 connections connect and never send (and come back when closed);
//         a newcomer tries to join every 500 ms, during and after.
// groups: rounds of (join, 16 groups with 32 KiB names, leave), twice.
// quiet:  the host alone, no peer at all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core_Initializer.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetMessage.h"
#include "Lumora_NetPayload.h"

namespace
{

using Clock = std::chrono::steady_clock;
namespace Id = Lumora::NetMessageId;

const std::int32_t MaxPlayers = 8;

// Returns fractional seconds on the steady clock, so a change of the wall clock cannot bend the
// attack and relay timings.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------
// Wire pieces, as a client writes them

std::string Int(std::int32_t value)
{
    // Encodes little-endian whatever the machine's order: 0x01020304 becomes the bytes 04 03 02
    // 01.
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Reads four bytes little-endian at `offset`; the caller makes sure four bytes are there. Each
// byte goes through uint8_t first, so a byte above 0x7F never sign-extends into the higher bits.
std::int32_t IntAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[offset + std::size_t(i)])) << (8 * i);
    return std::int32_t(value);
}

// The header is the id, then the frame's whole length including the 8 header bytes. An empty
// payload gives an 8-byte frame with length 8; "abc" gives length 11.
std::string Frame(std::uint32_t id, const std::string& payload)
{
    return Int(std::int32_t(id)) + Int(std::int32_t(payload.size() + 8)) + payload;
}

std::string JoinRequest(const sockaddr_in& address, const std::string& name)
{
    // The record is a zero int, a zero byte, the 16 raw bytes of the client's sockaddr_in (port
    // and address in network order) and the NUL-terminated name. The payload puts one more zero
    // byte before it.
    std::string record = Int(0) + std::string(1, '\0');
    record.append(reinterpret_cast<const char*>(&address), 16);
    record += name + '\0';
    return Frame(Id::JoinRequest, std::string(1, '\0') + record);
}

int Connect(std::uint16_t port)
{
    // Makes a blocking connect to loopback and returns -1 on any failure, closing the socket if
    // one was made.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (socket >= 0)
            close(socket);
        return -1;
    }
    const int one = 1;
    // Small frames go out at once instead of waiting to be coalesced, so measured relay delays do
    // not include that wait.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return socket;
}

bool SendAll(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // Loops over partial sends until every byte is out. MSG_NOSIGNAL turns a peer's close into
        // an error return instead of SIGPIPE. Zero or an error gives false, and how much was sent
        // is lost.
        const ssize_t done = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done <= 0)
            return false;
        sent += std::size_t(done);
    }
    return true;
}

// A stream peer that cuts what it reads into frames.
struct StreamReader
{
    // Holds bytes received but not yet a whole frame; they carry over from one Read call to the
    // next.
    std::string pending;

    // Reads what waits (up to `milliseconds`); false when the stream ended.
    bool Read(int socket, int milliseconds, std::vector<std::pair<std::uint32_t, std::string>>& frames)
    {
        pollfd entry{socket, POLLIN, 0};
        // A timeout or a poll error counts as still open with nothing read.
        if (poll(&entry, 1, milliseconds) <= 0)
            return true;
        char buffer[65536];
        // Makes one recv of at most 64 KiB per call; anything more waits for the next call.
        const ssize_t got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        // Only an orderly close (0) or a real error ends the stream. EAGAIN, EWOULDBLOCK and EINTR
        // just mean nothing was read this time.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        if (got > 0)
            pending.append(buffer, std::size_t(got));
        // Cuts whole frames off the front. With 20 bytes pending and a first length of 12, a
        // 4-byte payload comes out and 8 bytes stay. A length below 8, or one longer than what is
        // pending, stops the cutting and leaves the bytes pending.
        while (pending.size() >= 8)
        {
            const std::uint32_t length = std::uint32_t(IntAt(pending, 4));
            if (length < 8 || pending.size() < length)
                break;
            frames.emplace_back(std::uint32_t(IntAt(pending, 0)), pending.substr(8, length - 8));
            pending.erase(0, length);
        }
        return true;
    }
};

// Joins with a name; the player id, or the host's refusal (0 or below), or
// 0 when no reply came in time.
std::int32_t Join(int socket, const std::string& name, int milliseconds, StreamReader& reader)
{
    sockaddr_in local;
    socklen_t length = sizeof(local);
    // The request carries the socket's own local address and port, as the host will see this
    // client.
    getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length);
    if (!SendAll(socket, JoinRequest(local, name)))
        return 0;
    const Clock::time_point start = Clock::now();
    // Polls in 50 ms steps until the deadline. Frames other than a JoinReply are dropped, and if
    // the stream ends the result is 0.
    while (SecondsSince(start) * 1000.0 < milliseconds)
    {
        std::vector<std::pair<std::uint32_t, std::string>> frames;
        if (!reader.Read(socket, 50, frames))
            return 0;
        for (const auto& frame : frames)
        {
            // The first four payload bytes of the reply are returned as they are: the player id,
            // or the host's refusal value.
            if (frame.first == Id::JoinReply && frame.second.size() >= 4)
                return IntAt(frame.second, 0);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The host process

bool AcceptEverything(Lumora::NetMessage*)
{
    // Passed to Start as the message callback; it returns true for every message.
    return true;
}

// Set by the SIGTERM handler and polled once per host frame; atomic, so the loop sees the change.
std::atomic<bool> g_HostStop{false};

void StopHost(int)
{
    g_HostStop = true;
}

// Runs only in the forked child. It reports the listening port through the pipe, 0 on failure, and
// ends with _exit so the parent's atexit handlers and stdio buffers are not run a second time.
[[noreturn]] void RunHost(int portPipe, std::uint16_t broadcastPort)
{
    signal(SIGTERM, &StopHost);
    {
        // This scope destroys the network layer and the core before _exit, which skips
        // destructors.
        Core::Initializer core;
        Lumora::LumNet net;
        std::uint16_t port = 0;
        // The port is only read when both Start and HostGame succeed; otherwise 0 is sent.
        if (net.Start(true, &AcceptEverything, "bench", "", 5, 3, 60, broadcastPort, 0) &&
            net.HostGame("host", MaxPlayers, 3, 0.25f))
            port = net.GetServerAddress().GetPort();
        // The parent blocks reading this pipe, so 0 is still written on failure to wake it before
        // the child exits with status 1.
        if (write(portPipe, &port, sizeof(port)) != sizeof(port) || port == 0)
            _exit(1);
        close(portPipe);
        const double frame = 1.0 / 60.0;
        Clock::time_point next = Clock::now();
        while (!g_HostStop.load())
        {
            net.UpdateInputs(float(frame));
            net.Update(float(frame));
            // Paces frames at a fixed 60 a second by stepping the deadline, not by sleeping a
            // fixed time. After a stall of more than 100 ms, for example a 300 ms one, the
            // deadline resets to now instead of running the missed frames back to back.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            if (Clock::now() > next + std::chrono::milliseconds(100))
                next = Clock::now();
        }
        net.Stop();
    }
    _exit(0);
}

struct Host
{
    // -1 whenever no child is running; Stop and the /proc readers rely on it.
    pid_t pid = -1;
    std::uint16_t port = 0;

    bool Start()
    {
        // An advertisement port of the system's choice, not the game's.
        const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Binding to port 0 lets the system pick a free UDP port, which getsockname reads back.
        // The probe is closed and the number is handed to the host as its broadcast port.
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        int pipes[2];
        if (pipe(pipes) != 0)
            return false;
        // The child never returns from RunHost, so the lines below run only in the parent, or when
        // fork failed (pid -1).
        pid = fork();
        if (pid == 0)
        {
            close(pipes[0]);
            RunHost(pipes[1], ntohs(address.sin_port));
        }
        close(pipes[1]);
        // Blocks until the child writes its port, or exits and closes the pipe, in which case read
        // returns 0.
        const bool read = ::read(pipes[0], &port, sizeof(port)) == sizeof(port) && port != 0;
        close(pipes[0]);
        return pid > 0 && read;
    }

    void Stop()
    {
        // A second Stop returns at once, because pid is reset after the child is reaped.
        if (pid <= 0)
            return;
        // SIGTERM sets the host's stop flag; waitpid then waits for its loop to finish, Stop to
        // run and the child to be reaped.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    // Resident memory in MB.
    double ResidentMB() const
    {
        // VmRSS is in kB, so "VmRSS: 20480 kB" gives 20.0. If the line or the file is missing, the
        // result is 0.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.compare(0, 6, "VmRSS:") == 0)
                return std::atof(line.c_str() + 6) / 1024.0;
        }
        return 0.0;
    }

    // CPU seconds used so far (user and system), by the whole process or by
    // one of its threads.
    double CpuSeconds(pid_t thread = 0) const
    {
        // With no thread given, this reads the whole process's stat; otherwise it reads that
        // thread's task entry.
        std::ifstream stat(thread == 0 ? "/proc/" + std::to_string(pid) + "/stat"
                                       : "/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name in parentheses may itself hold spaces or ')', so fields are counted
        // from after the last ')'. Skipping ") " makes the first token field 3.
        const std::size_t end = text.rfind(')');
        if (end == std::string::npos)
            return 0.0;
        std::istringstream fields(text.substr(end + 2));
        std::string field;
        double ticks = 0.0;
        // Fields 3 on; utime and stime are fields 14 and 15.
        for (int index = 3; index <= 15 && (fields >> field); ++index)
        {
            if (index >= 14)
                ticks += std::atof(field.c_str());
        }
        // Turns clock ticks into seconds: utime 150 plus stime 50 at 100 ticks a second gives 2.0.
        return ticks / double(sysconf(_SC_CLK_TCK));
    }
};

// ---------------------------------------------------------------------------
// The reference player

class Reference
{
public:
    explicit Reference(std::uint16_t port) : m_Port(port) {}

    void Start()
    {
        m_Stop = false;
        // Run loops on its own thread until m_Stop is set. It checks the flag once per pass, so
        // Stop can wait out a pending Join of up to 5 s.
        m_Thread = std::thread([this]() { Run(); });
    }

    void Stop()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }

    std::string Summary()
    {
        // Copies and sorts the delays under the lock. The median is the upper middle for an even
        // count: {1,2,3,4} gives 3. With no replies, both figures print as 0.
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<double> delays = m_Delays;
        std::sort(delays.begin(), delays.end());
        const double median = delays.empty() ? 0.0 : delays[delays.size() / 2];
        const double worst = delays.empty() ? 0.0 : delays.back();
        char text[256];
        std::snprintf(text, sizeof(text),
                      "relays %d sent, %zu back; delay median %.1f ms, max %.1f ms; disconnections %d, failed joins %d",
                      m_Sent, delays.size(), median, worst, m_Disconnections, m_FailedJoins);
        return text;
    }

private:
    void Run()
    {
        int socket = -1;
        std::int32_t id = 0;
        StreamReader reader;
        Clock::time_point nextRelay = Clock::now();
        while (!m_Stop.load())
        {
            if (socket < 0)
            {
                socket = Connect(m_Port);
                // A fresh reader, so no bytes left from a dropped connection are cut into frames
                // of the new one.
                reader = StreamReader();
                id = socket >= 0 ? Join(socket, "reference", 5000, reader) : 0;
                // Each failed connect or join is counted, then retried after 200 ms.
                if (id <= 0)
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    ++m_FailedJoins;
                    if (socket >= 0)
                        close(socket);
                    socket = -1;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    continue;
                }
            }
            if (Clock::now() >= nextRelay)
            {
                // The deadline steps by fixed 200 ms. After a reconnect or a slow pass, relays go
                // out on successive passes until it catches up.
                nextRelay += std::chrono::milliseconds(200);
                // Only this thread changes m_Sent, so reading it unlocked is consistent. When a
                // send fails, m_Sent stays put and the next relay reuses the number, overwriting
                // its start time.
                const int sequence = m_Sent;
                m_Times[sequence] = Clock::now();
                const std::string text = "relay " + std::to_string(sequence);
                // The Text payload is the sender id, the target (everyone) and the NUL-terminated
                // text, so the relay comes back to this player too.
                if (SendAll(socket, Frame(Id::Text, Int(id) + Int(Lumora::LumNet::AllPlayersTarget) + text + '\0')))
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    ++m_Sent;
                }
            }
            std::vector<std::pair<std::uint32_t, std::string>> frames;
            // Waits up to 20 ms for replies. An ended stream counts as a disconnection and starts
            // a reconnect on the next pass.
            if (!reader.Read(socket, 20, frames))
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                ++m_Disconnections;
                close(socket);
                socket = -1;
                continue;
            }
            for (const auto& frame : frames)
            {
                if (frame.first != Id::Text || frame.second.size() < 9)
                    continue;
                // The payload has two ints (8 bytes) before the text, and "relay " is 6
                // characters, so atoi starts at the digits: "relay 17" gives 17.
                const int sequence = std::atoi(frame.second.c_str() + 8 + 6);
                const auto sent = m_Times.find(sequence);
                // Only numbers still pending count; since the entry is erased, a second copy of
                // the same relay is ignored.
                if (sent == m_Times.end())
                    continue;
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent->second).count());
                m_Times.erase(sent);
            }
        }
        if (socket >= 0)
            close(socket);
    }

    std::uint16_t m_Port;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::mutex m_Mutex;
    // Only the Run thread touches m_Times, so it has no lock. The delays and counters are also
    // read by Summary under m_Mutex.
    std::map<int, Clock::time_point> m_Times;
    std::vector<double> m_Delays;
    int m_Sent = 0;
    int m_Disconnections = 0;
    int m_FailedJoins = 0;
};

// ---------------------------------------------------------------------------
// Attacks

struct Options
{
    std::string attack = "all";
    // main clamps these to 1–120 seconds and 1–1000 rounds.
    double seconds = 20.0;
    int rounds = 100;
};

void Flood(const Host& host, const Options& options)
{
    std::string burst;
    // 4096 empty frames with id 90, each 8 bytes, make a 32 KiB burst per connection per pass.
    for (int i = 0; i < 4096; ++i)
        burst += Frame(90, "");
    std::vector<int> sockets(8, -1);
    int cutOff = 0;
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) < options.seconds)
    {
        for (int& socket : sockets)
        {
            if (socket < 0)
                socket = Connect(host.port);
            // Non-blocking send: EAGAIN means the host's receive side is full and is not counted.
            // Any other error closes the socket, counts as a cut-off, and the next pass
            // reconnects.
            if (socket >= 0 && send(socket, burst.data(), burst.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 &&
                errno != EAGAIN && errno != EWOULDBLOCK)
            {
                close(socket);
                socket = -1;
                ++cutOff;
            }
        }
        // Pauses 1 ms between passes over the 8 connections.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int socket : sockets)
    {
        if (socket >= 0)
            close(socket);
    }
    std::printf("  flooding connections cut off by the host: %d\n", cutOff);
}

// Whether a fresh player gets in (it leaves again at once).
bool TryJoin(const Host& host)
{
    const int socket = Connect(host.port);
    if (socket < 0)
        return false;
    StreamReader reader;
    // The newcomer waits up to 2 s for a reply. Only a positive id counts as served, and the
    // socket is closed at once.
    const bool joined = Join(socket, "newcomer", 2000, reader) > 0;
    close(socket);
    return joined;
}

void HoldIdle(const Host& host, const Options& options)
{
    std::vector<int> sockets(12, -1);
    int closedByHost = 0;
    int served = 0;
    int tried = 0;
    const auto keepHeld = [&]() {
        for (int& socket : sockets)
        {
            char byte;
            // recv returning 0 means the host closed the connection; then it is reopened, keeping
            // 12 held. Other results leave the socket as it is.
            if (socket >= 0 && recv(socket, &byte, 1, MSG_DONTWAIT) == 0)
            {
                close(socket);
                socket = -1;
                ++closedByHost;
            }
            if (socket < 0)
                socket = Connect(host.port);
        }
    };
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) < options.seconds)
    {
        keepHeld();
        ++tried;
        // Each attempt takes up to 2 s plus the 500 ms pause, so the number of tries depends on
        // how fast the host answers.
        served += TryJoin(host) ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::printf("  during the attack: %d of %d joins served; idle connections closed by the host: %d\n", served, tried,
                closedByHost);
    // The attackers stop coming back but keep what they hold.
    served = 0;
    tried = 0;
    const Clock::time_point after = Clock::now();
    // For 15 s the held sockets are no longer checked or reopened, while newcomers keep trying.
    while (SecondsSince(after) < 15.0)
    {
        ++tried;
        served += TryJoin(host) ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    int stillOpen = 0;
    for (int socket : sockets)
    {
        char byte;
        // EAGAIN means still open with nothing to read. A host close (0), data or a reset is not
        // counted.
        if (socket >= 0 && recv(socket, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN)
            ++stillOpen;
        if (socket >= 0)
            close(socket);
    }
    std::printf("  15 s after: %d of %d joins served; held connections still open: %d\n", served, tried, stillOpen);
}

void GroupChurn(const Host& host, const Options& options)
{
    // Each group name is 32 KiB of 'g'.
    const std::string name(32 * 1024, 'g');
    for (int pass = 0; pass < 2; ++pass)
    {
        int joined = 0;
        for (int round = 0; round < options.rounds; ++round)
        {
            const int socket = Connect(host.port);
            StreamReader reader;
            const std::int32_t id = socket >= 0 ? Join(socket, "churn", 5000, reader) : 0;
            if (id > 0)
            {
                ++joined;
                for (int i = 0; i < 16; ++i)
                    SendAll(socket, Frame(Id::GroupCreated, Int(id) + Int(7000 + i) + name + '\0' + Int(id)));
                // The host takes them in before the player leaves.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (socket >= 0)
                close(socket);
        }
        // RSS is sampled 500 ms after each pass. The printed round count is cumulative, so the
        // second pass reports twice `rounds`.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::printf("  after %d rounds of %d (%d joined): host RSS %.1f MB\n", (pass + 1) * options.rounds,
                    options.rounds, joined, host.ResidentMB());
    }
}

// The host's threads, by id.
std::vector<pid_t> ThreadsOf(const Host& host)
{
    std::vector<pid_t> threads;
    const std::string folder = "/proc/" + std::to_string(host.pid) + "/task";
    // Probes task ids from the pid up to 4095 above it and keeps at most 16 that have a stat file
    // under this process. The first one found is the pid itself: the main thread.
    for (int id = host.pid; id < host.pid + 4096 && threads.size() < 16; ++id)
    {
        std::ifstream stat(folder + "/" + std::to_string(id) + "/stat");
        if (stat)
            threads.push_back(pid_t(id));
    }
    return threads;
}

void Quiet(const Host& host, const Options& options)
{
    const std::vector<pid_t> threads = ThreadsOf(host);
    std::vector<double> before;
    for (pid_t thread : threads)
        before.push_back(host.CpuSeconds(thread));
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    for (std::size_t i = 0; i < threads.size(); ++i)
    {
        // The share is CPU time over the sleep: 0.2 s over 20 s gives 1.00%. Index 0 is the main
        // thread, where RunHost's frame loop runs.
        const double share = 100.0 * (host.CpuSeconds(threads[i]) - before[i]) / options.seconds;
        std::printf("  thread %s: %.2f%% of a core\n", i == 0 ? "main (game frames)" : std::to_string(i).c_str(),
                    share);
    }
}

struct Attack
{
    const char* name;
    void (*run)(const Host& host, const Options& options);
    // Whether the reference player relays during the attack.
    bool withReference;
};

int RunAttack(const Attack& attack, const Options& options)
{
    // Each attack gets a new host process, so memory and connections left by one attack do not
    // carry into the next.
    Host host;
    if (!host.Start())
    {
        std::printf("%s: the host did not start\n", attack.name);
        // Reaps a child that forked but reported no port; if fork itself failed, pid is not
        // positive and Stop does nothing.
        host.Stop();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Reference reference(host.port);
    if (attack.withReference)
    {
        reference.Start();
        // The reference gets a second to join before the baselines are taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    const double rssBefore = host.ResidentMB();
    const double cpuBefore = host.CpuSeconds();
    const Clock::time_point start = Clock::now();
    std::printf("%s:\n", attack.name);
    attack.run(host, options);
    const double wall = SecondsSince(start);
    // The CPU share is host CPU over the attack's wall time: 3 s over 20 s gives 15.0%.
    const double cpu = host.CpuSeconds() - cpuBefore;
    const double rssAfter = host.ResidentMB();
    if (attack.withReference)
    {
        reference.Stop();
        std::printf("  reference player: %s\n", reference.Summary().c_str());
    }
    std::printf("  host RSS %.1f -> %.1f MB; host CPU %.1f%% of a core over %.1f s\n", rssBefore, rssAfter,
                100.0 * cpu / wall, wall);
    // Flushed so each attack's report is out before the next host is forked.
    std::fflush(stdout);
    host.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Loopback only.
    setenv("LUMORA_NET_HOST", "127.0.0.1", 1);
    // A write to a socket the host closed returns an error instead of killing the bench. Forked
    // hosts keep this setting too.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.compare(0, 9, "--attack=") == 0)
            options.attack = argument.substr(9);
        else if (argument.compare(0, 10, "--seconds=") == 0)
            options.seconds = std::max(1.0, std::min(120.0, std::atof(argument.c_str() + 10)));
        else if (argument.compare(0, 9, "--rounds=") == 0)
            options.rounds = std::max(1, std::min(1000, std::atoi(argument.c_str() + 9)));
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--attack=flood|idle|groups|quiet|all] [--seconds=N] [--rounds=N]\n", argv[0]);
            return 2;
        }
    }
    // With --attack=all, every entry runs in this order.
    const Attack attacks[] = {
        {"flood", &Flood, true},
        {"idle", &HoldIdle, true},
        {"groups", &GroupChurn, true},
        {"quiet", &Quiet, false},
    };
    int failures = 0;
    bool known = false;
    for (const Attack& attack : attacks)
    {
        if (options.attack != "all" && options.attack != attack.name)
            continue;
        known = true;
        failures += RunAttack(attack, options);
    }
    // A name matching no entry runs nothing and exits with 2.
    if (!known)
    {
        std::fprintf(stderr, "unknown attack %s\n", options.attack.c_str());
        return 2;
    }
    // Exits with 1 when any host failed to start.
    return failures == 0 ? 0 : 1;
}
