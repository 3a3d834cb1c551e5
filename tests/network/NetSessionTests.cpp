// A session's life: opening, its channel table with use counts and closing
// flags, and the order in which closing reports channels and connections.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "Network_Lum_Channel.h"

namespace
{

using namespace NetTest;
using Network::Lum_Session;

// Each test gets its own manager, and the shared recorder is emptied first so that counts and
// event lists see only what this test caused.
class NetSession : public ::testing::Test
{
protected:
    void SetUp() override { Recorder::Get().Clear(); }

    Network::Lum_Network_Manager manager;
};

TEST_F(NetSession, OpeningReportsKindZeroBeforeItReturns)
{
    Lum_Session* session = OpenTestSession(manager, "room");
    ASSERT_NE(nullptr, session);
    const std::vector<SeenEvent> events = Recorder::Get().Events(session);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Network::SessionOpened, events[0].kind);
    EXPECT_EQ(-1, events[0].channel);
    // The event is recorded on the calling thread before OpenTestSession returns, not later on a
    // network thread; channel -1 marks an event that belongs to the session rather than to a
    // channel.
    EXPECT_EQ(std::this_thread::get_id(), events[0].thread);
    EXPECT_EQ("room", session->GetName());
    EXPECT_EQ("127.0.0.1", session->GetHostAddress()) << "LUMORA_NET_HOST names the host";
    EXPECT_EQ(1u, manager.GetSessions().size());
}

TEST_F(NetSession, ANumberInUseCannotOpenAgainUntilItsCloseIsAsked)
{
    Lum_Session* session = OpenTestSession(manager);
    ASSERT_NE(nullptr, session->OpenChannel(7, Network::SocketDatagram, Loopback(0), 0, 0));
    // The second open of number 7 returns null. The count of one ChannelOpened event shows that
    // the refused open reported nothing.
    EXPECT_EQ(nullptr, session->OpenChannel(7, Network::SocketStream, Loopback(0), 0, 0));
    EXPECT_EQ(1u, Recorder::Get().Count(session, Network::ChannelOpened));

    // The closing record is skipped: the number opens again at once, and the
    // network thread removes the older record first.
    EXPECT_TRUE(session->CloseChannel(7, false));
    // The close above returns before the record is gone, yet the same number opens again at once.
    Network::Lum_Channel* again = session->OpenChannel(7, Network::SocketStream, Loopback(0), 0, 0);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(PumpUntil(session, [&] { return Recorder::Get().Count(session, Network::ChannelClosed) == 1; }));
    Network::NetAddress local;
    // The ChannelClosed event for the older record has already been pumped by this point, so a
    // local address still found for 7 shows that removing the old record left the new one alone.
    EXPECT_TRUE(session->GetLocalAddress(7, local)) << "the new channel stays";
    EXPECT_FALSE(session->CloseChannel(8, false)) << "no such channel";
}

TEST_F(NetSession, AWaitingCloseReturnsOnlyAfterTheLastUserReleases)
{
    Lum_Session* session = OpenTestSession(manager);
    Network::Lum_Channel* channel = session->OpenChannel(3, Network::SocketDatagram, Loopback(0), 0, 0);
    ASSERT_NE(nullptr, channel);
    // Retain adds a user, so the waiting close below cannot finish until the matching Release.
    channel->Retain();

    std::atomic<bool> returned(false);
    // The close runs on its own thread because, with a user held, it blocks the caller.
    std::thread closer([&] {
        session->CloseChannel(3, true);
        returned = true;
    });
    // The network thread keeps the request while the record is in use.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    channel->Release();
    // WaitUntil polls until the closer thread sets the flag after Release, or until it gives up.
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }));
    closer.join();
    Network::NetAddress local;
    EXPECT_FALSE(session->GetLocalAddress(3, local)) << "removed when the close returned";

    // Without a user the wait ends with the removal.
    ASSERT_NE(nullptr, session->OpenChannel(3, Network::SocketDatagram, Loopback(0), 0, 0));
    // With no Retain outstanding, the waiting close returns true once the record is removed, and
    // the lookup right after fails.
    EXPECT_TRUE(session->CloseChannel(3, true));
    EXPECT_FALSE(session->GetLocalAddress(3, local));
}

