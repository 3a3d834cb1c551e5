// The host's game ends and its connections end with it, and only then: the
// close of a channel given up on the way to hosting or joining ends no game;
// a join the game answers while or after the host leaves adds no one;
// connection identities
// and player ids name one connection and one player over the program's run;
// the host's admission rules hold from the first connection it takes.
//
// The player id counter is program-wide and the cases of this program run in
// one process: a case that moves it puts it back (LastPlayerIdAt), and only
// ever moves it past every id given.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Lumora_NetPayload.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"
#include "Network_Lum_Event_Dispatcher.h"
#include "Network_Lum_Session.h"

namespace NetHostLeavesTests
{
namespace
{

using Lumora::LumNet;
using Lumora::NetMessage;
using NetSession::EventLog;
using NetSession::HostPeer;
using NetSession::Int;
using NetSession::IntOf;
using NetSession::LayerThread;
using NetSession::PlayerIds;
using NetSession::RawClient;
using NetSession::ReadsToTheEnd;
using NetSession::Record;
using NetSession::SeenEvent;
using NetSession::Text;
namespace Id = Lumora::NetMessageId;

// Generous ceilings: they only bound a failing test.
const int Ceiling = NetSession::WaitCeilingMs;
const std::int32_t LastId = std::numeric_limits<std::int32_t>::max();

std::int64_t MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Sets the program's last player id for a case and puts back the one it
// found; only a value past every id given so far may be set.
class LastPlayerIdAt
{
public:
    explicit LastPlayerIdAt(std::int32_t last) : m_Saved(LumNet::GetLastPlayerId())
    {
        EXPECT_GE(last, m_Saved) << "ids given already would be given again";
        LumNet::SetLastPlayerId(last);
    }
    ~LastPlayerIdAt() { Restore(); }
    LastPlayerIdAt(const LastPlayerIdAt&) = delete;
    LastPlayerIdAt& operator=(const LastPlayerIdAt&) = delete;

    void Restore() { LumNet::SetLastPlayerId(m_Saved); }

private:
    std::int32_t m_Saved;
};

// What a raw stream read: its frames, and how the host ended it.
struct Reading
{
    std::vector<std::pair<std::uint32_t, std::string>> frames;
    bool ended = false; // in order
    bool reset = false;

    std::vector<std::string> Of(std::uint32_t messageId) const
    {
        std::vector<std::string> payloads;
        for (const auto& frame : frames)
        {
            if (frame.first == messageId)
                payloads.push_back(frame.second);
        }
        return payloads;
    }
    std::string Ids() const
    {
        std::string ids;
        for (const auto& frame : frames)
            ids += std::to_string(frame.first) + " ";
        return ids;
    }
};

// Reads a raw stream until the host ends it, `enough` holds for what was
// read, or the time passes.
Reading ReadUntil(int socket, int milliseconds, const std::function<bool(const Reading&)>& enough)
{
    Reading reading;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!reading.ended && !reading.reset && !(enough && enough(reading)) &&
           std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{socket, POLLIN, 0};
        if (poll(&entry, 1, 100) != 1)
            continue;
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0)
            reading.ended = true;
        else if (got < 0)
            reading.reset = errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        else
            pending.append(buffer, std::size_t(got));
        while (pending.size() >= 8 && std::uint32_t(IntOf(pending, 4)) >= 8 &&
               pending.size() >= std::uint32_t(IntOf(pending, 4)))
        {
            const std::uint32_t total = std::uint32_t(IntOf(pending, 4));
            reading.frames.emplace_back(std::uint32_t(IntOf(pending)), pending.substr(8, total - 8));
            pending.erase(0, total);
        }
    }
    return reading;
}

Reading ReadToTheEnd(int socket)
{
    return ReadUntil(socket, Ceiling, nullptr);
}

