// Peers that lie: a raw client that claims to be the host, speaks for other
// players, removes what is not its own and sends payloads that do not fit
// their layouts; a raw datagram socket that plays the host towards a client.
// The session's players, groups, level, identities and objects stay as they
// were, and the liar's leaving removes only its own player.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "GameTestSupport.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Lumora_Engines.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"

namespace
{

using namespace NetSession;
using Lumora::LumGroup;
using Lumora::LumNet;
using Lumora::LumPlayer;
using Lumora::NetMessage;
namespace Id = Lumora::NetMessageId;

// What a layer shows of its session, to compare before and after.
struct Snapshot
{
    std::vector<std::string> players; // id, name, flags, address
    std::vector<std::string> groups;  // id, name, owner, members
    std::vector<std::string> objects; // identity, layer, position
    std::int32_t localId = 0;
    bool inSession = false;

    bool operator==(const Snapshot& other) const
    {
        return players == other.players && groups == other.groups && objects == other.objects &&
               localId == other.localId && inSession == other.inSession;
    }
};

std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot)
{
    out << "local " << snapshot.localId << (snapshot.inSession ? " in session" : " out") << "\n";
    for (const std::string& line : snapshot.players)
        out << "  player " << line << "\n";
    for (const std::string& line : snapshot.groups)
        out << "  group " << line << "\n";
    for (const std::string& line : snapshot.objects)
        out << "  object " << line << "\n";
    return out;
}

Snapshot SnapshotOf(const LumNet& net)
{
    Snapshot snapshot;
    for (const Core::SmartPointer<LumPlayer>& player : net.GetAllPlayers()->GetPlayerList())
        snapshot.players.push_back(std::to_string(player->GetID()) + " " + player->GetName().c_str() +
                                   (player->IsHost() ? " host" : "") + (player->IsLocal() ? " local" : "") + " " +
                                   player->GetAddress().GetHostText().c_str() + ":" +
                                   std::to_string(player->GetAddress().GetPort()));
    for (const Core::SmartPointer<LumGroup>& group : net.GetGroups())
    {
        std::string line = std::to_string(group->GetID()) + " " + group->GetName().c_str() + " owner " +
                           std::to_string(group->GetOwner() ? group->GetOwner()->GetID() : 0) + ":";
        for (const Core::SmartPointer<LumPlayer>& player : group->GetPlayerList())
            line += " " + std::to_string(player->GetID());
        snapshot.groups.push_back(line);
    }
    for (const Core::SmartPointer<Lumora::NetworkedObject>& object : net.GetNetObjects())
    {
        const Lumora::GameObject* gameObject = dynamic_cast<const Lumora::GameObject*>(object.Get());
        const Lumora::NetObjectID* identity = object->GetNetworkID();
        snapshot.objects.push_back(std::to_string(identity->GetOwner()) + "/" +
                                   std::to_string(identity->GetObjectNumber()) + " layer " +
                                   std::to_string(gameObject && gameObject->GetLayer()
                                                      ? gameObject->GetLayer()->GetIndex()
                                                      : -1) +
                                   (object->IsDestroyed() ? " dead" : ""));
    }
    snapshot.localId = net.GetLocalPlayer() ? net.GetLocalPlayer()->GetID() : 0;
    snapshot.inSession = net.IsNetworkGame();
    return snapshot;
}

class NetHostilePeers : public ::testing::Test
{
protected:
    void SetUp() override { port = FreeBroadcastPort(); }
    void TearDown() override { Lumora::Engines::SetNetworkEngine(nullptr); }

    std::uint16_t port = 0;
};

