// A host under load from peers that never join: connections that flood the
// event queue, connections that hold their places in silence or stop in the
// middle of a frame, churns that keep the host at its bound of connections,
// players who come and go leaving groups behind. A joined player keeps being
// served, places come back, newcomers get in, every join the host reads is
// answered, and the host's groups do not grow with the rounds. Idle layers
// wait on their sockets.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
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
#include "PAL_ThreadManager.h"

namespace
{

using namespace NetSession;
using Lumora::LumNet;
using Lumora::NetMessage;
namespace Id = Lumora::NetMessageId;

// Generous ceilings: they only bound a failing test.
const int Ceiling = WaitCeilingMs;

std::string EmptyFrame(std::uint32_t messageId)
{
    return NetTest::Frame(messageId, "");
}

// What became of one raw connection's join.
struct JoinAttempt
{
    std::string name;
    std::int32_t reply = 0; // the reply's value; 0 when none came
    bool cutOff = false;    // its connection ended before any reply
};

// A whole join sent at once on a raw connection; false when the send fell
// short.
bool SendJoin(int socket, const std::string& name)
{
    const std::string frame =
        NetTest::Frame(Id::JoinRequest, Text("") + Record(0, false, NetTest::LocalAddressOf(socket), name));
    return send(socket, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
}

// A raw connection that sent its join (`sent`: whole) waits for its reply or
// its end, then closes (a player that joined leaves).
JoinAttempt AwaitJoinReply(int socket, const std::string& name, bool sent)
{
    JoinAttempt attempt;
    attempt.name = name;
    std::string bytes;
    bool ended = !sent;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ceiling);
    while (!ended && attempt.reply == 0 && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{socket, POLLIN, 0};
        if (poll(&entry, 1, 100) != 1)
            continue;
        char buffer[256];
        const ssize_t got = recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            ended = true;
        else
            bytes.append(buffer, std::size_t(got));
        if (bytes.size() >= 12 && std::uint32_t(IntOf(bytes)) == Id::JoinReply)
            attempt.reply = IntOf(bytes, 8);
    }
    attempt.cutOff = attempt.reply == 0 && ended;
    close(socket);
    return attempt;
}

// One raw connection that asks to join and waits for its reply or its end,
// then closes.
JoinAttempt AskToJoin(const Network::NetAddress& server, const std::string& name)
{
    const int socket = NetTest::RawTcpConnect(server);
    if (socket < 0)
    {
        JoinAttempt attempt;
        attempt.name = name;
        attempt.cutOff = true;
        return attempt;
    }
    return AwaitJoinReply(socket, name, SendJoin(socket, name));
}

// Once what the host read has reached its game: the names of the joins its
// game was asked about.
std::set<std::string> JoinsTheGameWasAskedAbout(HostPeer& host)
{
    EXPECT_TRUE(host.WaitUntilDispatched());
    std::set<std::string> asked;
    for (const SeenEvent& event : host.Log().Events())
    {
        if (event.kind == NetMessage::JoinRequest)
            asked.insert(event.playerName);
    }
    return asked;
}

// Keeps the host's network thread from taking connections while a test
// connects its peers and sends what each sends at once, so that every
// connection is accepted with all its peer sent waiting, however long the
// test was put off between its connect and its send: the join time-out runs
// from the accept. In a pass the thread accepts, then reads the datagram
// channels opened after the listener (NetTest::HoldChannels); held on the
// receive lock of one, it waits past its accepts until Release. The listen
// queue takes only the host's number of players and one more connections,
// counting those the thread has not taken yet: a connect beyond them would
// wait for the thread.
class HeldAccepts
{
public:
    explicit HeldAccepts(HostPeer& host) : m_Open(m_Channels.Open(host.net.GetSession())) {}

    // Once the thread waits for the lock; false when it never did.
    bool Hold()
    {
        if (!m_Open)
            return false;
        m_Held.reset(new NetTest::HeldReceive(m_Threads, m_Channels.channels[0]));
        return m_Channels.Wake(0) && m_Held->WaitUntilAThreadWaits(Ceiling);
    }
    void Release() { m_Held.reset(); }

private:
    PAL::ThreadManager m_Threads;
    NetTest::HoldChannels m_Channels;
    bool m_Open;
    std::unique_ptr<NetTest::HeldReceive> m_Held;
};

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
    const std::int32_t id = reference.Join("reference");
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
    HeldAccepts accepts(host);
    // The game is held while the host takes the connections, so that its
    // queue counts the accepts. Each silent connection is taken before the
    // next connects: the listen queue never runs out of room, where a
    // connect it dropped would be tried again only a second later, once
    // those before it had passed the limit and held no place any more.
    HeldGame game(host);
    ASSERT_TRUE(game.Wait());
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> held;
    for (int i = 0; i < 6; ++i)
    {
        held.push_back(NetTest::RawTcpConnect(host.server));
        ASSERT_GE(held.back(), 0);
        ASSERT_TRUE(game.Queued(1)) << "accepted";
    }
    // One stops in the middle of a frame, and a join comes; each is accepted
    // with what it sent.
    ASSERT_TRUE(accepts.Hold());
    held.push_back(NetTest::RawTcpConnect(host.server));
    ASSERT_GE(held.back(), 0);
    const std::string half = NetTest::Frame(Id::JoinRequest, std::string(40, 'j')).substr(0, 20);
    ASSERT_TRUE(NetTest::RawSendAll(held.back(), half.data(), half.size()));
    // Every place is held, yet the join is served.
    RawClient first(host.server);
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(first.SendJoinRequest("first"));
    accepts.Release();
    game.Release();
    const std::int32_t firstId = first.JoinReply();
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

