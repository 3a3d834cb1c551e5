// Stream frames sent in a burst are gathered and leave in a few large writes:
// none may be lost, split, merged or reordered on the way, a frame larger
// than the gathering room keeps its place, frames sent just before a close
// still reach the peer, and a peer that goes away mid-burst ends only its own
// connection.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Network_Frame.h"
#include "Network_Lum_Channel.h"
#include "PAL_ThreadManager.h"

namespace
{

using namespace NetTest;
using Network::Lum_Channel;
using Network::Lum_Session;
using Network::NetAddress;

// A payload that names its frame, so that a swap or a cut shows.
std::string PayloadOf(int index, std::size_t size)
{
    std::string payload(size, char('a' + index % 26));
    if (size >= 4)
        payload.replace(0, 4, std::to_string(1000 + index % 9000));
    return payload;
}

// Reads everything the peer gets until the stream ends or no byte came for
// the time given.
std::string ReadUntilEnd(int socket, int quietMs = 3000)
{
    std::string read;
    char buffer[65536];
    for (;;)
    {
        pollfd entry{socket, POLLIN, 0};
        if (poll(&entry, 1, quietMs) != 1)
            return read;
        const ssize_t got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got <= 0)
            return read;
        read.append(buffer, std::size_t(got));
    }
}

// Reads whatever waits, without waiting.
std::string ReadWaiting(int socket)
{
    std::string read;
    char buffer[65536];
    ssize_t got;
    while ((got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
        read.append(buffer, std::size_t(got));
    return read;
}

// ---------------------------------------------------------------------------
// One record on a socket pair, with a wake-up of its own in place of a
// network thread.

class NetGatheringChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
        const int large = 1 << 20;
        setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &large, sizeof(large));
        setsockopt(sockets[1], SOL_SOCKET, SO_RCVBUF, &large, sizeof(large));
        wake = eventfd(0, EFD_NONBLOCK);
        ASSERT_GE(wake, 0);
        channel.threadManager = &threads;
        channel.sendMutex = threads.CreateMutex();
        channel.socket = sockets[0];
        channel.socketType = Network::SocketStream;
        channel.remoteAddress = Loopback(1);
        channel.wakeDescriptor = wake;
    }
    void TearDown() override
    {
        close(sockets[1]);
        close(wake);
    }

    // How many wake-ups were given since the last look.
    std::uint64_t TakeWakeUps()
    {
        std::uint64_t count = 0;
        return read(wake, &count, sizeof(count)) == sizeof(count) ? count : 0;
    }

    // The frames sent since the last call.
    std::string TakeExpected()
    {
        const std::string unread = expected.substr(consumed);
        consumed = expected.size();
        return unread;
    }

    Lum_Channel::SendStatus SendFrame(int index, std::size_t size)
    {
        const std::string payload = PayloadOf(index, size);
        expected += Frame(std::uint32_t(index), payload);
        return channel.SendStreamFrame(std::uint32_t(index), payload.data(), std::uint32_t(payload.size()));
    }

    PAL::ThreadManager threads;
    Lum_Channel channel;
    int sockets[2];
    int wake = -1;
    std::string expected;
    std::size_t consumed = 0;
};

TEST_F(NetGatheringChannel, ABurstWaitsBehindItsFirstFrameUntilTheNetworkThreadSendsIt)
{
    // The first frame leaves at once; the next ones wait, and only the first
    // of them wakes the network thread.
    EXPECT_EQ(Lum_Channel::Sent, SendFrame(1, 100));
    EXPECT_TRUE(ReadWaiting(sockets[1]) == TakeExpected());
    EXPECT_EQ(0u, TakeWakeUps());
    EXPECT_EQ(Lum_Channel::Kept, SendFrame(2, 0));
    EXPECT_EQ(Lum_Channel::Kept, SendFrame(3, 300));
    EXPECT_EQ(Lum_Channel::Kept, SendFrame(4, 5));
    EXPECT_TRUE(channel.HasPending());
    EXPECT_EQ("", ReadWaiting(sockets[1])) << "gathered frames wait for the network thread";
    EXPECT_EQ(1u, TakeWakeUps());

    // The network thread sends them in one call, whole and in order.
    ASSERT_TRUE(channel.FlushPending());
    EXPECT_FALSE(channel.HasPending());
    EXPECT_TRUE(ReadWaiting(sockets[1]) == TakeExpected());

    // Until the network thread looks again the burst goes on; after that the
    // next frame leaves at once.
    EXPECT_EQ(Lum_Channel::Kept, SendFrame(5, 10));
    EXPECT_EQ(1u, TakeWakeUps());
    ASSERT_TRUE(channel.FlushPending());
    channel.EndBurst();
    EXPECT_EQ(Lum_Channel::Sent, SendFrame(6, 10));
    EXPECT_EQ(0u, TakeWakeUps());
    EXPECT_TRUE(ReadWaiting(sockets[1]) == TakeExpected());

    // A record no network thread sends for never gathers.
    channel.wakeDescriptor = -1;
    for (int i = 7; i < 10; ++i)
        EXPECT_EQ(Lum_Channel::Sent, SendFrame(i, 50));
    EXPECT_TRUE(ReadWaiting(sockets[1]) == TakeExpected());
    EXPECT_EQ(0u, TakeWakeUps());
}

