// The socket engine on the loopback network: frames per second through
// Send and PumpEvents over TCP and UDP at 16 B, 256 B and 4 KiB, beside raw
// sockets moving the same frames (read after each batch on the sending
// thread, and at 16 B and 256 B also read as they arrive by a thread of
// their own); and a ping-pong round trip (median and 99th percentile) beside
// a raw one.
//
// Targets: at 256 B the engine moves at least half the raw rate; its median
// round trip stays within the raw one plus one network interval (1 ms).

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Network_Frame.h"
#include "Network_Lum_Network_Manager.h"
#include "Network_Lum_Session.h"

namespace
{

using Network::Lum_Event;
using Network::Lum_Session;
using Network::NetAddress;

// Frames per batch: sent, then all received, before the next batch.
constexpr int kStreamBatch = 256;
constexpr int kDatagramBatch = 32;

int g_Received = 0;
// The session that echoes for the ping-pong: each frame goes back to its
// sender.
Lum_Session* g_Echo = nullptr;

bool CountFrames(Lum_Event* event)
{
    if (event->kind != Network::DataReceived)
        return true;
    ++g_Received;
    if (event->session == g_Echo)
        event->session->Send(event->channelNumber, event->messageId, event->payload, event->payloadLength,
                             event->address);
    return true;
}

NetAddress Loopback(std::uint16_t port)
{
    NetAddress address("127.0.0.1", 0);
    address.SetPort(port);
    return address;
}

// A host on channels 2 and 4 and a client on channels 3 and 5, connected.
struct EnginePair
{
    EnginePair()
    {
        setenv("LUMORA_NET_HOST", "127.0.0.1", 0);
        host = manager.OpenSession("host", "", false, &CountFrames, 0, false, 0, 0, 1);
        client = manager.OpenSession("client", "", false, &CountFrames, 0, false, 0, 0, 1);
        host->Host(Loopback(0), 4);
        host->GetLocalAddress(2, server);
        host->OpenChannel(4, Network::SocketDatagram, server, Network::ChannelWatched, Network::OptionNonBlocking);
        client->OpenChannel(3, Network::SocketStream, NetAddress(), Network::ChannelWatched, 0);
        client->Connect(3, server);
        client->GetLocalAddress(3, clientAddress);
        client->OpenChannel(5, Network::SocketDatagram, clientAddress, Network::ChannelWatched,
                            Network::OptionNonBlocking);
        // The host learns of the connection.
        Pump(host, 50);
    }

    static void Pump(Lum_Session* session, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
            session->PumpEvents(1, 0, nullptr, nullptr);
    }

    // Pumps until `count` frames arrived or a second passed. A pump that
    // found nothing yields, as the raw loop sleeps in poll: spinning would
    // keep the network thread it waits for off a shared core.
    static bool PumpUntil(Lum_Session* session, int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (g_Received < count)
        {
            int dispatched = 0;
            session->PumpEvents(5, 0, &dispatched, nullptr);
            if (dispatched == 0)
                sched_yield();
            if (std::chrono::steady_clock::now() > end)
                return false;
        }
        return true;
    }

    Network::Lum_Network_Manager manager;
    Lum_Session* host = nullptr;
    Lum_Session* client = nullptr;
    NetAddress server;
    NetAddress clientAddress;
};

void EngineFrames(benchmark::State& state, bool stream)
{
    EnginePair pair;
    g_Echo = nullptr;
    const std::string payload(std::size_t(state.range(0)), 'p');
    const int batch = stream ? kStreamBatch : kDatagramBatch;
    std::int64_t frames = 0;
    std::int64_t lost = 0;
    for (auto _ : state)
    {
        g_Received = 0;
        for (int i = 0; i < batch; ++i)
            pair.client->Send(stream ? 3 : 5, 1, payload.data(), std::uint32_t(payload.size()), pair.server);
        if (!EnginePair::PumpUntil(pair.host, batch))
            lost += batch - g_Received;
        frames += g_Received;
    }
    state.SetItemsProcessed(frames);
    state.counters["lost"] = double(lost);
}

// Raw sockets moving the same frames: a connected stream pair, or a
// datagram receiver and its sender.
struct RawSockets
{
    explicit RawSockets(bool stream) : target(Loopback(0))
    {
        socklen_t length = sizeof(sockaddr_in);
        sockaddr* address = reinterpret_cast<sockaddr*>(&target.GetSocketAddress());
        if (stream)
        {
            listener = socket(AF_INET, SOCK_STREAM, 0);
            bind(listener, address, sizeof(sockaddr_in));
            listen(listener, 1);
            getsockname(listener, address, &length);
            sender = socket(AF_INET, SOCK_STREAM, 0);
            connect(sender, address, sizeof(sockaddr_in));
            receiver = accept(listener, nullptr, nullptr);
        }
        else
        {
            receiver = socket(AF_INET, SOCK_DGRAM, 0);
            bind(receiver, address, sizeof(sockaddr_in));
            getsockname(receiver, address, &length);
            sender = socket(AF_INET, SOCK_DGRAM, 0);
        }
    }

