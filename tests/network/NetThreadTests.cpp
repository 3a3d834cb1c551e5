// The event queue and who runs the callbacks: the pump's time limits, the
// caller's thread in mode 0, a worker in mode 1, a thread per event in mode 2;
// and the network thread's sets, which watch every socket however many.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "Network_Frame.h"
#include "Network_Lum_Event_Dispatcher.h"

namespace
{

using namespace NetTest;
using Network::Lum_Event;
using Network::Lum_Event_Dispatcher;
using Network::Lum_Session;

class NetPump : public ::testing::Test
{
protected:
    void SetUp() override { Recorder::Get().Clear(); }
    Network::Lum_Network_Manager manager;
};

TEST_F(NetPump, AnEmptyQueueIsWaitedOnForTheIdleTime)
{
    Lum_Session* session = OpenTestSession(manager);
    int dispatched = -1;
    int remaining = -1;
    const auto start = std::chrono::steady_clock::now();
    session->PumpEvents(5, 3, &dispatched, &remaining);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
    EXPECT_EQ(0, dispatched);
    EXPECT_EQ(0, remaining);
}

// Idle sessions wait on their sockets and on a condition, not in 1 ms steps:
// the pump's idle wait is one wait, and an idle network thread makes only a
// few passes a second, however many sockets it watches. The pump is seen by
// its thread's voluntary context switches: a wait blocks it about once, a
// poll in short sleeps once a step and a spin never, and a loaded machine
// only preempts the thread (which the kernel counts apart). The passes are
// set against a time read before the first count and after the last, which a
// late test thread only lengthens.
TEST_F(NetPump, IdleSessionsWaitInsteadOfPolling)
{
    Network::NetAddress server;
    Lum_Session* host = OpenTestSession(manager, "host");
    ASSERT_TRUE(HostOnSharedPort(host, 4, server));
    const int peer = RawTcpConnect(server);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::ConnectionAccepted) == 1; }));
    Lum_Session* idle = OpenTestSession(manager, "no channels");

    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t hostPasses = host->GetNetworkPassCount();
    const std::uint64_t idlePasses = idle->GetNetworkPassCount();
    const long switchesBefore = VoluntarySwitches();
    const auto pumpStart = std::chrono::steady_clock::now();
    int dispatched = -1;
    host->PumpEvents(500, 500, &dispatched, nullptr);
    const long switches = VoluntarySwitches() - switchesBefore;
    const auto waited = std::chrono::steady_clock::now() - pumpStart;
    const std::uint64_t hostMade = host->GetNetworkPassCount() - hostPasses;
    const std::uint64_t idleMade = idle->GetNetworkPassCount() - idlePasses;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_EQ(0, dispatched);
    // One wait on the condition: the thread blocks once (not at all only when
    // it was kept off the processor for the whole 500 ms before it could
    // wait); a pump that polls blocks once a step, one that spins never.
    EXPECT_GE(switches, 1) << "the pump never blocked in its idle wait: it spun";
    EXPECT_LT(switches, 20) << "the pump blocked " << switches << " times in its idle wait";
    // Over that half second and more, each network thread woke a few times
    // at most (it would be about one pass per millisecond when polling).
    EXPECT_LT(double(hostMade), 50.0 * seconds) << hostMade << " passes in " << seconds << " s";
    EXPECT_LT(double(idleMade), 50.0 * seconds) << idleMade << " passes in " << seconds << " s";

    // Waiting does not delay what comes: a frame wakes the thread at once.
    const std::string frame = Frame(9, "wake");
    ASSERT_TRUE(RawSendAll(peer, frame.data(), frame.size()));
    EXPECT_TRUE(PumpUntil(host, [&] { return Recorder::Get().Count(host, Network::DataReceived) == 1; }));
    close(peer);
}

