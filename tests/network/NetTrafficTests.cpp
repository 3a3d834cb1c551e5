// A host and a client session in one process: listening, both kinds of
// connect, and frames both ways over streams and datagrams, each tagged with
// its true source.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "NetTestSupport.h"
#include "Network_Lum_Channel.h"
#include "PAL_ThreadManager.h"

namespace
{

using namespace NetTest;
using Network::Lum_Session;
using Network::NetAddress;

class NetTraffic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Get().Clear();
        host = OpenTestSession(manager, "host");
        client = OpenTestSession(manager, "client");
        ASSERT_NE(nullptr, host);
        ASSERT_NE(nullptr, client);
        // A Receive waits for frames on their way; only the tests of its
        // time-out set one they mean.
        client->SetReceiveTimeOut(std::uint32_t(EventCeilingMs));
    }

    // The host's stream channel 2 and datagram channel 4 on one port.
    void StartHost()
    {
        ASSERT_TRUE(HostOnSharedPort(host, 4, server));
        ASSERT_NE(0, server.GetPort());
        EXPECT_EQ(host->GetHostAddress(), server.GetHostText());
    }

    // The client's blocking stream channel 3, connected, and its datagram
    // channel 5 on the same address (another port when another process holds
    // that one for datagrams).
    void JoinClient()
    {
        for (int attempt = 1; attempt <= 20; ++attempt)
        {
            ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), 0, 0));
            ASSERT_TRUE(client->Connect(3, server));
            ASSERT_TRUE(client->GetLocalAddress(3, clientAddress));
            ASSERT_TRUE(PumpUntil(host, [&] {
                return Recorder::Get().Count(host, Network::ConnectionAccepted) == std::size_t(attempt);
            }));
            if (client->OpenChannel(5, Network::SocketDatagram, clientAddress, Network::ChannelWatched,
                                    Network::OptionNonBlocking) != nullptr)
                break;
            ASSERT_TRUE(client->CloseChannel(3, true));
        }
        // The host keeps only the connection that stays.
        ASSERT_TRUE(PumpUntil(host, [&] {
            return Recorder::Get().Count(host, Network::ConnectionAccepted) ==
                   Recorder::Get().Count(host, Network::ConnectionClosed) + 1;
        }));
    }

    std::vector<SeenEvent> Data(Lum_Session* session, int channel)
    {
        std::vector<SeenEvent> data;
        for (const SeenEvent& event : Recorder::Get().Events(session, Network::DataReceived))
        {
            if (event.channel == channel)
                data.push_back(event);
        }
        return data;
    }

    // A raw stream connection to the host from 127.0.0.2 and that port (0:
    // one the system picks), which may take the address and port of a
    // connection just reset; -1 when it fails.
    int ConnectFrom(std::uint16_t port) const { return RawTcpConnectFromSecondLoopback(port, server); }

    Network::Lum_Network_Manager manager;
    Lum_Session* host = nullptr;
    Lum_Session* client = nullptr;
    NetAddress server;
    NetAddress clientAddress;
};

TEST_F(NetTraffic, TheHostListensOnChannelTwoAndAcceptsWithThePeersAddress)
{
    StartHost();
    JoinClient();
    const SeenEvent accepted = Recorder::Get().Events(host, Network::ConnectionAccepted).back();
    EXPECT_EQ(0, accepted.failed);
    EXPECT_EQ(2, accepted.channel);
    EXPECT_NE(nullptr, accepted.record);
    EXPECT_TRUE(accepted.address.SamePeer(clientAddress));
    EXPECT_TRUE(host->IsHosting());
    EXPECT_FALSE(host->Host(server, 4)) << "already hosting";

    NetAddress peer;
    EXPECT_TRUE(client->GetRemoteAddress(3, peer));
    EXPECT_TRUE(peer.SamePeer(server));
}