    ~RawSockets()
    {
        close(sender);
        close(receiver);
        if (listener != -1)
            close(listener);
    }

    void SendBatch(const std::string& frame, int batch, bool stream) const
    {
        for (int i = 0; i < batch; ++i)
        {
            if (stream)
                send(sender, frame.data(), frame.size(), MSG_NOSIGNAL);
            else
                sendto(sender, frame.data(), frame.size(), 0,
                       reinterpret_cast<const sockaddr*>(&target.GetSocketAddress()), sizeof(sockaddr_in));
        }
    }

    int sender = -1;
    int receiver = -1;
    int listener = -1;
    NetAddress target;
};

std::string MakeFrame(const benchmark::State& state)
{
    const std::string payload(std::size_t(state.range(0)), 'p');
    std::string frame(payload.size() + 8, '\0');
    Network::WriteFrame(reinterpret_cast<std::uint8_t*>(&frame[0]), 1, payload.data(), std::uint32_t(payload.size()));
    return frame;
}

// Cuts the whole frames off the front of what a stream receiver holds, by
// their length fields as the engine does; the rest moves to the front.
int CutRawFrames(std::vector<char>& buffer, std::size_t& held)
{
    std::size_t at = 0;
    int frames = 0;
    while (held - at >= 8)
    {
        const std::uint32_t total = Network::ReadFrameWord(reinterpret_cast<std::uint8_t*>(&buffer[at + 4]));
        if (held - at < total)
            break;
        at += total;
        ++frames;
    }
    std::memmove(buffer.data(), buffer.data() + at, held - at);
    held -= at;
    return frames;
}

// The whole batch is sent, then read on the same thread.
void RawFrames(benchmark::State& state, bool stream)
{
    const std::string frame = MakeFrame(state);
    const int batch = stream ? kStreamBatch : kDatagramBatch;
    const RawSockets sockets(stream);
    std::vector<char> buffer(1 << 20);
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        sockets.SendBatch(frame, batch, stream);
        int received = 0;
        std::size_t held = 0;
        while (received < batch)
        {
            pollfd entry{sockets.receiver, POLLIN, 0};
            if (poll(&entry, 1, 1000) != 1)
                break;
            const ssize_t got = recv(sockets.receiver, buffer.data() + held, buffer.size() - held, 0);
            if (got <= 0)
                break;
            if (!stream)
            {
                ++received;
                continue;
            }
            held += std::size_t(got);
            received += CutRawFrames(buffer, held);
        }
        frames += received;
    }
    state.SetItemsProcessed(frames);
}