// In mode 0 the network thread only queues what it reads: the callbacks run
// inside the pump, on the pumping thread, in queue order.
TEST_F(NetPump, CallbacksRunOnlyInsideThePumpOnItsThread)
{
    Lum_Session* session = OpenTestSession(manager);
    ASSERT_NE(nullptr, session->OpenChannel(4, Network::SocketDatagram, Loopback(0), Network::ChannelWatched,
                                            Network::OptionNonBlocking));
    Network::NetAddress address;
    ASSERT_TRUE(session->GetLocalAddress(4, address));
    std::uint16_t port = 0;
    const int peer = RawUdpSocket(port);
    // Five frames and a marker after them: the socket delivers in order, so
    // once the marker is handled the network thread is done with the five.
    const int frames = 6;
    for (int i = 0; i < frames; ++i)
    {
        const std::string frame = Frame(i, "data");
        ASSERT_TRUE(RawSendTo(peer, frame.data(), frame.size(), address));
    }
    // The network thread queues them; nothing is called until the pump. A
    // frame called instead of queued counts as handled too, so a thread that
    // calls them ends the wait at once, and the check below names it.
    ASSERT_TRUE(WaitUntil([&] {
        return session->GetDispatcher().GetQueuedCount() + Recorder::Get().Count(session, Network::DataReceived) ==
               std::size_t(frames);
    }));
    EXPECT_EQ(0u, Recorder::Get().Count(session, Network::DataReceived)) << "called outside the pump";

    // The limit is a ceiling only: with no idle time, the pump returns once
    // the queue is empty.
    int dispatched = 0;
    session->PumpEvents(EventCeilingMs, 0, &dispatched, nullptr);
    EXPECT_EQ(frames, dispatched);
    const std::vector<SeenEvent> data = Recorder::Get().Events(session, Network::DataReceived);
    ASSERT_EQ(std::size_t(frames), data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        EXPECT_EQ(i, data[i].messageId) << "queue order";
        EXPECT_EQ(std::this_thread::get_id(), data[i].thread);
    }
    close(peer);
}

// More sockets than the 64 a set once held, each with a frame waiting: every
// one is read, channels and accepted connections alike.
TEST_F(NetPump, EveryWatchedSocketIsServedHoweverMany)
{
    Lum_Session* session = OpenTestSession(manager);
    const int channels = 70;
    std::vector<Network::NetAddress> addresses;
    for (int number = 10; number < 10 + channels; ++number)
    {
        ASSERT_NE(nullptr, session->OpenChannel(number, Network::SocketDatagram, Loopback(0),
                                                Network::ChannelWatched, Network::OptionNonBlocking));
        Network::NetAddress address;
        ASSERT_TRUE(session->GetLocalAddress(number, address));
        addresses.push_back(address);
    }
    Network::NetAddress server;
    ASSERT_TRUE(HostOnSharedPort(session, 80, server));
    const int connections = 80;
    std::vector<int> peers;
    for (int i = 0; i < connections; ++i)
    {
        peers.push_back(RawTcpConnect(server));
        ASSERT_GE(peers.back(), 0);
    }
    ASSERT_TRUE(PumpUntil(session, [&] {
        return Recorder::Get().Count(session, Network::ConnectionAccepted) == std::size_t(connections);
    }));

    std::uint16_t port = 0;
    const int datagrams = RawUdpSocket(port);
    const std::string frame = Frame(1, "to each");
    for (const Network::NetAddress& address : addresses)
        ASSERT_TRUE(RawSendTo(datagrams, frame.data(), frame.size(), address));
    for (int peer : peers)
        ASSERT_TRUE(RawSendAll(peer, frame.data(), frame.size()));
    const std::size_t expected = std::size_t(channels + connections);
    ASSERT_TRUE(PumpUntil(session, [&] { return Recorder::Get().Count(session, Network::DataReceived) == expected; }))
        << Recorder::Get().Count(session, Network::DataReceived) << " of " << expected << " read";
    std::set<int> servedChannels;
    std::set<Network::ConnectionId> servedConnections;
    for (const SeenEvent& event : Recorder::Get().Events(session, Network::DataReceived))
    {
        if (event.connection == Network::NoConnection)
            servedChannels.insert(event.channel);
        else
            servedConnections.insert(event.connection);
    }
    EXPECT_EQ(std::size_t(channels), servedChannels.size());
    EXPECT_EQ(std::size_t(connections), servedConnections.size());
    close(datagrams);
    for (int peer : peers)
        close(peer);
}

// The dispatcher on its own, with a dispatch function that notes threads.
std::mutex s_SeenMutex;
std::vector<std::thread::id> s_SeenThreads;
std::atomic<int> s_Running(0);
std::atomic<int> s_MostRunning(0);

bool NoteThread(Lum_Event* /*event*/)
{
    const int running = ++s_Running;
    int most = s_MostRunning.load();
    while (running > most && !s_MostRunning.compare_exchange_weak(most, running))
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard<std::mutex> lock(s_SeenMutex);
        s_SeenThreads.push_back(std::this_thread::get_id());
    }
    --s_Running;
    return true;
}

// The message ids in the order they were dispatched, while set.
std::vector<std::uint32_t>* s_Order = nullptr;

bool NoteOrder(Lum_Event* event)
{
    if (s_Order != nullptr)
        s_Order->push_back(event->messageId);
    return true;
}

bool Ignore(Lum_Event* /*event*/)
{
    return true;
}

std::size_t SeenCount()
{
    std::lock_guard<std::mutex> lock(s_SeenMutex);
    return s_SeenThreads.size();
}

