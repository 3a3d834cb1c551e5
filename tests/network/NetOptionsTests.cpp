// Channel option masks as the socket reports them back.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "Network_Lum_Channel.h"

namespace
{

using namespace NetTest;

int IntOption(int socket, int level, int option)
{
    int value = 0;
    socklen_t length = sizeof(value);
    getsockopt(socket, level, option, &value, &length);
    return value;
}

bool IsNonBlocking(int socket)
{
    // F_GETFL returns the descriptor's status flags, so this reads only the O_NONBLOCK bit and
    // ignores the others.
    return (fcntl(socket, F_GETFL, 0) & O_NONBLOCK) != 0;
}

class NetOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is cleared per test so that event counts, such as the ChannelOpened count
        // checked later, include only this test's channels.
        Recorder::Get().Clear();
        session = OpenTestSession(manager);
        ASSERT_NE(nullptr, session);
    }
    Network::Lum_Network_Manager manager;
    Network::Lum_Session* session = nullptr;
};

TEST_F(NetOptions, EachMaskBitSetsItsOption)
{
    struct Case
    {
        int type;
        std::uint32_t mask;
        bool broadcast, keepAlive, reuse, noDelay, nonBlocking;
    };
    const Case cases[] = {
        {Network::SocketDatagram, 81, true, false, true, false, true},
        {Network::SocketDatagram, 0, false, false, false, false, false},
        {Network::SocketStream, 64, false, false, false, false, true},
        {Network::SocketStream, 8 | 32, false, true, false, true, false},
        {Network::SocketStream, 255 & ~2u & ~4u, true, true, true, true, true},
    };
    // Channels stay open across cases, so each case takes the next number from 20 upward to avoid
    // colliding with an earlier case's channel.
    int number = 20;
    for (const Case& c : cases)
    {
        // Failures inside the loop are labelled with the mask, which tells apart the cases sharing
        // a socket type.
        SCOPED_TRACE(c.mask);
        Network::Lum_Channel* channel = session->OpenChannel(number++, c.type, Loopback(0), 0, c.mask);
        ASSERT_NE(nullptr, channel);
        EXPECT_EQ(c.broadcast, IntOption(channel->socket, SOL_SOCKET, SO_BROADCAST) != 0);
        EXPECT_EQ(c.keepAlive, IntOption(channel->socket, SOL_SOCKET, SO_KEEPALIVE) != 0);
        EXPECT_EQ(c.reuse, IntOption(channel->socket, SOL_SOCKET, SO_REUSEADDR) != 0);
        // TCP_NODELAY lives at the TCP level, so it is read only from stream sockets.
        if (c.type == Network::SocketStream)
        {
            EXPECT_EQ(c.noDelay, IntOption(channel->socket, IPPROTO_TCP, TCP_NODELAY) != 0);
        }
        EXPECT_EQ(c.nonBlocking, IsNonBlocking(channel->socket));
    }
}

TEST_F(NetOptions, AStreamOptionOnADatagramSocketFailsAndLeavesTheNumberFree)
{
    // The baseline descriptor count lets the test see that the refused socket leaves no descriptor
    // behind.
    const int descriptors = CountOpenDescriptors();
    // No-linger is a stream matter: a datagram socket skips it and opens.
    EXPECT_NE(nullptr, session->OpenChannel(1, Network::SocketDatagram, Loopback(0), 0, Network::OptionDontLinger));
    EXPECT_NE(nullptr, session->OpenChannel(2, Network::SocketStream, Loopback(0), 0, Network::OptionDontLinger));
    EXPECT_EQ(descriptors + 2, CountOpenDescriptors());
    // The system refuses TCP_NODELAY on a datagram socket.
    EXPECT_EQ(nullptr, session->OpenChannel(3, Network::SocketDatagram, Loopback(0), 0, Network::OptionNoDelay));
    EXPECT_EQ(descriptors + 2, CountOpenDescriptors()) << "the refused socket is closed";
    // Reopening number 3 straight away shows the failed open never kept that channel number.
    EXPECT_NE(nullptr, session->OpenChannel(3, Network::SocketDatagram, Loopback(0), 0, 0)) << "at once";
    // Three opens succeeded, numbers 1, 2 and the second 3, so the refused open records no
    // ChannelOpened event.
    EXPECT_EQ(3u, Recorder::Get().Count(session, Network::ChannelOpened));
}

TEST_F(NetOptions, TwoBroadcastListenersShareAPort)
{
    Network::Lum_Session* other = OpenTestSession(manager, "other");
    ASSERT_NE(nullptr, other);
    // A port of the system's choosing, free now.
    std::uint16_t port = 0;
    const int probe = RawUdpSocket(port);
    close(probe);
    EXPECT_TRUE(session->ListenForBroadcasts(port));
    EXPECT_TRUE(other->ListenForBroadcasts(port));
    // A session holds one broadcast channel, so listening again while it is open fails even on the
    // same port.
    EXPECT_FALSE(session->ListenForBroadcasts(port)) << "channel 1 is open already";
    EXPECT_TRUE(session->StopListeningForBroadcasts(true));
    // After stopping, the session can listen again on the port that the other session still holds.
    EXPECT_TRUE(session->ListenForBroadcasts(port));
}

} // namespace