// A raw connection's join with that name: what it read up to its reply, or
// up to the end of the stream.
Reading SendJoin(int socket, const std::string& name)
{
    const std::string frame =
        NetTest::Frame(Id::JoinRequest, Text("") + Record(0, false, NetTest::LocalAddressOf(socket), name));
    if (!NetTest::RawSendAll(socket, frame.data(), frame.size()))
        return Reading{};
    return ReadUntil(socket, Ceiling, [](const Reading& reading) { return !reading.Of(Id::JoinReply).empty(); });
}

std::int32_t ReplyOf(const Reading& reading)
{
    const std::vector<std::string> replies = reading.Of(Id::JoinReply);
    return replies.empty() ? 0 : IntOf(replies.front());
}

std::vector<SeenEvent> EventsOf(HostPeer& host, int kind, const std::string& playerName = std::string())
{
    std::vector<SeenEvent> found;
    for (const SeenEvent& event : host.Log().Events())
    {
        if (event.kind == kind && (playerName.empty() || event.playerName == playerName))
            found.push_back(event);
    }
    return found;
}

// Stops the host's layer between two of its frames; its session's
// connections read what was sent to them, then the end.
void StopHost(HostPeer& host)
{
    host.thread->Call([&]() { host.net.Stop(); });
}

// ---------------------------------------------------------------------------
// The host leaves

enum class Leaving
{
    RemovesItsPlayer,  // LumNet::RemovePlayer of the host's own player
    ClosesItsListener, // the session's channel 2 closes under the layer
};

struct LeavingCase
{
    const char* name;
    Leaving leaving;
    // Whether the host's record goes out before the connections end. A
    // listener closed under the layer ends them without waiting for the
    // layer: the case holds the host's game until its client has read the
    // end, so the layer learns of the close only then, and the client reads
    // the end of the stream alone.
    bool recordFirst;
};

void PrintTo(const LeavingCase& leavingCase, std::ostream* out)
{
    *out << leavingCase.name;
}

class NetHostLeaves : public ::testing::TestWithParam<LeavingCase>
{};

// However the host leaves, every connection of its game ends: a joined
// client that pays no heed to the record of the host's leaving reads what
// was sent to it (the record, when the layer sent it first) and then the end
// of the stream, and a connection that never asked to join is closed too.
// The join time-out is far beyond the test, so nothing else closes them.
TEST_P(NetHostLeaves, EveryConnectionEndsOnceTheHostsRecordHasGoneOut)
{
    HostPeer host;
    host.net.SetJoinTimeOut(600000);
    ASSERT_TRUE(host.Open(NetSession::FreeBroadcastPort(), 4));
    // Accepted before the client, whose join the host answers.
    const int idle = NetTest::RawTcpConnect(host.server);
    ASSERT_GE(idle, 0);
    RawClient client(host.server);
    ASSERT_TRUE(client.Connected());
    const std::int32_t id = client.Join("heedless");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.QueryPlayer(id) != nullptr; }, Ceiling));

    const auto left = std::chrono::steady_clock::now();
    if (GetParam().leaving == Leaving::RemovesItsPlayer)
    {
        host.thread->Call([&]() { host.net.RemovePlayer(host.net.GetLocalPlayer()); });
        EXPECT_TRUE(ReadsToTheEnd(client))
            << "the joined client's stream stayed open " << MillisecondsSince(left) << " ms after the host left";
    }
    else
    {
        NetSession::HeldGame held(host);
        ASSERT_TRUE(held.Wait());
        ASSERT_TRUE(host.net.GetSession()->CloseChannel(Lumora::NetChannel::HostStream, false));
        EXPECT_TRUE(ReadsToTheEnd(client)) << "the joined client's stream stayed open " << MillisecondsSince(left)
                                           << " ms after the host left, its game held";
    }
    const std::vector<std::string> removed = client.Received(Id::PlayerRemoved);
    EXPECT_EQ(GetParam().recordFirst ? 1u : 0u, removed.size()) << "records of a player leaving";
    for (const std::string& record : removed)
        EXPECT_EQ(host.playerId, IntOf(record)) << "the record names the host's player";

    const Reading idleEnd = ReadToTheEnd(idle);
    close(idle);
    EXPECT_TRUE(idleEnd.ended) << "the connection that never asked stayed open " << MillisecondsSince(left)
                               << " ms after the host left" << (idleEnd.reset ? " (reset)" : "");
    EXPECT_TRUE(idleEnd.frames.empty()) << "it read frames " << idleEnd.Ids();

    EXPECT_TRUE(host.thread->WaitFor([&]() { return PlayerIds(host.net).empty(); }, Ceiling))
        << "players are left in All_Players";
    EXPECT_FALSE(host.thread->Get<bool>([&]() { return host.net.IsNetworkGame(); }));
    host.thread->Stop();
}

