// Peers that lie about lengths, send garbage, vanish half-way, flood the
// session or stop reading: the session closes what must close, delivers only
// frames that are really there and keeps its memory bounded.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "Network_Frame.h"
#include "Network_Lum_Channel.h"
#include "PAL_ThreadManager.h"

namespace
{

using namespace NetTest;
using Network::Lum_Session;
using Network::NetAddress;

class NetHostilePeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Get().Clear();
        host = OpenTestSession(manager, "host");
        ASSERT_NE(nullptr, host);
        ASSERT_TRUE(HostOnSharedPort(host, 64, server));
    }

    // A raw client, accepted by the host.
    int Connect()
    {
        const std::size_t before = Recorder::Get().Count(host, Network::ConnectionAccepted);
        const int socket = RawTcpConnect(server);
        EXPECT_GE(socket, 0);
        EXPECT_TRUE(
            PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == before + 1; }));
        return socket;
    }

    std::vector<SeenEvent> Data(int channel)
    {
        std::vector<SeenEvent> data;
        for (const SeenEvent& event : Recorder::Get().Events(host, Network::DataReceived))
        {
            if (event.channel == channel)
                data.push_back(event);
        }
        return data;
    }

    std::size_t Closed() { return Recorder::Get().Count(host, Network::ConnectionClosed); }

    // The host closed its side: the peer reads the end of the stream.
    static bool ReadsEndOfStream(int peer)
    {
        pollfd entry{peer, POLLIN, 0};
        char byte;
        return poll(&entry, 1, EventCeilingMs) == 1 && recv(peer, &byte, 1, MSG_DONTWAIT) == 0;
    }

    bool ClosedReported(Network::ConnectionId connection)
    {
        for (const SeenEvent& event : Recorder::Get().Events(host, Network::ConnectionClosed))
        {
            if (event.connection == connection)
                return true;
        }
        return false;
    }

    // A peer that goes on sending after its request, from its own thread
    // until stopped: the bytes of one long frame, which never ends, a few
    // KiB each millisecond.
    class KeepSending
    {
    public:
        explicit KeepSending(int peer)
        {
            m_Thread = std::thread([this, peer]() {
                std::string header(Network::FrameHeaderSize, '\0');
                Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&header[0]), 90);
                Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&header[4]), Network::MaxFrameSize);
                send(peer, header.data(), header.size(), MSG_NOSIGNAL);
                const std::string chunk(4096, 's');
                for (int i = 0; i < 900 && !m_Stop.load(); ++i)
                {
                    if (send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0)
                        break;
                    m_Sent.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                m_Done = true;
            });
        }
        ~KeepSending() { Stop(); }
        KeepSending(const KeepSending&) = delete;
        KeepSending& operator=(const KeepSending&) = delete;

        void Stop()
        {
            m_Stop = true;
            if (m_Thread.joinable())
                m_Thread.join();
        }
        // Chunks sent so far; whether it sends no more (its frame's bytes
        // spent, a send failed, or stopped).
        int Sent() const { return m_Sent.load(); }
        bool Done() const { return m_Done.load(); }

    private:
        std::atomic<bool> m_Stop{false};
        std::atomic<bool> m_Done{false};
        std::atomic<int> m_Sent{0};
        std::thread m_Thread;
    };

    // The last bytes of an answer that a peer taking them late leaves
    // unread: more than its small receive buffer holds, so that they wait
    // in the host's system, unacknowledged, once the rest has left the
    // connection's record.
    static constexpr std::size_t LateTailBytes = 32 * 1024;

    // Returns once the host's network thread has looked again at the
    // connections, with what their peers have not taken left as it is: it
    // has made a pass that sends the rest of a record into its socket, one
    // that finds the record empty and one that makes a close it queued then.
    // A peer that goes on sending has sent again since: had the host closed
    // with bytes unacknowledged, its system has reset the stream.
    bool HostLooksAgain(const KeepSending* sender)
    {
        const std::uint64_t passes = host->GetNetworkPassCount();
        if (!WaitUntil([&] { return host->GetNetworkPassCount() >= passes + 4; }))
            return false;
        if (sender == nullptr)
            return true;
        const int sent = sender->Sent();
        return WaitUntil([&] { return sender->Sent() > sent || sender->Done(); });
    }

    // What a peer reads until the stream ends or is reset, or nothing comes
    // for EventCeilingMs (a test that fails): all it can at once. A peer
    // that takes the tail late, given the size it is sent (its answer),
    // leaves the last LateTailBytes of it unread until the host has looked
    // again (HostLooksAgain), then takes the rest: its pace is set by the
    // host's passes, not by how soon its own thread runs.
    struct Reading
    {
        std::string bytes;
        bool ended = false;
        bool reset = false;
    };
    Reading ReadToEnd(int peer, std::size_t tailLateOf = 0, const KeepSending* sender = nullptr)
    {
        Reading reading;
        const std::size_t before = tailLateOf > LateTailBytes ? tailLateOf - LateTailBytes : 0;
        bool looked = tailLateOf == 0;
        auto lastByte = std::chrono::steady_clock::now();
        while (!reading.ended && !reading.reset)
        {
            if (!looked && reading.bytes.size() >= before)
            {
                looked = true;
                EXPECT_TRUE(HostLooksAgain(sender)) << "the host's network thread made no passes";
                lastByte = std::chrono::steady_clock::now();
            }
            pollfd entry{peer, POLLIN, 0};
            if (poll(&entry, 1, 100) != 1)
            {
                if (std::chrono::steady_clock::now() - lastByte > std::chrono::milliseconds(EventCeilingMs))
                    break;
                continue;
            }
            char buffer[65536];
            const std::size_t size = looked ? sizeof(buffer) : std::min(sizeof(buffer), before - reading.bytes.size());
            const ssize_t got = recv(peer, buffer, size, MSG_DONTWAIT);
            if (got > 0)
            {
                reading.bytes.append(buffer, std::size_t(got));
                lastByte = std::chrono::steady_clock::now();
            }
            reading.ended = got == 0;
            reading.reset = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        }
        return reading;
    }

    // A stream socket on 127.0.0.2 at the port (0: one the system picks,
    // written back), which another socket may take again once this one is
    // gone.
    static int BindSecondLoopback(std::uint16_t& port)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        NetAddress address("127.0.0.2", 0);
        address.SetPort(port);
        if (bind(socket, reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in)) != 0)
        {
            close(socket);
            return -1;
        }
        port = LocalAddressOf(socket).GetPort();
        return socket;
    }

    bool ConnectTo(int socket) const { return RawConnect(socket, server); }

    // Connects the socket and sends the bytes; returns once the host's
    // system has acknowledged them. With the host held (HeldHost), they are
    // in its socket before it accepts the connection, and so before the
    // connection's admission time starts.
    bool ConnectAndSend(int socket, const std::string& bytes) const
    {
        return socket >= 0 && ConnectTo(socket) && RawSendAll(socket, bytes.data(), bytes.size()) &&
               WaitUntilAcknowledged(socket);
    }
    // The same from a socket the system binds; the socket, or -1.
    int ConnectAndSend(const std::string& bytes) const
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (ConnectAndSend(socket, bytes))
            return socket;
        close(socket);
        return -1;
    }

    // The host's network thread, held where it looks at no deadline: it
    // waits for the receive lock of a datagram channel that it reads after
    // the listener in each pass, past its wait on the sockets. Held, it
    // accepts nothing, so what a peer sends once connected waits in the
    // host's socket before the accept, from which its admission time runs.
    // AcceptOne lets it into a pass that takes the first connection waiting
    // and then waits for a second channel's lock: the test answers that
    // connection before the thread looks at its admission time. The end of
    // the scope lets the thread go.
    class HeldHost
    {
    public:
        explicit HeldHost(NetHostilePeer& test) : m_Test(test) {}
        ~HeldHost()
        {
            m_Second.reset();
            m_First.reset();
        }
        HeldHost(const HeldHost&) = delete;
        HeldHost& operator=(const HeldHost&) = delete;

        // Until the thread waits for the first lock.
        bool Wait()
        {
            HoldChannels& holds = m_Test.holds;
            if (holds.channels[0] == nullptr && !holds.Open(m_Test.host))
                return false;
            m_First.reset(new HeldReceive(m_Test.threads, holds.channels[0]));
            m_Second.reset(new HeldReceive(m_Test.threads, holds.channels[1]));
            return holds.Wake(0) && m_First->WaitUntilAThreadWaits();
        }

        bool AcceptOne()
        {
            // The thread's next pass finds the connection and the second
            // channel's datagram together.
            const int listener = ListeningDescriptorAt(m_Test.server.GetPort());
            const auto ready = [](int socket) {
                pollfd entry{socket, POLLIN, 0};
                return poll(&entry, 1, 0) == 1;
            };
            if (listener < 0 || !m_Test.holds.Wake(1) ||
                !WaitUntil([&] { return ready(listener) && ready(m_Test.holds.channels[1]->socket); }))
                return false;
            m_First->Release();
            return m_Second->WaitUntilAThreadWaits();
        }

    private:
        NetHostilePeer& m_Test;
        std::unique_ptr<HeldReceive> m_First;
        std::unique_ptr<HeldReceive> m_Second;
    };

    // Returns once a connection accepted now, which never sends, has been
    // closed at its admission time and its close reported: by then the host
    // has looked at the admission time of every connection accepted before
    // it, past its end, without a pause that a loaded machine might cut
    // short.
    bool PassAnAdmissionTime()
    {
        const int marker = RawTcpConnect(server);
        if (marker < 0)
            return false;
        const bool passed = PumpUntil(host, [&] {
            const Network::ConnectionId connection = ConnectionOf(host, marker);
            return connection != Network::NoConnection && ClosedReported(connection);
        });
        close(marker);
        return passed;
    }

    // The owner's answers to a connection's request.
    enum Answer
    {
        Admit,
        Refuse,
        Ignore,
    };

    Network::Lum_Network_Manager manager;
    Lum_Session* host = nullptr;
    NetAddress server;
    // Opened by the first HeldHost, after the listener.
    HoldChannels holds;
    PAL::ThreadManager threads;
};