TEST_F(NetTraffic, FramesTravelBothWaysOnStreamsAndDatagramsTaggedWithTheirSource)
{
    StartHost();
    JoinClient();
    ASSERT_TRUE(client->SetChannelFlags(3, Network::ChannelWatched));

    int sent = 0;
    EXPECT_TRUE(client->Send(3, 21, "up", 2, server, &sent));
    EXPECT_EQ(10, sent);
    EXPECT_TRUE(host->Send(2, 22, "down", 4, clientAddress));
    EXPECT_TRUE(client->Send(5, 23, "dgram-up", 8, server));
    EXPECT_TRUE(host->Send(4, 24, "dgram-down", 10, clientAddress));

    ASSERT_TRUE(PumpUntil(host, [&] { return Data(host, 2).size() == 1 && Data(host, 4).size() == 1; }));
    ASSERT_TRUE(PumpUntil(client, [&] { return Data(client, 3).size() == 1 && Data(client, 5).size() == 1; }));

    const SeenEvent streamUp = Data(host, 2)[0];
    EXPECT_EQ(21u, streamUp.messageId);
    EXPECT_EQ("up", streamUp.payload);
    EXPECT_TRUE(streamUp.address.SamePeer(clientAddress));
    const SeenEvent datagramUp = Data(host, 4)[0];
    EXPECT_EQ(23u, datagramUp.messageId);
    EXPECT_EQ("dgram-up", datagramUp.payload);
    EXPECT_TRUE(datagramUp.address.SamePeer(clientAddress)) << "one address names the peer on both channels";
    EXPECT_EQ("127.0.0.1", datagramUp.address.GetHostText());

    EXPECT_EQ("down", Data(client, 3)[0].payload);
    EXPECT_TRUE(Data(client, 3)[0].address.SamePeer(server));
    EXPECT_EQ("dgram-down", Data(client, 5)[0].payload);
    EXPECT_TRUE(Data(client, 5)[0].address.SamePeer(server));
}

TEST_F(NetTraffic, AStreamSendsOnlyToItsPeer)
{
    StartHost();
    JoinClient();
    const NetAddress stranger = Loopback(9);
    EXPECT_FALSE(client->Send(3, 1, "x", 1, stranger));
    EXPECT_FALSE(host->Send(2, 1, "x", 1, stranger)) << "no connection of that peer";
    EXPECT_FALSE(client->Send(99, 1, "x", 1, server)) << "no such channel";

    // An empty payload is the header alone.
    int sent = -1;
    EXPECT_TRUE(host->Send(2, 77, nullptr, 0, clientAddress, &sent));
    EXPECT_EQ(8, sent);
    Lum_Session::EventList received;
    ASSERT_TRUE(client->Receive(3, received));
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(77u, received[0].messageId);
    EXPECT_EQ(0u, received[0].payloadLength);
    EXPECT_EQ(8u, received[0].totalLength);
    client->ClearEvents(received);
}

TEST_F(NetTraffic, AQueuedChannelReportsEachSend)
{
    StartHost();
    JoinClient();
    std::uint16_t port = 0;
    const int peer = RawUdpSocket(port);
    ASSERT_NE(nullptr, client->OpenChannel(6, Network::SocketDatagram, Loopback(0), Network::ChannelQueued, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(client->Send(6, 40 + i, "q", 1, Loopback(port)));
    ASSERT_TRUE(PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::SendResult) == 3; }));
    for (const SeenEvent& result : Recorder::Get().Events(client, Network::SendResult))
    {
        EXPECT_EQ(0, result.failed);
        EXPECT_EQ(port, result.address.GetPort());
    }
    EXPECT_EQ(Frame(40, "q"), RawReceive(peer));

    // A queued stream channel sends through the network thread as well.
    ASSERT_TRUE(client->SetChannelFlags(3, Network::ChannelQueued));
    EXPECT_TRUE(client->Send(3, 50, "late", 4, server));
    EXPECT_TRUE(client->Send(3, 51, "late", 4, Loopback(9)));
    ASSERT_TRUE(PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::SendResult) == 5; }));
    // A refusal is reported as the request is looked at, a send once the
    // socket took it: the two may come in either order.
    const std::vector<SeenEvent> results = Recorder::Get().Events(client, Network::SendResult);
    for (std::size_t i = 3; i < results.size(); ++i)
    {
        if (results[i].address.SamePeer(server))
            EXPECT_EQ(0, results[i].failed);
        else
            EXPECT_EQ(1, results[i].failed) << "not the stream's peer";
    }
    ASSERT_TRUE(PumpUntil(host, [&] { return Data(host, 2).size() == 1; }));
    EXPECT_EQ(50u, Data(host, 2)[0].messageId);
    close(peer);
}