TEST_F(NetHostilePeers, ALyingClientChangesNothingButItsOwnPlayer)
{
    HostPeer host("L2");
    Lumora::Engines::SetNetworkEngine(&host.net);
    ASSERT_TRUE(host.Open(port));
    host.thread->Call([&]() { ASSERT_TRUE(host.net.AddBaseNetObject(LUMORA_NEW Box, "Box")); });

    // An honest client with a group of its own on the host, and a host
    // object it has a copy of.
    StubGame game("L1");
    LumNet honest;
    honest.SetGameLink(&game);
    ASSERT_TRUE(honest.AddBaseNetObject(LUMORA_NEW Box, "Box"));
    ASSERT_TRUE(StartClient(honest, 1, port));
    ASSERT_TRUE(honest.JoinGame("honest", host.server, ""));
    const std::int32_t honestId = honest.GetLocalPlayer()->GetID();
    ASSERT_TRUE(FramesUntil(honest, [&]() { return !game.switchRequests.empty(); }));
    game.FinishSwitch(honest);
    ASSERT_TRUE(FramesUntil(honest, [&]() { return honest.GetLocalPlayer()->IsWorldSynced(); }));
    Core::SmartPointer<LumGroup> honestGroup = LUMORA_NEW LumGroup("honest group", nullptr);
    honestGroup->AddPlayer(honest.GetLocalPlayer());
    ASSERT_TRUE(honest.CreateGroup(honestGroup));
    Core::SmartPointer<Box> hostBox;
    const std::int32_t number = host.NetworkBox(1.0f, 1.0f, 0, hostBox);
    ASSERT_TRUE(FramesUntil(honest, [&]() { return honest.GetNetObjects().size() == 1; }));
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.GetGroups().size() == 2; }));

    RawClient liar(host.server);
    const std::int32_t liarId = liar.Join("liar", "", true, &host.server);
    ASSERT_GT(liarId, 0);
    {
        SCOPED_TRACE("the record's claims are not taken");
        ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.QueryPlayer(liarId) != nullptr; }));
        const bool honestRecord = host.thread->Get<bool>([&]() {
            LumPlayer* player = host.net.QueryPlayer(liarId);
            return !player->IsHost() && !player->IsLocal() && player->GetAddress().SamePeer(liar.GetAddress());
        });
        EXPECT_TRUE(honestRecord);
    }
    ASSERT_TRUE(FramesUntil(honest, [&]() { return honest.GetAllPlayers()->GetSize() == 3; }));
    const Snapshot hostBefore = host.thread->Get<Snapshot>([&]() { return SnapshotOf(host.net); });
    const Snapshot honestBefore = SnapshotOf(honest);

    // Lies, each dropped whole.
    const std::string garbageRecord = BoxRecord(liarId, 1, 0, 0);
    const std::string lies[][2] = {
        {"second join", Text("") + Record(0, false, liar.GetAddress(), "again")},
        {"group for another", Int(honestId) + Int(990001) + Text("theirs") + Int(honestId)},
        {"cut group", Int(liarId) + Int(990002)},
        {"unended group name", Int(liarId) + Int(990003) + "abc"},
        {"destroy all players", Int(liarId) + Int(1)},
        {"destroy another's group", Int(liarId) + Int(honestGroup->GetID())},
        {"remove the host's object", Int(hostBox->GetNetworkID()->GetOwner()) + Int(number)},
        {"remove by a false owner", Int(liarId) + Int(number)},
        {"text as another", Int(honestId) + Int(1) + Text("spoof")},
        {"data beyond the payload", Int(liarId) + Int(1) + Int(0) + Int(100) + "x"},
        {"object with a huge name", Int(0) + Int(-1) + "Box"},
        {"object in layer -1", Int(-1) + WireString("Box") + garbageRecord},
        {"snapshot of 0xFFFFFFFF", Int(-1) + Int(0)},
        {"keyboard of another", Int(honestId) + std::string(12, '\1')},
        {"ping answer for another", Int(honestId)},
    };
    const std::uint32_t lieIds[] = {Id::JoinRequest,  Id::GroupCreated,   Id::GroupCreated, Id::GroupCreated,
                                    Id::GroupDestroyed, Id::GroupDestroyed, Id::ObjectRemoved, Id::ObjectRemoved,
                                    Id::Text,         Id::Data,           Id::ObjectCreated, Id::ObjectCreated,
                                    Id::WorldSnapshot, Id::KeyboardState,  Id::PingAnswer};
    for (std::size_t i = 0; i < sizeof(lieIds) / sizeof(lieIds[0]); ++i)
    {
        SCOPED_TRACE(lies[i][0]);
        ASSERT_TRUE(liar.SendStream(lieIds[i], lies[i][1]));
        // Datagrams carry the same lies for the messages that may come so.
        liar.SendDatagram(lieIds[i], lies[i][1]);
    }
    // Too many groups of its own: sixteen are kept.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(liar.SendStream(Id::GroupCreated, Int(liarId) + Int(991000 + i) + Text("mine") + Int(liarId)));
    // The honest client's keyboard on the host never shows the liar's key.
    bool honestKeyDown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
    {
        liar.SendDatagram(Id::KeyboardState, Int(honestId) + std::string(12, '\1'));
        Frame(honest);
        honestKeyDown = honestKeyDown || host.thread->Get<bool>([&]() {
                            return host.net.QueryPlayer(honestId)->GetKeyboard()->AnyKey();
                        });
    }
    EXPECT_FALSE(honestKeyDown);
    EXPECT_FALSE(liar.WaitFor(Id::JoinReply, 2, 100)) << "one join per connection";

    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.GetGroups().size() == 2 + 16; }));
    FramesFor(honest, 100);
    const Snapshot hostAfter = host.thread->Get<Snapshot>([&]() {
        // Its own sixteen groups aside, nothing of the session changed.
        Snapshot snapshot = SnapshotOf(host.net);
        snapshot.groups.resize(2);
        return snapshot;
    });
    EXPECT_EQ(hostBefore, hostAfter);
    EXPECT_EQ(honestBefore, SnapshotOf(honest));
    EXPECT_EQ(0u, [&]() {
        std::size_t spoofs = 0;
        for (const SeenEvent& event : host.Log().Events())
            spoofs += event.kind == NetMessage::TextMessage || event.kind == NetMessage::DataMessage ? 1 : 0;
        return spoofs;
    }());
    EXPECT_EQ(std::vector<std::string>{}, game.switchRequests);

    // Its leaving removes its own player only; the host's session goes on.
    liar.CloseStream();
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.QueryPlayer(liarId) == nullptr; }));
    EXPECT_TRUE(host.thread->Get<bool>([&]() {
        return host.net.IsNetworkGame() && host.net.GetAllPlayers()->GetSize() == 2 &&
               host.net.QueryPlayer(honestId) != nullptr;
    }));
    ASSERT_TRUE(FramesUntil(honest, [&]() { return honest.GetAllPlayers()->GetSize() == 2; }));
    EXPECT_TRUE(honest.IsNetworkGame());
    host.thread->Stop();
}