INSTANTIATE_TEST_SUITE_P(Ways, NetHostLeaves,
                         ::testing::Values(LeavingCase{"removes_its_player", Leaving::RemovesItsPlayer, true},
                                           LeavingCase{"closes_its_listener", Leaving::ClosesItsListener, false}),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A join the game accepts from a callback that made the host leave

// The layer whose game leaves when asked about a join.
std::atomic<LumNet*> s_LeavingHost{nullptr};

// Records as log slot 0 does; on a join request the host's player leaves
// first, then the game says yes.
bool LeaveThenAccept(NetMessage* message)
{
    const bool answer = EventLog::CallbackOf(HostPeer::LogSlot)(message);
    LumNet* net = s_LeavingHost.load();
    if (message->GetKind() == NetMessage::JoinRequest && net != nullptr && net->GetLocalPlayer() != nullptr)
        net->RemovePlayer(net->GetLocalPlayer());
    return answer;
}

TEST(NetHostLeavesWhileDeciding, AJoinAcceptedAfterTheHostLeftAddsNoPlayerAndTakesNoId)
{
    HostPeer host;
    host.net.SetGameLink(&host.game);
    host.net.SetNetworkID("duskvale-test");
    EventLog::Slot(HostPeer::LogSlot).Reset(&host.net);
    s_LeavingHost = &host.net;
    const std::shared_ptr<void> forget(nullptr, [](void*) { s_LeavingHost = nullptr; });
    ASSERT_TRUE(
        host.net.Start(true, &LeaveThenAccept, "hostsession", "", 5, 3, 60, NetSession::FreeBroadcastPort(), 0));
    ASSERT_TRUE(host.net.HostGame("hostplayer", 4, 3, 0.25f));
    host.server = host.net.GetServerAddress();
    host.playerId = host.net.GetLocalPlayer()->GetID();
    host.thread.reset(new LayerThread(host.net));
    const std::int32_t before = LumNet::GetLastPlayerId();

    const int socket = NetTest::RawTcpConnect(host.server);
    ASSERT_GE(socket, 0);
    const Reading reading = SendJoin(socket, "late");
    ASSERT_TRUE(
        host.thread->WaitFor([&]() { return !EventsOf(host, NetMessage::JoinRequest, "late").empty(); }, Ceiling))
        << "the game was never asked";
    // The players once the game has answered, while the connection is open.
    const std::vector<std::int32_t> players =
        host.thread->Get<std::vector<std::int32_t>>([&]() { return PlayerIds(host.net); });
    const Reading rest = reading.ended ? Reading{} : ReadToTheEnd(socket);
    close(socket);

    EXPECT_LE(ReplyOf(reading), 0) << "the join was admitted after the host left";
    EXPECT_TRUE(reading.ended || rest.ended)
        << "the connection stayed open after the host left; it read " << reading.Ids() << rest.Ids();
    EXPECT_TRUE(EventsOf(host, NetMessage::PlayerJoined, "late").empty()) << "a player was added";
    EXPECT_TRUE(players.empty()) << players.size() << " players are left in All_Players";
    EXPECT_EQ(before, LumNet::GetLastPlayerId()) << "ids taken by a join that was not admitted";
    host.thread->Stop();
}

// ---------------------------------------------------------------------------
// Channels given up on the way

// A descriptor the test owns: closed when it goes, whatever ends the test,
// unless closed before.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int descriptor) : m_Descriptor(descriptor) {}
    ~OwnedDescriptor() { Close(); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int Get() const { return m_Descriptor; }
    void Close()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
        m_Descriptor = -1;
    }

private:
    int m_Descriptor;
};

