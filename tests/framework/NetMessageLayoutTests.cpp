// Every framework message, from both ends, against payloads built by hand
// from the message table: a real layer sends each of its messages to a peer
// made of raw sockets, which compares the bytes; the raw peer sends each
// message the layer receives, and the layer's effect is checked.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_KeyboardImp.h"
#include "Input_Mouse.h"
#include "Input_MouseImp.h"
#include "FakeInputSource.h"
#include "GameTestSupport.h"
#include "Lumora_Engines.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"

namespace
{

using namespace NetSession;
using GameTest::ManualClock;
using Lumora::LumGroup;
using Lumora::LumNet;
using Lumora::LumPlayer;
using Lumora::NetMessage;
namespace Id = Lumora::NetMessageId;

// Slot of the event log that the host peer records its reports into; the raw peers read nothing
// from it.
const int HostLog = HostPeer::LogSlot;
// Slot that ClientAgainstRawHost's client is started with, so the client's reports can be counted
// apart from the host's.
const int ClientLog = 1;

// Builds an advertisement payload field by field: sixteen raw bytes of the server's socket
// address, the player limit, the current count, one flag byte, then the host name's length and the
// two texts. The length counts one byte beyond the name's characters: for "hostsession", with
// eleven characters, it is 12.
std::string Advertisement(const Network::NetAddress& server, std::int32_t maxPlayers, std::int32_t current,
                          bool passwordProtected, const std::string& hostName, const std::string& networkId)
{
    return std::string(reinterpret_cast<const char*>(server.GetSocketAddressBytes()), 16) + Int(maxPlayers) +
           Int(current) + std::string(1, passwordProtected ? '\1' : '\0') + Int(std::int32_t(hostName.size() + 1)) +
           Text(hostName) + Text(networkId);
}

// Serializes one key entry through the input library's own Write, so the bytes follow whatever
// layout KeyStateEntry defines. The value-initialized entry leaves every field but the key and its
// held flag at zero.
std::string KeyEntry(std::int32_t virtualKey, std::uint8_t held)
{
    Input::KeyStateEntry entry{};
    entry.record.held = held;
    entry.virtualKey = virtualKey;
    std::uint8_t bytes[Input::KeyStateEntry::Size];
    entry.Write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Serializes a mouse state through MouseState::Write. It marks the cursor as in the window and
// leaves every other field at zero.
std::string MouseBytes(std::int32_t x, std::int32_t y)
{
    Input::MouseState state{};
    state.x = x;
    state.y = y;
    state.inWindow = 1;
    std::uint8_t bytes[Input::MouseState::Size];
    state.Write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// Fixture shared by both ends' layout tests. It holds one real host and the values that tests
// compare payloads against.
class NetMessageLayouts : public ::testing::Test
{
protected:
    // Each test takes a fresh broadcast port, so advertisements from an earlier test's host are
    // not read.
    void SetUp() override { port = FreeBroadcastPort(); }
    // Clears the engine's network pointer so nothing after the test reaches the layer of a host
    // that has been destroyed.
    void TearDown() override { Lumora::Engines::SetNetworkEngine(nullptr); }

    // A real host on its own thread, its level "L2" with a "Box" prototype.
    bool OpenHost(const char* password = "")
    {
        // The host's layers reach their network layer through the engine
        // access, set before the host's thread reads it.
        Lumora::Engines::SetNetworkEngine(&host.net);
        // Opens the host for at most four players. On failure the fixture's thread, id and address
        // stay at their defaults.
        if (!host.Open(port, 4, password))
            return false;
        // Copies the host's thread, player id and server address into the fixture, because the
        // expected payloads are built from them.
        hostThread = host.thread.get();
        hostId = host.playerId;
        server = host.server;
        // Registers the prototype on the host's own thread, since that thread owns the host's
        // layer.
        return hostThread->Get<bool>([&]() { return host.net.AddBaseNetObject(LUMORA_NEW Box, "Box"); });
    }
    // Returns the object number of a box the host networks at (x, y) for the given owner. Payloads
    // refer to that box by owner and number.
    std::int32_t NetworkBox(float x, float y, std::int32_t ownerId, Core::SmartPointer<Box>& box)
    {
        return host.NetworkBox(x, y, ownerId, box);
    }

    // The host's level is "L2". The expected level-name datagram and the clients' switch checks
    // depend on this name.
    HostPeer host{"L2"};
    LayerThread* hostThread = nullptr;
    std::int32_t hostId = 0;
    Network::NetAddress server;
    std::uint16_t port = 0;
};

// Drives the real host and compares each message it sends with a payload built by hand.
TEST_F(NetMessageLayouts, TheHostSendsEachOfItsMessagesInItsLayout)
{
    // Checked before the host opens. Where loopback broadcasts do not arrive, the advertisement is
    // not compared, but the listener is still closed.
    const bool broadcasts = NetTest::LoopbackBroadcastWorks(port);
    // Opened before the host, so the host's first advertisement can be caught.
    const int adListener = NetTest::BroadcastListener(port);
    ASSERT_TRUE(OpenHost());

    {
        SCOPED_TRACE("0 session advertisement");
        if (broadcasts)
        {
            // Expected values: a limit of 4 from OpenHost, a count of 1 because only the host has
            // joined, and no password.
            std::string datagram = NetTest::RawReceive(adListener, WaitCeilingMs);
            EXPECT_EQ(NetTest::Frame(Id::Advertisement, Advertisement(server, 4, 1, false, "hostsession",
                                                                      "duskvale-test")),
                      datagram);
        }
        // Closed on both branches so the socket does not outlive this block.
        close(adListener);
    }

    RawClient a(server);
    ASSERT_TRUE(a.Connected());
    // Join returns the id that the host assigned, or a value of zero or below on failure.
    const std::int32_t aId = a.Join("a");
    {
        SCOPED_TRACE("2 join reply, 3 player added");
        ASSERT_GT(aId, 0);
        // Exactly one join reply, which carries only the new player's id.
        EXPECT_EQ(std::vector<std::string>{Int(aId)}, a.Received(Id::JoinReply));
        ASSERT_TRUE(a.WaitFor(Id::PlayerAdded, 1));
        // The first player record that a newcomer receives is the host's own, flagged as host.
        EXPECT_EQ(Record(hostId, true, server, "hostplayer"), a.Received(Id::PlayerAdded)[0]);
    }
    {
        SCOPED_TRACE("3 about a newcomer, 4 about a leaver");
        std::int32_t bId = 0;
        Network::NetAddress bAddress;
        {
            // Scoped so that b's destructor closes its connection. The host then announces b's
            // leaving with the same record it announced b's arrival with.
            RawClient b(server);
            bId = b.Join("b");
            bAddress = b.GetAddress();
            ASSERT_TRUE(a.WaitFor(Id::PlayerAdded, 2));
            EXPECT_EQ(Record(bId, false, bAddress, "b"), a.Received(Id::PlayerAdded)[1]);
        }
        ASSERT_TRUE(a.WaitFor(Id::PlayerRemoved, 1));
        EXPECT_EQ(Record(bId, false, bAddress, "b"), a.Received(Id::PlayerRemoved)[0]);
    }

    Core::SmartPointer<Box> box;
    // The host owns the box at (1, 2), and the creation and snapshot payloads below repeat these
    // values.
    const std::int32_t number = NetworkBox(1.0f, 2.0f, hostId, box);
    {
        SCOPED_TRACE("7 networked object created");
        ASSERT_TRUE(a.WaitFor(Id::ObjectCreated, 1));
        // The first field is the layer index: the box goes into layer 1 of the host's level.
        EXPECT_EQ(Int(1) + WireString("Box") + BoxRecord(hostId, number, 1.0f, 2.0f),
                  a.Received(Id::ObjectCreated)[0]);
    }
    {
        // These three arrive as datagrams without being asked for, so each is awaited before its
        // first payload is compared.
        SCOPED_TRACE("9 sync, 12 level name, 17 ping: datagrams each tick or frame");
        ASSERT_TRUE(a.WaitFor(Id::ObjectSync, 1));
        ASSERT_TRUE(a.WaitFor(Id::LevelName, 1));
        ASSERT_TRUE(a.WaitFor(Id::Ping, 1));
        EXPECT_EQ(Int(1) + Int(hostId) + Int(number) + BoxSyncRecord(1.0f, 2.0f), a.Received(Id::ObjectSync)[0]);
        EXPECT_EQ(Text("L2"), a.Received(Id::LevelName)[0]);
        EXPECT_EQ(Int(hostId), a.Received(Id::Ping)[0]);
    }
    {
        SCOPED_TRACE("13 world snapshot, the answer to 16");
        // A client announces its level switch with its own id, and the host answers with the world
        // snapshot.
        ASSERT_TRUE(a.SendStream(Id::LevelSwitched, Int(aId)));
        ASSERT_TRUE(a.WaitFor(Id::WorldSnapshot, 1));
        EXPECT_EQ(Int(1) + Int(1) + WireString("Box") + BoxRecord(hostId, number, 1.0f, 2.0f),
                  a.Received(Id::WorldSnapshot)[0]);
    }
    {
        SCOPED_TRACE("10 text to all and to a group, 11 data through Send");
        EXPECT_TRUE(hostThread->Get<bool>([&]() { return host.net.SendTextMessage(true, "hi", false); }));
        ASSERT_TRUE(a.WaitFor(Id::Text, 1));
        // Text layout: sender, target and then the text. The target is 1 for a text to everyone
        // and the group's id for a group text.
        EXPECT_EQ(Int(hostId) + Int(1) + Text("hi"), a.Received(Id::Text)[0]);
        std::int32_t groupId = 0;
        // The group is built, created and used on the host's thread, and its id is read there for
        // the expected payload.
        EXPECT_TRUE(hostThread->Get<bool>([&]() {
            Core::SmartPointer<LumGroup> group = LUMORA_NEW LumGroup("pair", nullptr);
            group->AddPlayer(host.net.QueryPlayer(aId));
            groupId = group->GetID();
            return host.net.CreateGroup(group) && host.net.SendTextMessageToGroup(true, "psst", group, false);
        }));
        ASSERT_TRUE(a.WaitFor(Id::Text, 2));
        EXPECT_EQ(Int(hostId) + Int(groupId) + Text("psst"), a.Received(Id::Text)[1]);

        // Data layout: sender, target, type 5, byte count 3, then the three bytes. Send passes it
        // on unchanged.
        const std::string data = Int(hostId) + Int(1) + Int(5) + Int(3) + "abc";
        EXPECT_TRUE(hostThread->Get<bool>(
            [&]() { return host.net.Send(Id::Data, data.data(), std::uint32_t(data.size()), nullptr, true); }));
        ASSERT_TRUE(a.WaitFor(Id::Data, 1));
        EXPECT_EQ(data, a.Received(Id::Data)[0]);
    }
    {
        SCOPED_TRACE("8 networked object removed");
        // Removing the box from its layer on the host's thread is what makes the host announce the
        // removal.
        hostThread->Call([&]() { host.game.layers[1]->RemoveGameObject(box); });
        ASSERT_TRUE(a.WaitFor(Id::ObjectRemoved, 1));
        EXPECT_EQ(Int(hostId) + Int(number), a.Received(Id::ObjectRemoved)[0]);
    }
    // Stops the host's thread before the test's locals that its calls capture are destroyed.
    hostThread->Stop();
}

// Drives the host with client messages built by hand and checks the host's state, its reports and
// what it passes on.
TEST_F(NetMessageLayouts, TheHostActsOnEachClientMessageBuiltByHand)
{
    // The core clock moves only where the test moves it, so that the ping
    // time the host takes is the step the test made; on a clock that stands
    // still the host's pumps take what is queued and end.
    ManualClock clock;
    // With the clock standing still, a pump that waited for events would never see its wait end,
    // so pumps take only what is already queued.
    host.pumpIdleMs = 0;
    // A password is set so that the join request's password field is exercised.
    ASSERT_TRUE(OpenHost("pw"));
    RawClient a(server);
    RawClient b(server);
    {
        SCOPED_TRACE("1 join request");
        // A wrong password is refused with -2.
        EXPECT_EQ(-2, a.Join("a", "wrong"));
        RawClient retry(server);
        // A fresh connection with an empty password is refused in the same way.
        EXPECT_EQ(-2, retry.Join("retry", ""));
    }
    // A third connection joins correctly. The rejected connection a is not used again.
    RawClient joined(server);
    const std::int32_t aId = joined.Join("a", "pw");
    const std::int32_t bId = b.Join("b", "pw");
    ASSERT_GT(aId, 0);
    ASSERT_GT(bId, 0);
    // The host must hold a non-host player "a" at joined's address, and three players in all: the
    // host, a and b.
    ASSERT_TRUE(hostThread->WaitFor([&]() {
        LumPlayer* player = host.net.QueryPlayer(aId);
        return player != nullptr && player->GetName() == "a" && !player->IsHost() &&
               player->GetAddress().SamePeer(joined.GetAddress()) && host.net.GetAllPlayers()->GetSize() == 3;
    }));
    RawClient& c = joined;

    {
        SCOPED_TRACE("5 group created, 6 group destroyed");
        // Group layout: owner, group id, name, then the members. Here the members are the host and
        // a, and a is the owner.
        ASSERT_TRUE(c.SendStream(Id::GroupCreated, Int(aId) + Int(900001) + Text("team") + Int(hostId) + Int(aId)));
        ASSERT_TRUE(hostThread->WaitFor([&]() {
            // Groups are looked up by id together with their owner.
            LumGroup* group = host.net.QueryGroup(900001, host.net.QueryPlayer(aId));
            return group != nullptr && group->GetName() == "team" && group->GetSize() == 2 &&
                   group->GetOwner() == host.net.QueryPlayer(aId) && group->HasPlayer(host.net.GetLocalPlayer());
        }));
        // The owner may destroy its own group.
        ASSERT_TRUE(c.SendStream(Id::GroupDestroyed, Int(aId) + Int(900001)));
        EXPECT_TRUE(hostThread->WaitFor(
            [&]() { return host.net.QueryGroup(900001, host.net.QueryPlayer(aId)) == nullptr; }));
    }
    {
        SCOPED_TRACE("10 text, 11 data: reported and passed on");
        const std::string text = Int(aId) + Int(1) + Text("hey");
        const std::string data = Int(aId) + Int(1) + Int(9) + Int(2) + "ok";
        ASSERT_TRUE(c.SendStream(Id::Text, text));
        // Data sent as a datagram is still reported and passed on to b.
        ASSERT_TRUE(c.SendDatagram(Id::Data, data));
        ASSERT_TRUE(b.WaitFor(Id::Text, 1));
        ASSERT_TRUE(b.WaitFor(Id::Data, 1));
        EXPECT_EQ(text, b.Received(Id::Text)[0]);
        EXPECT_EQ(data, b.Received(Id::Data)[0]);
        // Waiting for the data report also gives the earlier stream text time to be reported, and
        // sawText checks below that it was.
        ASSERT_TRUE(
            hostThread->WaitFor([&]() { return EventLog::Slot(HostLog).Count(NetMessage::DataMessage) == 1; }));
        const std::vector<SeenEvent> events = EventLog::Slot(HostLog).Events();
        bool sawText = false;
        for (const SeenEvent& event : events)
        {
            if (event.kind == NetMessage::TextMessage)
            {
                sawText = true;
                EXPECT_EQ("hey", event.text);
                EXPECT_EQ(aId, event.senderId);
            }
            if (event.kind == NetMessage::DataMessage)
            {
                // Each field of the report comes from the payload: type 9, size 2, bytes "ok" and
                // sender a.
                EXPECT_EQ(9, event.dataType);
                EXPECT_EQ(2, event.dataSize);
                EXPECT_EQ("ok", event.data);
                EXPECT_EQ(aId, event.senderId);
            }
        }
        EXPECT_TRUE(sawText);
    }
    {
        SCOPED_TRACE("8 a client removes its own object");
        Core::SmartPointer<Box> box;
        // The host networks a box that a owns, so that a's removal of it is allowed.
        const std::int32_t number = NetworkBox(0.0f, 0.0f, aId, box);
        EXPECT_EQ(aId, box->GetNetworkID()->GetOwner());
        ASSERT_TRUE(c.SendStream(Id::ObjectRemoved, Int(aId) + Int(number)));
        ASSERT_TRUE(b.WaitFor(Id::ObjectRemoved, 1));
        EXPECT_EQ(Int(aId) + Int(number), b.Received(Id::ObjectRemoved)[0]);
        // The host drops the object from its table and queues the box in the level's layer for
        // removal.
        EXPECT_TRUE(hostThread->Get<bool>([&]() {
            const Lumora::Layer::ObjectQueue& removals = host.game.layers[1]->GetPendingRemovals();
            return host.net.FindNetObject(aId, number).Get() == nullptr &&
                   std::find(removals.begin(), removals.end(), box) != removals.end();
        }));
    }
    {
        SCOPED_TRACE("14 keyboard state, 15 mouse state");
        // A remote key reads as down from the pump that applied its state to
        // the next UpdateInputs: the host's own thread looks at the end of
        // each frame, after that frame's pump.
        struct Seen
        {
            bool pressed = false;
            std::int32_t x = 0;
            std::int32_t y = 0;
        };
        Seen seen;
        // Runs on the host's thread after each frame. pressed latches, so a frame that reads the
        // key as pressed is not lost to a later frame.
        hostThread->AfterEachFrame([&]() {
            LumPlayer* player = host.net.QueryPlayer(aId);
            seen.pressed = seen.pressed || player->GetKeyboard()->IsPressed(Input::Key_A);
            player->GetMouse()->GetPositionXY(seen.x, seen.y);
        });
        // Key 'A' is held, sent under a's own id.
        EXPECT_TRUE(c.SendDatagram(Id::KeyboardState, Int(aId) + KeyEntry('A', 1)));
        EXPECT_TRUE(c.SendDatagram(Id::MouseState, Int(aId) + MouseBytes(321, 123)));
        // The result is not asserted: the expectations below report what was seen if the wait ran
        // out.
        hostThread->WaitFor([&]() { return seen.pressed && seen.x == 321; });
        // Cleared before seen leaves scope, because the callback holds it by reference.
        hostThread->AfterEachFrame(nullptr);
        EXPECT_TRUE(seen.pressed);
        EXPECT_EQ(321, seen.x);
        EXPECT_EQ(123, seen.y);
    }
    {
        SCOPED_TRACE("16 asks for the world, 18 answers a ping");
        ASSERT_TRUE(c.SendStream(Id::LevelSwitched, Int(aId)));
        EXPECT_TRUE(c.WaitFor(Id::WorldSnapshot, 1));
        // A ping time stays at 0 until an answer has been timed.
        EXPECT_EQ(0.0, hostThread->Get<double>([&]() { return host.net.QueryPlayer(aId)->GetPingTime(); }))
            << "no answer yet";
        ASSERT_TRUE(c.WaitFor(Id::Ping, 1)) << "the host pings each frame";

        // The host times an answer from its latest ping, sent at the start of
        // the frame whose pump reads the answer. With its game held, data and
        // the answer wait in its queue in the order they left one socket; in
        // the next frame the ping goes at the clock's time, the report of the
        // data moves the clock on, and the answer follows in the same pump.
        // The pings of earlier frames went at an earlier time.
        ManualClock::now += 100.0;
        // Worked numbers: the frame's ping leaves at time T, the data report moves the clock to T
        // + 3, and the answer read next in that pump gives a ping time of 3.
        const double step = 3.0;
        // Each data report moves the clock on by step, so the clock stands at a known point
        // between the ping and the answer.
        EventLog::Slot(HostLog).OnRecorded(NetMessage::DataMessage, [step]() { ManualClock::now += step; });
        {
            // While held, the host runs no frames. Queued(2) confirms that both datagrams wait in
            // order, and leaving the scope lets the next frame read them.
            HeldGame held(host);
            ASSERT_TRUE(held.Wait());
            ASSERT_TRUE(c.SendDatagram(Id::Data, Int(aId) + Int(LumNet::AllPlayersTarget) + Int(9) + Int(4) + "tick"));
            ASSERT_TRUE(c.SendDatagram(Id::PingAnswer, Int(aId)));
            ASSERT_TRUE(held.Queued(2));
        }
        // Once the frame that reported the data has ended.
        ASSERT_TRUE(hostThread->WaitFor([&]() {
            for (const SeenEvent& event : EventLog::Slot(HostLog).Events())
                if (event.kind == NetMessage::DataMessage && event.data == "tick")
                    return true;
            return false;
        }));
        // The hook is removed so that later data reports no longer move the clock.
        EventLog::Slot(HostLog).OnRecorded(NetMessage::DataMessage, nullptr);
        EXPECT_EQ(step, hostThread->Get<double>([&]() { return host.net.QueryPlayer(aId)->GetPingTime(); }))
            << "from the frame's ping to the answer";
    }
    hostThread->Stop();
}

// A real client layer faces a host made of raw sockets. Each host message is built by hand, and
// the client's effect is checked.
class ClientAgainstRawHost : public NetMessageLayouts
{
protected:
    void SetUp() override
    {
        NetMessageLayouts::SetUp();
        // The client starts in level "L1", which differs from the host's "L2" used in the layout
        // tests.
        client.game.levelName = "L1";
        client.net.SetGameLink(&client.game);
        ASSERT_TRUE(client.net.AddBaseNetObject(LUMORA_NEW Box, "Box"));
        // The client logs into ClientLog and listens on the fixture's port, where it hears
        // advertisements.
        ASSERT_TRUE(StartClient(client.net, ClientLog, port));
    }

    // The client's stub game and its layer, kept together.
    struct
    {
        StubGame game{"L1"};
        LumNet net;
    } client;
};

TEST_F(ClientAgainstRawHost, AClientActsOnEachHostMessageBuiltByHand)
{
    {
        SCOPED_TRACE("0 session advertisement, on the listener");
        std::uint16_t any = 0;
        // A port of 0 lets the system choose the sender's port, so the datagram's source differs
        // from the advertised address.
        const int sender = NetTest::RawUdpSocket(any);
        // The advertised port 4242 differs from the sender's port, so the session's address must
        // be taken from the payload.
        Network::NetAddress advertised = NetTest::Loopback(4242);
        const std::string frame =
            NetTest::Frame(Id::Advertisement, Advertisement(advertised, 8, 3, true, "far away", "duskvale-test"));
        ASSERT_TRUE(NetTest::RawSendTo(sender, frame.data(), frame.size(), NetTest::Loopback(port)));
        close(sender);
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return !client.net.GetDiscoveredSessions().empty(); }));
        const Lumora::LumBroadcast session = client.net.GetDiscoveredSessions()[0];
        EXPECT_TRUE(session.GetAddress().SamePeer(advertised));
        EXPECT_EQ("127.0.0.1", session.GetAddress().GetHostText());
        EXPECT_EQ(8, session.GetMaxPlayers());
        EXPECT_EQ(3, session.GetCurrentPlayers());
        EXPECT_TRUE(session.IsPasswordProtected());
        EXPECT_EQ("far away", session.GetHostName());
        EXPECT_EQ("duskvale-test", session.GetNetworkID());
    }