TEST_F(NetSession, ClosingReportsChannelsThenConnectionsThenTheSession)
{
    Lum_Session* session = OpenTestSession(manager);
    ASSERT_TRUE(session->Host(Loopback(0), 4));
    ASSERT_NE(nullptr, session->OpenChannel(4, Network::SocketDatagram, Loopback(0), 0, 0));
    Network::NetAddress server;
    // Host placed its listening channel at number 2, so its bound address is read back from there
    // for the raw client to connect to.
    ASSERT_TRUE(session->GetLocalAddress(2, server));
    const int client = RawTcpConnect(server);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(PumpUntil(session, [&] { return Recorder::Get().Count(session, Network::ConnectionAccepted) == 1; }));
    // Clearing here leaves only the events caused by CloseSession in the recorder.
    Recorder::Get().Clear();

    EXPECT_TRUE(manager.CloseSession(session));
    std::vector<SeenEvent> events = Recorder::Get().Events();
    // Four events in this order: channel 2, channel 4, the connection accepted on channel 2
    // carrying the peer's address, then the session with channel -1.
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ((std::vector<int>{6, 6, 7, 8}),
              (std::vector<int>{events[0].kind, events[1].kind, events[2].kind, events[3].kind}));
    EXPECT_EQ(2, events[0].channel);
    EXPECT_EQ(4, events[1].channel);
    EXPECT_EQ(2, events[2].channel);
    EXPECT_TRUE(events[2].address.SamePeer(LocalAddressOf(client))) << "the connection's peer";
    EXPECT_EQ(-1, events[3].channel);
    // Every closing event is delivered on the thread that called CloseSession, before it returns.
    for (const SeenEvent& event : events)
        EXPECT_EQ(std::this_thread::get_id(), event.thread);
    EXPECT_TRUE(manager.GetSessions().empty());
    close(client);
}

TEST_F(NetSession, ClosingTwiceOrClosingAStrangerFails)
{
    Lum_Session* session = OpenTestSession(manager);
    EXPECT_TRUE(session->Close());
    Recorder::Get().Clear();
    EXPECT_FALSE(session->Close());
    EXPECT_TRUE(Recorder::Get().Events().empty()) << "nothing is delivered";
    // A session that already closed itself is no longer open, so CloseSession refuses it and does
    // not take it off the manager's list.
    EXPECT_FALSE(manager.CloseSession(session)) << "not open: it stays listed";
    EXPECT_EQ(1u, manager.GetSessions().size());

    Lum_Session stranger;
    EXPECT_FALSE(manager.CloseSession(&stranger));
    EXPECT_FALSE(manager.CloseSession(nullptr));
    // A closed session opens nothing more.
    EXPECT_EQ(nullptr, session->OpenChannel(1, Network::SocketDatagram, Loopback(0), 0, 0));
}

// A callback may try to open a channel while the session closes.
Lum_Session* s_Reopener = nullptr;
// Starts true in the test and is overwritten only when the callback sees a ChannelClosed event, so
// a false value proves that a reopen was attempted and refused.
bool s_ReopenedWhileClosing = false;
bool ReopenOnClose(Network::Lum_Event* event)
{
    // Tries to open channel 9 while the closing session is reporting its channels closed.
    if (event->kind == Network::ChannelClosed && s_Reopener != nullptr)
        s_ReopenedWhileClosing =
            s_Reopener->OpenChannel(9, Network::SocketDatagram, Loopback(0), 0, 0) != nullptr;
    return true;
}