// A loopback port whose datagram half the caller holds (the descriptor
// returned) while its stream half is free to listen on, or -1.
int PortWithItsDatagramHalfHeld(std::uint16_t& port)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        port = 0;
        const int held = NetTest::RawUdpSocket(port);
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        const Network::NetAddress address = NetTest::Loopback(port);
        const bool free =
            bind(probe, reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in)) == 0 &&
            listen(probe, 1) == 0;
        close(probe);
        if (free)
            return held;
        close(held);
    }
    return -1;
}

// A listener the host gave up on the way to hosting (a HostGame that found
// its port's datagram half taken, as a port the system picks may be) reports
// its close once the game hosts on another one: that close is not the
// game's, which stays, and a client joins it.
TEST(NetGivenUpChannel, AHostStaysWhenAListenerItGaveUpReportsItsClose)
{
    HostPeer host;
    std::uint16_t port = 0;
    OwnedDescriptor held(PortWithItsDatagramHalfHeld(port));
    ASSERT_GE(held.Get(), 0);
    host.net.SetGameLink(&host.game);
    host.net.SetNetworkID("duskvale-test");
    EventLog::Slot(HostPeer::LogSlot).Reset(&host.net);
    ASSERT_TRUE(host.net.Start(true, EventLog::CallbackOf(HostPeer::LogSlot), "hostsession", "", 5, 3, 60,
                               NetSession::FreeBroadcastPort(), port));
    EXPECT_FALSE(host.net.HostGame("hostplayer", 4, 3, 0.25f)) << "the port's datagram half is taken";
    held.Close();
    ASSERT_TRUE(host.net.HostGame("hostplayer", 4, 3, 0.25f));
    host.server = host.net.GetServerAddress();
    host.thread.reset(new LayerThread(host.net));
    // The given-up listener's close has reached the game.
    EXPECT_TRUE(host.WaitUntilDispatched());

    EXPECT_TRUE(host.thread->Get<bool>([&]() { return host.net.IsNetworkGame(); })) << "the host left its game";
    EXPECT_EQ(0u, host.Log().Count(NetMessage::SessionLeft));
    RawClient client(host.server);
    EXPECT_GT(client.Join("after"), 0);
    host.thread->Stop();
}

// A stream the client gave up (a join refused, in the same frame as the
// next join) reports its close once the client has joined another host:
// that close is not the client's, which stays in the game it joined.
TEST(NetGivenUpChannel, AClientStaysWhenAStreamItGaveUpReportsItsClose)
{
    NetSession::RawHost refusing(-1);
    NetSession::RawHost accepting(7);
    LumNet net;
    const int slot = 1;
    ASSERT_TRUE(NetSession::StartClient(net, slot, NetSession::FreeBroadcastPort()));
    EXPECT_FALSE(net.JoinGame("me", refusing.GetAddress(), "")) << "refused";
    ASSERT_TRUE(net.JoinGame("me", accepting.GetAddress(), ""));
    // The refused join's stream reports its close in the next frames.
    Network::Lum_Session* session = net.GetSession();
    EXPECT_TRUE(NetSession::FramesUntil(
        net, [&]() { return session->GetDispatcher().GetQueuedCount() == 0; }, Ceiling));
    NetSession::Frame(net);

    EXPECT_TRUE(net.IsNetworkGame()) << "the client left the game it joined";
    EXPECT_EQ(0u, EventLog::Slot(slot).Count(NetMessage::SessionLeft));
    ASSERT_NE(nullptr, net.GetLocalPlayer());
    EXPECT_EQ(7, net.GetLocalPlayer()->GetID());
    net.Stop();
}

