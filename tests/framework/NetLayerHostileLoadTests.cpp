// A host under load from peers that never join: connections that flood the
// event queue, connections that hold their places in silence or stop in the
// middle of a frame, players who come and go leaving groups behind. A joined
// player keeps being served, places come back, and the host's groups do not
// grow with the rounds. Idle layers wait on their sockets.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Lumora_LumGroup.h"
#include "Lumora_NetPayload.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"
#include "Network_Frame.h"
#include "Network_Lum_Session.h"

namespace
{

using namespace NetSession;
using Lumora::LumNet;
using Lumora::NetMessage;
namespace Id = Lumora::NetMessageId;

// Generous ceilings: they only bound a failing test.
const int Ceiling = 30000;

std::string EmptyFrame(std::uint32_t messageId)
{
    return NetTest::Frame(messageId, "");
}

// A raw client's join, waiting as long as a loaded host may need.
std::int32_t JoinPatiently(RawClient& client, const char* name)
{
    const std::size_t before = client.Received(Id::JoinReply).size();
    if (!client.SendStream(Id::JoinRequest, Text("") + Record(0, false, client.GetAddress(), name)) ||
        !client.WaitFor(Id::JoinReply, before + 1, Ceiling))
        return 0;
    return IntOf(client.Received(Id::JoinReply)[before]);
}

// One raw connection that asks to join and waits for its reply or its end;
// whether the reply came.
bool AskToJoin(const Network::NetAddress& server, const std::string& name)
{
    const int socket = NetTest::RawTcpConnect(server);
    if (socket < 0)
        return false;
    const std::string frame =
        NetTest::Frame(Id::JoinRequest, Text("") + Record(0, false, NetTest::LocalAddressOf(socket), name));
    bool answered = false;
    if (NetTest::RawSendAll(socket, frame.data(), frame.size()))
    {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ceiling);
        while (!answered && std::chrono::steady_clock::now() < deadline)
        {
            pollfd entry{socket, POLLIN, 0};
            if (poll(&entry, 1, 100) != 1)
                continue;
            char buffer[256];
            const ssize_t got = recv(socket, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            bytes.append(buffer, std::size_t(got));
            answered = bytes.size() >= 12 && std::uint32_t(IntOf(bytes)) == Id::JoinReply;
        }
    }
    close(socket);
    return answered;
}

class NetHostileLoad : public ::testing::Test
{
protected:
    void SetUp() override { port = FreeBroadcastPort(); }

    // Whether the host reported that player leaving.
    static bool Left(HostPeer& host, std::int32_t id)
    {
        for (const SeenEvent& event : host.Log().Events())
        {
            if (event.kind == NetMessage::PlayerLeft && event.playerId == id)
                return true;
        }
        return false;
    }