TEST_F(NetGatheringChannel, GatheredBytesStayBoundedAndAFrameBeyondTheBoundKeepsItsPlace)
{
    // Small frames far beyond the bound, with no network thread to send
    // them: the caller's thread sends what would grow past it.
    std::string received;
    std::size_t sentBytes = 0;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_NE(Lum_Channel::Failed, SendFrame(i, 256));
        sentBytes += 264;
        received += ReadWaiting(sockets[1]);
        ASSERT_LE(sentBytes - received.size(), Network::MaxGatheredBytes) << "frame " << i;
    }
    // Frames larger than the whole gathering room, between small ones.
    for (int i = 1000; i < 1006; ++i)
        ASSERT_NE(Lum_Channel::Failed, SendFrame(i, i % 2 == 0 ? 100 * 1024 : 3));
    for (int round = 0; round < 1000 && channel.HasPending(); ++round)
    {
        received += ReadWaiting(sockets[1]);
        ASSERT_TRUE(channel.FlushPending());
    }
    received += ReadWaiting(sockets[1]);
    EXPECT_FALSE(channel.HasPending());
    ASSERT_EQ(expected.size(), received.size());
    EXPECT_TRUE(received == expected) << "every frame whole and in order";
}

TEST_F(NetGatheringChannel, TheRestOfAFrameTheSocketRefusedStaysAheadOfLaterFrames)
{
    // Small buffers: the socket takes part of a large frame, then room opens
    // before the next frames are sent.
    const int small = 4096;
    setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(sockets[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    const int wakes[] = {wake, -1};
    int index = 0;
    for (int wakeDescriptor : wakes)
    {
        SCOPED_TRACE(wakeDescriptor);
        channel.wakeDescriptor = wakeDescriptor;
        channel.EndBurst();
        std::string received;
        ASSERT_EQ(Lum_Channel::Kept, SendFrame(index++, 20000));
        received += ReadWaiting(sockets[1]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Lum_Channel::Kept, SendFrame(index++, 10)) << "behind the rest that waits";
        for (int round = 0; round < 10000 && channel.HasPending(); ++round)
        {
            received += ReadWaiting(sockets[1]);
            ASSERT_TRUE(channel.FlushPending());
        }
        received += ReadWaiting(sockets[1]);
        EXPECT_TRUE(received == TakeExpected());
        TakeWakeUps();
    }
}

// ---------------------------------------------------------------------------
// Sessions with their network threads.

class NetGathering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Get().Clear();
        host = OpenTestSession(manager, "host");
        client = OpenTestSession(manager, "client");
        ASSERT_NE(nullptr, host);
        ASSERT_NE(nullptr, client);
    }

    std::vector<SeenEvent> Data(Lum_Session* session)
    {
        return Recorder::Get().Events(session, Network::DataReceived);
    }

    // The sizes of a burst: empty, small and typical frames, and now and then
    // one larger than the gathering room.
    static std::size_t SizeOf(int index)
    {
        static const std::size_t sizes[] = {0, 1, 100, 256, 300, 1000, 3000};
        if (index % 97 == 50)
            return 100 * 1024;
        return sizes[index % 7];
    }

    Network::Lum_Network_Manager manager;
    Lum_Session* host = nullptr;
    Lum_Session* client = nullptr;
};

TEST_F(NetGathering, FramesSentAtOnceArriveWholeAndInOrderBothWays)
{
    NetAddress server;
    ASSERT_TRUE(HostOnSharedPort(host, 4, server));
    ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), Network::ChannelWatched, 0));
    ASSERT_TRUE(client->Connect(3, server));
    NetAddress clientAddress;
    ASSERT_TRUE(client->GetLocalAddress(3, clientAddress));
    ASSERT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == 1; }));

    struct Direction
    {
        const char* name;
        Lum_Session* sender;
        Lum_Session* receiver;
        int channel;
        NetAddress destination;
    };
    // The client's own channel, and the host's accepted connection.
    const Direction directions[] = {{"up", client, host, 3, server}, {"down", host, client, 2, clientAddress}};
    const std::size_t frames = 400;
    for (const Direction& direction : directions)
    {
        SCOPED_TRACE(direction.name);
        for (int i = 0; i < int(frames); ++i)
        {
            const std::string payload = PayloadOf(i, SizeOf(i));
            ASSERT_TRUE(direction.sender->Send(direction.channel, std::uint32_t(i), payload.data(),
                                               std::uint32_t(payload.size()), direction.destination));
        }
        ASSERT_TRUE(PumpUntil(direction.receiver, [&] { return Data(direction.receiver).size() >= frames; }));
        direction.receiver->PumpEvents(20, 20, nullptr, nullptr);
        const std::vector<SeenEvent> data = Data(direction.receiver);
        ASSERT_EQ(frames, data.size()) << "nothing split or merged";
        for (int i = 0; i < int(frames); ++i)
        {
            ASSERT_EQ(std::uint32_t(i), data[i].messageId) << "in order";
            ASSERT_TRUE(data[i].payload == PayloadOf(i, SizeOf(i))) << "frame " << i << " whole";
        }
        Recorder::Get().Clear();
    }
    EXPECT_EQ(0u, Recorder::Get().Count(nullptr, Network::ConnectionClosed));
    EXPECT_EQ(0u, Recorder::Get().Count(nullptr, Network::ChannelClosed));
}

