// Session advertisements: where they go, how often, with what payload, and
// that they stop with the session. Broadcasts stay on the loopback network.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "NetTestSupport.h"
#include "Network_Lum_Session.h"

namespace
{

using namespace NetTest;
using Network::Lum_Session;
using Network::NetAddress;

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

    // Starts the session's advertisement to the listeners' port; the port
    // it is sent from, or 0 when it does not start.
    std::uint16_t Advertise(Lum_Session* session, std::uint32_t intervalMs, std::uint32_t messageId,
                            const std::string& payload)
    {
        const auto size = std::uint32_t(payload.size());
        NetAddress sender;
        if (!session->StartBroadcast(port, 3, intervalMs, messageId, payload.data(), size, 0) ||
            !session->GetLocalAddress(0, sender))
            return 0;
        return sender.GetPort();
    }

    // What a listener heard, from the sender's port when one is given: not
    // what another program (another copy of this test) advertises to the
    // same port.
    std::vector<SeenEvent> Heard(Lum_Session* listener, std::uint16_t sender = 0)
    {
        std::vector<SeenEvent> heard;
        for (const SeenEvent& event : Recorder::Get().Events(listener, Network::DataReceived))
        {
            if (event.channel == 1 && (sender == 0 || event.address.GetPort() == sender))
                heard.push_back(event);
        }
        return heard;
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
    const std::uint32_t interval = 50;
    // Every advertisement heard was sent after this, and the sender waits an
    // interval after each: n of them heard take (n - 1) intervals at least,
    // however late the listener reads them.
    const auto started = std::chrono::steady_clock::now();
    const std::uint16_t sender = Advertise(host, interval, 0, "advert");
    ASSERT_NE(0, sender);
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first, sender).empty(); }));
    ASSERT_TRUE(PumpUntil(second, [&] { return !Heard(second, sender).empty(); }));
    EXPECT_EQ(0u, Heard(first, sender)[0].messageId);
    EXPECT_EQ("advert", Heard(first, sender)[0].payload);
    EXPECT_EQ("127.0.0.1", Heard(first, sender)[0].address.GetHostText()) << "tagged with the sender";

    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first, sender).size() >= 11; }))
        << "the advertisement is not repeated";
    const std::size_t heard = Heard(first, sender).size();
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(elapsed, double(heard - 1) * interval) << heard << " advertisements heard within " << elapsed << " ms";

    // The first goes out at once: a sender that waited for its interval first
    // would not be heard within a wait far shorter than that interval.
    Lum_Session* once = OpenTestSession(manager, "once");
    const std::uint16_t hourly = Advertise(once, 3600 * 1000, 5, "at once");
    ASSERT_NE(0, hourly);
    ASSERT_TRUE(PumpUntil(second, [&] { return !Heard(second, hourly).empty(); })) << "not heard at once";
    EXPECT_EQ("at once", Heard(second, hourly)[0].payload);
}

TEST_F(NetBroadcast, ANewPayloadGoesOutWithTheSameMessageId)
{
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 77, "short", 5, 0));
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first).empty(); }));
    const std::string longer(300, 'L');
    ASSERT_TRUE(host->UpdateBroadcast(longer.data(), std::uint32_t(longer.size())));
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).back().payload == longer; }));
    EXPECT_EQ(77u, Heard(first).back().messageId);
    ASSERT_TRUE(host->UpdateBroadcast("tiny", 4));
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).back().payload == "tiny"; }));
}

TEST_F(NetBroadcast, ASecondStartFailsAndTheFirstRunsOn)
{
    ASSERT_TRUE(host->StartBroadcast(port, 3, 20, 1, "one", 3, 0));
    EXPECT_FALSE(host->StartBroadcast(port, 3, 20, 2, "two", 3, 0));
    Recorder::Get().Clear();
    ASSERT_TRUE(PumpUntil(first, [&] { return Heard(first).size() >= 3; }));
    for (const SeenEvent& event : Heard(first))
        EXPECT_EQ("one", event.payload);
}

TEST_F(NetBroadcast, NothingIsSentOnceTheSessionClosed)
{
    const std::uint16_t closing = Advertise(host, 20, 1, "gone");
    ASSERT_NE(0, closing);
    ASSERT_TRUE(PumpUntil(first, [&] { return !Heard(first, closing).empty(); }));
    ASSERT_TRUE(manager.CloseSession(host));
    // A broadcast started after the close, at the same interval, marks what
    // each listener hears: advertisements of the closed session heard before
    // its first one were sent before the close, and a sender still running
    // would be heard again while it is heard ten times. (It may send from
    // the port the closed session's sender had.)
    Lum_Session* after = OpenTestSession(manager, "after");
    const std::uint16_t marking = Advertise(after, 20, 2, "after");
    ASSERT_NE(0, marking);
    const auto from = [](std::uint16_t sender, const char* payload) {
        return [sender, payload](const SeenEvent& event) {
            return event.address.GetPort() == sender && event.payload == payload;
        };
    };
    for (Lum_Session* listener : {first, second})
    {
        std::vector<SeenEvent> heard;
        ASSERT_TRUE(PumpUntil(listener, [&] {
            heard = Heard(listener);
            return std::count_if(heard.begin(), heard.end(), from(marking, "after")) >= 10;
        }));
        const auto marker = std::find_if(heard.begin(), heard.end(), from(marking, "after"));
        EXPECT_EQ(0, std::count_if(marker, heard.end(), from(closing, "gone")))
            << "heard by the " << (listener == first ? "first" : "second") << " listener after the close";
    }
}

} // namespace