// The same raw sockets, but read as the frames arrive by a thread of their
// own that waits in poll, as the engine's network thread does. The loop
// above reads only after the whole batch was sent, so the sender's stack
// packs many frames into each segment; a receiver that reads at once takes
// them a few at a time and pays a segment and a wake-up for each few.
void RawThreadFrames(benchmark::State& state, bool stream)
{
    const std::string frame = MakeFrame(state);
    const int batch = stream ? kStreamBatch : kDatagramBatch;
    const RawSockets sockets(stream);
    std::atomic<std::int64_t> received{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<char> buffer(1 << 20);
        std::size_t held = 0;
        while (!stop.load())
        {
            pollfd entry{sockets.receiver, POLLIN, 0};
            if (poll(&entry, 1, 10) != 1)
                continue;
            const ssize_t got = recv(sockets.receiver, buffer.data() + held, buffer.size() - held, MSG_DONTWAIT);
            if (got <= 0)
                continue;
            if (!stream)
            {
                received.fetch_add(1);
                continue;
            }
            held += std::size_t(got);
            received.fetch_add(CutRawFrames(buffer, held));
        }
    });

    std::int64_t expected = 0;
    std::int64_t lost = 0;
    for (auto _ : state)
    {
        sockets.SendBatch(frame, batch, stream);
        expected += batch;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (received.load() < expected && std::chrono::steady_clock::now() < end)
            sched_yield();
        // Lost datagrams are not waited for again.
        lost += expected - received.load();
        expected = received.load();
    }
    stop.store(true);
    reader.join();
    state.SetItemsProcessed(received.load());
    state.counters["lost"] = double(lost);
}

void BM_EngineStreamFrames(benchmark::State& state)
{
    EngineFrames(state, true);
}
void BM_RawStreamFrames(benchmark::State& state)
{
    RawFrames(state, true);
}
void BM_EngineDatagramFrames(benchmark::State& state)
{
    EngineFrames(state, false);
}
void BM_RawDatagramFrames(benchmark::State& state)
{
    RawFrames(state, false);
}
void BM_RawThreadStreamFrames(benchmark::State& state)
{
    RawThreadFrames(state, true);
}
void BM_RawThreadDatagramFrames(benchmark::State& state)
{
    RawThreadFrames(state, false);
}
BENCHMARK(BM_EngineStreamFrames)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawStreamFrames)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawThreadStreamFrames)->Arg(16)->Arg(256)->UseRealTime();
BENCHMARK(BM_EngineDatagramFrames)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawDatagramFrames)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawThreadDatagramFrames)->Arg(16)->Arg(256)->UseRealTime();

void ReportRoundTrips(benchmark::State& state, std::vector<double>& microseconds)
{
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
}

// The client sends on its stream; the host's callback sends the frame back;
// the client pumps until it is there.
void BM_EngineRoundTrip(benchmark::State& state)
{
    EnginePair pair;
    g_Echo = pair.host;
    const std::string payload(64, 'r');
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        g_Received = 0;
        pair.client->Send(3, 1, payload.data(), std::uint32_t(payload.size()), pair.server);
        // The host pumps its request (and echoes it), then the client its
        // answer: both in the frame step of their games.
        while (g_Received < 1)
            pair.host->PumpEvents(1, 0, nullptr, nullptr);
        while (g_Received < 2)
            pair.client->PumpEvents(1, 0, nullptr, nullptr);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    g_Echo = nullptr;
    ReportRoundTrips(state, times);
}
BENCHMARK(BM_EngineRoundTrip)->UseRealTime()->Iterations(2000);

void BM_RawRoundTrip(benchmark::State& state)
{
    NetAddress target = Loopback(0);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    bind(listener, reinterpret_cast<const sockaddr*>(&target.GetSocketAddress()), sizeof(sockaddr_in));
    listen(listener, 1);
    socklen_t length = sizeof(sockaddr_in);
    getsockname(listener, reinterpret_cast<sockaddr*>(&target.GetSocketAddress()), &length);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    connect(client, reinterpret_cast<const sockaddr*>(&target.GetSocketAddress()), sizeof(sockaddr_in));
    const int server = accept(listener, nullptr, nullptr);
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

    std::string frame(72, 'r');
    Network::WriteFrame(reinterpret_cast<std::uint8_t*>(&frame[0]), 1, frame.data() + 8, 64);
    char buffer[256];
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        send(client, frame.data(), frame.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        while (got < frame.size())
            got += std::size_t(std::max<ssize_t>(0, recv(server, buffer + got, frame.size() - got, 0)));
        send(server, buffer, frame.size(), MSG_NOSIGNAL);
        got = 0;
        while (got < frame.size())
            got += std::size_t(std::max<ssize_t>(0, recv(client, buffer + got, frame.size() - got, 0)));
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportRoundTrips(state, times);
    close(client);
    close(server);
    close(listener);
}
BENCHMARK(BM_RawRoundTrip)->UseRealTime()->Iterations(2000);

} // namespace
