// A hosting session's listener and the connections it accepted: identities
// that no session gives twice, connections that end with their listener
// once what was sent to them has gone out, an accept that finds no free
// descriptor, and a session's close that ends its connections' streams
// instead of resetting them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "Network_Lum_Channel.h"

namespace
{

using namespace NetTest;
using Network::ConnectionId;
using Network::Lum_Session;
using Network::NetAddress;
using Network::NoConnection;

// An admission time-out far beyond any test: set where the test is not about
// it.
const std::uint32_t LongTimeOutMs = 600000;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes every descriptor the process may still open: the soft limit comes
// down to just above the highest descriptor open, and duplicates fill the
// gaps below it. Release (or the destructor, on every path out of a test)
// gives them back and restores the limit.
class DescriptorFamine
{
public:
    DescriptorFamine()
    {
        if (getrlimit(RLIMIT_NOFILE, &m_Saved) != 0)
            return;
        m_Base = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (m_Base < 0)
            return;
        rlimit lowered = m_Saved;
        lowered.rlim_cur = rlim_t(HighestOpenDescriptor() + 1);
        if (lowered.rlim_cur > m_Saved.rlim_cur)
            return;
        m_Lowered = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        if (!m_Lowered)
            return;
        for (;;)
        {
            const int held = fcntl(m_Base, F_DUPFD_CLOEXEC, 0);
            if (held < 0)
            {
                m_Full = errno == EMFILE;
                break;
            }
            m_Held.push_back(held);
        }
    }
    ~DescriptorFamine() { Release(); }
    DescriptorFamine(const DescriptorFamine&) = delete;
    DescriptorFamine& operator=(const DescriptorFamine&) = delete;

    // Whether no descriptor can be had.
    bool Full() const { return m_Full; }

    void Release()
    {
        if (m_Lowered)
            setrlimit(RLIMIT_NOFILE, &m_Saved);
        m_Lowered = false;
        m_Full = false;
        for (int held : m_Held)
            close(held);
        m_Held.clear();
        if (m_Base >= 0)
            close(m_Base);
        m_Base = -1;
    }

private:
    static int HighestOpenDescriptor()
    {
        int highest = 2;
        for (int descriptor : OpenDescriptors())
            highest = std::max(highest, descriptor);
        return highest;
    }

    rlimit m_Saved{};
    bool m_Lowered = false;
    bool m_Full = false;
    int m_Base = -1;
    std::vector<int> m_Held;
};

class NetListenerEnd : public ::testing::Test
{
protected:
    void SetUp() override { Recorder::Get().Clear(); }

    // A session of `owner` hosting on a loopback port the system picks.
    static Lum_Session* OpenHost(Network::Lum_Network_Manager& owner, NetAddress& server, int backlog = 8)
    {
        Lum_Session* session = OpenTestSession(owner, "host");
        if (session == nullptr || !session->Host(Loopback(0), backlog) || !session->GetLocalAddress(2, server))
            return nullptr;
        return session;
    }

    struct Client
    {
        int peer = -1;
        ConnectionId id = NoConnection;
        Network::Lum_Channel* record = nullptr;
    };

    // A raw client the session has accepted, with the peer's receive buffer
    // and the host socket's send buffer of the sizes given (0: the system's):
    // small ones keep most of a large frame waiting in the host's record.
    static Client Connect(Lum_Session* session, const NetAddress& server, int peerReceiveBuffer = 0,
                          int hostSendBuffer = 0)
    {
        Client client;
        const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
        if (peerReceiveBuffer != 0)
            setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &peerReceiveBuffer, sizeof(peerReceiveBuffer));
        if (!RawConnect(peer, server))
        {
            ADD_FAILURE() << "connect: " << errno;
            close(peer);
            return client;
        }
        client.peer = peer;
        EXPECT_TRUE(PumpUntil(
            session, [&] { return ConnectionOf(session, peer) != NoConnection; }, 20000));
        client.id = ConnectionOf(session, peer);
        client.record = RecordOf(session, client.id);
        if (hostSendBuffer != 0 && client.record != nullptr)
            setsockopt(client.record->socket, SOL_SOCKET, SO_SNDBUF, &hostSendBuffer, sizeof(hostSendBuffer));
        return client;
    }