// A send to one accepted connection on a queued listener goes through the
// network thread to that connection, and to nothing once it has gone: not to
// a later connection that took its address and port, even when the send was
// asked for while the first was still there and is served after the second
// was accepted.
TEST_F(NetTraffic, AQueuedListenerSendsToAConnectionByItsIdentity)
{
    StartHost();
    ASSERT_TRUE(host->SetChannelFlags(2, Network::ChannelWatched | Network::ChannelQueued));
    const auto accepted = [&](std::size_t count) {
        return PumpUntil(
            host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == count; }, 20000);
    };
    const auto closedCount = [&] { return Recorder::Get().Count(host, Network::ConnectionClosed); };
    const auto results = [&] { return Recorder::Get().Events(host, Network::SendResult); };

    const int first = ConnectFrom(0);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(accepted(1));
    const Network::ConnectionId firstId = Recorder::Get().Events(host, Network::ConnectionAccepted).back().connection;
    ASSERT_NE(Network::NoConnection, firstId);
    int sent = 0;
    EXPECT_TRUE(host->SendToConnection(firstId, 60, "one", 3, &sent));
    EXPECT_EQ(11, sent);
    ASSERT_TRUE(PumpUntil(host, [&] { return results().size() == 1; }));
    EXPECT_EQ(0, results()[0].failed);
    EXPECT_EQ(Frame(60, "one"), ReadBytes(first, Frame(60, "one").size()));

    // The first resets and a second takes its address and port.
    const std::uint16_t port = LocalAddressOf(first).GetPort();
    ResetStream(first);
    ASSERT_TRUE(PumpUntil(
        host, [&] { return closedCount() == 1; }, 20000));
    const int second = ConnectFrom(port);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(accepted(2));
    const SeenEvent secondAccepted = Recorder::Get().Events(host, Network::ConnectionAccepted).back();
    ASSERT_NE(firstId, secondAccepted.connection);
    ASSERT_TRUE(secondAccepted.address.SamePeer(LocalAddressOf(second)));
    EXPECT_FALSE(host->SendToConnection(firstId, 61, "gone", 4)) << "the first has gone";
    EXPECT_TRUE(host->SendToConnection(secondAccepted.connection, 62, "mine", 4));
    ASSERT_TRUE(PumpUntil(host, [&] { return results().size() == 2; }));
    EXPECT_EQ(0, results()[1].failed);
    EXPECT_EQ(Frame(62, "mine"), ReadBytes(second, Frame(62, "mine").size())) << "the second reads its own only";
    close(second);
    ASSERT_TRUE(PumpUntil(
        host, [&] { return closedCount() == 2; }, 20000));

    // The send to the earlier connection is asked for while it is still
    // there and served once the later one was accepted. In one pass the
    // network thread accepts, then reads the datagram channels, then the
    // connections; it waits for a datagram channel's receive lock, which the
    // test holds, so the thread is kept between accepting the later
    // connection and reading the earlier one's reset. A try met that window
    // when the send to the earlier connection was taken after the later one
    // was accepted. The reset and the later connection come while the thread
    // waits for the first lock, past its wait on the sockets, so that its
    // next pass finds them together; a try whose pass found them apart is
    // made again.
    PAL::ThreadManager threads;
    HoldChannels holds;
    ASSERT_TRUE(holds.Open(host));
    bool metTheWindow = false;
    for (int attempt = 1; attempt <= 10 && !metTheWindow; ++attempt)
    {
        SCOPED_TRACE(attempt);
        const std::size_t acceptedBefore = Recorder::Get().Count(host, Network::ConnectionAccepted);
        const std::size_t closedBefore = closedCount();
        const std::size_t resultsBefore = results().size();
        const int earlier = ConnectFrom(0);
        ASSERT_GE(earlier, 0);
        ASSERT_TRUE(accepted(acceptedBefore + 1));
        const Network::ConnectionId earlierId =
            Recorder::Get().Events(host, Network::ConnectionAccepted).back().connection;
        int later = -1;
        Network::ConnectionId laterId = Network::NoConnection;
        bool askedWhileThere = false;
        {
            HeldReceive heldFirst(threads, holds.channels[0]);
            HeldReceive heldSecond(threads, holds.channels[1]);
            // The thread reads this datagram and waits for the first lock.
            ASSERT_TRUE(holds.Wake(0));
            ASSERT_TRUE(heldFirst.WaitUntilAThreadWaits()) << "the network thread never read the first channel";
            const std::uint16_t earlierPort = LocalAddressOf(earlier).GetPort();
            ResetStream(earlier);
            later = ConnectFrom(earlierPort);
            ASSERT_GE(later, 0);
            // Its next pass finds the reset, the later connection and this
            // datagram: it accepts, then waits for the second lock.
            ASSERT_TRUE(holds.Wake(1));
            heldFirst.Release();
            ASSERT_TRUE(accepted(acceptedBefore + 2));
            const SeenEvent laterAccepted = Recorder::Get().Events(host, Network::ConnectionAccepted).back();
            laterId = laterAccepted.connection;
            ASSERT_TRUE(laterAccepted.address.SamePeer(LocalAddressOf(later)));
            askedWhileThere = host->SendToConnection(earlierId, 61, "gone", 4);
            EXPECT_TRUE(host->SendToConnection(laterId, 62, "mine", 4));
        }
        metTheWindow = askedWhileThere;
        ASSERT_TRUE(PumpUntil(host, [&] { return results().size() == resultsBefore + (askedWhileThere ? 2 : 1); }));
        int failed = 0;
        for (std::size_t i = resultsBefore; i < results().size(); ++i)
            failed += results()[i].failed;
        EXPECT_EQ(askedWhileThere ? 1 : 0, failed) << "the send to the earlier connection fails, the other goes";
        EXPECT_EQ(Frame(62, "mine"), ReadBytes(later, Frame(62, "mine").size())) << "the later reads its own only";
        close(later);
        ASSERT_TRUE(PumpUntil(
            host, [&] { return closedCount() == closedBefore + 2; }, 20000));
    }
    EXPECT_TRUE(metTheWindow) << "no try asked for the send while the earlier connection was still there";
}