// ---------------------------------------------------------------------------
// Connection identities across sessions

// A player the game kept from an earlier session and put back into
// "All_Players" names a connection of that session only. A connection of
// the new session (its first, as the kept player's was the first of its
// own) never reads what is sent to the kept player, and what it sends in
// the kept player's name is not taken as that player's.
TEST(NetConnectionIdentity, AKeptPlayerNamesNoConnectionOfALaterSession)
{
    const std::uint16_t port = NetSession::FreeBroadcastPort();
    HostPeer host;
    // No connection closes by the time-out within the test.
    host.net.SetJoinTimeOut(600000);
    ASSERT_TRUE(host.Open(port, 4));
    RawClient keptClient(host.server);
    const std::int32_t keptId = keptClient.Join("kept");
    ASSERT_GT(keptId, 0);
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.QueryPlayer(keptId) != nullptr; }, Ceiling));
    // Taken on the host's thread, which alone touches the players.
    const Core::SmartPointer<Lumora::LumPlayer> kept = host.thread->Get<Core::SmartPointer<Lumora::LumPlayer>>(
        [&]() { return Core::SmartPointer<Lumora::LumPlayer>(host.net.QueryPlayer(keptId)); });

    // The host stops and hosts again; the kept player goes back into the
    // game, as a script may put it.
    ASSERT_TRUE(host.thread->Get<bool>([&]() {
        return host.net.Stop() && NetSession::StartHost(host.net, HostPeer::LogSlot, port) &&
               host.net.HostGame("hostplayer", 4, 3, 0.25f);
    }));
    keptClient.CloseStream();
    const Network::NetAddress server = host.thread->Get<Network::NetAddress>([&]() {
        host.net.GetAllPlayers()->AddPlayer(kept);
        return host.net.GetServerAddress();
    });

    // A stranger connects and, in the kept player's name, sends a text to
    // every player; it never asks to join.
    std::unique_ptr<RawClient> stranger;
    {
        NetSession::HeldGame held(host);
        ASSERT_TRUE(held.Wait());
        stranger.reset(new RawClient(server));
        ASSERT_TRUE(stranger->Connected());
        ASSERT_TRUE(stranger->SendStream(Id::Text, Int(keptId) + Int(LumNet::AllPlayersTarget) + Text("forged")));
        // Accepted and read.
        ASSERT_TRUE(held.Queued(2));
    }
    EXPECT_TRUE(host.WaitUntilDispatched());
    EXPECT_TRUE(EventsOf(host, NetMessage::TextMessage).empty())
        << "the stranger's text was taken as the kept player's";

    host.thread->Call([&]() { host.net.SendTextMessageToPlayer(true, "for the kept player", kept, false); });
    // Everything sent to the stranger reaches it before the end.
    StopHost(host);
    EXPECT_TRUE(ReadsToTheEnd(*stranger));
    std::size_t read = 0;
    for (std::uint32_t messageId = 0; messageId < 32; ++messageId)
        read += stranger->Received(messageId).size();
    EXPECT_TRUE(stranger->Received(Id::Text).empty())
        << "the stranger read " << stranger->Received(Id::Text).size() << " texts";
    EXPECT_EQ(0u, read) << "frames the stranger read";
    host.thread->Stop();
}

// ---------------------------------------------------------------------------
// Ids of joins that are not admitted

enum class NotAdmitted
{
    Refused,            // the game says no
    ResetWhileDeciding, // the connection resets before the game's answer
    CounterAtItsEnd,    // no id is left
};

struct NotAdmittedCase
{
    const char* name;
    NotAdmitted kind;
};