TEST_F(NetHostilePeer, AForgedStreamLengthClosesTheConnectionWithNothingDelivered)
{
    const std::uint32_t lengths[] = {0, 7, Network::MaxFrameSize + 1, 0xFFFFFFFFu};
    for (std::uint32_t length : lengths)
    {
        SCOPED_TRACE(length);
        Recorder::Get().Clear();
        const int peer = Connect();
        std::string header(8, '\0');
        Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&header[0]), 12);
        Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&header[0]) + 4, length);
        ASSERT_TRUE(RawSendAll(peer, (header + "more bytes").data(), header.size() + 10));
        EXPECT_TRUE(PumpUntil(host, [&] { return Closed() == 1; }));
        EXPECT_TRUE(Data(2).empty());
        EXPECT_TRUE(ReadsEndOfStream(peer));
        close(peer);
    }
}

TEST_F(NetHostilePeer, GarbageYieldsOnlyTheFramesItReallyHolds)
{
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        Recorder::Get().Clear();
        std::mt19937 random(seed);
        // Garbage, sometimes after a real frame.
        std::string bytes = seed % 2 == 0 ? Frame(5, "real") : std::string();
        for (int i = 0; i < 3000; ++i)
            bytes += char(random());
        const int peer = Connect();
        ASSERT_TRUE(RawSendAll(peer, bytes.data(), bytes.size()));
        close(peer);
        ASSERT_TRUE(PumpUntil(host, [&] { return Closed() == 1; }));
        std::size_t at = 0;
        for (const SeenEvent& event : Data(2))
        {
            const std::string frame = Frame(event.messageId, event.payload);
            ASSERT_LE(at + frame.size(), bytes.size());
            EXPECT_EQ(bytes.substr(at, frame.size()), frame);
            at += frame.size();
        }
        EXPECT_EQ(seed % 2 == 0, !Data(2).empty());
    }
}

TEST_F(NetHostilePeer, HalfAFrameThenAClosePassesNothingToLaterConnections)
{
    const int vanishing = Connect();
    const std::string frame = Frame(8, std::string(100, 'h'));
    ASSERT_TRUE(RawSendAll(vanishing, frame.data(), 50));
    close(vanishing);
    ASSERT_TRUE(PumpUntil(host, [&] { return Closed() == 1; }));
    host->PumpEvents(20, 20, nullptr, nullptr);
    EXPECT_EQ(1u, Closed());
    EXPECT_TRUE(Data(2).empty());

    // Descriptors are reused at once: no bytes of the closed connection may
    // reach a later one.
    for (int i = 0; i < 50; ++i)
    {
        const int peer = Connect();
        const std::string mine = Frame(100 + i, "conn" + std::to_string(i));
        ASSERT_TRUE(RawSendAll(peer, mine.data(), mine.size()));
        ASSERT_TRUE(PumpUntil(host, [&] { return Data(2).size() == std::size_t(i + 1); }));
        EXPECT_EQ("conn" + std::to_string(i), Data(2).back().payload);
        EXPECT_EQ(std::uint32_t(100 + i), Data(2).back().messageId);
        close(peer);
    }
}