    std::uint16_t port = 0;
};

TEST_F(NetHostileLoad, AJoinedPlayerIsServedWhileUnjoinedConnectionsFlood)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(port, 4));
    RawClient reference(host.server);
    const std::int32_t id = JoinPatiently(reference, "reference");
    ASSERT_GT(id, 0);
    Network::Lum_Session* session = host.net.GetSession();

    // Eight connections that never join send bursts of empty frames, and
    // come back when the host cuts them off; every fourth burst is one
    // frame of 64 KiB.
    std::atomic<bool> stop{false};
    std::atomic<int> cutOff{0};
    std::thread flooder([&]() {
        std::string burst;
        for (int i = 0; i < 4096; ++i)
            burst += EmptyFrame(90);
        const std::string full = NetTest::Frame(91, std::string(64 * 1024, 'f'));
        std::vector<int> sockets(8, -1);
        int round = 0;
        while (!stop.load())
        {
            for (int& socket : sockets)
            {
                if (socket < 0)
                    socket = NetTest::RawTcpConnect(host.server);
                if (socket < 0)
                    continue;
                const std::string& bytes = (round++ % 4) == 0 ? full : burst;
                if (send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN &&
                    errno != EWOULDBLOCK)
                {
                    close(socket);
                    socket = -1;
                    ++cutOff;
                }
            }
        }
        for (int socket : sockets)
        {
            if (socket >= 0)
                close(socket);
        }
    });

    // Rounds in which the host's game thread stands still while the flood
    // fills the queue to its bound; the reference player's text comes
    // then, and must be relayed once the game goes on.
    const int rounds = 5;
    int relayed = 0;
    bool sent = true;
    for (int round = 0; round < rounds && sent; ++round)
    {
        SCOPED_TRACE(round);
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::thread holder([&]() {
            host.thread->Call([&]() {
                held = true;
                while (!release.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        });
        const bool full = NetTest::WaitUntil(
            [&]() {
                return held.load() &&
                       session->GetDispatcher().GetQueuedCount() >= Network::Lum_Event_Dispatcher::MaxQueuedEvents;
            },
            Ceiling);
        EXPECT_TRUE(full);
        sent = reference.SendStream(Id::Text, Int(id) + Int(LumNet::AllPlayersTarget) + Text("relay"));
        // The host's network thread reads it while the queue is full.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release = true;
        holder.join();
        if (sent && reference.WaitFor(Id::Text, std::size_t(round + 1), Ceiling))
            ++relayed;
    }
    stop = true;
    flooder.join();
    EXPECT_TRUE(sent) << "the reference player's connection was closed";
    EXPECT_EQ(rounds, relayed);
    EXPECT_GT(cutOff.load(), 0) << "the flooders were the ones cut off";
    EXPECT_TRUE(host.thread->Get<bool>([&]() { return host.net.QueryPlayer(id) != nullptr; }));
    EXPECT_FALSE(Left(host, id)) << "the reference player was never disconnected";
    host.thread->Stop();
}

TEST_F(NetHostileLoad, PlacesHeldBySilentOrStalledConnectionsComeBack)
{
    const std::uint32_t limit = 500;
    HostPeer host;
    host.net.SetJoinTimeOut(limit);
    // Three players: at most seven connections.
    ASSERT_TRUE(host.Open(port, 3));
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> held;
    for (int i = 0; i < 6; ++i)
        held.push_back(NetTest::RawTcpConnect(host.server));
    // One stops in the middle of a frame.
    held.push_back(NetTest::RawTcpConnect(host.server));
    const std::string half = NetTest::Frame(Id::JoinRequest, std::string(40, 'j')).substr(0, 20);
    ASSERT_TRUE(NetTest::RawSendAll(held.back(), half.data(), half.size()));
    for (int socket : held)
        ASSERT_GE(socket, 0);

    // Every place is held, yet a join is served.
    RawClient first(host.server);
    ASSERT_TRUE(first.Connected());
    const std::int32_t firstId = JoinPatiently(first, "first");
    EXPECT_GT(firstId, 0);

    // Past the limit every held connection is closed (all within one
    // ceiling).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ceiling);
    for (std::size_t i = 0; i < held.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        EXPECT_TRUE(NetTest::EndsWithin(held[i], int(std::max<long long>(left.count(), 1))));
        close(held[i]);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limit));

    // The places came back: a later join is served, and the joined player
    // stays past the limit.
    RawClient second(host.server);
    const std::int32_t secondId = JoinPatiently(second, "second");
    EXPECT_GT(secondId, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * limit));
    EXPECT_TRUE(host.thread->Get<bool>([&]() {
        return host.net.QueryPlayer(firstId) != nullptr && host.net.QueryPlayer(secondId) != nullptr;
    }));
    EXPECT_FALSE(Left(host, firstId));
    host.thread->Stop();
}

TEST_F(NetHostileLoad, GroupsLeaveWithTheirPlayerAndLongNamesAreRefused)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(port, 4));
    const std::size_t before = host.thread->Get<std::size_t>([&]() { return host.net.GetGroups().size(); });
    const std::string longest(LumNet::MaxGroupNameLength, 'n');
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        RawClient client(host.server);
        const std::int32_t id = JoinPatiently(client, "churn");
        ASSERT_GT(id, 0);
        ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.QueryPlayer(id) != nullptr; }, Ceiling));
        // Names one byte too long and far too long are refused; the rest are
        // kept up to the player's bound.
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = i % 2 == 0 ? longest + "x" : std::string(32 * 1024, 'n');
            ASSERT_TRUE(client.SendStream(Id::GroupCreated, Int(id) + Int(5000 + i) + Text(name) + Int(id)));
        }
        for (std::size_t i = 0; i < LumNet::MaxGroupsPerPlayer; ++i)
            ASSERT_TRUE(client.SendStream(Id::GroupCreated, Int(id) + Int(6000 + int(i)) + Text(longest) + Int(id)));
        ASSERT_TRUE(host.thread->WaitFor(
            [&]() { return host.net.GetGroups().size() == before + LumNet::MaxGroupsPerPlayer; }, Ceiling));
        EXPECT_TRUE(host.thread->Get<bool>([&]() {
            for (const Core::SmartPointer<Lumora::LumGroup>& group : host.net.GetGroups())
            {
                if (group->GetName().size() > LumNet::MaxGroupNameLength)
                    return false;
            }
            return true;
        }));
        client.CloseStream();
        // Its groups leave with it.
        ASSERT_TRUE(host.thread->WaitFor(
            [&]() { return host.net.QueryPlayer(id) == nullptr && host.net.GetGroups().size() == before; },
            Ceiling));
    }
    host.thread->Stop();
}