TEST_F(NetTraffic, ANonBlockingConnectReportsItsResultOnce)
{
    StartHost();
    ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), 0, Network::OptionNonBlocking));
    ASSERT_TRUE(client->Connect(3, server));
    ASSERT_TRUE(PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::ConnectResult) == 1; }));
    const SeenEvent done = Recorder::Get().Events(client, Network::ConnectResult)[0];
    EXPECT_EQ(0, done.failed);
    EXPECT_NE(nullptr, done.record);
    EXPECT_TRUE(done.address.SamePeer(server));
    EXPECT_TRUE(client->Send(3, 5, "hi", 2, server));
    ASSERT_TRUE(PumpUntil(host, [&] { return Data(host, 2).size() == 1; }));

    // Nothing listens on a closed port: one failure, nothing left pending.
    std::uint16_t closedPort = 0;
    const int placeholder = RawTcpClosedPort(closedPort);
    ASSERT_NE(nullptr, client->OpenChannel(6, Network::SocketStream, NetAddress(), 0, Network::OptionNonBlocking));
    ASSERT_TRUE(client->Connect(6, Loopback(closedPort)));
    ASSERT_TRUE(PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::ConnectResult) == 2; }));
    client->PumpEvents(20, 20, nullptr, nullptr);
    const std::vector<SeenEvent> results = Recorder::Get().Events(client, Network::ConnectResult);
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(1, results[1].failed);
    EXPECT_EQ(nullptr, results[1].record);
    EXPECT_TRUE(client->Connect(6, Loopback(closedPort))) << "no request was left pending";
    close(placeholder);
}

TEST_F(NetTraffic, ABlockingConnectToAClosedPortFails)
{
    std::uint16_t closedPort = 0;
    const int placeholder = RawTcpClosedPort(closedPort);
    ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), 0, 0));
    EXPECT_FALSE(client->Connect(3, Loopback(closedPort)));
    close(placeholder);
}