TEST_F(NetHostilePeer, MalformedDatagramsAreDroppedAndTheChannelStaysOpen)
{
    std::uint16_t port = 0;
    const int peer = RawUdpSocket(port);
    std::string longer = Frame(3, "abc");
    Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&longer[0]) + 4, 40);
    std::string shorter = Frame(3, "abc");
    Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&shorter[0]) + 4, 5);
    const std::string bad[] = {std::string(), std::string("\x01\x02\x03\x04\x05", 5), shorter, longer};
    for (const std::string& datagram : bad)
        ASSERT_TRUE(RawSendTo(peer, datagram.data(), datagram.size(), server));
    // A datagram may hold more than its frame: the frame is what counts.
    const std::string padded = Frame(6, "good") + "trailing";
    ASSERT_TRUE(RawSendTo(peer, padded.data(), padded.size(), server));
    ASSERT_TRUE(PumpUntil(host, [&] { return Data(4).size() == 1; }));
    host->PumpEvents(20, 20, nullptr, nullptr);
    ASSERT_EQ(1u, Data(4).size());
    EXPECT_EQ("good", Data(4)[0].payload);
    EXPECT_EQ(0u, Recorder::Get().Count(host, Network::ChannelClosed));
    close(peer);
}

TEST_F(NetHostilePeer, EachDatagramIsTaggedWithItsOwnSender)
{
    std::uint16_t firstPort = 0;
    std::uint16_t secondPort = 0;
    const int first = RawUdpSocket(firstPort);
    const int second = RawUdpSocket(secondPort);
    const std::string one = Frame(1, "one");
    const std::string two = Frame(2, "two");
    ASSERT_TRUE(RawSendTo(first, one.data(), one.size(), server));
    ASSERT_TRUE(RawSendTo(second, two.data(), two.size(), server));
    ASSERT_TRUE(PumpUntil(host, [&] { return Data(4).size() == 2; }));
    for (const SeenEvent& event : Data(4))
        EXPECT_EQ(event.payload == "one" ? firstPort : secondPort, event.address.GetPort());
    close(first);
    close(second);
}

TEST_F(NetHostilePeer, AFloodFillsTheQueueToItsBoundAndCountsWhatIsDropped)
{
    const int quietPeer = Connect();
    const int floodingPeer = Connect();
    std::uint16_t port = 0;
    const int peer = RawUdpSocket(port);
    const std::string datagram = Frame(1, "x");
    // Nobody pumps while the flood comes. It lasts until the host has
    // dropped a datagram at the queue's bound (or has queued past the
    // bound), however slowly its network thread takes the datagrams: what
    // its socket cannot hold meanwhile the system drops, and more follow.
    const auto floodEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(EventCeilingMs);
    while (host->GetDroppedDatagrams() == 0 &&
           host->GetDispatcher().GetQueuedCount() <= Network::Lum_Event_Dispatcher::MaxQueuedEvents &&
           std::chrono::steady_clock::now() < floodEnds)
    {
        for (int i = 0; i < 64; ++i)
            RawSendTo(peer, datagram.data(), datagram.size(), server);
    }
    EXPECT_EQ(Network::Lum_Event_Dispatcher::MaxQueuedEvents, host->GetDispatcher().GetQueuedCount());
    ASSERT_LT(0u, host->GetDroppedDatagrams());

    // The flood holds the queue, not another source's share of it: a quiet
    // connection's frame still goes in, and the connection stays.
    const std::string quiet = Frame(2, "quiet");
    ASSERT_TRUE(RawSendAll(quietPeer, quiet.data(), quiet.size()));
    ASSERT_TRUE(WaitUntil(
        [&] { return host->GetDispatcher().GetQueuedCount() == Network::Lum_Event_Dispatcher::MaxQueuedEvents + 1; },
        20000));

    // A stream that floods past its share is the one closed: a stream cannot
    // skip a frame.
    std::string flood;
    for (int i = 0; i < 3000; ++i)
        flood += Frame(3, "");
    ASSERT_TRUE(RawSendAll(floodingPeer, flood.data(), flood.size()));
    EXPECT_TRUE(ReadsEndOfStream(floodingPeer));
    ASSERT_TRUE(PumpUntil(host, [&] { return Closed() == 1; }, 20000));
    const std::vector<SeenEvent> closed = Recorder::Get().Events(host, Network::ConnectionClosed);
    EXPECT_TRUE(closed[0].address.SamePeer(LocalAddressOf(floodingPeer))) << "the flooder, not the quiet one";
    const std::vector<SeenEvent> flooded = Data(2);
    std::size_t fromFlooder = 0;
    bool quietArrived = false;
    for (const SeenEvent& event : flooded)
    {
        fromFlooder += event.messageId == 3 ? 1 : 0;
        quietArrived = quietArrived || (event.messageId == 2 && event.payload == "quiet");
    }
    EXPECT_TRUE(quietArrived);
    EXPECT_LE(fromFlooder, std::size_t(Network::Lum_Event_Dispatcher::MaxQueuedEvents / 2)) << "its share at most";

    // The quiet connection is still served.
    const std::string again = Frame(4, "again");
    ASSERT_TRUE(RawSendAll(quietPeer, again.data(), again.size()));
    EXPECT_TRUE(PumpUntil(host, [&] {
        for (const SeenEvent& event : Data(2))
        {
            if (event.messageId == 4)
                return true;
        }
        return false;
    }, 20000));
    EXPECT_EQ(1u, Closed());
    close(quietPeer);
    close(floodingPeer);
    close(peer);
}