void PrintTo(const NotAdmittedCase& notAdmitted, std::ostream* out)
{
    *out << notAdmitted.name;
}

class NetJoinIds : public ::testing::TestWithParam<NotAdmittedCase>
{};

// A join that is not admitted takes no id: the game is asked with the id
// the player would take, and the next newcomer gets it. At the counter's end
// a join is refused as from a full game, and no one is given a negative id.
TEST_P(NetJoinIds, AJoinNotAdmittedTakesNoId)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(NetSession::FreeBroadcastPort(), 4));
    const std::int32_t before = LumNet::GetLastPlayerId();
    const int attempts = 3;
    std::vector<std::string> names;
    for (int i = 0; i < attempts; ++i)
        names.push_back("not-admitted-" + std::to_string(i));

    switch (GetParam().kind)
    {
    case NotAdmitted::Refused:
    {
        host.Log().acceptJoins = false;
        for (const std::string& name : names)
        {
            const int socket = NetTest::RawTcpConnect(host.server);
            ASSERT_GE(socket, 0);
            EXPECT_EQ(-4, ReplyOf(SendJoin(socket, name))) << name;
            close(socket);
        }
        EXPECT_TRUE(host.WaitUntilDispatched());
        host.Log().acceptJoins = true;
        break;
    }
    case NotAdmitted::ResetWhileDeciding:
    {
        NetSession::HeldGame held(host);
        ASSERT_TRUE(held.Wait());
        for (const std::string& name : names)
        {
            const int socket = NetTest::RawTcpConnect(host.server);
            ASSERT_GE(socket, 0);
            const std::string frame =
                NetTest::Frame(Id::JoinRequest, Text("") + Record(0, false, NetTest::LocalAddressOf(socket), name));
            ASSERT_TRUE(NetTest::RawSendAll(socket, frame.data(), frame.size()));
            // Accepted and read, then closed.
            ASSERT_TRUE(held.Queued(2)) << name;
            NetTest::ResetStream(socket);
            ASSERT_TRUE(held.Queued(1)) << name;
        }
        held.Release();
        EXPECT_TRUE(host.WaitUntilDispatched());
        break;
    }
    case NotAdmitted::CounterAtItsEnd:
    {
        LastPlayerIdAt nearTheEnd(LastId - 1);
        RawClient last(host.server);
        EXPECT_EQ(LastId, last.Join("last")) << "the last id is given";
        std::vector<std::pair<int, Reading>> joins;
        for (const std::string& name : names)
        {
            const int socket = NetTest::RawTcpConnect(host.server);
            ASSERT_GE(socket, 0);
            joins.emplace_back(socket, SendJoin(socket, name));
            EXPECT_EQ(-1, ReplyOf(joins.back().second)) << name << " past the last id";
        }
        EXPECT_TRUE(host.WaitUntilDispatched());
        // Before the peers close their ends.
        const std::vector<std::int32_t> players{host.playerId, LastId};
        EXPECT_EQ(players, host.thread->Get<std::vector<std::int32_t>>([&]() { return PlayerIds(host.net); }));
        for (const auto& join : joins)
        {
            const bool ended = join.second.ended || ReadToTheEnd(join.first).ended;
            close(join.first);
            EXPECT_TRUE(ended) << "a refused connection stayed open";
        }
        EXPECT_EQ(LastId, LumNet::GetLastPlayerId());
        for (const SeenEvent& joined : EventsOf(host, NetMessage::PlayerJoined))
            EXPECT_GT(joined.playerId, 0) << joined.playerName << " joined with a negative id";
        break;
    }
    }

    // The game was asked about each join it could take with the id its
    // player would have taken: the same one each time.
    for (const std::string& name : names)
    {
        if (GetParam().kind == NotAdmitted::CounterAtItsEnd)
            break;
        const std::vector<SeenEvent> asked = EventsOf(host, NetMessage::JoinRequest, name);
        ASSERT_EQ(1u, asked.size()) << name << ": times the game was asked";
        EXPECT_EQ(before + 1, asked.front().playerId) << name;
    }
    EXPECT_EQ(before, LumNet::GetLastPlayerId()) << "ids taken by joins that were not admitted";
    RawClient newcomer(host.server);
    EXPECT_EQ(before + 1, newcomer.Join("newcomer"));
    host.thread->Stop();
}