// What the host passes on from a client goes to every other peer: it stays
// within its bound, however long the client's message, so that no peer's
// send queue is swamped by one frame.
TEST_F(NetHostilePeers, WhatTheHostPassesOnStaysWithinItsBound)
{
    HostPeer host;
    Lumora::Engines::SetNetworkEngine(&host.net);
    ASSERT_TRUE(host.Open(port));
    RawClient a(host.server);
    RawClient b(host.server);
    const std::int32_t aId = a.Join("a");
    ASSERT_GT(aId, 0);
    ASSERT_GT(b.Join("b"), 0);
    Core::SmartPointer<Box> box;
    const std::int32_t number = host.NetworkBox(0.0f, 0.0f, aId, box);
    ASSERT_GT(number, 0);

    const std::uint32_t bound = LumNet::MaxRelayedPayload;
    const std::string big(3u * 1024u * 1024u, 'x');
    const std::string textAtBound = Int(aId) + Int(1) + Text(std::string(bound - 9, 't'));
    const std::string removal = Int(aId) + Int(number);
    struct Row
    {
        const char* what;
        std::uint32_t messageId;
        std::string payload;
        std::string passedOn; // empty: dropped
    };
    const Row rows[] = {
        {"a text at the bound", Id::Text, textAtBound, textAtBound},
        {"a text one byte past it", Id::Text, Int(aId) + Int(1) + Text(std::string(bound - 8, 't')), ""},
        {"a text of 3 MiB", Id::Text, Int(aId) + Int(1) + Text(big), ""},
        {"data of 3 MiB", Id::Data, Int(aId) + Int(1) + Int(9) + Int(std::int32_t(big.size())) + big, ""},
        {"a removal with 3 MiB after its fields", Id::ObjectRemoved, removal + big, removal},
    };
    std::vector<std::string> texts;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(a.SendStream(row.messageId, row.payload));
        if (row.messageId == Id::Text && !row.passedOn.empty())
            texts.push_back(row.passedOn);
    }
    // A last text marks the end: the host passes messages on in order.
    const std::string end = Int(aId) + Int(1) + Text("end");
    ASSERT_TRUE(a.SendStream(Id::Text, end));
    texts.push_back(end);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((b.Received(Id::Text).empty() || b.Received(Id::Text).back() != end) &&
           std::chrono::steady_clock::now() < deadline)
        b.Drain(10);
    // Compared by their sizes first: a payload of megabytes is no message.
    const auto sizes = [](const std::vector<std::string>& payloads) {
        std::vector<std::size_t> out;
        for (const std::string& payload : payloads)
            out.push_back(payload.size());
        return out;
    };
    EXPECT_EQ(sizes(texts), sizes(b.Received(Id::Text)));
    EXPECT_TRUE(b.Received(Id::Text) == texts);
    EXPECT_EQ(std::vector<std::size_t>{}, sizes(b.Received(Id::Data)));
    EXPECT_EQ(std::vector<std::size_t>{removal.size()}, sizes(b.Received(Id::ObjectRemoved)));
    EXPECT_TRUE(b.Received(Id::ObjectRemoved) == std::vector<std::string>{removal});

    // The host's own texts keep to the same bound.
    EXPECT_FALSE(host.thread->Get<bool>(
        [&]() { return host.net.SendTextMessage(true, std::string(bound - 8, 'h').c_str(), false); }));
    EXPECT_TRUE(host.thread->Get<bool>(
        [&]() { return host.net.SendTextMessage(true, std::string(bound - 9, 'h').c_str(), false); }));
    EXPECT_TRUE(b.WaitFor(Id::Text, texts.size() + 1, 30000));
    EXPECT_EQ(3u, host.thread->Get<std::size_t>([&]() { return host.net.GetAllPlayers()->GetSize(); }))
        << "nobody was cut off";
    host.thread->Stop();
}