TEST_F(NetTraffic, ALostConnectionIsReportedOnceOnEachSide)
{
    StartHost();
    JoinClient();
    ASSERT_TRUE(client->SetChannelFlags(3, Network::ChannelWatched));
    Recorder::Get().Clear();
    // The host ends the client's connection: the client sees its channel
    // close, the host the connection.
    ASSERT_TRUE(host->CloseConnection(2, clientAddress, true));
    ASSERT_TRUE(PumpUntil(client, [&] { return Recorder::Get().Count(client, Network::ChannelClosed) == 1; }));
    ASSERT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionClosed) == 1; }));
    client->PumpEvents(20, 20, nullptr, nullptr);
    host->PumpEvents(20, 20, nullptr, nullptr);
    EXPECT_EQ(1u, Recorder::Get().Count(client, Network::ChannelClosed));
    EXPECT_EQ(3, Recorder::Get().Events(client, Network::ChannelClosed)[0].channel);
    EXPECT_EQ(1u, Recorder::Get().Count(host, Network::ConnectionClosed));
    EXPECT_TRUE(Recorder::Get().Events(host, Network::ConnectionClosed)[0].address.SamePeer(clientAddress));
}

TEST_F(NetTraffic, ReceiveWaitsForACompleteFrameAndGivesUpWhenThePeerCloses)
{
    std::uint16_t port = 0;
    const int listener = RawTcpListen(port);
    ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), 0, 0));
    ASSERT_TRUE(client->Connect(3, Loopback(port)));
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    // Two frames, the second cut after its header; the rest comes later.
    const std::string frames = Frame(1, "first") + Frame(2, "second");
    ASSERT_TRUE(RawSendAll(peer, frames.data(), frames.size() - 4));
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RawSendAll(peer, frames.data() + frames.size() - 4, 4);
    });
    Lum_Session::EventList received;
    ASSERT_TRUE(client->Receive(3, received));
    late.join();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("first", std::string(reinterpret_cast<char*>(received[0].payload), received[0].payloadLength));
    EXPECT_EQ("second", std::string(reinterpret_cast<char*>(received[1].payload), received[1].payloadLength));
    client->ClearEvents(received);

    // The peer closes: Receive answers false well before the time-out (long
    // enough that a loaded machine answers within half of it).
    client->SetReceiveTimeOut(30000);
    close(peer);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Receive(3, received));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15000));
    EXPECT_TRUE(received.empty());
    close(listener);
}

TEST_F(NetTraffic, ReceiveEndsAtItsTimeOutWhenNothingComes)
{
    std::uint16_t port = 0;
    const int listener = RawTcpListen(port);
    ASSERT_NE(nullptr, client->OpenChannel(3, Network::SocketStream, NetAddress(), 0, 0));
    ASSERT_TRUE(client->Connect(3, Loopback(port)));
    client->SetReceiveTimeOut(50);
    Lum_Session::EventList received;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Receive(3, received));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    // A watched channel is read by the network thread alone.
    ASSERT_TRUE(client->SetChannelFlags(3, Network::ChannelWatched));
    // It answers at once, not at the time-out (long enough that a loaded
    // machine answers within half of it).
    client->SetReceiveTimeOut(30000);
    const auto watched = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Receive(3, received));
    EXPECT_LT(std::chrono::steady_clock::now() - watched, std::chrono::milliseconds(15000));
    close(listener);
}

TEST_F(NetTraffic, AWatchedStreamIsReadOnlyOnceTheSessionKnowsItConnected)
{
    // The socket connects while the record still says it is not connected,
    // as in the moment a blocking Connect returns: a frame that arrives then
    // stays in the socket for the stream's reader.
    std::uint16_t port = 0;
    const int listener = RawTcpListen(port);
    Network::Lum_Channel* record =
        client->OpenChannel(3, Network::SocketStream, NetAddress(), Network::ChannelWatched, 0);
    ASSERT_NE(nullptr, record);
    const NetAddress peerAddress = Loopback(port);
    ASSERT_EQ(0, connect(record->socket, reinterpret_cast<const sockaddr*>(&peerAddress.GetSocketAddress()),
                         sizeof(sockaddr_in)));
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const std::string frame = Frame(7, "first bytes of the stream");
    ASSERT_TRUE(RawSendAll(peer, frame.data(), frame.size()));
    client->PumpEvents(100, 100, nullptr, nullptr);
    EXPECT_EQ(0u, Recorder::Get().Count(client, Network::DataReceived));
    EXPECT_EQ(frame, RawReceive(record->socket)) << "nothing of the stream was taken";
    close(peer);
    close(listener);
}

} // namespace