    // The raw host gives the client the id 7777 and speaks as player 7000.
    RawHost rawHost(7777, 7000);
    ASSERT_TRUE(client.net.JoinGame("guest", rawHost.GetAddress(), "pw"));
    const Network::NetAddress clientAddress = client.net.GetLocalPlayer()->GetAddress();
    {
        SCOPED_TRACE("2 join reply, 3 the host's record");
        // The id is already set when JoinGame returns, so the join reply has been read by then.
        EXPECT_EQ(7777, client.net.GetLocalPlayer()->GetID());
        EXPECT_TRUE(client.net.IsNetworkClient());
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.QueryPlayer(7000) != nullptr; }));
        LumPlayer* hostPlayer = client.net.QueryPlayer(7000);
        EXPECT_TRUE(hostPlayer->IsHost());
        EXPECT_EQ("rawhost", hostPlayer->GetName());
        EXPECT_TRUE(hostPlayer->GetAddress().SamePeer(rawHost.GetAddress()));
    }
    {
        SCOPED_TRACE("3 another player, 4 it leaves");
        Network::NetAddress elsewhere = NetTest::Loopback(5555);
        // The other player's address is at port 5555. Its removal below carries the same record.
        ASSERT_TRUE(rawHost.SendStream(Id::PlayerAdded, Record(7001, false, elsewhere, "other")));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.QueryPlayer(7001) != nullptr; }));
        ASSERT_TRUE(rawHost.SendStream(Id::PlayerRemoved, Record(7001, false, elsewhere, "other")));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.QueryPlayer(7001) == nullptr; }));
        const std::vector<SeenEvent> left = [&]() {
            std::vector<SeenEvent> events;
            for (const SeenEvent& event : EventLog::Slot(ClientLog).Events())
                if (event.kind == NetMessage::PlayerLeft)
                    events.push_back(event);
            return events;
        }();
        // Exactly one leave is reported, with the record's id and name, and the session goes on.
        ASSERT_EQ(1u, left.size());
        EXPECT_EQ(7001, left[0].playerId);
        EXPECT_EQ("other", left[0].playerName);
        EXPECT_TRUE(client.net.IsNetworkGame());
    }
    {
        SCOPED_TRACE("7 and 9 before the snapshot are ignored; 13 builds the world");
        // Until the snapshot arrives, creations and syncs are dropped: no networked object exists
        // and nothing is pending in layer 0.
        ASSERT_TRUE(rawHost.SendStream(Id::ObjectCreated, Int(0) + WireString("Box") + BoxRecord(7000, 500, 1, 1)));
        ASSERT_TRUE(rawHost.SendDatagram(Id::ObjectSync, Int(1) + Int(7000) + Int(500) + BoxSyncRecord(2, 2),
                                         clientAddress));
        FramesFor(client.net, 100);
        EXPECT_TRUE(client.net.GetNetObjects().empty());
        EXPECT_TRUE(client.game.layers[0]->GetPendingAdditions().empty());

        ASSERT_TRUE(rawHost.SendStream(Id::WorldSnapshot,
                                       Int(1) + Int(1) + WireString("Box") + BoxRecord(7000, 501, 5.0f, 6.0f)));
        // The snapshot marks the world as synced and places the box in layer 1 at (5, 6).
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.GetLocalPlayer()->IsWorldSynced(); }));
        Core::SmartPointer<Box> copy = dynamic_cast<Box*>(client.net.FindNetObject(7000, 501).Get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(client.game.layers[1].Get(), copy->GetLayer());
        EXPECT_EQ(Math::Vector2D(5.0f, 6.0f), copy->GetPosition());
    }
    {
        SCOPED_TRACE("7 created, 9 synced, 8 removed");
        // Creation with layer 0 puts the copy into the client's layer 0.
        ASSERT_TRUE(rawHost.SendStream(Id::ObjectCreated, Int(0) + WireString("Box") + BoxRecord(7000, 502, 1, 1)));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.FindNetObject(7000, 502).Get() != nullptr; }));
        Core::SmartPointer<Box> copy = dynamic_cast<Box*>(client.net.FindNetObject(7000, 502).Get());
        EXPECT_EQ(client.game.layers[0].Get(), copy->GetLayer());
        // The sync must move the copy to (9, 8).
        ASSERT_TRUE(rawHost.SendDatagram(Id::ObjectSync, Int(2) + Int(7000) + Int(502) + BoxSyncRecord(9.0f, 8.0f),
                                         clientAddress));
        EXPECT_TRUE(FramesUntil(client.net, [&]() { return copy->GetPosition() == Math::Vector2D(9.0f, 8.0f); }));
        // Removal takes the copy out of the table and queues it in layer 0 for removal.
        ASSERT_TRUE(rawHost.SendStream(Id::ObjectRemoved, Int(7000) + Int(502)));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.FindNetObject(7000, 502).Get() == nullptr; }));
        const Lumora::Layer::ObjectQueue& removals = client.game.layers[0]->GetPendingRemovals();
        EXPECT_NE(removals.end(), std::find(removals.begin(), removals.end(), copy));
    }
    {
        SCOPED_TRACE("10 text, 11 data");
        // Each report must carry the sender 7000 and the payload's fields.
        ASSERT_TRUE(rawHost.SendStream(Id::Text, Int(7000) + Int(1) + Text("hello")));
        ASSERT_TRUE(rawHost.SendStream(Id::Data, Int(7000) + Int(1) + Int(42) + Int(3) + "xyz"));
        ASSERT_TRUE(FramesUntil(client.net, [&]() {
            return EventLog::Slot(ClientLog).Count(NetMessage::TextMessage) == 1 &&
                   EventLog::Slot(ClientLog).Count(NetMessage::DataMessage) == 1;
        }));
        for (const SeenEvent& event : EventLog::Slot(ClientLog).Events())
        {
            if (event.kind == NetMessage::TextMessage)
            {
                EXPECT_EQ("hello", event.text);
                EXPECT_EQ(7000, event.senderId);
            }
            if (event.kind == NetMessage::DataMessage)
            {
                EXPECT_EQ(42, event.dataType);
                EXPECT_EQ(3, event.dataSize);
                EXPECT_EQ("xyz", event.data);
                EXPECT_EQ(7000, event.senderId);
            }
        }
    }
    {
        SCOPED_TRACE("12 level name, 17 ping and the client's 18");
        // "L1" is the client's current level and asks for nothing. Only "L9" becomes a switch
        // request, so exactly one is expected.
        ASSERT_TRUE(rawHost.SendDatagram(Id::LevelName, Text("L1"), clientAddress));
        ASSERT_TRUE(rawHost.SendDatagram(Id::LevelName, Text("L9"), clientAddress));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return !client.game.switchRequests.empty(); }));
        EXPECT_EQ(std::vector<std::string>{"L9"}, client.game.switchRequests);
        // A ping from the host is answered with the client's own id.
        ASSERT_TRUE(rawHost.SendDatagram(Id::Ping, Int(7000), clientAddress));
        ASSERT_TRUE(FramesUntil(client.net, [&]() { return !rawHost.Received(Id::PingAnswer).empty(); }));
        EXPECT_EQ(Int(7777), rawHost.Received(Id::PingAnswer)[0]);
    }
}