TEST_F(NetHostilePeer, AListenerKeepsAtMostItsBacklogAndFourMoreConnections)
{
    Lum_Session* small = OpenTestSession(manager, "small");
    ASSERT_TRUE(small->Host(Loopback(0), 1));
    NetAddress address;
    ASSERT_TRUE(small->GetLocalAddress(2, address));
    std::vector<int> peers;
    for (int i = 0; i < 6; ++i)
    {
        peers.push_back(RawTcpConnect(address));
        ASSERT_GE(peers.back(), 0);
        ASSERT_TRUE(PumpUntil(small, [&] {
            return Recorder::Get().Count(small, Network::ConnectionAccepted) == std::size_t(i + 1);
        }));
    }
    const std::vector<SeenEvent> accepted = Recorder::Get().Events(small, Network::ConnectionAccepted);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, accepted[i].failed) << i;
    EXPECT_EQ(1, accepted[5].failed);
    EXPECT_TRUE(accepted[5].address.SamePeer(LocalAddressOf(peers[5])));
    EXPECT_TRUE(ReadsEndOfStream(peers[5])) << "closed at once";
    // A place comes free when a connection goes.
    close(peers[0]);
    ASSERT_TRUE(PumpUntil(small, [&] { return Recorder::Get().Count(small, Network::ConnectionClosed) == 1; }));
    peers[0] = RawTcpConnect(address);
    ASSERT_TRUE(PumpUntil(small, [&] { return Recorder::Get().Count(small, Network::ConnectionAccepted) == 7; }));
    EXPECT_EQ(0, Recorder::Get().Events(small, Network::ConnectionAccepted)[6].failed);
    for (int peer : peers)
        close(peer);
}