INSTANTIATE_TEST_SUITE_P(Joins, NetJoinIds,
                         ::testing::Values(NotAdmittedCase{"refused", NotAdmitted::Refused},
                                           NotAdmittedCase{"reset_while_deciding", NotAdmitted::ResetWhileDeciding},
                                           NotAdmittedCase{"counter_at_its_end", NotAdmitted::CounterAtItsEnd}),
                         [](const ::testing::TestParamInfo<NotAdmittedCase>& info) { return info.param.name; });

// Without an id for the host's own player no game is hosted, and nothing of
// the attempt stays open: once ids exist again the layer hosts, and serves
// a join.
TEST(NetHostIds, HostingFailsWhenNoIdIsLeftAndWorksOnceThereIsOne)
{
    Lumora::LumNet net;
    ASSERT_TRUE(NetSession::StartHost(net, HostPeer::LogSlot, NetSession::FreeBroadcastPort()));
    const std::int32_t before = LumNet::GetLastPlayerId();
    {
        LastPlayerIdAt atTheEnd(LastId);
        EXPECT_FALSE(net.HostGame("hostplayer", 4, 3, 0.25f));
        EXPECT_FALSE(NetSession::HasChannel(net, Lumora::NetChannel::HostStream));
        EXPECT_FALSE(NetSession::HasChannel(net, Lumora::NetChannel::HostDatagram));
        EXPECT_EQ(nullptr, net.GetLocalPlayer());
        EXPECT_FALSE(net.IsNetworkGame());
        EXPECT_EQ(LastId, LumNet::GetLastPlayerId());
    }
    ASSERT_TRUE(net.HostGame("hostplayer", 4, 3, 0.25f));
    ASSERT_NE(nullptr, net.GetLocalPlayer());
    EXPECT_EQ(before + 1, net.GetLocalPlayer()->GetID());
    LayerThread thread(net);
    RawClient client(net.GetServerAddress());
    EXPECT_EQ(before + 2, client.Join("after"));
    thread.Stop();
}

// ---------------------------------------------------------------------------
// Admission rules from the first connection

// A port free for both a stream listener and a datagram socket on
// 127.0.0.1, let go.
std::uint16_t FreeServerPort()
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const int stream = socket(AF_INET, SOCK_STREAM, 0);
        Network::NetAddress address = NetTest::Loopback(0);
        if (bind(stream, reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in)) != 0)
        {
            close(stream);
            continue;
        }
        const std::uint16_t port = NetTest::LocalAddressOf(stream).GetPort();
        const int datagram = socket(AF_INET, SOCK_DGRAM, 0);
        address = NetTest::Loopback(port);
        const bool free =
            bind(datagram, reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in)) == 0;
        close(datagram);
        close(stream);
        if (free)
            return port;
    }
    return 0;
}

// The layer whose session's admission rules this program's listen notes
// (below), and what it noted when that session's listener opened.
std::atomic<LumNet*> s_ListeningLayer{nullptr};
std::atomic<std::uint32_t> s_RequestIdAtListen{0};
std::atomic<std::uint32_t> s_TimeOutAtListen{0};