// The host keeps the interval by the core clock, which the test moves: the
// host's frames run at the times the test sets, and a text the host sends
// after a frame reaches the client behind every snapshot that frame sent.
TEST_F(NetHostilePeers, ASnapshotGoesAtMostOncePerSecondToEachPlayer)
{
    GameTest::ManualClock clock;
    HostPeer host;
    // A frame's pump waits for events by the core clock, which stands still
    // between the test's moves: the host's pumps take what is queued and
    // end.
    host.pumpIdleMs = 0;
    ASSERT_TRUE(host.Open(port));
    RawClient client(host.server);
    const std::int32_t id = client.Join("asker");
    ASSERT_GT(id, 0);
    const double asked = GameTest::ManualClock::now;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(client.SendStream(Id::LevelSwitched, Int(id)));
    // Passed back to the client once the host has read the five requests.
    ASSERT_TRUE(client.SendStream(Id::Text, Int(id) + Int(LumNet::AllPlayersTarget) + Text("asked")));
    ASSERT_TRUE(client.WaitFor(Id::Text, 1));
    EXPECT_EQ(1u, client.Received(Id::WorldSnapshot).size()) << "the requests that came sooner wait";

    // A host frame at that time, then its text: the snapshots the client
    // holds once the text came.
    std::size_t marks = 1;
    const auto snapshotsAfterAFrameAt = [&](double time) {
        GameTest::ManualClock::now = time;
        EXPECT_TRUE(host.thread->Get<bool>([&]() {
            host.net.UpdateInputs(FrameSeconds);
            host.net.Update(FrameSeconds);
            return host.net.SendTextMessage(true, "frame", false);
        }));
        EXPECT_TRUE(client.WaitFor(Id::Text, ++marks));
        return client.Received(Id::WorldSnapshot).size();
    };
    EXPECT_EQ(1u, snapshotsAfterAFrameAt(asked + LumNet::SnapshotIntervalMs - 1.0)) << "a millisecond early";
    EXPECT_EQ(2u, snapshotsAfterAFrameAt(asked + LumNet::SnapshotIntervalMs)) << "the waiting request is answered";
    EXPECT_EQ(2u, snapshotsAfterAFrameAt(asked + 5.0 * LumNet::SnapshotIntervalMs))
        << "the requests that waited are answered once";
    host.thread->Stop();
}