TEST_F(NetSession, AClosingSessionRefusesNewChannels)
{
    Lum_Session* session = manager.OpenSession("s", "", false, &ReopenOnClose, 0, false, 0, 0, 1);
    ASSERT_NE(nullptr, session);
    ASSERT_NE(nullptr, session->OpenChannel(1, Network::SocketDatagram, Loopback(0), 0, 0));
    s_Reopener = session;
    // Set to true first so that the test fails if the callback never runs for a ChannelClosed
    // event.
    s_ReopenedWhileClosing = true;
    EXPECT_TRUE(manager.CloseSession(session));
    s_Reopener = nullptr;
    EXPECT_FALSE(s_ReopenedWhileClosing);
}

// Holds every descriptor below the select range, so that the next socket
// lands beyond it.
class DescriptorsBelowSelectRange
{
public:
    // dup returns the lowest free descriptor, so each call fills the next gap below FD_SETSIZE.
    // The loop stops when dup fails or hands out FD_SETSIZE or more; that last descriptor is
    // closed again, which leaves it as the lowest free one for the next socket.
    DescriptorsBelowSelectRange()
    {
        for (;;)
        {
            const int descriptor = dup(0);
            if (descriptor < 0)
                break;
            if (descriptor >= FD_SETSIZE)
            {
                close(descriptor);
                break;
            }
            m_Held.push_back(descriptor);
        }
    }
    // Frees every held descriptor, so sockets opened after the scope land below the range again.
    ~DescriptorsBelowSelectRange()
    {
        for (int descriptor : m_Held)
            close(descriptor);
    }

private:
    std::vector<int> m_Held;
};

TEST_F(NetSession, ASocketBeyondTheSelectRangeIsRefused)
{
    rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
    // With a descriptor limit near FD_SETSIZE, dup would fail before the range is full and the
    // sockets below would not be pushed beyond it, so the test is skipped.
    if (limit.rlim_cur < FD_SETSIZE + 16)
        GTEST_SKIP() << "this process may not open more than " << limit.rlim_cur << " descriptors";
    Lum_Session* session = OpenTestSession(manager);
    ASSERT_TRUE(session->Host(Loopback(0), 4));
    Network::NetAddress server;
    ASSERT_TRUE(session->GetLocalAddress(2, server));
    // The peer's socket is made first, while there is room below the range.
    const int peer = socket(AF_INET, SOCK_STREAM, 0);
    {
        DescriptorsBelowSelectRange full;
        EXPECT_EQ(nullptr, session->OpenChannel(5, Network::SocketDatagram, Loopback(0), 0, 0));
        // The accepted socket would be beyond the range too: it is closed and
        // the accept reported as failed.
        ASSERT_EQ(0, connect(peer, reinterpret_cast<const sockaddr*>(&server.GetSocketAddress()), sizeof(sockaddr_in)));
        ASSERT_TRUE(PumpUntil(session, [&] { return Recorder::Get().Count(session, Network::ConnectionAccepted) == 1; }));
        // The accept is still reported, with its failed field set to 1.
        EXPECT_EQ(1, Recorder::Get().Events(session, Network::ConnectionAccepted)[0].failed);
    }
    // Once the descriptors are freed, channel 5 opens, so the earlier refusal came only from the
    // descriptor number.
    EXPECT_NE(nullptr, session->OpenChannel(5, Network::SocketDatagram, Loopback(0), 0, 0));
    close(peer);
}

TEST_F(NetSession, ManyOpenAndCloseCyclesLeaveNothingBehind)
{
    // Descriptor and thread counts are taken before the 200 cycles and compared after them, so any
    // socket, wake-up descriptor or thread left behind by a cycle shows as a difference.
    const int descriptors = CountOpenDescriptors();
    const int threads = CountProcessThreads();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Lum_Session* session = OpenTestSession(manager);
        ASSERT_NE(nullptr, session);
        ASSERT_NE(nullptr, session->OpenChannel(1, Network::SocketDatagram, Loopback(0), Network::ChannelWatched,
                                                Network::OptionNonBlocking));
        ASSERT_TRUE(manager.CloseSession(session));
    }
    EXPECT_EQ(descriptors, CountOpenDescriptors());
    // Threads unregister just after their last act: give them a moment.
    EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() <= threads; }));
}

} // namespace