    // The places came back: a later join is served.
    ASSERT_TRUE(accepts.Hold());
    RawClient second(host.server);
    ASSERT_TRUE(second.SendJoinRequest("second"));
    accepts.Release();
    const std::int32_t secondId = second.JoinReply();
    EXPECT_GT(secondId, 0);
    // The joined players stay past the limit: a connection that never asks,
    // accepted after theirs, reaches its time-out after any they could have
    // had, and the host's game has taken what came before its end.
    const int idle = NetTest::RawTcpConnect(host.server);
    ASSERT_GE(idle, 0);
    EXPECT_TRUE(NetTest::EndsWithin(idle, Ceiling)) << "the time-out never closed the idle connection";
    close(idle);
    EXPECT_TRUE(host.WaitUntilDispatched());
    EXPECT_TRUE(host.thread->Get<bool>([&]() {
        return host.net.QueryPlayer(firstId) != nullptr && host.net.QueryPlayer(secondId) != nullptr;
    }));
    EXPECT_FALSE(Left(host, firstId));
    EXPECT_FALSE(Left(host, secondId));
    host.thread->Stop();
}

// A join that arrived whole is answered before its connection closes, even
// when the game takes longer than the join time-out to decide (a level
// loading on a slow machine): the time-out closes connections that have not
// asked in time, not those waiting for their answer.
TEST_F(NetHostileLoad, AJoinTheGameDecidesAfterItsTimeOutIsAnswered)
{
    const std::uint32_t limit = 300;
    HostPeer host;
    host.net.SetJoinTimeOut(limit);
    ASSERT_TRUE(host.Open(port, 4));
    HeldAccepts accepts(host);
    // The game decides once the test lets it.
    HeldGame game(host);
    ASSERT_TRUE(game.Wait());
    // The join, then a connection that never asks: each accepted with what
    // it sent.
    ASSERT_TRUE(accepts.Hold());
    RawClient patient(host.server);
    ASSERT_TRUE(patient.Connected());
    ASSERT_TRUE(patient.SendJoinRequest("patient"));
    const int idle = NetTest::RawTcpConnect(host.server);
    ASSERT_GE(idle, 0);
    accepts.Release();
    // Accepted after the join's connection, the idle one reaches its
    // time-out after the join's own: once it has closed, the join has
    // waited past its time-out.
    EXPECT_TRUE(NetTest::EndsWithin(idle, Ceiling)) << "the time-out never closed the idle connection";
    close(idle);
    game.Release();
    EXPECT_GT(patient.JoinReply(), 0) << "no reply before its connection closed";
    host.thread->Stop();
}

// A join request the host cannot read is passed over: the connections that
// sent one hold no place, and at the bound a newcomer takes the place of the
// oldest, as of an idle one.
TEST_F(NetHostileLoad, JoinsThatCannotBeReadHoldNoPlace)
{
    HostPeer host;
    // Long enough that no place comes back by the time-out in this test.
    host.net.SetJoinTimeOut(600000);
    // Two players: at most six connections.
    ASSERT_TRUE(host.Open(port, 2));
    const std::string unreadable = NetTest::Frame(Id::JoinRequest, "a password without its end");
    std::vector<int> held;
    for (int i = 0; i < 6; ++i)
    {
        held.push_back(NetTest::RawTcpConnect(host.server));
        ASSERT_GE(held.back(), 0);
        ASSERT_TRUE(NetTest::RawSendAll(held.back(), unreadable.data(), unreadable.size()));
    }
    // Until the host has passed over the requests, a newcomer may find every
    // place asking; it tries again.
    std::int32_t id = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ceiling);
    while (id <= 0 && std::chrono::steady_clock::now() < deadline)
    {
        id = AskToJoin(host.server, "newcomer").reply;
        if (id <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GT(id, 0);
    EXPECT_TRUE(NetTest::EndsWithin(held.front(), Ceiling)) << "the oldest made room";
    for (int socket : held)
        close(socket);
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
        const std::int32_t id = client.Join("churn");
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
        ids.push_back(peers[std::size_t(i)]->Join(nameOf(i).c_str()));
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
    const std::int32_t memberId = member.Join("member");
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
        const std::int32_t reply = client.Join(name.c_str());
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
                const bool answered = AskToJoin(host.server, name).reply != 0;
                std::lock_guard<std::mutex> lock(mutex);
                outcomes.emplace_back(name, answered);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::set<std::string> asked = JoinsTheGameWasAskedAbout(host);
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

// A host kept at its bound of connections (maxPlayers + 4) by one address
// that churns held connections, each doing one thing: staying idle, sending
// one ping answer, asking to join with a name the host refuses, asking to
// join and waiting, starting a join that never arrives whole (its message id
// alone, its header alone, or its header and then a byte every half second),
// or sending empty joins, which the host passes over (one every 5 ms, or 200
// at once and then one every 5 ms). Newcomers come every half second and
// leave once joined. A churn of connections that have not asked to join,
// whose join was refused or passed over, cannot keep them out (a connection
// asks once: its later joins keep nothing); a join that arrived whole is
// answered before its connection closes, whatever the churn.
enum class Churn
{
    Idle,
    PingAnswer,
    RefusedJoin,
    WaitingJoin,
    JoinId,
    JoinHeader,
    JoinTrickle,
    EmptyJoinStream,
    EmptyJoinBurst,
};

// How often a churn of empty joins sends the next one.
const std::chrono::milliseconds EmptyJoinPause{5};

// The header of a join that declares 400 bytes.
std::string PartialJoinHeader()
{
    std::string header = EmptyFrame(Id::JoinRequest);
    Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&header[4]), 400);
    return header;
}