TEST(NetDispatcher, ModesDecideWhichThreadsRunTheCallbacks)
{
    struct Case
    {
        bool worker;
        int maxThreads;
        int mode;
    };
    const Case cases[] = {{true, 0, 1}, {true, 3, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        s_SeenThreads.clear();
        s_MostRunning = 0;
        Lum_Event_Dispatcher dispatcher;
        ASSERT_TRUE(dispatcher.Initialize(&NoteThread, c.worker, c.maxThreads, 0, 1));
        EXPECT_EQ(c.mode, dispatcher.GetMode());
        Lum_Event event;
        event.kind = Network::SendResult;
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(dispatcher.Post(event, nullptr));
        ASSERT_TRUE(WaitUntil([] { return SeenCount() == 12; }));
        std::set<std::thread::id> threads;
        {
            std::lock_guard<std::mutex> lock(s_SeenMutex);
            threads.insert(s_SeenThreads.begin(), s_SeenThreads.end());
        }
        EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
        if (c.mode == 1)
        {
            EXPECT_EQ(1u, threads.size()) << "one worker runs them all";
            EXPECT_EQ(1, s_MostRunning.load());
        }
        else
        {
            EXPECT_GT(threads.size(), 1u) << "a thread per event";
            EXPECT_LE(s_MostRunning.load(), 3) << "at most the maximum at once";
        }
        dispatcher.StopWorker();
        EXPECT_TRUE(dispatcher.IsStopping());
        EXPECT_FALSE(dispatcher.Post(event, nullptr)) << "nothing is accepted after the stop";
        EXPECT_EQ(0u, dispatcher.GetQueuedCount());
    }
}

TEST(NetDispatcher, AStoppedProducerPostsNothing)
{
    Lum_Event_Dispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Initialize(&NoteThread, false, 0, 0, 0));
    EXPECT_EQ(0, dispatcher.GetMode());
    EXPECT_FALSE(Lum_Event_Dispatcher().Initialize(nullptr, false, 0, 0, 0));

    // A producer thread asked to stop: its events are refused, their blocks
    // freed by the session (here, by the test).
    PAL::ThreadManager threads;
    std::atomic<int> result(-1);
    std::atomic<bool> go(false);
    struct Context
    {
        Lum_Event_Dispatcher* dispatcher;
        std::atomic<int>* result;
        std::atomic<bool>* go;
    } context{&dispatcher, &result, &go};
    PAL::Thread* producer = threads.CreateThread(
        [](PAL::Thread* thread) {
            Context* c = static_cast<Context*>(thread->GetUserData());
            while (!c->go->load())
                std::this_thread::yield();
            Lum_Event event;
            *c->result = c->dispatcher->Post(event, thread) ? 1 : 0;
        },
        nullptr, &context, 0, true);
    ASSERT_NE(nullptr, producer);
    threads.StopThread(producer);
    go = true;
    ASSERT_TRUE(WaitUntil([&] { return result.load() != -1; }));
    EXPECT_EQ(0, result.load());
    EXPECT_EQ(0u, dispatcher.GetQueuedCount());
}

TEST(NetDispatcher, TheQueueIsBoundedInEventsAndBytes)
{
    Lum_Event_Dispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Initialize(&Ignore, false, 0, 0, 0));
    Lum_Event small;
    for (std::uint32_t i = 0; i < Lum_Event_Dispatcher::MaxQueuedEvents; ++i)
        ASSERT_EQ(Lum_Event_Dispatcher::Posted, dispatcher.PostEvent(small, nullptr));
    EXPECT_EQ(Lum_Event_Dispatcher::Full, dispatcher.PostEvent(small, nullptr));
    EXPECT_EQ(Lum_Event_Dispatcher::Posted, dispatcher.PostEvent(small, nullptr, true)) << "unbounded events";

    Lum_Event_Dispatcher bytes;
    ASSERT_TRUE(bytes.Initialize(&Ignore, false, 0, 0, 0));
    Lum_Event large;
    large.totalLength = 4u * 1024u * 1024u; // counted, not allocated
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Lum_Event_Dispatcher::Posted, bytes.PostEvent(large, nullptr));
    large.totalLength = 1;
    EXPECT_EQ(Lum_Event_Dispatcher::Full, bytes.PostEvent(large, nullptr));
    // The queued events hold no blocks.
    bytes.DrainAll();
    dispatcher.DrainAll();
}