    // The record of an accepted connection, as its acceptance named it.
    static Network::Lum_Channel* RecordOf(Lum_Session* session, ConnectionId connection)
    {
        for (const SeenEvent& event : Recorder::Get().Events(session, Network::ConnectionAccepted))
        {
            if (event.connection == connection && connection != NoConnection)
                return event.record;
        }
        return nullptr;
    }

    // A raw client made by ConnectWhileHeld: its buffers as Connect takes
    // them, and whether it sends a request first.
    struct Arrival
    {
        int peerReceiveBuffer;
        int hostSendBuffer;
        bool asks;
    };

    // Raw clients that connect while the host's network thread is held past
    // its accepts (`holds` opened after the listener, the first channel's
    // receive lock held), those that ask sending `request` at once: each is
    // accepted with its request waiting in its socket, so that it holds its
    // place until it is answered, however long the test's thread is put off
    // between a connect and its send, or before its answer. Returned once
    // the session has accepted them all, as Connect returns them.
    static std::vector<Client> ConnectWhileHeld(Lum_Session* session, const NetAddress& server, HoldChannels& holds,
                                                const std::vector<Arrival>& arrivals, const std::string& request)
    {
        std::vector<Client> clients(arrivals.size());
        PAL::ThreadManager threads;
        {
            HeldReceive held(threads, holds.channels[0]);
            if (!holds.Wake(0) || !held.WaitUntilAThreadWaits())
            {
                ADD_FAILURE() << "the network thread never read the first channel";
                return clients;
            }
            for (std::size_t i = 0; i < arrivals.size(); ++i)
            {
                const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
                const int size = arrivals[i].peerReceiveBuffer;
                if (size != 0)
                    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
                if (!RawConnect(peer, server))
                {
                    ADD_FAILURE() << "connect: " << errno;
                    close(peer);
                    continue;
                }
                clients[i].peer = peer;
                if (arrivals[i].asks)
                {
                    EXPECT_TRUE(RawSendAll(peer, request.data(), request.size()));
                }
            }
            // Every request has reached the host's socket (its system
            // acknowledged it) before the thread takes a connection.
            for (const Client& client : clients)
            {
                if (client.peer >= 0)
                {
                    EXPECT_TRUE(WaitUntilAcknowledged(client.peer));
                }
            }
        }
        EXPECT_TRUE(PumpUntil(session, [&] {
            for (const Client& client : clients)
            {
                if (client.peer >= 0 && ConnectionOf(session, client.peer) == NoConnection)
                    return false;
            }
            return true;
        }));
        for (std::size_t i = 0; i < clients.size(); ++i)
        {
            Client& client = clients[i];
            client.id = ConnectionOf(session, client.peer);
            client.record = RecordOf(session, client.id);
            const int size = arrivals[i].hostSendBuffer;
            if (size != 0 && client.record != nullptr)
                setsockopt(client.record->socket, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        }
        return clients;
    }

    // The frames read from an accepted connection.
    static std::size_t DataFrom(Lum_Session* session, ConnectionId connection)
    {
        std::size_t count = 0;
        for (const SeenEvent& event : Recorder::Get().Events(session, Network::DataReceived))
            count += event.connection == connection ? 1 : 0;
        return count;
    }

    static bool ClosedReported(Lum_Session* session, ConnectionId connection)
    {
        for (const SeenEvent& event : Recorder::Get().Events(session, Network::ConnectionClosed))
        {
            if (event.connection == connection)
                return true;
        }
        return false;
    }

    // Accepts that succeeded, and those that failed.
    static std::size_t Accepts(Lum_Session* session, int failed)
    {
        std::size_t count = 0;
        for (const SeenEvent& event : Recorder::Get().Events(session, Network::ConnectionAccepted))
            count += event.failed == failed ? 1 : 0;
        return count;
    }

    Network::Lum_Network_Manager manager;
};

// Identities belong to the program's run, not to a session: a connection
// that a later session accepts (of the same manager, or of another one)
// never takes one an earlier session gave, so an answer or a reply by an
// identity kept past its session reaches nobody.
TEST_F(NetListenerEnd, AnIdentityKeptPastItsSessionNamesNoLaterConnection)
{
    enum Act
    {
        Reply,
        Admit,
        Refuse,
        Ignore,
    };
    struct Row
    {
        const char* what;
        Act act;
        bool otherManager; // the later session is another manager's
    };
    const Row rows[] = {
        {"a reply, same manager", Reply, false},    {"admitted, same manager", Admit, false},
        {"refused, same manager", Refuse, false},   {"passed over, same manager", Ignore, false},
        {"a reply, another manager", Reply, true},  {"admitted, another manager", Admit, true},
        {"refused, another manager", Refuse, true}, {"passed over, another manager", Ignore, true},
    };
    std::set<ConnectionId> given;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Network::Lum_Network_Manager other;
        Network::Lum_Network_Manager& later = row.otherManager ? other : manager;
        NetAddress server;
        Lum_Session* earlier = OpenHost(manager, server);
        ASSERT_NE(nullptr, earlier);
        const Client first = Connect(earlier, server);
        ASSERT_NE(NoConnection, first.id);
        EXPECT_TRUE(given.insert(first.id).second) << "identity " << first.id << " was given before";
        ASSERT_TRUE(manager.CloseSession(earlier));
        close(first.peer);

        Lum_Session* session = OpenHost(later, server);
        ASSERT_NE(nullptr, session);
        const Client stranger = Connect(session, server);
        ASSERT_NE(NoConnection, stranger.id);
        EXPECT_TRUE(given.insert(stranger.id).second) << "identity " << stranger.id << " was given before";

        bool reached = true;
        switch (row.act)
        {
        case Reply:
            reached = session->SendToConnection(first.id, 66, "not yours", 9);
            break;
        case Admit:
            reached = session->AdmitConnection(first.id);
            break;
        case Refuse:
            reached = session->RefuseConnection(first.id);
            break;
        case Ignore:
            reached = session->IgnoreRequest(first.id);
            break;
        }
        EXPECT_FALSE(reached);
        // The stranger has had no answer yet, and the first bytes it reads
        // are its own.
        EXPECT_TRUE(session->AdmitConnection(stranger.id));
        const std::string mine = Frame(7, "yours");
        EXPECT_TRUE(session->SendToConnection(stranger.id, 7, "yours", 5));
        EXPECT_EQ(mine, ReadBytes(stranger.peer, mine.size()));
        close(stranger.peer);
        EXPECT_TRUE(later.CloseSession(session));
    }
}