// Checks each message a real client sends against bytes built by hand.
TEST_F(ClientAgainstRawHost, AClientSendsEachOfItsMessagesInItsLayout)
{
    // The fake source supplies the cursor and keys that the local keyboard and mouse read.
    InputTest::ScopedFakeSource fake;
    Core::SmartPointer<Input::KeyboardImp> keyboard = LUMORA_NEW Input::KeyboardImp(Input::KeyboardImp::LocalMode);
    Core::SmartPointer<Input::MouseImp> mouse = LUMORA_NEW Input::MouseImp(Input::MouseImp::LocalMode);
    keyboard->ClearWaitForRelease();
    mouse->SetWindow(fake.source.window);
    client.game.keyboard = keyboard.Get();
    client.game.mouse = mouse.Get();
    // Each coordinate is written as two parts. The mouse is expected to read x as 40.
    fake.source.cursorX = 100 + 40;
    fake.source.cursorY = 50 + 200;
    // The devices are updated before each frame so the frame sends their latest state.
    const auto clientFrame = [&]() {
        keyboard->Update();
        mouse->Update();
        Frame(client.net);
    };

    RawHost rawHost(7777, 7000);
    ASSERT_TRUE(client.net.JoinGame("guest", rawHost.GetAddress(), "pw"));
    const Network::NetAddress clientAddress = client.net.GetLocalPlayer()->GetAddress();
    {
        SCOPED_TRACE("1 join request");
        // Join request layout: the password, then the client's record with id 0 and its own
        // address.
        EXPECT_EQ(Text("pw") + Record(0, false, clientAddress, "guest"), rawHost.JoinRequest());
    }
    ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.QueryPlayer(7000) != nullptr; }));
    {
        SCOPED_TRACE("15 each tick, no 14 while no key is down");
        for (int i = 0; i < 10; ++i)
            clientFrame();
        // A mouse state goes out each tick. No keyboard state goes out while no key is down.
        ASSERT_TRUE(rawHost.WaitFor(Id::MouseState, 3));
        EXPECT_TRUE(rawHost.Received(Id::KeyboardState).empty());
        const std::string mouseState = rawHost.Received(Id::MouseState).back();
        // Layout: the client's 4-byte id followed by one MouseState.
        ASSERT_EQ(4u + Input::MouseState::Size, mouseState.size());
        EXPECT_EQ(7777, IntOf(mouseState));
        const Input::MouseState state =
            Input::MouseState::Read(reinterpret_cast<const std::uint8_t*>(mouseState.data()) + 4);
        std::int32_t x = 0;
        std::int32_t y = 0;
        mouse->GetPositionXY(x, y);
        EXPECT_EQ(40, x);
        EXPECT_EQ(x, state.x);
        EXPECT_EQ(y, state.y);
        EXPECT_EQ(1, state.inWindow);
    }
    {
        SCOPED_TRACE("14 while a key is down");
        fake.source.SetKey('A', true);
        // The devices keep updating each frame until the held key produces a keyboard state.
        ASSERT_TRUE(FramesUntil(client.net, [&]() {
            keyboard->Update();
            mouse->Update();
            return !rawHost.Received(Id::KeyboardState).empty();
        }));
        const std::string keys = rawHost.Received(Id::KeyboardState)[0];
        EXPECT_EQ(7777, IntOf(keys));
        // After the id comes a whole number of key entries, and one of them must be 'A' held.
        ASSERT_EQ(0u, (keys.size() - 4) % Input::KeyStateEntry::Size);
        bool sawA = false;
        for (std::size_t at = 4; at + Input::KeyStateEntry::Size <= keys.size(); at += Input::KeyStateEntry::Size)
        {
            const Input::KeyStateEntry entry =
                Input::KeyStateEntry::Read(reinterpret_cast<const std::uint8_t*>(keys.data()) + at);
            sawA = sawA || (entry.virtualKey == 'A' && entry.record.held == 1);
        }
        EXPECT_TRUE(sawA);
    }
    {
        SCOPED_TRACE("5 group created, 6 group destroyed");
        Core::SmartPointer<LumGroup> group = LUMORA_NEW LumGroup("g", nullptr);
        group->AddPlayer(client.net.GetLocalPlayer());
        group->AddPlayer(client.net.QueryPlayer(7000));
        ASSERT_TRUE(client.net.CreateGroup(group));
        ASSERT_TRUE(rawHost.WaitFor(Id::GroupCreated, 1));
        // Layout: owner 7777, group id and name, then members 7000 and 7777.
        EXPECT_EQ(Int(7777) + Int(group->GetID()) + Text("g") + Int(7000) + Int(7777),
                  rawHost.Received(Id::GroupCreated)[0]);
        ASSERT_TRUE(client.net.DestroyGroup(group));
        ASSERT_TRUE(rawHost.WaitFor(Id::GroupDestroyed, 1));
        EXPECT_EQ(Int(7777) + Int(group->GetID()), rawHost.Received(Id::GroupDestroyed)[0]);
    }
    {
        SCOPED_TRACE("10 text, 11 data, 16 level switched");
        ASSERT_TRUE(client.net.SendTextMessage(true, "yo", false));
        // A text to one player carries that player's id, 7000, as its target.
        ASSERT_TRUE(client.net.SendTextMessageToPlayer(false, "you", client.net.QueryPlayer(7000), false));
        const std::string data = Int(7777) + Int(1) + Int(4) + Int(1) + "!";
        ASSERT_TRUE(client.net.Send(Id::Data, data.data(), std::uint32_t(data.size()), nullptr, true));
        // Finishing a requested switch to "L2" makes the client send LevelSwitched with its id.
        client.game.switchRequests.push_back("L2");
        client.game.FinishSwitch(client.net);
        ASSERT_TRUE(rawHost.WaitFor(Id::Text, 2));
        ASSERT_TRUE(rawHost.WaitFor(Id::Data, 1));
        ASSERT_TRUE(rawHost.WaitFor(Id::LevelSwitched, 1));
        const std::vector<std::string> texts = rawHost.Received(Id::Text);
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Int(7777) + Int(1) + Text("yo")));
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Int(7777) + Int(7000) + Text("you")));
        EXPECT_EQ(data, rawHost.Received(Id::Data)[0]);
        EXPECT_EQ(Int(7777), rawHost.Received(Id::LevelSwitched)[0]);
    }
}

} // namespace