// Players whose names are as long as a name may be: every record the host
// makes for them fits what a peer's send queue takes, so none is cut off.
// The players and the newcomer read everything the host sends, all along.
TEST_F(NetHostileLoad, FivePlayersWithTheLongestNamesAndANewcomerAreAllServed)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(port, 8));
    const auto nameOf = [](int i) { return std::string(LumNet::MaxPlayerNameLength, char('a' + i)); };
    const int named = 5;
    std::vector<std::unique_ptr<RawClient>> peers;
    for (int i = 0; i <= named; ++i)
    {
        peers.emplace_back(new RawClient(host.server));
        ASSERT_TRUE(peers.back()->Connected());
    }
    std::atomic<bool> stop{false};
    std::thread reader([&]() {
        while (!stop.load())
        {
            for (const std::unique_ptr<RawClient>& peer : peers)
                peer->Drain(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<std::int32_t> ids;
    for (int i = 0; i <= named; ++i)
    {
        ids.push_back(JoinPatiently(*peers[std::size_t(i)], nameOf(i).c_str()));
        ASSERT_GT(ids.back(), 0) << i;
    }
    RawClient& newcomer = *peers.back();

    // Every record arrives whole: the newcomer hears of the host and the
    // five, each of the five of every player after it.
    const auto names = [](RawClient& peer) {
        std::vector<std::string> seen;
        for (const std::string& record : peer.Received(Id::PlayerAdded))
            seen.push_back(record.size() > 21 ? std::string(record.c_str() + 21) : std::string());
        return seen;
    };
    ASSERT_TRUE(newcomer.WaitFor(Id::PlayerAdded, std::size_t(named + 1), Ceiling));
    std::vector<std::string> expected{"hostplayer"};
    for (int i = 0; i < named; ++i)
        expected.push_back(nameOf(i));
    EXPECT_EQ(expected, names(newcomer));
    for (int i = 0; i < named; ++i)
    {
        SCOPED_TRACE(i);
        RawClient& player = *peers[std::size_t(i)];
        ASSERT_TRUE(player.WaitFor(Id::PlayerAdded, std::size_t(named + 1), Ceiling));
        const std::vector<std::string> seen = names(player);
        EXPECT_EQ(expected.size(), seen.size());
        EXPECT_EQ(nameOf(named), seen.back());
    }
    stop = true;
    reader.join();

    // Nobody was cut off.
    for (std::int32_t id : ids)
    {
        EXPECT_FALSE(Left(host, id)) << id;
        EXPECT_TRUE(host.thread->Get<bool>([&]() { return host.net.QueryPlayer(id) != nullptr; })) << id;
    }
    host.thread->Stop();
}

// A name past the bound is refused as a join the game refuses, at once and
// before the game is asked; the players in the session are not disturbed.
TEST_F(NetHostileLoad, AJoinWithANameBeyondTheBoundIsRefused)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(port, 8));
    RawClient member(host.server);
    const std::int32_t memberId = JoinPatiently(member, "member");
    ASSERT_GT(memberId, 0);
    struct Row
    {
        const char* what;
        std::size_t length;
        std::int32_t reply; // 0: accepted
    };
    const Row rows[] = {
        {"at the bound", LumNet::MaxPlayerNameLength, 0},
        {"one byte past it", LumNet::MaxPlayerNameLength + 1, -4},
        {"a mebibyte", 1024 * 1024, -4},
        {"as long as a frame holds", Network::MaxFrameSize - 64, -4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string name(row.length, 'q');
        RawClient client(host.server);
        const std::int32_t reply = JoinPatiently(client, name.c_str());
        if (row.reply == 0)
            EXPECT_GT(reply, 0);
        else
            EXPECT_EQ(row.reply, reply);
        EXPECT_EQ(row.reply == 0,
                  host.thread->Get<bool>([&]() { return host.net.QueryPlayerByName(name.c_str()) != nullptr; }));
        std::size_t asked = 0;
        for (const SeenEvent& event : host.Log().Events())
            asked += event.kind == NetMessage::JoinRequest && event.playerName.size() == row.length ? 1 : 0;
        EXPECT_EQ(row.reply == 0 ? 1u : 0u, asked) << "the game is not asked";
    }
    // The member heard of the one accepted player only, and stays.
    EXPECT_TRUE(member.WaitFor(Id::PlayerAdded, 2, Ceiling));
    member.Drain(50);
    EXPECT_EQ(2u, member.Received(Id::PlayerAdded).size());
    EXPECT_FALSE(Left(host, memberId));
    host.thread->Stop();
}

// More connections at once than the host keeps, each asking to join: a
// newcomer never takes the place of a connection whose request is in. The
// game refuses every join, so no connection is ever admitted and the host
// stays at its bound; a newcomer that finds no place is refused before it
// could ask.
TEST_F(NetHostileLoad, AtItsBoundTheHostAnswersEveryJoinItReads)
{
    HostPeer host;
    // Two players (the host's own and one more): at most six connections.
    ASSERT_TRUE(host.Open(port, 2));
    host.Log().acceptJoins = false;
    const int churners = 12;
    const int joinsEach = 10;
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> outcomes;
    std::vector<std::thread> threads;
    for (int c = 0; c < churners; ++c)
    {
        threads.emplace_back([&, c]() {
            for (int j = 0; j < joinsEach; ++j)
            {
                const std::string name = "churn" + std::to_string(c) + "." + std::to_string(j);
                const bool answered = AskToJoin(host.server, name);
                std::lock_guard<std::mutex> lock(mutex);
                outcomes.emplace_back(name, answered);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // What the host read reaches its game.
    Network::Lum_Session* session = host.net.GetSession();
    ASSERT_TRUE(NetTest::WaitUntil([&]() { return session->GetDispatcher().GetQueuedCount() == 0; }, Ceiling));
    host.thread->Call([]() {});

    std::set<std::string> asked;
    for (const SeenEvent& event : host.Log().Events())
    {
        if (event.kind == NetMessage::JoinRequest)
            asked.insert(event.playerName);
    }
    int closedBeforeReply = 0;
    int refused = 0;
    for (const auto& outcome : outcomes)
    {
        if (outcome.second)
            continue;
        if (asked.count(outcome.first) != 0)
        {
            ++closedBeforeReply;
            ADD_FAILURE() << outcome.first << ": its request was read, then its connection closed before the reply";
        }
        else
            ++refused;
    }
    EXPECT_EQ(0, closedBeforeReply) << "of " << outcomes.size() << " joins; " << refused
                                    << " were refused before they could ask";
    host.thread->Stop();
}

// An idle hosted session, host and client, with their frames run as the game
// runs them: each frame's event pump waits on a condition and the network
// threads on their sockets, so the threads wake a few times a second, not
// thousands. The game thread's own CPU time and the network threads' passes
// are counted, which a loaded machine does not raise.
TEST_F(NetHostileLoad, AnIdleHostAndClientWaitOnTheirSockets)
{
    // Pumps that wait 20 ms a frame when idle, so that a pump that spins
    // would stand out whatever the machine's load.
    const int pumpMs = 20;
    StubGame hostGame("L1");
    LumNet hostNet;
    hostNet.SetGameLink(&hostGame);
    EventLog::Slot(0).Reset(&hostNet);
    ASSERT_TRUE(hostNet.Start(true, EventLog::CallbackOf(0), "idle", "", pumpMs, pumpMs, 60, port, 0));
    ASSERT_TRUE(hostNet.HostGame("host", 4, 3, 0.25f));
    StubGame clientGame("L1");
    LumNet clientNet;
    clientNet.SetGameLink(&clientGame);
    EventLog::Slot(1).Reset(&clientNet);
    ASSERT_TRUE(clientNet.Start(false, EventLog::CallbackOf(1), "", "", pumpMs, pumpMs, 60, port, 0));

    const std::uint64_t hostPasses = hostNet.GetSession()->GetNetworkPassCount();
    const std::uint64_t clientPasses = clientNet.GetSession()->GetNetworkPassCount();
    const double cpuBefore = NetTest::ThreadCpuMilliseconds();
    const int frames = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame)
    {
        hostNet.UpdateInputs(FrameSeconds);
        hostNet.Update(FrameSeconds);
        clientNet.UpdateInputs(FrameSeconds);
        clientNet.Update(FrameSeconds);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = NetTest::ThreadCpuMilliseconds() - cpuBefore;
    // 60 idle pumps of 20 ms: a pump that spins would spend most of 1.2 s.
    EXPECT_LT(cpu, 100.0) << cpu << " ms of CPU in " << seconds << " s of two idle layers' frames";
    // The host's advertisements reach the browsing client four times a
    // second; beside them the network threads sleep.
    const double passesPerSecond =
        double(hostNet.GetSession()->GetNetworkPassCount() - hostPasses +
               clientNet.GetSession()->GetNetworkPassCount() - clientPasses) /
        std::max(seconds, 0.1);
    EXPECT_LT(passesPerSecond, 100.0) << "polling would make about 1000 a second per thread";
    hostNet.Stop();
    clientNet.Stop();
}

} // namespace