// The admission time closes the connections that have not asked in time:
// silent ones, ones whose frames ask for nothing, ones whose request has
// only partly arrived, and ones whose request was passed over, however many
// requests follow it. An admitted connection stays.
TEST_F(NetHostilePeer, ConnectionsNotAdmittedInTimeCloseAndAdmittedOnesStay)
{
    const std::uint32_t limit = 300;
    host->SetAdmissionTimeOut(limit);
    host->SetAdmissionRequestId(1);
    // Only the admission time closes connections here: a request all but its
    // last byte is a frame stalled in its middle too.
    host->SetMidFrameTimeOut(600000);
    const auto start = std::chrono::steady_clock::now();
    // Whole frames that ask for nothing do not stand for an admission, nor
    // does a request all but its last byte.
    const std::string frame = Frame(18, "hello");
    const std::string request = Frame(1, "join");
    int admitted = -1;
    int silent = -1;
    int talking = -1;
    int partly = -1;
    int askingAgain = -1;
    {
        // Each peer has sent what it sends before the host accepts any; the
        // host takes the one it admits first and is held until it has
        // admitted it.
        HeldHost held(*this);
        ASSERT_TRUE(held.Wait());
        admitted = ConnectAndSend("");
        silent = ConnectAndSend("");
        talking = ConnectAndSend(frame);
        partly = ConnectAndSend(request.substr(0, request.size() - 1));
        askingAgain = ConnectAndSend(request);
        for (int peer : {admitted, silent, talking, partly, askingAgain})
            ASSERT_GE(peer, 0);
        ASSERT_TRUE(held.AcceptOne());
        ASSERT_TRUE(PumpUntil(host, [&] { return ConnectionOf(host, admitted) != Network::NoConnection; }));
        ASSERT_TRUE(host->AdmitConnection(ConnectionOf(host, admitted)));
    }
    // A connection asks once: after its request was passed over, a request
    // every 20 ms, past its admission time, asks for nothing.
    ASSERT_TRUE(PumpUntil(host, [&] { return ConnectionOf(host, askingAgain) != Network::NoConnection; }));
    const Network::ConnectionId again = ConnectionOf(host, askingAgain);
    ASSERT_TRUE(PumpUntil(host, [&] {
        for (const SeenEvent& event : Data(2))
        {
            if (event.connection == again)
                return true;
        }
        return false;
    }));
    ASSERT_TRUE(host->IgnoreRequest(again));
    std::atomic<bool> stop{false};
    std::thread asker([&] {
        for (int i = 0; i < 1000 && !stop.load(); ++i)
        {
            if (send(askingAgain, request.data(), request.size(), MSG_NOSIGNAL) <= 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const std::pair<const char*, int> closing[] = {
        {"silent", silent}, {"talking", talking}, {"partly asking", partly}, {"asking again", askingAgain}};
    for (const auto& [what, peer] : closing)
        EXPECT_TRUE(EndsWithin(peer, EventCeilingMs)) << what;
    stop = true;
    asker.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limit)) << "not before its time";
    ASSERT_TRUE(PumpUntil(host, [&] { return Closed() == 4; }));
    // Another whole time-out later the admitted one is still there.
    ASSERT_TRUE(PassAnAdmissionTime());
    EXPECT_TRUE(StillOpen(admitted));
    EXPECT_FALSE(host->AdmitConnection(ConnectionOf(host, silent))) << "gone";
    for (int peer : {silent, talking, partly, admitted, askingAgain})
        close(peer);
}

// A request that arrived whole waits for its answer, however long its owner
// takes to decide: the admission time closes only connections that have not
// asked in time. Once answered, the connection goes on as the answer says.
TEST_F(NetHostilePeer, ARequestThatArrivedWholeIsAnsweredPastItsAdmissionTime)
{
    const std::uint32_t limit = 200;
    host->SetAdmissionTimeOut(limit);
    host->SetAdmissionRequestId(1);
    struct Row
    {
        const char* what;
        Answer answer;
    };
    const Row rows[] = {{"admitted", Admit}, {"refused", Refuse}, {"passed over", Ignore}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Recorder::Get().Clear();
        int peer = -1;
        {
            // The request waits in the host's socket when the host accepts.
            HeldHost held(*this);
            ASSERT_TRUE(held.Wait());
            peer = ConnectAndSend(Frame(1, "join"));
            ASSERT_GE(peer, 0);
        }
        ASSERT_TRUE(PumpUntil(host, [&] { return Data(2).size() == 1; }));
        const Network::ConnectionId connection = ConnectionOf(host, peer);
        ASSERT_EQ(connection, Data(2)[0].connection);
        // The owner decides long after the admission time.
        ASSERT_TRUE(PassAnAdmissionTime());
        ASSERT_TRUE(StillOpen(peer)) << "closed before its answer";
        EXPECT_FALSE(ClosedReported(connection));
        const NetAddress address = LocalAddressOf(peer);
        switch (row.answer)
        {
        case Admit:
            ASSERT_TRUE(host->AdmitConnection(connection));
            ASSERT_TRUE(PassAnAdmissionTime());
            EXPECT_TRUE(StillOpen(peer));
            break;
        case Refuse:
        {
            // The answer is read whole, then the end of the stream.
            ASSERT_TRUE(host->Send(2, 2, "no", 2, address));
            ASSERT_TRUE(host->RefuseConnection(connection));
            std::string received;
            char buffer[64];
            ssize_t got = 0;
            pollfd entry{peer, POLLIN, 0};
            while (poll(&entry, 1, EventCeilingMs) == 1 && (got = recv(peer, buffer, sizeof(buffer), 0)) > 0)
                received.append(buffer, std::size_t(got));
            EXPECT_EQ(Frame(2, "no"), received);
            EXPECT_EQ(0, got) << "ends cleanly";
            break;
        }
        case Ignore:
            // Past its time, and asking for nothing now: it goes.
            ASSERT_TRUE(host->IgnoreRequest(connection));
            EXPECT_TRUE(EndsWithin(peer, EventCeilingMs));
            break;
        }
        // Closed by the host after its answer, or (admitted) once the peer
        // leaves.
        if (row.answer == Admit)
            close(peer);
        EXPECT_TRUE(PumpUntil(host, [&] { return ClosedReported(connection); }));
        if (row.answer != Admit)
            close(peer);
    }
}

// A refusal that comes long past the admission time waits for its answer as
// an earlier one does: the peer reads the answer whole, however much of it
// still waited in the record and whatever the peer still sends, then the end
// of the stream (or, when it went on sending, maybe a reset). A peer that
// does not take its answer is closed one admission time after the refusal.
TEST_F(NetHostilePeer, ARefusalPastTheAdmissionTimeWaitsForItsAnswerToGoOut)
{
    const std::uint32_t limit = 300;
    host->SetAdmissionTimeOut(limit);
    host->SetAdmissionRequestId(1);
    // The frame a peer goes on sending never ends: only the admission time
    // and the refusals close connections here.
    host->SetMidFrameTimeOut(600000);
    enum PeerReads
    {
        AllItCan,
        TailLate, // see ReadToEnd
        OnceClosed,
    };
    struct Row
    {
        const char* what;
        std::uint32_t answerSize;
        int hostSendBuffer; // what the host's socket takes (bytes)
        bool pending;       // some of the answer waits in the record
        bool keepsSending;  // the peer goes on sending after its request
        PeerReads reads;    // from the refusal on
    };
    const Row rows[] = {
        {"an answer larger than the socket takes at once", 256 * 1024, 4096, true, false, AllItCan},
        // The host's socket takes the whole answer, which waits there for the
        // peer to take it; data that came after the host closed would make
        // its system reset the stream and drop it.
        {"an answer the socket holds, taken late by a peer that goes on sending", 16 * 1024, 256 * 1024, false, true,
         TailLate},
        {"an answer the peer does not take", 256 * 1024, 4096, true, false, OnceClosed},
    };
    // Every row's peer connects and asks before the host accepts any: each
    // request is in the host's socket when its connection's admission time
    // starts. Then they wait together past the admission time, and the
    // owner refuses them one after another.
    struct Peer
    {
        int socket = -1;
        Network::ConnectionId connection = Network::NoConnection;
        Network::Lum_Channel* record = nullptr;
    };
    Peer peers[std::size(rows)];
    {
        HeldHost held(*this);
        ASSERT_TRUE(held.Wait());
        for (Peer& peer : peers)
        {
            // The peer's receive buffer is small and it reads late.
            const int small = 4096;
            peer.socket = ::socket(AF_INET, SOCK_STREAM, 0);
            setsockopt(peer.socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
            ASSERT_TRUE(ConnectAndSend(peer.socket, Frame(1, "join")));
        }
    }
    ASSERT_TRUE(PumpUntil(host, [&] { return Data(2).size() == std::size(rows); }));
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].what);
        Peer& peer = peers[i];
        peer.connection = ConnectionOf(host, peer.socket);
        ASSERT_NE(Network::NoConnection, peer.connection);
        const NetAddress address = LocalAddressOf(peer.socket);
        for (const SeenEvent& request : Data(2))
        {
            if (request.address.SamePeer(address))
            {
                EXPECT_EQ(peer.connection, request.connection);
            }
        }
        for (const SeenEvent& accepted : Recorder::Get().Events(host, Network::ConnectionAccepted))
        {
            if (accepted.connection == peer.connection)
                peer.record = accepted.record;
        }
        ASSERT_NE(nullptr, peer.record);
        setsockopt(peer.record->socket, SOL_SOCKET, SO_SNDBUF, &rows[i].hostSendBuffer, sizeof(rows[i].hostSendBuffer));
    }
    // The owner decides long after the admission time.
    ASSERT_TRUE(PassAnAdmissionTime());
    for (const Peer& peer : peers)
    {
        ASSERT_TRUE(StillOpen(peer.socket)) << "closed before its answer";
        EXPECT_FALSE(ClosedReported(peer.connection));
    }

    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        const Peer& peer = peers[i];
        SCOPED_TRACE(row.what);
        // A peer that takes its answer has one admission time from the
        // refusal to do so: long while it reads, so that its reading never
        // races it; the peer that does not take its answer shows the bound.
        host->SetAdmissionTimeOut(row.reads == OnceClosed ? limit : 600000);
        std::unique_ptr<KeepSending> sender;
        if (row.keepsSending)
            sender.reset(new KeepSending(peer.socket));
        const std::string answer(row.answerSize, 'n');
        const std::string whole = Frame(2, answer);
        EXPECT_TRUE(host->SendToConnection(peer.connection, 2, answer.data(), row.answerSize));
        EXPECT_EQ(row.pending, peer.record->HasPending());
        const auto refused = std::chrono::steady_clock::now();
        EXPECT_TRUE(host->RefuseConnection(peer.connection));
        if (row.reads == OnceClosed)
        {
            ASSERT_TRUE(PumpUntil(host, [&] { return ClosedReported(peer.connection); }));
            const auto closedAfter =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - refused)
                    .count();
            EXPECT_GE(closedAfter, std::int64_t(limit)) << "ms after the refusal: not before its time";
        }

        const Reading reading = ReadToEnd(peer.socket, row.reads == TailLate ? whole.size() : 0, sender.get());
        sender.reset();
        if (row.reads != OnceClosed)
        {
            EXPECT_TRUE(reading.bytes == whole) << reading.bytes.size() << " bytes of " << whole.size();
            EXPECT_TRUE(reading.ended || (reading.reset && row.keepsSending))
                << (reading.reset ? "reset" : "never ended");
        }
        else
        {
            EXPECT_EQ(0, whole.compare(0, reading.bytes.size(), reading.bytes)) << "a start of the answer";
            EXPECT_TRUE(reading.ended || reading.reset);
        }
        EXPECT_TRUE(PumpUntil(host, [&] { return ClosedReported(peer.connection); }));
        close(peer.socket);
    }
}