TEST_F(NetGathering, FramesSentJustBeforeACloseStillReachThePeer)
{
    enum CloseBy
    {
        ChannelWaiting,
        ChannelNotWaiting,
        SessionClose,
    };
    const CloseBy cases[] = {ChannelWaiting, ChannelNotWaiting, SessionClose};
    for (CloseBy closeBy : cases)
    {
        SCOPED_TRACE(int(closeBy));
        std::uint16_t port = 0;
        const int listener = RawTcpListen(port);
        ASSERT_GE(listener, 0);
        ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), Network::ChannelWatched, 0));
        ASSERT_TRUE(client->Connect(3, Loopback(port)));
        const int peer = accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);

        // Few enough bytes for the sockets to take at once: a close sends what
        // waits only as far as the socket takes it then.
        std::string expected;
        for (int i = 0; i < 200; ++i)
        {
            const std::string payload = PayloadOf(i, SizeOf(i) % 400);
            expected += Frame(std::uint32_t(i), payload);
            ASSERT_TRUE(client->Send(3, std::uint32_t(i), payload.data(), std::uint32_t(payload.size()),
                                     Loopback(port)));
        }
        switch (closeBy)
        {
        case ChannelWaiting:
            ASSERT_TRUE(client->CloseChannel(3, true));
            break;
        case ChannelNotWaiting:
            ASSERT_TRUE(client->CloseChannel(3, false));
            break;
        case SessionClose:
            ASSERT_TRUE(manager.CloseSession(client));
            break;
        }
        const std::string received = ReadUntilEnd(peer);
        EXPECT_EQ(expected.size(), received.size());
        EXPECT_TRUE(received == expected) << "every frame, whole and in order, then the end";
        close(peer);
        close(listener);
        if (closeBy != SessionClose)
        {
            ASSERT_TRUE(
                PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::ChannelClosed) == 1; }));
        }
        Recorder::Get().Clear();
    }
}

TEST_F(NetGathering, APeerClosingMidBurstEndsOnlyItsConnection)
{
    NetAddress server;
    ASSERT_TRUE(HostOnSharedPort(host, 4, server));
    auto connect = [&](std::size_t accepted) {
        const int socket = RawTcpConnect(server);
        EXPECT_GE(socket, 0);
        EXPECT_TRUE(
            PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == accepted; }));
        return socket;
    };
    const std::string payload(1000, 'm');
    std::string expected;
    for (int i = 0; i < 400; ++i)
        expected += Frame(std::uint32_t(i), payload);

    const int leaving = connect(1);
    const NetAddress leavingAddress = LocalAddressOf(leaving);
    for (int i = 0; i < 200; ++i)
        host->Send(2, std::uint32_t(i), payload.data(), std::uint32_t(payload.size()), leavingAddress);
    // The peer takes a part and goes with the rest unread (a reset).
    const std::string part = RawReceive(leaving);
    close(leaving);
    for (int i = 200; i < 400; ++i)
        host->Send(2, std::uint32_t(i), payload.data(), std::uint32_t(payload.size()), leavingAddress);
    ASSERT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionClosed) == 1; }));
    host->PumpEvents(20, 20, nullptr, nullptr);
    EXPECT_EQ(1u, Recorder::Get().Count(host, Network::ConnectionClosed));
    EXPECT_FALSE(part.empty());
    EXPECT_TRUE(part == expected.substr(0, part.size())) << "what the peer took came in order";

    // The next peer gets a whole burst.
    const int staying = connect(2);
    const NetAddress stayingAddress = LocalAddressOf(staying);
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(host->Send(2, std::uint32_t(i), payload.data(), std::uint32_t(payload.size()), stayingAddress));
    std::string received;
    while (received.size() < expected.size())
    {
        const std::string more = RawReceive(staying);
        if (more.empty())
            break;
        received += more;
    }
    EXPECT_TRUE(received == expected);
    close(staying);
}

} // namespace