struct ChurnCase
{
    const char* name;
    Churn churn;
    // Whether the game accepts joins (newcomers can then join).
    bool acceptJoins;
    // Connections the churn holds: twice as many as the host keeps, or as
    // many for a churn whose every connection asks at once with a whole
    // join (its place is kept until the game passes the join over).
    bool twiceTheBound = true;
};

void PrintTo(const ChurnCase& churnCase, std::ostream* out)
{
    *out << churnCase.name;
}

// One thread holding `slots` connections to the host, each replaced once
// the host closes it, but no sooner than `pauseMs` after its predecessor
// was opened (a churn the host can make room against and a test can
// afford). A joining connection records whether its reply came before its
// end.
class Churner
{
public:
    Churner(const Network::NetAddress& server, Churn churn, int slots, int pauseMs)
        : m_Server(server), m_Churn(churn), m_Pause(pauseMs), m_Slots(std::size_t(slots))
    {
        m_Thread = std::thread([this]() { Run(); });
    }
    ~Churner() { Stop(); }

    // No connection is made any more; those held wait for their replies or
    // their end for at most `milliseconds`, then close.
    void Stop(int milliseconds = 5000)
    {
        if (!m_Thread.joinable())
            return;
        m_Drain = milliseconds;
        m_Stop = true;
        m_Thread.join();
    }

    // Opens no connection until Resume, and gives up the connects in
    // progress (one the host's listen queue dropped would be tried again
    // later): the host's listen queue only empties meanwhile. Returns once
    // the churn's thread has seen it.
    bool Pause()
    {
        m_Paused = true;
        const int asked = ++m_PausesAsked;
        return NetTest::WaitUntil([&]() { return m_PausesSeen.load() >= asked; }, Ceiling);
    }
    void Resume() { m_Paused = false; }

    // Joins whose connection ended before their reply, by name.
    std::vector<std::string> Unanswered()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Unanswered;
    }
    int Connections() const { return m_Connections.load(); }
    int Replies() const { return m_Replies.load(); }