TEST_F(NetHostilePeer, AtItsBoundAListenerWithAdmissionReplacesOnlyConnectionsThatHaveNotSpoken)
{
    Lum_Session* small = OpenTestSession(manager, "small");
    ASSERT_TRUE(small->Host(Loopback(0), 1)); // at most five connections
    small->SetAdmissionTimeOut(600000);
    small->SetMidFrameTimeOut(600000);
    NetAddress address;
    ASSERT_TRUE(small->GetLocalAddress(2, address));
    const auto accepted = [&](std::size_t count) {
        return PumpUntil(small, [&] { return Recorder::Get().Count(small, Network::ConnectionAccepted) == count; },
                         20000);
    };
    std::vector<int> peers;
    for (int i = 0; i < 5; ++i)
    {
        peers.push_back(RawTcpConnect(address));
        ASSERT_GE(peers.back(), 0);
        ASSERT_TRUE(accepted(std::size_t(i + 1)));
    }
    // The first has sent a whole frame: its request is in, and it keeps its
    // place. The second is admitted. The third has sent the start of a
    // frame only, which asks for nothing yet: it goes first, then the fourth
    // and the fifth.
    const std::string frame = Frame(1, "spoken");
    ASSERT_TRUE(RawSendAll(peers[0], frame.data(), frame.size()));
    ASSERT_TRUE(RawSendAll(peers[2], frame.data(), 9));
    ASSERT_TRUE(PumpUntil(small, [&] { return Recorder::Get().Count(small, Network::DataReceived) == 1; }, 20000));
    ASSERT_TRUE(small->AdmitConnection(ConnectionOf(small, peers[1])));
    const int evictionOrder[] = {2, 3, 4};
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const int newcomer = RawTcpConnect(address);
        ASSERT_GE(newcomer, 0);
        ASSERT_TRUE(accepted(std::size_t(6 + round)));
        EXPECT_EQ(0, Recorder::Get().Events(small, Network::ConnectionAccepted).back().failed);
        EXPECT_TRUE(EndsWithin(peers[std::size_t(evictionOrder[round])], 20000));
        ASSERT_TRUE(small->AdmitConnection(ConnectionOf(small, newcomer)));
        peers.push_back(newcomer);
    }
    // Every place is held by a connection admitted or one that has spoken: a
    // newcomer is refused, and the one that spoke stays.
    const int refused = RawTcpConnect(address);
    ASSERT_TRUE(accepted(9));
    EXPECT_EQ(1, Recorder::Get().Events(small, Network::ConnectionAccepted).back().failed);
    EXPECT_TRUE(EndsWithin(refused, 20000));
    for (int stays : {0, 1})
        EXPECT_TRUE(StillOpen(peers[std::size_t(stays)])) << stays;
    close(refused);
    for (int peer : peers)
        close(peer);
}

// With a request id set, only frames of that id ask for admission. At the
// bound the oldest connection that asks for nothing makes room: idle, with
// other frames only, with a request its owner passed over, or with a request
// that has only partly arrived (its id, its header, all but its last byte).
// A request that arrived whole and waits for its answer, and an admitted
// connection, keep their places. A connection asks once: requests after one
// that was passed over ask for nothing.
TEST_F(NetHostilePeer, AtItsBoundAListenerReplacesOnlyConnectionsThatAskForNothing)
{
    Lum_Session* small = OpenTestSession(manager, "small");
    ASSERT_TRUE(small->Host(Loopback(0), 6)); // at most ten connections
    small->SetAdmissionTimeOut(600000);
    small->SetMidFrameTimeOut(600000);
    const std::uint32_t request = 1;
    small->SetAdmissionRequestId(request);
    NetAddress address;
    ASSERT_TRUE(small->GetLocalAddress(2, address));
    const auto accepted = [&](std::size_t count) {
        return PumpUntil(
            small, [&] { return Recorder::Get().Count(small, Network::ConnectionAccepted) == count; }, 20000);
    };
    enum Answer
    {
        None,
        Admit,
        Ignore,
        IgnoreThenAskAgain, // passed over, then the peer sends another whole request
    };
    struct Row
    {
        const char* what;
        std::string sent;
        Answer answer;
        bool stays;
    };
    const std::string asks = Frame(request, std::string(400, 'j'));
    const Row rows[] = {
        {"a request waiting for its answer", asks, None, true},
        {"another frame", Frame(18, "ping"), None, false},
        {"a request's id alone", asks.substr(0, 4), None, false},
        {"admitted", "", Admit, true},
        {"idle", "", None, false},
        {"a request's header alone", asks.substr(0, 8), None, false},
        {"a request passed over", asks, Ignore, false},
        {"a request passed over, then another whole request", asks, IgnoreThenAskAgain, false},
        {"a request all but its last byte", asks.substr(0, asks.size() - 1), None, false},
        {"a header cut before its id", asks.substr(0, 3), None, false},
    };
    std::vector<int> peers;
    for (const Row& row : rows)
    {
        peers.push_back(RawTcpConnect(address));
        ASSERT_GE(peers.back(), 0);
        ASSERT_TRUE(accepted(peers.size()));
        ASSERT_TRUE(RawSendAll(peers.back(), row.sent.data(), row.sent.size()));
    }
    // Answers come once the whole frames are delivered.
    ASSERT_TRUE(PumpUntil(
        small, [&] { return Recorder::Get().Count(small, Network::DataReceived) == 4; }, 20000));
    const std::size_t count = std::size(rows);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (rows[i].answer == Admit)
        {
            ASSERT_TRUE(small->AdmitConnection(ConnectionOf(small, peers[i])));
        }
        if (rows[i].answer == Ignore || rows[i].answer == IgnoreThenAskAgain)
        {
            ASSERT_TRUE(small->IgnoreRequest(ConnectionOf(small, peers[i])));
        }
        if (rows[i].answer == IgnoreThenAskAgain)
        {
            ASSERT_TRUE(RawSendAll(peers[i], asks.data(), asks.size()));
        }
    }
    // The request after the answer is delivered too.
    ASSERT_TRUE(PumpUntil(
        small, [&] { return Recorder::Get().Count(small, Network::DataReceived) == 5; }, 20000));
    // Each newcomer takes the place of the oldest that asks for nothing, and
    // is admitted.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (rows[i].stays)
            continue;
        SCOPED_TRACE(rows[i].what);
        const int newcomer = RawTcpConnect(address);
        ASSERT_GE(newcomer, 0);
        peers.push_back(newcomer);
        ASSERT_TRUE(accepted(peers.size()));
        EXPECT_EQ(0, Recorder::Get().Events(small, Network::ConnectionAccepted).back().failed);
        EXPECT_TRUE(EndsWithin(peers[i], 20000));
        ASSERT_TRUE(small->AdmitConnection(ConnectionOf(small, newcomer)));
    }
    // Now every place is admitted or asks: a newcomer is refused, and the
    // requests stay until they are answered.
    const int refused = RawTcpConnect(address);
    ASSERT_TRUE(accepted(peers.size() + 1));
    EXPECT_EQ(1, Recorder::Get().Events(small, Network::ConnectionAccepted).back().failed);
    EXPECT_TRUE(EndsWithin(refused, 20000));
    for (std::size_t i = 0; i < count; ++i)
    {
        if (rows[i].stays)
        {
            EXPECT_TRUE(StillOpen(peers[i])) << rows[i].what;
        }
    }
    close(refused);
    for (int peer : peers)
        close(peer);
}

