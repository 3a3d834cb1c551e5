// Session advertisements: where they go, how often, with what payload, and
// that they stop with the session. Broadcasts stay on the loopback network.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "Network_Lum_Session.h"

namespace
{

using namespace NetTest;
using Network::Lum_Session;
using Network::NetAddress;

// How long a listener waits for what must come: the waits end as soon as it
// does, so the bound only matters on a machine too loaded to keep time.
constexpr int WaitMs = 3000;

TEST(NetBroadcastDestination, EachKindSetsItsBytesTo255)
{
    const NetAddress host("192.168.1.23", 0);
    struct Case
    {
        int kind;
        const char* destination;
    };
    const Case cases[] = {
        {1, "192.168.1.255"}, {2, "192.168.255.255"}, {3, "192.255.255.255"},
        {0, "255.255.255.255"}, {7, "255.255.255.255"}, {-1, "255.255.255.255"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const NetAddress destination = Network::MakeBroadcastDestination(host, c.kind, 3000);
        EXPECT_EQ(c.destination, destination.GetHostText());
        EXPECT_EQ(3000, destination.GetPort());
        EXPECT_EQ(AF_INET, destination.GetSocketAddress().sin_family);
    }
}

class NetBroadcast : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::Get().Clear();
        port = FreeUdpPort();
        if (!LoopbackBroadcastWorks(port))
            GTEST_SKIP() << "this machine does not deliver broadcasts on the loopback network";
        host = OpenTestSession(manager, "host");
        first = OpenTestSession(manager, "first");
        second = OpenTestSession(manager, "second");
        ASSERT_TRUE(first->ListenForBroadcasts(port));
        ASSERT_TRUE(second->ListenForBroadcasts(port));
    }

    std::vector<SeenEvent> Heard(Lum_Session* listener)
    {
        std::vector<SeenEvent> heard;
        for (const SeenEvent& event : Recorder::Get().Events(listener, Network::DataReceived))
        {
            if (event.channel == 1)
                heard.push_back(event);
        }
        return heard;
    }

    void PumpListeners(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            first->PumpEvents(2, 1, nullptr, nullptr);
            second->PumpEvents(2, 1, nullptr, nullptr);
        }
    }

    Network::Lum_Network_Manager manager;
    std::uint16_t port = 0;
    Lum_Session* host = nullptr;
    Lum_Session* first = nullptr;
    Lum_Session* second = nullptr;
};

TEST_F(NetBroadcast, EveryListenerHearsTheAdvertisementAtOnceThenOncePerInterval)
{
    EXPECT_FALSE(host->UpdateBroadcast("x", 1)) << "no broadcast runs yet";
    ASSERT_TRUE(host->StartBroadcast(port, 3, 50, 0, "advert", 6, 0));
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first).empty(); }, WaitMs));
    ASSERT_TRUE(PumpUntil(second, [&] { return !Heard(second).empty(); }, WaitMs));
    EXPECT_EQ(0u, Heard(first)[0].messageId);
    EXPECT_EQ("advert", Heard(first)[0].payload);
    EXPECT_EQ("127.0.0.1", Heard(first)[0].address.GetHostText()) << "tagged with the sender";

    Recorder::Get().Clear();
    PumpListeners(500);
    // Ten intervals: generous bounds for a loaded machine.
    EXPECT_GE(Heard(first).size(), 4u);
    EXPECT_LE(Heard(first).size(), 12u);
}

TEST_F(NetBroadcast, ANewPayloadGoesOutWithTheSameMessageId)
{
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 77, "short", 5, 0));
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first).empty(); }, WaitMs));
    const std::string longer(300, 'L');
    ASSERT_TRUE(host->UpdateBroadcast(longer.data(), std::uint32_t(longer.size())));
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).back().payload == longer; }, WaitMs));
    EXPECT_EQ(77u, Heard(first).back().messageId);
    ASSERT_TRUE(host->UpdateBroadcast("tiny", 4));
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).back().payload == "tiny"; }, WaitMs));
}

TEST_F(NetBroadcast, ASecondStartFailsAndTheFirstRunsOn)
{
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 1, "one", 3, 0));
    EXPECT_FALSE(host->StartBroadcast(port, 3, 20, 2, "two", 3, 0));
    Recorder::Get().Clear();
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).size() >= 3; }, WaitMs));
    for (const SeenEvent& event : Heard(first))
        EXPECT_EQ("one", event.payload);
}

TEST_F(NetBroadcast, NothingIsSentOnceTheSessionClosed)
{
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 1, "gone", 4, 0));
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first).empty(); }, WaitMs));
    ASSERT_TRUE(manager.CloseSession(host));
    PumpListeners(30); // what was under way
    Recorder::Get().Clear();
    PumpListeners(500);
    EXPECT_TRUE(Heard(first).empty());
    EXPECT_TRUE(Heard(second).empty());
}

} // namespace