// A peer that connects the moment the host listens and at once sends a
// frame that is no join asks for nothing: the join time-out closes it. The
// host's rules hold before its listener takes a connection: they are in
// force when it begins to listen, so however early the peer comes it holds
// no place.
TEST(NetHostAdmission, TheFirstConnectionThatIsNoJoinIsClosedAtTheTimeOut)
{
    const std::uint32_t limit = 500;
    HostPeer host;
    host.net.SetGameLink(&host.game);
    host.net.SetNetworkID("duskvale-test");
    host.net.SetJoinTimeOut(limit);
    s_RequestIdAtListen = Network::Lum_Session::AnyMessageId;
    s_TimeOutAtListen = 0;
    s_ListeningLayer = &host.net;
    const std::shared_ptr<void> forget(nullptr, [](void*) { s_ListeningLayer = nullptr; });
    bool hosting = false;
    int socket = -1;
    std::chrono::steady_clock::time_point connectedFrom;
    for (int attempt = 0; attempt < 5 && !hosting; ++attempt)
    {
        const std::uint16_t port = FreeServerPort();
        ASSERT_NE(0, port);
        EventLog::Slot(HostPeer::LogSlot).Reset(&host.net);
        ASSERT_TRUE(host.net.Start(true, EventLog::CallbackOf(HostPeer::LogSlot), "hostsession", "", 5, 3, 60,
                                   NetSession::FreeBroadcastPort(), port));
        // Tries to connect from before the host listens, without a pause.
        std::atomic<bool> stop{false};
        std::thread early([&]() {
            const Network::NetAddress server = NetTest::Loopback(port);
            const std::string frame = NetTest::Frame(90, "");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ceiling);
            while (!stop.load() && std::chrono::steady_clock::now() < deadline)
            {
                const auto start = std::chrono::steady_clock::now();
                const int candidate = ::socket(AF_INET, SOCK_STREAM, 0);
                if (connect(candidate, reinterpret_cast<const sockaddr*>(&server.GetSocketAddress()),
                            sizeof(sockaddr_in)) == 0)
                {
                    NetTest::RawSendAll(candidate, frame.data(), frame.size());
                    connectedFrom = start;
                    socket = candidate;
                    return;
                }
                close(candidate);
            }
        });
        hosting = host.net.HostGame("hostplayer", 4, 3, 0.25f);
        if (!hosting)
            stop = true;
        early.join();
        if (!hosting)
        {
            if (socket >= 0)
                close(socket);
            socket = -1;
            host.net.Stop();
        }
    }
    ASSERT_TRUE(hosting);
    s_ListeningLayer = nullptr;
    EXPECT_EQ(Id::JoinRequest, s_RequestIdAtListen.load()) << "the listener opened before only joins asked";
    EXPECT_EQ(limit, s_TimeOutAtListen.load()) << "the listener opened before the join time-out held";
    ASSERT_GE(socket, 0);
    host.thread.reset(new LayerThread(host.net));

    const Reading reading = ReadToTheEnd(socket);
    const std::int64_t open = MillisecondsSince(connectedFrom);
    close(socket);
    EXPECT_TRUE(reading.ended || reading.reset) << "the connection stayed open " << open << " ms";
    EXPECT_GE(open, std::int64_t(limit)) << "ms: it was closed before its time-out";
    EXPECT_TRUE(reading.frames.empty()) << "it read frames " << reading.Ids();
    host.thread->Stop();
}

} // namespace
} // namespace NetHostLeavesTests

// This program's listen: the system's, after noting the admission rules in
// force on the session of the layer a test watches, at the moment its
// listener opens.
extern "C" int listen(int socket, int backlog) noexcept
{
    using SystemListen = int (*)(int, int);
    static const SystemListen systemListen = reinterpret_cast<SystemListen>(dlsym(RTLD_NEXT, "listen"));
    if (const Lumora::LumNet* net = NetHostLeavesTests::s_ListeningLayer.load())
    {
        if (const Network::Lum_Session* session = net->GetSession())
        {
            NetHostLeavesTests::s_RequestIdAtListen = session->GetAdmissionRequestId();
            NetHostLeavesTests::s_TimeOutAtListen = session->GetAdmissionTimeOut();
        }
    }
    return systemListen(socket, backlog);
}