// A refused connection is closed once everything sent to it has gone out
// and its peer has acknowledged it, its sending side first: the peer reads
// the answer whole, however late it reads and whatever it still sends, and
// then the end of the stream (or, when it went on sending, maybe a reset).
TEST_F(NetHostilePeer, ARefusedConnectionClosesOnceItsAnswerHasGoneOut)
{
    // A peer has one admission time after the refusal to take its answer
    // (DefaultEndingTimeOutMs without one): long, so that a reader on a
    // loaded machine takes it all.
    host->SetAdmissionTimeOut(600000);
    // The frame a peer goes on sending never ends: only the refusal closes
    // the connection here.
    host->SetMidFrameTimeOut(600000);
    struct Row
    {
        const char* what;
        std::uint32_t answerSize;
        int hostSendBuffer; // what the host's socket takes (bytes)
        bool takesTailLate; // see ReadToEnd; or all it can
        bool keepsSending;  // the peer goes on sending after its request
    };
    const Row rows[] = {
        {"a short answer", 4, 4096, false, false},
        // The host's socket takes a few KiB: the rest waits in the record.
        {"an answer the socket takes in part", 256 * 1024, 4096, false, false},
        // Tens of KiB of the answer wait in the host's system when the rest
        // has left the record; data that came after the host closed would
        // make its system reset the stream and drop them.
        {"an answer whose tail a peer that goes on sending takes late", 256 * 1024, 64 * 1024, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Recorder::Get().Clear();
        // The peer's receive buffer is small and it reads late; the host's
        // socket takes what the row says.
        const int small = 4096;
        const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
        setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        ASSERT_TRUE(RawConnect(peer, server));
        ASSERT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == 1; }));
        Network::Lum_Channel* record = Recorder::Get().Events(host, Network::ConnectionAccepted).back().record;
        setsockopt(record->socket, SOL_SOCKET, SO_SNDBUF, &row.hostSendBuffer, sizeof(row.hostSendBuffer));
        const std::string asks = Frame(1, "join");
        ASSERT_TRUE(RawSendAll(peer, asks.data(), asks.size()));
        ASSERT_TRUE(PumpUntil(host, [&] { return Data(2).size() == 1; }));

        std::unique_ptr<KeepSending> sender;
        if (row.keepsSending)
            sender.reset(new KeepSending(peer));
        const std::string answer(row.answerSize, 'n');
        const std::string whole = Frame(2, answer);
        const NetAddress peerAddress = LocalAddressOf(peer);
        EXPECT_TRUE(host->Send(2, 2, answer.data(), row.answerSize, peerAddress));
        EXPECT_EQ(row.answerSize > 4, record->HasPending());
        EXPECT_TRUE(host->RefuseConnection(ConnectionOf(host, peer)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        const Reading reading = ReadToEnd(peer, row.takesTailLate ? whole.size() : 0, sender.get());
        sender.reset();
        EXPECT_TRUE(reading.bytes == whole) << reading.bytes.size() << " bytes of " << whole.size();
        EXPECT_TRUE(reading.ended || (reading.reset && row.keepsSending)) << (reading.reset ? "reset" : "never ended");
        EXPECT_TRUE(PumpUntil(
            host, [&] { return Closed() == 1; }, 20000));
        close(peer);
    }
}

// The owner's answers and replies name the connection that asked. One that
// comes for a connection that has gone reaches no later connection from the
// same address and port: the newcomer, which asks for nothing, never reads a
// byte and is closed at its own admission time. Answered once the first
// connection's close was seen, or while its record may still be there.
TEST_F(NetHostilePeer, AnAnswerToAConnectionThatHasGoneReachesNoLaterOneOfTheSamePeer)
{
    const std::uint32_t limit = 300;
    host->SetAdmissionTimeOut(limit);
    host->SetAdmissionRequestId(1);
    struct Row
    {
        const char* what;
        Answer answer;
        bool closeSeen; // the answer comes once the host has reported the close
    };
    const Row rows[] = {
        {"admitted once gone", Admit, true},
        {"refused with a reply once gone", Refuse, true},
        {"passed over once gone", Ignore, true},
        {"admitted as it goes", Admit, false},
        {"refused with a reply as it goes", Refuse, false},
        {"passed over as it goes", Ignore, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Recorder::Get().Clear();
        std::uint16_t port = 0;
        const int first = BindSecondLoopback(port);
        ASSERT_GE(first, 0);
        {
            // Its request waits in the host's socket when the host accepts.
            HeldHost held(*this);
            ASSERT_TRUE(held.Wait());
            ASSERT_TRUE(ConnectAndSend(first, Frame(1, "join")));
        }
        ASSERT_TRUE(PumpUntil(host, [&] { return Data(2).size() == 1; }));
        const Network::ConnectionId asked = ConnectionOf(host, first);
        ASSERT_NE(Network::NoConnection, asked);
        EXPECT_EQ(asked, Data(2)[0].connection);

        // The first peer resets its connection and a second one takes its
        // address and port: at once, or once the host has reported the
        // close. Then the host accepts the second one and is held, before it
        // looks at the newcomer's admission time, until the answer has come.
        ResetStream(first);
        std::unique_ptr<HeldHost> held;
        if (row.closeSeen)
        {
            ASSERT_TRUE(PumpUntil(host, [&] { return ClosedReported(asked); }));
            held.reset(new HeldHost(*this));
            ASSERT_TRUE(held->Wait());
        }
        const auto start = std::chrono::steady_clock::now();
        std::uint16_t samePort = port;
        const int second = BindSecondLoopback(samePort);
        ASSERT_GE(second, 0);
        ASSERT_TRUE(ConnectTo(second));
        // The connection the host accepted from the second peer, none before.
        const auto newcomer = [&] { return ConnectionOf(host, second); };
        if (row.closeSeen)
        {
            ASSERT_TRUE(held->AcceptOne());
            ASSERT_TRUE(PumpUntil(host, [&] { return newcomer() != Network::NoConnection; }));
        }

        bool answered = false;
        switch (row.answer)
        {
        case Admit:
            answered = host->AdmitConnection(asked);
            break;
        case Refuse:
        {
            const bool sent = host->SendToConnection(asked, 2, "no", 2);
            if (row.closeSeen)
            {
                EXPECT_FALSE(sent);
            }
            answered = host->RefuseConnection(asked);
            break;
        }
        case Ignore:
            answered = host->IgnoreRequest(asked);
            break;
        }
        if (row.closeSeen)
        {
            EXPECT_FALSE(answered);
        }
        held.reset();

        const Reading reading = ReadToEnd(second);
        EXPECT_TRUE(reading.bytes.empty()) << reading.bytes.size() << " bytes read";
        EXPECT_TRUE(reading.ended) << (reading.reset ? "reset" : "never ended");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limit)) << "not before its time";
        EXPECT_TRUE(PumpUntil(host, [&] { return newcomer() != Network::NoConnection && ClosedReported(newcomer()); }));
        EXPECT_NE(asked, newcomer()) << "the newcomer has the identity of the connection that asked";
        EXPECT_TRUE(ClosedReported(asked));
        close(second);
    }
}