TEST_F(NetHostilePeers, AClientTakesItsSessionFromTheHostsStreamAndDatagramsFromTheHostOnly)
{
    HostPeer host("L2");
    Lumora::Engines::SetNetworkEngine(&host.net);
    ASSERT_TRUE(host.Open(port));
    host.thread->Call([&]() { ASSERT_TRUE(host.net.AddBaseNetObject(LUMORA_NEW Box, "Box")); });
    StubGame game("L2");
    LumNet client;
    client.SetGameLink(&game);
    ASSERT_TRUE(client.AddBaseNetObject(LUMORA_NEW Box, "Box"));
    ASSERT_TRUE(StartClient(client, 1, port));
    ASSERT_TRUE(client.JoinGame("client", host.server, ""));
    ASSERT_TRUE(client.RequestWorld());
    ASSERT_TRUE(FramesUntil(client, [&]() { return client.GetLocalPlayer()->IsWorldSynced(); }));
    Core::SmartPointer<Box> box;
    host.NetworkBox(2.0f, 2.0f, 0, box);
    ASSERT_TRUE(FramesUntil(
        client, [&]() { return client.GetNetObjects().size() == 1 && client.GetAllPlayers()->GetSize() == 2; }));
    const Snapshot before = SnapshotOf(client);
    const Network::NetAddress channel5 = client.GetLocalPlayer()->GetAddress();

    std::uint16_t any = 0;
    const int stranger = NetTest::RawUdpSocket(any);
    const std::string lies[][2] = {
        {"the host leaves", Record(host.playerId, true, host.server, "hostplayer")},
        {"another level", Text("elsewhere")},
        {"another world", Int(1) + Int(1) + WireString("Box") + BoxRecord(host.playerId, 77777, 0, 0)},
        {"another id", Int(999)},
        {"an object created", Int(1) + WireString("Box") + BoxRecord(host.playerId, 77778, 0, 0)},
        {"the object removed", Int(host.playerId) + Int(box->GetNetworkID()->GetObjectNumber())},
        {"a text from the host", Int(host.playerId) + Int(1) + Text("fake")},
    };
    const std::uint32_t lieIds[] = {Id::PlayerRemoved, Id::LevelName,     Id::WorldSnapshot, Id::JoinReply,
                                    Id::ObjectCreated, Id::ObjectRemoved, Id::Text};
    for (std::size_t i = 0; i < sizeof(lieIds) / sizeof(lieIds[0]); ++i)
    {
        SCOPED_TRACE(lies[i][0]);
        const std::string frame = NetTest::Frame(lieIds[i], lies[i][1]);
        ASSERT_TRUE(NetTest::RawSendTo(stranger, frame.data(), frame.size(), channel5));
        // Nor does an advertisement listener carry more than advertisements.
        ASSERT_TRUE(NetTest::RawSendTo(stranger, frame.data(), frame.size(), NetTest::Loopback(port)));
    }
    close(stranger);
    FramesFor(client, 200);
    EXPECT_EQ(before, SnapshotOf(client));
    EXPECT_TRUE(game.switchRequests.empty());
    EXPECT_EQ(0u, EventLog::Slot(1).Count(NetMessage::TextMessage));
    EXPECT_EQ(0u, EventLog::Slot(1).Count(NetMessage::SessionLeft));
    EXPECT_TRUE(client.IsNetworkClient());
    host.thread->Stop();
}

} // namespace