TEST_F(NetListenerEnd, SessionsOpenAtOnceNeverShareAnIdentity)
{
    Network::Lum_Network_Manager other;
    NetAddress servers[3];
    Lum_Session* sessions[3] = {OpenHost(manager, servers[0]), OpenHost(manager, servers[1]),
                                OpenHost(other, servers[2])};
    for (Lum_Session* session : sessions)
        ASSERT_NE(nullptr, session);
    std::vector<Client> clients[3];
    std::set<ConnectionId> given;
    // Taken in turns, so that counters of their own would run side by side.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            clients[i].push_back(Connect(sessions[i], servers[i]));
            ASSERT_NE(NoConnection, clients[i].back().id);
            EXPECT_TRUE(given.insert(clients[i].back().id).second)
                << "identity " << clients[i].back().id << " of session " << i << " was given before";
        }
    }
    // No session reaches another's connection by its identity.
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (i == j)
                continue;
            for (const Client& client : clients[j])
            {
                EXPECT_FALSE(sessions[i]->SendToConnection(client.id, 9, "stray", 5)) << i << " to " << j;
                EXPECT_FALSE(sessions[i]->AdmitConnection(client.id)) << i << " to " << j;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        for (const Client& client : clients[i])
        {
            EXPECT_TRUE(StillOpen(client.peer)) << "nothing reached session " << i << "'s connection";
            EXPECT_TRUE(sessions[i]->AdmitConnection(client.id)) << "unanswered until now";
            close(client.peer);
        }
    }
}