TEST_F(NetHostilePeer, AStreamSilentInTheMiddleOfAFrameIsClosed)
{
    const std::uint32_t limit = 300;
    host->SetMidFrameTimeOut(limit);
    const std::string frame = Frame(1, "a whole frame");
    struct Case
    {
        const char* name;
        std::size_t sent; // bytes of the frame sent before the silence
    };
    const Case cases[] = {{"header cut", 3}, {"payload cut", 10}};
    std::vector<int> stalled;
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases)
    {
        stalled.push_back(Connect());
        ASSERT_TRUE(RawSendAll(stalled.back(), frame.data(), c.sent));
    }
    // A peer silent between whole frames is not stalled.
    const int whole = Connect();
    ASSERT_TRUE(RawSendAll(whole, frame.data(), frame.size()));
    for (std::size_t i = 0; i < stalled.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(EndsWithin(stalled[i], 20000));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limit));
    ASSERT_TRUE(PumpUntil(host, [&] { return Closed() == 2 && Data(2).size() == 1; }, 20000));
    // A stall that begins once the whole frame has been read is closed at
    // its own time: by then the host has looked at the silent peer (accepted
    // before it) a time-out past its last byte.
    const int later = Connect();
    stalled.push_back(later);
    ASSERT_TRUE(RawSendAll(later, frame.data(), 3));
    ASSERT_TRUE(PumpUntil(host, [&] { return ClosedReported(ConnectionOf(host, later)); }));
    EXPECT_TRUE(StillOpen(whole));
    for (int peer : stalled)
        close(peer);
    close(whole);
}

TEST_F(NetHostilePeer, APeerThatVanishesDoesNotEndTheProcess)
{
    const int peer = Connect();
    NetAddress peerAddress = LocalAddressOf(peer);
    close(peer);
    // Sending to a closed peer raises no signal; the sends fail or are kept
    // until the host learns of the close.
    for (int i = 0; i < 50; ++i)
        host->Send(2, 1, "ping", 4, peerAddress);
    EXPECT_TRUE(PumpUntil(host, [&] { return Closed() == 1; }));
}

// A socket whose peer reads slowly: the rest of each frame waits in the
// record, in order, and a peer that falls 1 MiB behind is cut off.
class NetSlowPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
        const int small = 4096;
        setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        setsockopt(sockets[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        channel.threadManager = &threads;
        channel.sendMutex = threads.CreateMutex();
        channel.socket = sockets[0];
        channel.socketType = Network::SocketStream;
        channel.remoteAddress = Loopback(1); // a socket pair has no address of its own
    }
    void TearDown() override { close(sockets[1]); }

    std::string ReadAvailable()
    {
        std::string read;
        char buffer[65536];
        for (;;)
        {
            const ssize_t got = recv(sockets[1], buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got <= 0)
                return read;
            read.append(buffer, std::size_t(got));
        }
    }

    PAL::ThreadManager threads;
    Network::Lum_Channel channel;
    int sockets[2];
};

TEST_F(NetSlowPeer, TheRestOfAFrameGoesOutBeforeAnyLaterFrame)
{
    std::string expected;
    bool kept = false;
    for (int i = 0; i < 8; ++i)
    {
        const std::string payload(20000, char('a' + i));
        const Network::Lum_Channel::SendStatus status = channel.SendStreamFrame(i, payload.data(), 20000);
        ASSERT_NE(Network::Lum_Channel::Failed, status);
        ASSERT_NE(Network::Lum_Channel::Overflow, status);
        kept = kept || status == Network::Lum_Channel::Kept;
        expected += Frame(i, payload);
    }
    EXPECT_TRUE(kept) << "the peer's small buffers made the socket take part of a frame";
    EXPECT_TRUE(channel.HasPending());

    std::string received;
    for (int round = 0; round < 10000 && channel.HasPending(); ++round)
    {
        received += ReadAvailable();
        ASSERT_TRUE(channel.FlushPending());
    }
    received += ReadAvailable();
    EXPECT_FALSE(channel.HasPending());
    EXPECT_TRUE(received == expected) << "frames arrive whole and in order";
}

TEST_F(NetSlowPeer, APeerOneMebibyteBehindIsCutOff)
{
    const std::string payload(64 * 1024, 'p');
    Network::Lum_Channel::SendStatus status = Network::Lum_Channel::Sent;
    int sends = 0;
    while (status != Network::Lum_Channel::Overflow && sends < 100)
    {
        status = channel.SendStreamFrame(1, payload.data(), std::uint32_t(payload.size()));
        ++sends;
    }
    EXPECT_EQ(Network::Lum_Channel::Overflow, status);
    EXPECT_LE(sends, 20) << "about 1 MiB is kept, no more";
}

} // namespace