// The frames of one read go in together: in order, as far as the bound lets
// them, and the caller learns where they stopped.
TEST(NetDispatcher, ABatchEntersInOrderUpToTheBound)
{
    struct Case
    {
        const char* name;
        std::uint32_t alreadyQueued;
        bool stopping;
        Lum_Event_Dispatcher::PostResult result;
        std::size_t posted;
    };
    const Case cases[] = {
        {"room for all", 0, false, Lum_Event_Dispatcher::Posted, 3},
        {"room for two", Lum_Event_Dispatcher::MaxQueuedEvents - 2, false, Lum_Event_Dispatcher::Full, 2},
        {"full", Lum_Event_Dispatcher::MaxQueuedEvents, false, Lum_Event_Dispatcher::Full, 0},
        {"stopping", 0, true, Lum_Event_Dispatcher::Refused, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lum_Event_Dispatcher dispatcher;
        ASSERT_TRUE(dispatcher.Initialize(&NoteOrder, c.stopping, 0, 0, 0));
        if (c.stopping)
            dispatcher.StopWorker();
        Lum_Event filler;
        for (std::uint32_t i = 0; i < c.alreadyQueued; ++i)
            ASSERT_EQ(Lum_Event_Dispatcher::Posted, dispatcher.PostEvent(filler, nullptr));
        Lum_Event batch[3];
        for (int i = 0; i < 3; ++i)
            batch[i].messageId = 100u + std::uint32_t(i);
        std::size_t posted = 99;
        EXPECT_EQ(c.result, dispatcher.PostEvents(batch, 3, nullptr, posted));
        EXPECT_EQ(c.posted, posted);
        EXPECT_EQ(std::size_t(c.alreadyQueued) + c.posted, dispatcher.GetQueuedCount());

        // The batch comes out after what was there, in its own order.
        std::vector<std::uint32_t> order;
        s_Order = &order;
        dispatcher.DrainAll();
        s_Order = nullptr;
        ASSERT_EQ(std::size_t(c.alreadyQueued) + c.posted, order.size());
        for (std::size_t i = 0; i < c.posted; ++i)
            EXPECT_EQ(100u + i, order[c.alreadyQueued + i]);
    }
}

// Fairness at the bound: a source holding its share is refused, one below
// it still gets in, and what all hold stays under the ceiling.
TEST(NetDispatcher, AtTheBoundOnlyASourceBelowItsShareGetsIn)
{
    Lum_Event_Dispatcher dispatcher;
    ASSERT_TRUE(dispatcher.Initialize(&Ignore, false, 0, 0, 0));
    int flooderRecord = 0;
    int quietRecord = 0;
    Lum_Event flood;
    flood.channel = reinterpret_cast<Network::Lum_Channel*>(&flooderRecord);
    Lum_Event quiet;
    quiet.channel = reinterpret_cast<Network::Lum_Channel*>(&quietRecord);
    for (std::uint32_t i = 0; i < Lum_Event_Dispatcher::MaxQueuedEvents; ++i)
        ASSERT_EQ(Lum_Event_Dispatcher::Posted, dispatcher.PostEvent(flood, nullptr));
    EXPECT_EQ(Lum_Event_Dispatcher::Full, dispatcher.PostEvent(flood, nullptr)) << "the flooder holds it all";
    // Two sources now: each may hold half the bound.
    std::uint32_t quietPosted = 0;
    while (dispatcher.PostEvent(quiet, nullptr) == Lum_Event_Dispatcher::Posted && quietPosted < 10000)
        ++quietPosted;
    EXPECT_EQ(Lum_Event_Dispatcher::MaxQueuedEvents / 2, quietPosted);
    EXPECT_EQ(Lum_Event_Dispatcher::Full, dispatcher.PostEvent(flood, nullptr));
    EXPECT_EQ(std::size_t(Lum_Event_Dispatcher::MaxQueuedEvents), dispatcher.GetQueuedCount(flood.channel));
    EXPECT_EQ(std::size_t(quietPosted), dispatcher.GetQueuedCount(quiet.channel));

    // Any number of new sources each get one event in, up to the ceiling.
    std::vector<int> others(Lum_Event_Dispatcher::CeilingEvents);
    std::size_t othersPosted = 0;
    for (int& other : others)
    {
        Lum_Event event;
        event.channel = reinterpret_cast<Network::Lum_Channel*>(&other);
        othersPosted += dispatcher.PostEvent(event, nullptr) == Lum_Event_Dispatcher::Posted ? 1 : 0;
    }
    EXPECT_EQ(std::size_t(Lum_Event_Dispatcher::CeilingEvents), dispatcher.GetQueuedCount());
    EXPECT_EQ(std::size_t(Lum_Event_Dispatcher::CeilingEvents - Lum_Event_Dispatcher::MaxQueuedEvents - quietPosted),
              othersPosted);

    // Shares go with the events: once drained, the flooder may post again.
    dispatcher.DrainAll();
    EXPECT_EQ(0u, dispatcher.GetQueuedCount(flood.channel));
    EXPECT_EQ(Lum_Event_Dispatcher::Posted, dispatcher.PostEvent(flood, nullptr));
    dispatcher.DrainAll();
}

} // namespace