// Closing a listener (StopHosting, or its channel closed directly) ends
// every connection accepted on it, admitted or not: none takes an answer any
// more, and each is closed once what was sent to it has gone out and its
// peer has acknowledged it, its sending side first, so that the peer reads
// it whole and then the end of the stream. A peer that does not read is
// closed one admission time-out after the listener's close, and never
// sooner (the bound without an admission time-out, which a refusal shares,
// is waited out once, below). The session hosts again at once, and the new
// listener's connections are its own.
TEST_F(NetListenerEnd, AListenersCloseEndsItsConnectionsOnceWhatWasSentHasGoneOut)
{
    struct Row
    {
        const char* what;
        bool stopHosting; // or channel 2 closed directly, then StopHosting
        std::uint32_t admissionMs;
        bool deafPeer; // one admitted peer never reads: its bound is waited out
    };
    const Row rows[] = {
        {"StopHosting, admission time-out 2 s", true, 2000, true},
        {"channel 2 closed, admission time-out 2 s", false, 2000, false},
        {"StopHosting, no admission time-out", true, 0, false},
        {"channel 2 closed, no admission time-out", false, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Recorder::Get().Clear();
        NetAddress server;
        Lum_Session* host = OpenHost(manager, server);
        ASSERT_NE(nullptr, host);
        // Opened after the listener: behind it in the session's table.
        HoldChannels holds;
        ASSERT_TRUE(holds.Open(host));
        host->SetAdmissionTimeOut(row.admissionMs);
        host->SetAdmissionRequestId(1);

        // An admitted player with a large frame on its way, most of it still
        // in the record; a connection idle since it came; one whose request
        // came whole and waits for its answer, told to wait; and an admitted
        // player that never reads. The players asked too, with their
        // requests there when they were taken: no admission time-out closes
        // them before their answer. (The idle one, closed by its time-out
        // when the test is put off that long, ends all the same.)
        const std::string request = Frame(1, "join");
        std::vector<Arrival> arrivals = {{32 * 1024, 4096, true}, {0, 0, false}, {0, 0, true}};
        if (row.deafPeer)
            arrivals.push_back({4096, 4096, true});
        const std::vector<Client> clients = ConnectWhileHeld(host, server, holds, arrivals, request);
        const Client player = clients[0];
        const Client idle = clients[1];
        const Client asking = clients[2];
        const Client deaf = row.deafPeer ? clients[3] : Client();
        ASSERT_TRUE(player.record != nullptr && idle.record != nullptr && asking.record != nullptr &&
                    (deaf.record != nullptr || !row.deafPeer));
        ASSERT_TRUE(PumpUntil(
            host,
            [&] {
                return DataFrom(host, player.id) == 1 && DataFrom(host, asking.id) == 1 &&
                       (!row.deafPeer || DataFrom(host, deaf.id) == 1);
            },
            20000));
        EXPECT_EQ(0u, DataFrom(host, idle.id));
        const std::string large(256 * 1024, 'p');
        for (const Client* admitted : {&player, &deaf})
        {
            if (admitted->record == nullptr)
                continue;
            ASSERT_TRUE(host->AdmitConnection(admitted->id));
            ASSERT_TRUE(host->SendToConnection(admitted->id, 2, large.data(), std::uint32_t(large.size())));
            EXPECT_TRUE(admitted->record->HasPending());
        }
        ASSERT_TRUE(host->SendToConnection(asking.id, 3, "wait", 4));

        // The bound of an ending connection (one admission time-out, or
        // DefaultEndingTimeOutMs without one) stands far off while the peers
        // read: they read all, however late the test's thread runs. The deaf
        // peer's bound is set once they have.
        host->SetAdmissionTimeOut(LongTimeOutMs);
        const auto closedAt = std::chrono::steady_clock::now();
        if (row.stopHosting)
        {
            EXPECT_TRUE(host->StopHosting(false));
        }
        else
        {
            EXPECT_TRUE(host->CloseChannel(2, false));
        }
        // Answers come too late.
        EXPECT_FALSE(host->AdmitConnection(asking.id));
        EXPECT_FALSE(host->RefuseConnection(asking.id));
        EXPECT_FALSE(host->IgnoreRequest(asking.id));
        EXPECT_FALSE(host->AdmitConnection(idle.id));

        // Hosting again, at once: the listener's connections still ending
        // are no concern of the new one.
        if (!row.stopHosting)
        {
            EXPECT_FALSE(host->StopHosting(false)) << "channel 2 was closed already";
        }
        EXPECT_FALSE(host->IsHosting());
        const bool hostsAgain = host->Host(Loopback(0), 8);
        EXPECT_TRUE(hostsAgain);
        Client newcomer;
        if (hostsAgain && host->GetLocalAddress(2, server))
        {
            newcomer = Connect(host, server);
            EXPECT_TRUE(host->AdmitConnection(newcomer.id));
        }

        const std::vector<PeerReading> read = ReadEachToEnd({player.peer, idle.peer, asking.peer});
        const char* names[] = {"the player", "the idle one", "the one asking"};
        const std::string expected[] = {Frame(2, large), std::string(), Frame(3, "wait")};
        for (std::size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_TRUE(read[i].bytes == expected[i])
                << names[i] << " read " << read[i].bytes.size() << " bytes of " << expected[i].size();
            EXPECT_TRUE(read[i].ended) << names[i] << (read[i].reset ? " was reset" : ": never ended");
        }
        EXPECT_TRUE(PumpUntil(
            host,
            [&] {
                return ClosedReported(host, player.id) && ClosedReported(host, idle.id) &&
                       ClosedReported(host, asking.id);
            },
            20000));

        if (row.deafPeer)
        {
            // Counted from the listener's close, not from this call.
            host->SetAdmissionTimeOut(row.admissionMs);
            const std::uint32_t bound = row.admissionMs != 0 ? row.admissionMs : Lum_Session::DefaultEndingTimeOutMs;
            EXPECT_TRUE(PumpUntil(
                host, [&] { return ClosedReported(host, deaf.id); }, int(bound) + 20000))
                << "the peer that never reads was not closed";
            EXPECT_GE(MillisecondsSince(closedAt), double(bound)) << "not before its time";
        }
        if (newcomer.peer >= 0)
        {
            EXPECT_FALSE(ClosedReported(host, newcomer.id));
            EXPECT_TRUE(StillOpen(newcomer.peer));
            close(newcomer.peer);
        }
        for (int peer : {player.peer, idle.peer, asking.peer, deaf.peer})
        {
            if (peer >= 0)
                close(peer);
        }
        EXPECT_TRUE(manager.CloseSession(host));
    }
}

// Without an admission time-out, a refused connection whose peer does not
// take its reply is closed DefaultEndingTimeOutMs after the refusal: not
// sooner, as its reply has not gone out, and not never.
TEST_F(NetListenerEnd, ARefusedConnectionWhosePeerDoesNotReadClosesWithoutAnAdmissionTimeOut)
{
    NetAddress server;
    Lum_Session* host = OpenHost(manager, server);
    ASSERT_NE(nullptr, host);
    ASSERT_EQ(0u, host->GetAdmissionTimeOut());
    host->SetAdmissionRequestId(1);
    const Client deaf = Connect(host, server, 4096, 4096);
    ASSERT_NE(nullptr, deaf.record);
    const std::string request = Frame(1, "join");
    ASSERT_TRUE(RawSendAll(deaf.peer, request.data(), request.size()));
    ASSERT_TRUE(PumpUntil(
        host, [&] { return Recorder::Get().Count(host, Network::DataReceived) == 1; }, 20000));
    const std::string reply(256 * 1024, 'r');
    ASSERT_TRUE(host->SendToConnection(deaf.id, 2, reply.data(), std::uint32_t(reply.size())));
    EXPECT_TRUE(deaf.record->HasPending());

    const auto refusedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(host->RefuseConnection(deaf.id));
    EXPECT_TRUE(PumpUntil(
        host, [&] { return ClosedReported(host, deaf.id); }, int(Lum_Session::DefaultEndingTimeOutMs) + 20000))
        << "never closed";
    EXPECT_GE(MillisecondsSince(refusedAt), double(Lum_Session::DefaultEndingTimeOutMs)) << "not before its time";
    const PeerReading reading = ReadEachToEnd({deaf.peer})[0];
    EXPECT_EQ(0, Frame(2, reply).compare(0, reading.bytes.size(), reading.bytes)) << "a start of the reply";
    EXPECT_TRUE(reading.ended || reading.reset);
    close(deaf.peer);
}

// An accept that finds no free descriptor makes room as a listener at its
// bound does: for each connection waiting in the listen queue, the oldest
// connection that may go (idle; an admitted one may not) gives up its
// descriptor, and no other goes.
TEST_F(NetListenerEnd, WantingADescriptorAListenerClosesItsOldestIdleConnectionsForTheWaitingOnes)
{
    NetAddress server;
    Lum_Session* host = OpenHost(manager, server);
    ASSERT_NE(nullptr, host);
    // Only the accept's want of a descriptor closes connections here.
    host->SetAdmissionTimeOut(600000);
    host->SetMidFrameTimeOut(600000);
    const Client admitted = Connect(host, server);
    ASSERT_TRUE(host->AdmitConnection(admitted.id));
    std::vector<Client> idle;
    for (int i = 0; i < 3; ++i)
    {
        idle.push_back(Connect(host, server));
        ASSERT_NE(NoConnection, idle.back().id);
    }
    // The waiting clients' sockets are made while descriptors are free.
    std::vector<int> waiting = {::socket(AF_INET, SOCK_STREAM, 0), ::socket(AF_INET, SOCK_STREAM, 0)};
    const std::size_t acceptedBefore = Accepts(host, 0);
    {
        DescriptorFamine famine;
        ASSERT_TRUE(famine.Full());
        for (int socket : waiting)
        {
            ASSERT_TRUE(RawConnect(socket, server));
        }
        EXPECT_TRUE(PumpUntil(
            host, [&] { return Accepts(host, 0) == acceptedBefore + waiting.size(); }, 20000))
            << Accepts(host, 0) - acceptedBefore << " of the waiting connections taken";
        EXPECT_TRUE(PumpUntil(
            host, [&] { return Recorder::Get().Count(host, Network::ConnectionClosed) >= 2; }, 20000));
        const std::size_t failed = Accepts(host, 1);
        EXPECT_GE(failed, 1u) << "the accept found no descriptor";
        EXPECT_LE(failed, 2 * waiting.size()) << "a failure for each rest";
    }
    const std::vector<SeenEvent> closed = Recorder::Get().Events(host, Network::ConnectionClosed);
    ASSERT_EQ(2u, closed.size());
    EXPECT_EQ(idle[0].id, closed[0].connection) << "the oldest idle one first";
    EXPECT_EQ(idle[1].id, closed[1].connection);
    EXPECT_TRUE(EndsWithin(idle[0].peer, 20000));
    EXPECT_TRUE(EndsWithin(idle[1].peer, 20000));
    EXPECT_TRUE(StillOpen(idle[2].peer));
    EXPECT_TRUE(StillOpen(admitted.peer));
    for (int socket : waiting)
    {
        EXPECT_NE(NoConnection, ConnectionOf(host, socket));
        EXPECT_TRUE(StillOpen(socket));
        close(socket);
    }
    for (const Client& client : idle)
        close(client.peer);
    close(admitted.peer);
}

// When no connection may go (every one admitted, or no admission time-out
// to let any go), a listener whose accept finds no descriptor rests: it is
// tried again AcceptRestMs later rather than at once, so its network thread
// makes a few passes a second instead of spinning, with one failure a rest.
// Once descriptors are free again, the waiting connections are taken.
TEST_F(NetListenerEnd, WithNoConnectionThatMayGoAListenerWantingADescriptorRests)
{
    struct Row
    {
        const char* what;
        std::uint32_t admissionMs;
        bool admit;
    };
    const Row rows[] = {
        {"every connection admitted", 600000, true},
        {"no admission time-out", 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Recorder::Get().Clear();
        NetAddress server;
        Lum_Session* host = OpenHost(manager, server);
        ASSERT_NE(nullptr, host);
        host->SetAdmissionTimeOut(row.admissionMs);
        host->SetMidFrameTimeOut(600000);
        std::vector<Client> present;
        for (int i = 0; i < 3; ++i)
        {
            present.push_back(Connect(host, server));
            ASSERT_NE(NoConnection, present.back().id);
            if (row.admit)
            {
                ASSERT_TRUE(host->AdmitConnection(present.back().id));
            }
        }
        std::vector<int> waiting = {::socket(AF_INET, SOCK_STREAM, 0), ::socket(AF_INET, SOCK_STREAM, 0)};
        const std::size_t acceptedBefore = Accepts(host, 0);
        // The failures reported so far, delivered or still queued (nothing
        // else happens meanwhile).
        const auto failures = [&] { return Accepts(host, 1) + host->GetDispatcher().GetQueuedCount(); };
        {
            DescriptorFamine famine;
            ASSERT_TRUE(famine.Full());
            for (int socket : waiting)
            {
                ASSERT_TRUE(RawConnect(socket, server));
            }
            ASSERT_TRUE(PumpUntil(
                host, [&] { return Accepts(host, 1) >= 1; }, 20000))
                << "the accept found no descriptor";

            // About a second, counted: a rest lasts AcceptRestMs at least
            // and costs a pass or two.
            const std::uint64_t passesBefore = host->GetNetworkPassCount();
            const std::size_t failuresBefore = failures();
            const auto start = std::chrono::steady_clock::now();
            PumpUntil(
                host, [] { return false; }, 1000);
            const std::uint64_t passes = host->GetNetworkPassCount() - passesBefore;
            const std::size_t failed = failures() - failuresBefore;
            const double rests = MillisecondsSince(start) / double(Lum_Session::AcceptRestMs);
            EXPECT_LE(double(passes), 40.0 + 4.0 * rests) << passes << " network passes over " << rests << " rests";
            EXPECT_LE(double(failed), 2.0 + rests) << failed << " failed accepts over " << rests << " rests";
            EXPECT_EQ(acceptedBefore, Accepts(host, 0));
            EXPECT_EQ(0u, Recorder::Get().Count(host, Network::ConnectionClosed)) << "nothing may go";
        }
        // Descriptors are free again: the listener is tried again and takes
        // the waiting connections.
        EXPECT_TRUE(PumpUntil(
            host, [&] { return Accepts(host, 0) == acceptedBefore + waiting.size(); }, 20000));
        for (const Client& client : present)
        {
            EXPECT_TRUE(StillOpen(client.peer));
            close(client.peer);
        }
        for (int socket : waiting)
            close(socket);
        EXPECT_TRUE(manager.CloseSession(host));
    }
}

// Closing the session ends each accepted connection's stream rather than
// resetting it: its peer reads what reached the host's socket, then the end,
// even when it sent bytes that the host never read. (The host socket's low
// mark keeps the network thread from reading them, as bytes that arrive just
// before the close are not read.)
TEST_F(NetListenerEnd, ClosingTheSessionEndsEachConnectionsStreamRatherThanResettingIt)
{
    NetAddress server;
    Lum_Session* host = OpenHost(manager, server);
    ASSERT_NE(nullptr, host);
    // The peer takes a few KiB at a time; the host's socket holds a whole
    // reply.
    const Client client = Connect(host, server, 4096, 256 * 1024);
    ASSERT_NE(nullptr, client.record);
    const int peer = client.peer;
    Network::Lum_Channel* record = client.record;
    const int lowMark = 1024 * 1024;
    ASSERT_EQ(0, setsockopt(record->socket, SOL_SOCKET, SO_RCVLOWAT, &lowMark, sizeof(lowMark)));

    const std::string unread = Frame(7, "never read");
    ASSERT_TRUE(RawSendAll(peer, unread.data(), unread.size()));
    ASSERT_TRUE(WaitUntil(
        [&] {
            int waiting = 0;
            return ioctl(record->socket, FIONREAD, &waiting) == 0 && waiting == int(unread.size());
        },
        20000));
    const std::string reply(32 * 1024, 'c');
    ASSERT_TRUE(host->SendToConnection(client.id, 3, reply.data(), std::uint32_t(reply.size())));
    EXPECT_FALSE(record->HasPending()) << "the socket took the whole reply";
    ASSERT_TRUE(manager.CloseSession(host));
    EXPECT_EQ(0u, Recorder::Get().Count(host, Network::DataReceived));

    const PeerReading reading = ReadEachToEnd({peer})[0];
    const std::string whole = Frame(3, reply);
    EXPECT_TRUE(reading.bytes == whole) << reading.bytes.size() << " bytes of " << whole.size();
    EXPECT_TRUE(reading.ended) << (reading.reset ? "reset" : "never ended");
    close(peer);
}

// A listener's close may come while its network thread is about to take a
// connection from the listen queue (its wait on the sockets found the client
// and the owner stops hosting before the accept): a connection taken then is
// the closed listener's too, and ends with the others. Each round holds the
// network thread in that window. In a pass it reads the session's datagram
// channels before the listener, and waits for the receive lock of one the
// test holds: held on the first channel, it is past its wait on the sockets
// while the client connects and a datagram reaches the second channel; let
// go, its next wait finds both, and it is held on the second channel, before
// the accept, while the listener closes.
TEST_F(NetListenerEnd, AConnectionTakenAsItsListenerClosesEndsWithIt)
{
    Lum_Session* host = OpenTestSession(manager, "host");
    ASSERT_NE(nullptr, host);
    // Opened before the listener: ahead of it in the session's table.
    HoldChannels holds;
    ASSERT_TRUE(holds.Open(host));
    const auto ready = [](int socket) {
        pollfd entry{socket, POLLIN, 0};
        return poll(&entry, 1, 0) == 1;
    };
    PAL::ThreadManager threads;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(host->Host(Loopback(0), 8));
        NetAddress server;
        ASSERT_TRUE(host->GetLocalAddress(2, server));
        const int listener = ListeningDescriptorAt(server.GetPort());
        ASSERT_GE(listener, 0);
        const std::size_t acceptedBefore = Accepts(host, 0);
        int peer = -1;
        {
            HeldReceive first(threads, holds.channels[0]);
            HeldReceive second(threads, holds.channels[1]);
            ASSERT_TRUE(holds.Wake(0));
            ASSERT_TRUE(first.WaitUntilAThreadWaits()) << "the network thread never read the first channel";
            peer = RawTcpConnect(server);
            ASSERT_GE(peer, 0);
            ASSERT_TRUE(holds.Wake(1));
            // Both are there for the thread's next wait.
            ASSERT_TRUE(WaitUntil([&] { return ready(listener) && ready(holds.channels[1]->socket); }, 20000));
            first.Release();
            ASSERT_TRUE(second.WaitUntilAThreadWaits()) << "the network thread never read the second channel";
            ASSERT_TRUE(ready(listener)) << "the client was taken before the close";
            ASSERT_TRUE(host->StopHosting(false));
        }
        // The thread takes the client from the closed listener's queue.
        ASSERT_TRUE(PumpUntil(
            host, [&] { return Accepts(host, 0) == acceptedBefore + 1; }, 20000))
            << "the client was never taken";
        const ConnectionId connection = ConnectionOf(host, peer);
        ASSERT_NE(NoConnection, connection);
        EXPECT_FALSE(host->AdmitConnection(connection)) << "a connection of a closed listener took an answer";
        EXPECT_TRUE(EndsWithin(peer, 20000));
        EXPECT_TRUE(PumpUntil(
            host, [&] { return ClosedReported(host, connection); }, 20000));
        // The listener is gone before the next round hosts again.
        ASSERT_TRUE(PumpUntil(
            host, [&] { return Recorder::Get().Count(host, Network::ChannelClosed) == std::size_t(round + 1); },
            20000));
        close(peer);
    }
}

} // namespace