private:
    typedef std::chrono::steady_clock Clock;
    static constexpr std::chrono::milliseconds TricklePause{500};
    struct Slot
    {
        Clock::time_point opened;
        // When a trickling join sends its next byte.
        Clock::time_point nextByte;
        // When a churn of empty joins sends its next one.
        Clock::time_point nextJoin;
        int socket = -1;
        bool connecting = false;
        bool asked = false;
        bool answered = false;
        std::string name;
        std::string bytes;
    };

    void Open(Slot& slot)
    {
        const Clock::time_point now = Clock::now();
        if (now - slot.opened < m_Pause)
            return;
        slot = Slot();
        slot.opened = now;
        slot.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (slot.socket < 0)
            return;
        const int started =
            connect(slot.socket, reinterpret_cast<const sockaddr*>(&m_Server.GetSocketAddress()), sizeof(sockaddr_in));
        if (started != 0 && errno != EINPROGRESS)
        {
            close(slot.socket);
            slot.socket = -1;
            return;
        }
        slot.connecting = true;
    }

    void Connected(Slot& slot)
    {
        int error = 0;
        socklen_t length = sizeof(error);
        slot.connecting = false;
        if (getsockopt(slot.socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        {
            End(slot);
            return;
        }
        ++m_Connections;
        std::string frame;
        const int number = m_Connections.load();
        switch (m_Churn)
        {
        case Churn::Idle:
            return;
        case Churn::PingAnswer:
            frame = NetTest::Frame(Id::PingAnswer, Int(number));
            break;
        case Churn::RefusedJoin:
            slot.name = std::string(300, 'r') + std::to_string(number);
            break;
        case Churn::WaitingJoin:
            slot.name = "waiting" + std::to_string(number);
            break;
        case Churn::JoinId:
            frame = PartialJoinHeader().substr(0, 4);
            break;
        case Churn::JoinHeader:
        case Churn::JoinTrickle:
            frame = PartialJoinHeader();
            slot.nextByte = Clock::now() + TricklePause;
            break;
        case Churn::EmptyJoinStream:
        case Churn::EmptyJoinBurst:
            for (int i = m_Churn == Churn::EmptyJoinBurst ? 200 : 1; i > 0; --i)
                frame += EmptyFrame(Id::JoinRequest);
            slot.nextJoin = Clock::now() + EmptyJoinPause;
            break;
        }
        if (!slot.name.empty())
            frame = NetTest::Frame(Id::JoinRequest,
                                   Text("") + Record(0, false, NetTest::LocalAddressOf(slot.socket), slot.name));
        // Refused at once (a newcomer with no place) when the send fails.
        if (send(slot.socket, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()))
        {
            End(slot);
            return;
        }
        slot.asked = !slot.name.empty();
    }

    // A trickling join's next byte, when its time has come.
    void Trickle(Slot& slot)
    {
        if (m_Churn != Churn::JoinTrickle || slot.connecting || Clock::now() < slot.nextByte)
            return;
        slot.nextByte += TricklePause;
        if (send(slot.socket, "t", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1 && errno != EAGAIN && errno != EWOULDBLOCK)
            End(slot);
    }

    bool StreamsEmptyJoins() const { return m_Churn == Churn::EmptyJoinStream || m_Churn == Churn::EmptyJoinBurst; }

    // The next empty join, when its time has come.
    void StreamEmptyJoin(Slot& slot)
    {
        if (!StreamsEmptyJoins() || slot.connecting || Clock::now() < slot.nextJoin)
            return;
        slot.nextJoin = Clock::now() + EmptyJoinPause;
        const std::string frame = EmptyFrame(Id::JoinRequest);
        if (send(slot.socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN &&
            errno != EWOULDBLOCK)
            End(slot);
    }

    // How long a pass may wait for its sockets: until the next empty join is
    // due, at most 10 ms.
    int PollWait() const
    {
        int wait = 10;
        if (!StreamsEmptyJoins())
            return wait;
        const Clock::time_point now = Clock::now();
        for (const Slot& slot : m_Slots)
        {
            if (slot.socket < 0 || slot.connecting)
                continue;
            const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(slot.nextJoin - now).count();
            wait = std::min<int>(wait, int(std::max<long long>(due, 0)));
        }
        return wait;
    }

    void Read(Slot& slot)
    {
        char buffer[512];
        const ssize_t got = recv(slot.socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got > 0)
        {
            slot.bytes.append(buffer, std::size_t(got));
            if (!slot.answered && slot.bytes.size() >= 12 && std::uint32_t(IntOf(slot.bytes)) == Id::JoinReply)
            {
                slot.answered = true;
                ++m_Replies;
            }
            return;
        }
        End(slot);
    }

    void End(Slot& slot)
    {
        if (slot.asked && !slot.answered)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Unanswered.push_back(slot.name);
        }
        close(slot.socket);
        Forget(slot);
    }

    // Closed; the time it was opened stays.
    static void Forget(Slot& slot)
    {
        const Clock::time_point opened = slot.opened;
        slot = Slot();
        slot.opened = opened;
    }

    void Run()
    {
        std::vector<pollfd> entries;
        std::vector<Slot*> polled;
        auto drainUntil = Clock::time_point::max();
        for (;;)
        {
            const bool stopping = m_Stop.load();
            // The pauses asked for are counted before the switch is read: a
            // pause counted here has set the switch this pass sees.
            const int pausesAsked = m_PausesAsked.load();
            const bool paused = m_Paused.load();
            if (stopping && drainUntil == Clock::time_point::max())
                drainUntil = Clock::now() + std::chrono::milliseconds(m_Drain.load());
            entries.clear();
            polled.clear();
            for (Slot& slot : m_Slots)
            {
                if (slot.socket < 0 && !stopping && !paused)
                    Open(slot);
                if (slot.socket >= 0 && paused && slot.connecting)
                {
                    close(slot.socket);
                    Forget(slot);
                }
                // While stopping, only joins still waiting for their reply
                // are kept.
                if (slot.socket >= 0 && stopping && (slot.connecting || !slot.asked || slot.answered))
                {
                    close(slot.socket);
                    Forget(slot);
                }
                if (slot.socket >= 0)
                    Trickle(slot);
                if (slot.socket >= 0)
                    StreamEmptyJoin(slot);
                if (slot.socket < 0)
                    continue;
                entries.push_back(pollfd{slot.socket, short(slot.connecting ? POLLOUT : POLLIN), 0});
                polled.push_back(&slot);
            }
            if (paused)
                m_PausesSeen = pausesAsked;
            if (stopping && (entries.empty() || Clock::now() >= drainUntil))
                break;
            if (poll(entries.data(), entries.size(), PollWait()) <= 0)
                continue;
            for (std::size_t i = 0; i < entries.size(); ++i)
            {
                if (entries[i].revents == 0)
                    continue;
                Slot& slot = *polled[i];
                if (slot.connecting)
                    Connected(slot);
                else
                    Read(slot);
            }
        }
        // What still waits at the end is neither answered nor cut off.
        for (Slot& slot : m_Slots)
        {
            if (slot.socket >= 0)
                close(slot.socket);
        }
    }

    const Network::NetAddress m_Server;
    const Churn m_Churn;
    const std::chrono::milliseconds m_Pause;
    std::vector<Slot> m_Slots;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Drain{0};
    std::atomic<int> m_Connections{0};
    std::atomic<int> m_Replies{0};
    std::atomic<bool> m_Paused{false};
    std::atomic<int> m_PausesAsked{0};
    std::atomic<int> m_PausesSeen{0};
    std::mutex m_Mutex;
    std::vector<std::string> m_Unanswered;
};

// The connections waiting in a listening socket's queue for the host to take
// them, as its system counts them; -1 when it cannot tell.
int WaitingToBeTaken(int listener)
{
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return -1;
    return int(info.tcpi_unacked);
}

class NetAdmissionChurn : public ::testing::TestWithParam<ChurnCase>
{};

TEST_P(NetAdmissionChurn, NewcomersJoinAndNoJoinReadIsClosedBeforeItsReply)
{
    const ChurnCase& churnCase = GetParam();
    HostPeer host;
    ASSERT_TRUE(host.Open(FreeBroadcastPort(), 4));
    host.Log().acceptJoins = churnCase.acceptJoins;
    const int bound = 4 + 4;
    const int newcomers = 12;
    const int listener = NetTest::ListeningDescriptorAt(host.server.GetPort());
    ASSERT_GE(listener, 0);
    HeldAccepts accepts(host);
    // Each slot at most 20 connections a second.
    Churner churner(host.server, churnCase.churn, churnCase.twiceTheBound ? 2 * bound : bound, 50);
    // The churn holds the host at its bound before the first newcomer.
    ASSERT_TRUE(NetTest::WaitUntil([&]() { return churner.Connections() >= bound; }, Ceiling));
    // Each newcomer is accepted with its join waiting, however long its
    // thread is put off between its connect and its send: it connects and
    // sends while the host's network thread is held past its accepts. The
    // churn stops opening connections meanwhile, and the host has taken
    // every one waiting in its listen queue, so that the queue has room for
    // the newcomer while the thread is held. One newcomer at a time.
    std::mutex placing;
    std::vector<JoinAttempt> arrived(newcomers);
    std::vector<std::thread> threads;
    for (int i = 0; i < newcomers; ++i)
    {
        threads.emplace_back([&, i]() {
            const std::string name = "newcomer" + std::to_string(i);
            int socket = -1;
            bool sent = false;
            {
                std::lock_guard<std::mutex> lock(placing);
                const bool emptied =
                    churner.Pause() && NetTest::WaitUntil([&]() { return WaitingToBeTaken(listener) == 0; }, Ceiling);
                if (emptied && accepts.Hold())
                {
                    socket = NetTest::RawTcpConnect(host.server);
                    sent = socket >= 0 && SendJoin(socket, name) && NetTest::WaitUntilAcknowledged(socket, Ceiling);
                    accepts.Release();
                }
                churner.Resume();
            }
            JoinAttempt& attempt = arrived[std::size_t(i)];
            if (socket >= 0)
                attempt = AwaitJoinReply(socket, name, sent);
            attempt.name = name;
            attempt.cutOff = attempt.cutOff || socket < 0;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (std::thread& thread : threads)
        thread.join();
    churner.Stop();
    const std::set<std::string> asked = JoinsTheGameWasAskedAbout(host);
    std::vector<std::string> unanswered = churner.Unanswered();
    int joined = 0;
    int refused = 0;
    int cutOff = 0;
    for (const JoinAttempt& newcomer : arrived)
    {
        joined += newcomer.reply > 0 ? 1 : 0;
        refused += newcomer.reply < 0 ? 1 : 0;
        cutOff += newcomer.cutOff ? 1 : 0;
        if (newcomer.cutOff)
            unanswered.push_back(newcomer.name);
    }
    SCOPED_TRACE(::testing::Message() << "newcomers joined " << joined << " of " << newcomers << ", " << refused
                                      << " refused, " << cutOff << " cut off; the churn made " << churner.Connections()
                                      << " connections, " << churner.Replies() << " of them answered");
    for (const std::string& name : unanswered)
    {
        if (asked.count(name) != 0)
            ADD_FAILURE() << name << ": its join was read, then its connection closed before the reply";
    }
    if (churnCase.acceptJoins)
    {
        EXPECT_GE(joined, newcomers * 3 / 4) << "newcomers kept out";
    }
    if (churnCase.churn == Churn::RefusedJoin || churnCase.churn == Churn::WaitingJoin)
    {
        EXPECT_GT(churner.Replies(), 0) << "the churn's joins are answered";
    }
    host.thread->Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Churns, NetAdmissionChurn,
    ::testing::Values(ChurnCase{"idle", Churn::Idle, true}, ChurnCase{"ping answer", Churn::PingAnswer, true},
                      ChurnCase{"refused join", Churn::RefusedJoin, true},
                      ChurnCase{"waiting join", Churn::WaitingJoin, false},
                      ChurnCase{"join id alone", Churn::JoinId, true},
                      ChurnCase{"join header alone", Churn::JoinHeader, true},
                      ChurnCase{"join header and a trickle", Churn::JoinTrickle, true},
                      ChurnCase{"an empty join every 5 ms", Churn::EmptyJoinStream, true, false},
                      ChurnCase{"200 empty joins then one per 5 ms", Churn::EmptyJoinBurst, true, false}),
    [](const ::testing::TestParamInfo<ChurnCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A stream connection to the host from 127.0.0.2 and that port (0: one the
// system picks), or -1. It may take the address and port of a connection
// just reset.
int ConnectFrom(std::uint16_t port, const Network::NetAddress& server)
{
    return NetTest::RawTcpConnectFromSecondLoopback(port, server);
}

// A whole join from a raw connection, with that name, or an empty one the
// host cannot read when the name is empty.
std::string JoinFrame(int socket, const std::string& name)
{
    return NetTest::Frame(Id::JoinRequest,
                          name.empty() ? "" : Text("") + Record(0, false, NetTest::LocalAddressOf(socket), name));
}

// While the game is held: connection A, from 127.0.0.2, sends a whole join
// (see JoinFrame) and resets once the host has read it; connection B takes
// A's address and port at once and sends nothing, or, given a name, a whole
// join of its own, which the host reads too. B's own join is sent while the
// host's network thread is held past its accepts (`accepts`, which such a
// call needs): B is accepted with it waiting, so that it holds its place
// however long the test is put off between B's connect and its send. The
// game decides on A's join after B came. B's socket, or -1.
int ReplaceAJoinAtItsAddress(const Network::NetAddress& server, HeldGame& held, const std::string& name,
                             const std::string& laterName = "", HeldAccepts* accepts = nullptr)
{
    const int asked = ConnectFrom(0, server);
    if (asked < 0)
        return -1;
    const std::string frame = JoinFrame(asked, name);
    const std::uint16_t port = NetTest::LocalAddressOf(asked).GetPort();
    // Accepted and read.
    const bool read = NetTest::RawSendAll(asked, frame.data(), frame.size()) && held.Queued(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    NetTest::ResetStream(asked);
    // Closed, then the later connection accepted.
    if (!read || !held.Queued(1))
        return -1;
    if (laterName.empty())
    {
        const int later = ConnectFrom(port, server);
        // Accepted.
        if (later >= 0 && !held.Queued(1))
        {
            close(later);
            return -1;
        }
        return later;
    }
    if (accepts == nullptr || !accepts->Hold())
        return -1;
    const int later = ConnectFrom(port, server);
    const std::string laterFrame = later >= 0 ? JoinFrame(later, laterName) : "";
    const bool sent =
        later >= 0 && NetTest::RawSendAll(later, laterFrame.data(), laterFrame.size()) && NetTest::WaitUntilAcknowledged(later, Ceiling);
    accepts->Release();
    // The held thread's wake-up read, then B accepted and its join read.
    if (!sent || !held.Queued(3))
    {
        if (later >= 0)
            close(later);
        return -1;
    }
    return later;
}

// A join whose connection reset while the game decided: what the game makes
// of it.
struct StaleJoinCase
{
    const char* name;
    // Whether the join can be read; the host passes over one it cannot.
    bool readable;
    bool acceptJoins;
    // The join the later connection sends of its own before the game
    // decides on the stale one (null: it sends nothing).
    const char* laterJoin;
};

void PrintTo(const StaleJoinCase& staleCase, std::ostream* out)
{
    *out << staleCase.name;
}

class NetStaleJoinAnswer : public ::testing::TestWithParam<StaleJoinCase>
{};

// A join and its answer belong to the connection that sent it, not to its
// address and port. A later connection that took them while the game
// decided reads no answer meant for the earlier one and is not admitted by
// it: when it never asks, it is closed at its join time-out as any
// connection that never asked, and no player is left of the join. The pass
// over the earlier join does not land on a join of the later connection's
// own, which waits for its answer, past its time-out too, and is answered as
// the game decides: it joins.
TEST_P(NetStaleJoinAnswer, ReachesNoLaterConnectionOfTheSameAddressAndPort)
{
    const StaleJoinCase& staleCase = GetParam();
    const std::uint32_t limit = 1000;
    HostPeer host;
    host.net.SetJoinTimeOut(limit);
    ASSERT_TRUE(host.Open(FreeBroadcastPort(), 4));
    host.Log().acceptJoins = staleCase.acceptJoins;
    const std::string laterName = staleCase.laterJoin != nullptr ? staleCase.laterJoin : "";
    // The game takes until past the later connection's time-out over its
    // join (the only one it is asked about there): only a join that still
    // waits for its answer keeps its place that long.
    if (!laterName.empty())
        host.Log().joinDecisionMs = int(limit) + 200;
    HeldAccepts accepts(host);
    HeldGame held(host);
    ASSERT_TRUE(held.Wait());
    const auto start = std::chrono::steady_clock::now();
    const int later =
        ReplaceAJoinAtItsAddress(host.server, held, staleCase.readable ? "stale" : "", laterName, &accepts);
    ASSERT_GE(later, 0);
    held.Release();

    std::vector<std::int32_t> expectedPlayers{host.playerId};
    if (laterName.empty())
    {
        const NetTest::PeerReading end = NetTest::ReadEachToEnd({later}, Ceiling)[0];
        const auto open =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(end.bytes.empty()) << "the later connection read " << end.bytes.size() << " bytes, a reply of "
                                       << IntOf(end.bytes, 8);
        EXPECT_TRUE(end.ended || end.reset) << "the later connection stayed open past its time-out";
        EXPECT_GE(open, std::int64_t(limit)) << "ms: the later connection was closed before its time-out";
    }
    else
    {
        // Its first frame is the reply to its own join.
        const std::string reply = NetTest::ReadBytes(later, 12, Ceiling);
        ASSERT_EQ(12u, reply.size()) << "the later connection's own join was not answered";
        EXPECT_EQ(Id::JoinReply, std::uint32_t(IntOf(reply)));
        const std::int32_t laterId = IntOf(reply, 8);
        ASSERT_GT(laterId, 0) << "refused";
        EXPECT_TRUE(host.thread->Get<bool>([&]() {
            const Lumora::LumPlayer* player = host.net.QueryPlayer(laterId);
            return player != nullptr && std::string(player->GetName().c_str()) == laterName;
        })) << "the later connection's player is not in the game under its own name";
        expectedPlayers.push_back(laterId);
        std::sort(expectedPlayers.begin(), expectedPlayers.end(),
                  [](std::int32_t left, std::int32_t right) { return std::uint32_t(left) < std::uint32_t(right); });
    }
    const std::set<std::string> asked = JoinsTheGameWasAskedAbout(host);
    EXPECT_EQ(staleCase.readable, asked.count("stale") != 0) << "the game decides on a join it can read";
    if (!laterName.empty())
    {
        EXPECT_EQ(1u, asked.count(laterName));
    }
    const auto players = host.thread->Get<std::vector<std::int32_t>>([&]() { return PlayerIds(host.net); });
    EXPECT_EQ(expectedPlayers, players) << "a player was left of the stale join";
    close(later);
    host.thread->Stop();
}

// The later connection asks only where the earlier join is passed over:
// an answer that lands on a silent later connection shows as a reply it
// reads (accepted, refused) or as an admission that keeps it open past its
// time-out (accepted), where a join of its own would be answered and admit
// it anyway. A pass-over shows only on a join that waits for its answer.
INSTANTIATE_TEST_SUITE_P(Answers, NetStaleJoinAnswer,
                         ::testing::Values(StaleJoinCase{"accepted", true, true, nullptr},
                                           StaleJoinCase{"refused", true, false, nullptr},
                                           StaleJoinCase{"passed_over", false, true, "later"}),
                         [](const ::testing::TestParamInfo<StaleJoinCase>& info) { return info.param.name; });

// As many such joins as the host keeps connections (eight at four players),
// all accepted by the game: none admits the later connection, so they hold
// no place and a newcomer joins while they are still open.
TEST_F(NetHostileLoad, StaleJoinsAtTheBoundLeaveRoomForANewcomer)
{
    HostPeer host;
    // Long enough that no place comes back by the time-out in this test.
    host.net.SetJoinTimeOut(600000);
    ASSERT_TRUE(host.Open(port, 4));
    const int bound = 4 + 4;
    std::vector<int> later;
    {
        HeldGame held(host);
        ASSERT_TRUE(held.Wait());
        for (int i = 0; i < bound; ++i)
        {
            later.push_back(ReplaceAJoinAtItsAddress(host.server, held, "stale" + std::to_string(i)));
            ASSERT_GE(later.back(), 0) << i;
        }
    }
    EXPECT_EQ(std::size_t(bound), JoinsTheGameWasAskedAbout(host).size());
    const JoinAttempt newcomer = AskToJoin(host.server, "newcomer");
    EXPECT_GT(newcomer.reply, 0) << (newcomer.cutOff ? "refused at the bound" : "no reply");
    int answered = 0;
    for (int socket : later)
    {
        char buffer[64];
        answered += recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT) > 0 ? 1 : 0;
        close(socket);
    }
    EXPECT_EQ(0, answered) << "later connections that read a reply, of " << bound;
    const std::vector<std::int32_t> hostAlone{host.playerId};
    EXPECT_TRUE(host.thread->WaitFor([&]() { return PlayerIds(host.net) == hostAlone; }, Ceiling))
        << "players were left of the joins";
    host.thread->Stop();
}

// How the game takes a player out while its connection is open.
enum class Removal
{
    ByTheLayer,      // LumNet::RemovePlayer
    OutOfAllPlayers, // "All_Players" itself, as a script may
};

struct RemovalCase
{
    const char* name;
    Removal removal;
    // Whether the other players are told: the layer announces a removal it
    // makes. Of a player taken out of "All_Players" directly it learns only
    // that the connection has no player left.
    bool announced;
};

void PrintTo(const RemovalCase& removalCase, std::ostream* out)
{
    *out << removalCase.name;
}

class NetRemovedPlayer : public ::testing::TestWithParam<RemovalCase>
{};

// An admitted connection keeps its place while its player is in the game.
// The game removes the player: the host ends the connection (the client
// reads what was sent to it, then the end of the stream), tells the other
// players when the layer removed it, and both places come back, the
// player's in the game and the connection's at the host's bound of
// connections.
TEST_P(NetRemovedPlayer, LosesItsConnectionAndItsPlacesComeBack)
{
    HostPeer host;
    // The host's player and two more: the two clients fill the game, and the
    // host keeps seven connections.
    ASSERT_TRUE(host.Open(FreeBroadcastPort(), 3));
    RawClient client(host.server);
    const std::int32_t id = client.Join("removed");
    ASSERT_GT(id, 0);
    RawClient other(host.server);
    const std::int32_t otherId = other.Join("stays");
    ASSERT_GT(otherId, 0);
    ASSERT_TRUE(host.thread->WaitFor(
        [&]() { return host.net.QueryPlayer(id) != nullptr && host.net.QueryPlayer(otherId) != nullptr; }, Ceiling));
    EXPECT_EQ(-1, AskToJoin(host.server, "early").reply) << "the game is full";

    const Removal removal = GetParam().removal;
    host.thread->Call([&]() {
        if (removal == Removal::ByTheLayer)
            host.net.RemovePlayer(host.net.QueryPlayer(id));
        else
            host.net.GetAllPlayers()->RemovePlayer(id);
    });
    // The host's frames go on.
    EXPECT_TRUE(ReadsToTheEnd(client, Ceiling)) << "its connection stayed open";
    EXPECT_TRUE(client.Received(Id::PlayerRemoved).empty()) << "the removed player is told of its own removal";
    // The other player's connection stays: a mark sent on it after the
    // removal reaches it, and with it everything sent before.
    const std::string mark = "after the removal";
    ASSERT_TRUE(host.thread->Get<bool>([&]() {
        return host.net.SendToPlayer(Id::Data, mark.data(), std::uint32_t(mark.size()), host.net.QueryPlayer(otherId),
                                     true);
    }));
    ASSERT_TRUE(other.WaitFor(Id::Data, 1, Ceiling));
    const std::vector<std::string> removals = other.Received(Id::PlayerRemoved);
    EXPECT_EQ(GetParam().announced ? 1u : 0u, removals.size()) << "records of the removal the other player read";
    for (const std::string& record : removals)
        EXPECT_EQ(id, IntOf(record));

    // The connection's place, at the bound: while the game is held, the other
    // player's connection and five joins the host refuses (names past the
    // bound), which wait for their answers, keep their places, and a
    // newcomer comes for the seventh.
    const std::string refusedName(LumNet::MaxPlayerNameLength + 1, 'w');
    std::vector<int> waiting;
    JoinAttempt newcomer;
    {
        HeldGame held(host);
        ASSERT_TRUE(held.Wait());
        for (int i = 0; i < 5; ++i)
        {
            waiting.push_back(NetTest::RawTcpConnect(host.server));
            ASSERT_GE(waiting.back(), 0);
            const std::string frame = NetTest::Frame(
                Id::JoinRequest, Text("") + Record(0, false, NetTest::LocalAddressOf(waiting.back()), refusedName));
            ASSERT_TRUE(NetTest::RawSendAll(waiting.back(), frame.data(), frame.size()));
            ASSERT_TRUE(held.Queued(2));
        }
        std::atomic<bool> done{false};
        std::thread arriving([&]() {
            newcomer = AskToJoin(host.server, "newcomer");
            done = true;
        });
        // Its join is read, or it was refused before it could ask.
        EXPECT_TRUE(NetTest::WaitUntil([&]() { return done.load() || held.HasQueued(2); }, Ceiling));
        held.Release();
        arriving.join();
    }
    EXPECT_GT(newcomer.reply, 0) << (newcomer.cutOff ? "refused at the bound" : "no reply");
    for (int socket : waiting)
    {
        const NetTest::PeerReading end = NetTest::ReadEachToEnd({socket}, Ceiling)[0];
        EXPECT_EQ(-4, IntOf(end.bytes, 8)) << "the waiting joins are refused";
        close(socket);
    }
    host.thread->Stop();
}

INSTANTIATE_TEST_SUITE_P(Removals, NetRemovedPlayer,
                         ::testing::Values(RemovalCase{"by_the_layer", Removal::ByTheLayer, true},
                                           RemovalCase{"out_of_All_Players", Removal::OutOfAllPlayers, false}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.name; });

// The host reads every connection in each pass, however many: at a hundred
// players, each of 99 peers that join one after another is answered, and
// all stay.
TEST_F(NetHostileLoad, AHostOfAHundredAnswersEveryPeer)
{
    HostPeer host;
    ASSERT_TRUE(host.Open(port, 100));
    std::vector<std::unique_ptr<RawClient>> peers;
    std::set<std::int32_t> ids;
    for (int i = 1; i <= 99; ++i)
    {
        peers.emplace_back(new RawClient(host.server));
        ASSERT_TRUE(peers.back()->Connected()) << "peer " << i;
        const std::int32_t id = peers.back()->Join(("peer" + std::to_string(i)).c_str());
        ASSERT_GT(id, 0) << "peer " << i << " of 99";
        ids.insert(id);
    }
    EXPECT_EQ(99u, ids.size());
    EXPECT_EQ(100u, host.thread->Get<std::size_t>([&]() { return host.net.GetAllPlayers()->GetSize(); }));
    host.thread->Stop();
}

// An idle hosted session, host and client, with their frames run as the game
// runs them: each frame's event pump waits on a condition and the network
// threads on their sockets, so the threads wake a few times a second, not
// thousands. The game thread is seen by its voluntary context switches: a
// pump that waits blocks about once, one that polls in short sleeps once a
// step and one that spins never, and a loaded machine only preempts the
// thread (which the kernel counts apart). The network threads' passes are set
// against a time read before the first count and after the last, which a late
// test thread only lengthens.
TEST_F(NetHostileLoad, AnIdleHostAndClientWaitOnTheirSockets)
{
    // Pumps that wait 20 ms a frame when idle, so that a pump that spins or
    // polls would stand out whatever the machine's load.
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

    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t hostPasses = hostNet.GetSession()->GetNetworkPassCount();
    const std::uint64_t clientPasses = clientNet.GetSession()->GetNetworkPassCount();
    const long switchesBefore = NetTest::VoluntarySwitches();
    const int frames = 30;
    for (int frame = 0; frame < frames; ++frame)
    {
        hostNet.UpdateInputs(FrameSeconds);
        hostNet.Update(FrameSeconds);
        clientNet.UpdateInputs(FrameSeconds);
        clientNet.Update(FrameSeconds);
    }
    const long switches = NetTest::VoluntarySwitches() - switchesBefore;
    const std::uint64_t passes = hostNet.GetSession()->GetNetworkPassCount() - hostPasses +
                                 clientNet.GetSession()->GetNetworkPassCount() - clientPasses;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Every idle pump waits out its 20 ms, so the frames take at least 1.2 s.
    const int pumps = 2 * frames;
    EXPECT_GE(elapsed, std::chrono::milliseconds(pumps * pumpMs)) << "the pumps returned before their idle time";
    // Each idle pump blocks once on its condition, again only when an
    // advertisement wakes it or a lock is held, and not at all only when its
    // thread was kept off the processor for its whole idle time before it
    // could wait: a pump that spins blocks in almost none, one that waits in
    // 1 ms sleeps about 20 times.
    EXPECT_GE(switches, long(pumps / 4)) << "the game thread blocked " << switches << " times in " << pumps
                                         << " idle pumps: they spun";
    EXPECT_LT(switches, long(4 * pumps)) << "the game thread blocked " << switches << " times in " << pumps
                                         << " idle pumps: they polled";
    // The host's advertisements reach the browsing client four times a
    // second; beside them the network threads sleep.
    EXPECT_LT(double(passes), 100.0 * seconds)
        << passes << " passes in " << seconds << " s: polling would make about 1000 a second per thread";
    hostNet.Stop();
    clientNet.Stop();
}

} // namespace
