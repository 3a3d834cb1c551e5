// Two network layers in one process, a host and its clients, over loopback
// sessions: joining and its refusals, discovery, texts and groups, networked
// objects, input, leaving and closing, and the role each step gives.
//
// The host runs on a thread of its own as a game loop would (JoinGame blocks
// until the host pumps); clients run on the test's thread. Each layer is
// touched only from its own thread.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "FakeInputSource.h"
#include "Input_KeyTable.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Lumora_Engines.h"
#include "Lumora_NetObjectID.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"
#include "Network_Lum_Session.h"

namespace
{

using namespace NetSession;
using Lumora::LumGroup;
using Lumora::LumNet;
using Lumora::LumPlayer;
using Lumora::NetMessage;

const int HostLog = HostPeer::LogSlot;
const int ClientLog = 1;
const int SecondClientLog = 2;

using Host = HostPeer;

// A client layer with its game, run on the test's thread.
struct Client
{
    explicit Client(int slot) : slot(slot) {}
    int slot;
    StubGame game{"L1"};
    LumNet net;

    bool Open(std::uint16_t port)
    {
        net.SetGameLink(&game);
        return StartClient(net, slot, port);
    }
    bool Join(const Host& host, const char* name = "guest", const char* password = "")
    {
        return net.JoinGame(name, host.server, password);
    }
    EventLog& Log() { return EventLog::Slot(slot); }
    std::int32_t Id() const { return net.GetLocalPlayer() ? net.GetLocalPlayer()->GetID() : 0; }
};

class NetSessions : public ::testing::Test
{
protected:
    void SetUp() override { port = FreeBroadcastPort(); }
    void TearDown() override { Lumora::Engines::SetNetworkEngine(nullptr); }

    std::uint16_t port = 0;
};

// What the game passes to its join-reply operation.
std::int32_t ReplyCode(const SeenEvent& event)
{
    const std::int32_t value = IntOf(event.data);
    return value <= 0 ? value : 0;
}

std::vector<SeenEvent> OfKind(EventLog& log, int kind)
{
    std::vector<SeenEvent> events;
    for (const SeenEvent& event : log.Events())
    {
        if (event.kind == kind)
            events.push_back(event);
    }
    return events;
}

// The other side ends the stream with nothing more to read, and no reset,
// within the wait's ceiling: far before the join time-out of a HostPeer,
// which would close it too.
bool EndsCleanly(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    char byte;
    return poll(&entry, 1, WaitCeilingMs) == 1 && recv(socket, &byte, 1, MSG_DONTWAIT) == 0;
}

bool SortedByUnsignedId(const std::vector<std::int32_t>& ids)
{
    return std::is_sorted(ids.begin(), ids.end(),
                          [](std::int32_t a, std::int32_t b) { return std::uint32_t(a) < std::uint32_t(b); });
}

TEST_F(NetSessions, AJoinRunsTheHandshakeInOrderOnBothSides)
{
    Host host;
    ASSERT_TRUE(host.Open(port));
    Client client(ClientLog);
    ASSERT_TRUE(client.Open(port));
    ASSERT_TRUE(client.Join(host));
    const std::int32_t id = client.Id();
    EXPECT_NE(0, id);
    EXPECT_NE(host.playerId, id);

    // The host: hosted, its own player, the request, the new player.
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.Log().Events().size() >= 4; }));
    const std::vector<SeenEvent> onHost = host.Log().Events();
    ASSERT_EQ((std::vector<int>{0, 4, 2, 4}), host.Log().Kinds());
    EXPECT_TRUE(onHost[1].playerIsLocal && onHost[1].playerIsHost);
    EXPECT_EQ(host.playerId, onHost[1].playerId);
    EXPECT_EQ("guest", onHost[2].playerName);
    EXPECT_EQ(id, onHost[2].playerId);
    EXPECT_FALSE(onHost[2].playerIsHost);
    EXPECT_EQ(id, onHost[3].playerId);

    // The client: its own player, the reply, joined; the host's player comes
    // with the reply or in a later pump, once.
    ASSERT_TRUE(FramesUntil(client.net, [&]() {
        for (const SeenEvent& event : OfKind(client.Log(), NetMessage::PlayerJoined))
            if (event.playerId == host.playerId)
                return true;
        return false;
    }));
    std::vector<int> kinds;
    int hostPlayerReports = 0;
    for (const SeenEvent& event : client.Log().Events())
    {
        if (event.kind == NetMessage::PlayerJoined && event.playerId == host.playerId)
        {
            ++hostPlayerReports;
            EXPECT_TRUE(event.playerIsHost);
            continue;
        }
        kinds.push_back(event.kind);
    }
    EXPECT_EQ((std::vector<int>{4, 3, 1}), kinds);
    EXPECT_EQ(1, hostPlayerReports);
    const std::vector<SeenEvent> onClient = client.Log().Events();
    EXPECT_TRUE(onClient[0].playerIsLocal);
    EXPECT_EQ(0, onClient[0].playerId) << "the own player has no id before the reply";
    const SeenEvent reply = OfKind(client.Log(), NetMessage::JoinReply)[0];
    EXPECT_EQ(id, IntOf(reply.data));
    EXPECT_EQ(0, ReplyCode(reply));
    EXPECT_FALSE(reply.hasSender);
    EXPECT_TRUE(OfKind(client.Log(), NetMessage::SessionJoined)[0].address.SamePeer(host.server));

    EXPECT_TRUE(client.net.IsNetworkGame());
    EXPECT_FALSE(client.net.IsServer());
    EXPECT_TRUE(host.thread->Get<bool>([&]() { return host.net.IsNetworkGame() && host.net.IsServer(); }));

    const std::vector<std::int32_t> onHostIds = host.thread->Get<std::vector<std::int32_t>>(
        [&]() { return PlayerIds(host.net); });
    EXPECT_EQ(onHostIds, PlayerIds(client.net));
    EXPECT_EQ(2u, onHostIds.size());
    EXPECT_TRUE(SortedByUnsignedId(onHostIds));
    // The client knows the host's player at the host's own address.
    EXPECT_TRUE(client.net.QueryPlayer(host.playerId)->GetAddress().SamePeer(host.server));
    EXPECT_FALSE(HasChannel(client.net, 1)) << "a joined client stops listening for advertisements";
}

struct RefusalRow
{
    const char* name;
    std::int32_t maxPlayers;
    const char* hostPassword;
    const char* clientPassword;
    bool gameAccepts;
    bool anotherClientFirst;
    std::int32_t expected;
    // The player's name: "refused", or that many bytes.
    std::size_t nameLength = 0;
};

TEST_F(NetSessions, ARefusedJoinLeavesNoPlayerAndTheClientBrowsingAgain)
{
    const RefusalRow rows[] = {
        {"session full", 2, "", "", true, true, -1},
        {"wrong password", 4, "secret", "nope", true, false, -2},
        {"empty password", 4, "secret", "", true, false, -2},
        {"refused by the game", 4, "", "", false, false, -4},
        {"a name past its bound", 4, "", "", true, false, -4, LumNet::MaxPlayerNameLength + 1},
    };
    for (const RefusalRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string playerName = row.nameLength != 0 ? std::string(row.nameLength, 'r') : "refused";
        Host host;
        ASSERT_TRUE(host.Open(FreeBroadcastPort(), row.maxPlayers, row.hostPassword));
        host.Log().acceptJoins = row.gameAccepts;
        Client first(SecondClientLog);
        if (row.anotherClientFirst)
        {
            ASSERT_TRUE(first.Open(FreeBroadcastPort()));
            ASSERT_TRUE(first.Join(host));
        }
        const std::size_t playersBefore =
            host.thread->Get<std::size_t>([&]() { return host.net.GetAllPlayers()->GetSize(); });

        Client client(ClientLog);
        ASSERT_TRUE(client.Open(FreeBroadcastPort()));
        EXPECT_FALSE(client.Join(host, playerName.c_str(), row.clientPassword));

        const std::vector<SeenEvent> replies = OfKind(client.Log(), NetMessage::JoinReply);
        ASSERT_EQ(1u, replies.size());
        EXPECT_EQ(row.expected, IntOf(replies[0].data));
        EXPECT_EQ(row.expected, ReplyCode(replies[0]));
        EXPECT_EQ(0u, client.Log().Count(NetMessage::SessionJoined));
        EXPECT_EQ(nullptr, client.net.GetLocalPlayer());
        EXPECT_EQ(0u, client.net.GetAllPlayers()->GetSize());
        EXPECT_FALSE(client.net.IsNetworkGame());
        EXPECT_TRUE(HasChannel(client.net, 1)) << "browsing again";
        EXPECT_FALSE(HasChannel(client.net, 3));
        EXPECT_FALSE(HasChannel(client.net, 5));

        FramesFor(client.net, 50);
        EXPECT_EQ(playersBefore,
                  host.thread->Get<std::size_t>([&]() { return host.net.GetAllPlayers()->GetSize(); }));
        EXPECT_EQ(nullptr,
                  host.thread->Get<LumPlayer*>([&]() { return host.net.QueryPlayerByName(playerName.c_str()); }));
        EXPECT_EQ(row.gameAccepts ? 0u : 1u, [&]() {
            std::size_t asked = 0;
            for (const SeenEvent& event : OfKind(host.Log(), NetMessage::JoinRequest))
                asked += event.playerName == playerName ? 1 : 0;
            return asked;
        }()) << "only the game's refusal asks the game";

        // The host closes a refused join's connection once the reply is out:
        // a peer that keeps its side open reads the reply, then the end.
        RawClient peer(host.server);
        EXPECT_EQ(row.expected, peer.Join(playerName.c_str(), row.clientPassword));
        EXPECT_TRUE(EndsCleanly(peer.StreamSocket()));
    }
}

TEST_F(NetSessions, AJoinThatGetsNoAnswerGivesUpAndLeavesNothingOpen)
{
    // A listener that takes the connection but never reads nor answers.
    std::uint16_t silentPort = 0;
    const int silent = NetTest::RawTcpListen(silentPort);
    ASSERT_GE(silent, 0);
    Client client(ClientLog);
    ASSERT_TRUE(client.Open(port));
    // A short time-out for the silent listener only: the real join below
    // waits as long as a game's join does, which a loaded machine needs.
    Network::Lum_Session* session = client.net.GetSession();
    const std::uint32_t usualTimeOut = session->GetReceiveTimeOut();
    ASSERT_LT(200u, usualTimeOut);
    session->SetReceiveTimeOut(200);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.net.JoinGame("waiting", NetTest::Loopback(silentPort), ""));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(usualTimeOut))
        << "the wait ends at the short time-out";
    session->SetReceiveTimeOut(usualTimeOut);
    close(silent);
    EXPECT_EQ(nullptr, client.net.GetLocalPlayer());
    EXPECT_EQ(0u, client.net.GetAllPlayers()->GetSize());
    EXPECT_EQ(0u, client.Log().Count(NetMessage::SessionJoined));
    EXPECT_TRUE(HasChannel(client.net, 1));
    EXPECT_FALSE(HasChannel(client.net, 3));
    EXPECT_FALSE(HasChannel(client.net, 5));

    // Nothing of the attempt stands in the way of the next one.
    Host host;
    ASSERT_TRUE(host.Open(FreeBroadcastPort()));
    EXPECT_TRUE(client.Join(host));
    EXPECT_TRUE(client.net.IsNetworkClient());
    host.thread->Stop();
}

TEST_F(NetSessions, ABrowsingClientListsAnAdvertisedSessionUntilItsAdvertisementsStop)
{
    if (!NetTest::LoopbackBroadcastWorks(port))
        GTEST_SKIP() << "this machine does not deliver loopback broadcasts";
    Client client(ClientLog);
    ASSERT_TRUE(client.Open(port));
    Host host;
    ASSERT_TRUE(host.Open(port, 6, "", "the session"));

    // Advertisements every 0.25 s (the socket engine's tests show the first
    // goes out at once).
    ASSERT_TRUE(FramesUntil(client.net, [&]() { return !client.net.GetDiscoveredSessions().empty(); }));
    const Lumora::LumBroadcast session = client.net.GetDiscoveredSessions()[0];
    EXPECT_EQ("the session", session.GetHostName());
    EXPECT_EQ("duskvale-test", session.GetNetworkID());
    EXPECT_EQ(6, session.GetMaxPlayers());
    EXPECT_EQ(1, session.GetCurrentPlayers());
    EXPECT_FALSE(session.IsPasswordProtected());
    EXPECT_TRUE(session.GetAddress().SamePeer(host.server));
    EXPECT_EQ(1u, client.net.GetDiscoveredSessions().size()) << "repeated advertisements replace the entry";

    host.thread->Call([&]() { ASSERT_TRUE(host.net.Stop()); });
    // Advertisements the host sent before it stopped may still be read, late
    // on a loaded machine: each refreshes the entry, whose age starts again
    // at 0 in that frame. From the last one the entry ages by each frame's
    // time and goes at 0.5 s.
    const int framesToTimeOut = int(0.5f / FrameSeconds + 0.5f);
    int frames = 0;
    float oldest = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitCeilingMs);
    while (!client.net.GetDiscoveredSessions().empty() && frames <= framesToTimeOut + 1 &&
           std::chrono::steady_clock::now() < deadline)
    {
        oldest = client.net.GetDiscoveredSessions()[0].GetAge();
        if (oldest == 0.0f)
            frames = 0;
        Frame(client.net);
        ++frames;
    }
    EXPECT_TRUE(client.net.GetDiscoveredSessions().empty());
    EXPECT_LE(frames, framesToTimeOut + 1) << "frames since the last advertisement was read";
    EXPECT_LT(oldest, client.net.GetBroadcastTimeOut());
}

TEST_F(NetSessions, TextsReachTheirAddresseesAndGroupsLiveOnTheHost)
{
    Host host;
    ASSERT_TRUE(host.Open(port));
    Client a(ClientLog);
    Client b(SecondClientLog);
    ASSERT_TRUE(a.Open(port));
    ASSERT_TRUE(a.Join(host, "a"));
    ASSERT_TRUE(b.Open(port));
    ASSERT_TRUE(b.Join(host, "b"));
    ASSERT_TRUE(FramesUntil(a.net, [&]() { return a.net.GetAllPlayers()->GetSize() == 3; }));
    ASSERT_TRUE(FramesUntil(b.net, [&]() { return b.net.GetAllPlayers()->GetSize() == 3; }));
    const auto textsOn = [](EventLog& log, const std::string& text) {
        std::vector<std::int32_t> senders;
        for (const SeenEvent& event : OfKind(log, NetMessage::TextMessage))
            if (event.text == text)
                senders.push_back(event.senderId);
        return senders;
    };
    // Once every side has what was sent before the marker: a's text reaches
    // the host behind all that a sent before it, and the host's, sent once
    // it had a's, reaches each client behind all that the host passed on or
    // sent before it (a stream delivers in order).
    const auto settled = [&](const std::string& marker) {
        const auto fromHost = [&](EventLog& log) {
            const std::vector<std::int32_t> senders = textsOn(log, marker);
            return std::find(senders.begin(), senders.end(), host.playerId) != senders.end();
        };
        if (!a.net.SendTextMessage(true, marker.c_str(), false) ||
            !host.thread->WaitFor([&]() { return !textsOn(host.Log(), marker).empty(); }) ||
            !host.thread->Get<bool>([&]() { return host.net.SendTextMessage(true, marker.c_str(), false); }))
            return false;
        // b's frames run beside a's.
        return FramesUntil(a.net, [&]() {
            Frame(b.net);
            return fromHost(a.Log()) && fromHost(b.Log());
        });
    };

    // To all, from the host (echoed) and from a client (echoed, passed on).
    EXPECT_TRUE(host.thread->Get<bool>([&]() { return host.net.SendTextMessage(true, "from host", true); }));
    EXPECT_TRUE(a.net.SendTextMessage(true, "from a", true));
    ASSERT_TRUE(settled("settled 1"));
    EXPECT_EQ(std::vector<std::int32_t>{host.playerId}, textsOn(host.Log(), "from host"));
    EXPECT_EQ(std::vector<std::int32_t>{host.playerId}, textsOn(a.Log(), "from host"));
    EXPECT_EQ(std::vector<std::int32_t>{host.playerId}, textsOn(b.Log(), "from host"));
    EXPECT_EQ(std::vector<std::int32_t>{a.Id()}, textsOn(host.Log(), "from a"));
    EXPECT_EQ(std::vector<std::int32_t>{a.Id()}, textsOn(a.Log(), "from a")) << "the echo, not the passed-on copy";
    EXPECT_EQ(std::vector<std::int32_t>{a.Id()}, textsOn(b.Log(), "from a"));

    // No echo for a text that did not go out: a player the session does not
    // know has no connection.
    Core::SmartPointer<LumPlayer> stranger = LUMORA_NEW LumPlayer("stranger", false, false, b.net.GetServerAddress());
    EXPECT_FALSE(host.thread->Get<bool>(
        [&]() { return host.net.SendTextMessageToPlayer(true, "lost", stranger, true); }));
    EXPECT_TRUE(textsOn(host.Log(), "lost").empty());

    // A client's group lives on the host, owned by that client's player.
    Core::SmartPointer<LumGroup> withHost = LUMORA_NEW LumGroup("with host", nullptr);
    withHost->AddPlayer(a.net.QueryPlayer(host.playerId));
    withHost->AddPlayer(a.net.GetLocalPlayer());
    ASSERT_TRUE(a.net.CreateGroup(withHost));
    EXPECT_EQ(a.net.GetLocalPlayer(), withHost->GetOwner());
    const std::int32_t groupId = withHost->GetID();
    ASSERT_TRUE(host.thread->WaitFor([&]() {
        LumGroup* group = host.net.QueryGroup(groupId, host.net.QueryPlayer(a.Id()));
        return group != nullptr && group->GetOwner() == host.net.QueryPlayer(a.Id()) && group->GetSize() == 2 &&
               group->GetName() == "with host";
    }));
    Core::SmartPointer<LumGroup> withoutHost = LUMORA_NEW LumGroup("without host", nullptr);
    withoutHost->AddPlayer(a.net.GetLocalPlayer());
    withoutHost->AddPlayer(a.net.QueryPlayer(b.Id()));
    ASSERT_TRUE(a.net.CreateGroup(withoutHost));
    ASSERT_TRUE(host.thread->WaitFor(
        [&]() { return host.net.QueryGroup(withoutHost->GetID(), host.net.QueryPlayer(a.Id())) != nullptr; }));

    // Texts to a group reach its members only.
    EXPECT_TRUE(a.net.SendTextMessageToGroup(true, "to host group", withHost, false));
    EXPECT_TRUE(a.net.SendTextMessageToGroup(true, "to b group", withoutHost, false));
    ASSERT_TRUE(settled("settled 2"));
    EXPECT_EQ(std::vector<std::int32_t>{a.Id()}, textsOn(host.Log(), "to host group"));
    EXPECT_TRUE(textsOn(b.Log(), "to host group").empty());
    EXPECT_TRUE(textsOn(host.Log(), "to b group").empty());
    EXPECT_EQ(std::vector<std::int32_t>{a.Id()}, textsOn(b.Log(), "to b group"));
    EXPECT_TRUE(textsOn(a.Log(), "to host group").empty()) << "no echo asked, and the own text comes back unseen";

    // Destroyed on the client, gone on the host.
    const std::size_t groupsBefore = host.thread->Get<std::size_t>([&]() { return host.net.GetGroups().size(); });
    EXPECT_TRUE(a.net.DestroyGroup(withHost));
    EXPECT_TRUE(host.thread->WaitFor([&]() { return host.net.GetGroups().size() == groupsBefore - 1; }));
    EXPECT_EQ(nullptr, host.thread->Get<LumGroup*>(
                           [&]() { return host.net.QueryGroup(groupId, host.net.QueryPlayer(a.Id())); }));

    // An empty group is refused and never announced.
    Core::SmartPointer<LumGroup> empty = LUMORA_NEW LumGroup("empty", nullptr);
    EXPECT_FALSE(a.net.CreateGroup(empty));
    ASSERT_TRUE(settled("settled 3"));
    EXPECT_EQ(groupsBefore - 1, host.thread->Get<std::size_t>([&]() { return host.net.GetGroups().size(); }));
    EXPECT_EQ(nullptr, a.net.QueryGroup(empty->GetID(), nullptr));
}

TEST_F(NetSessions, NetworkedObjectsAreMirroredOnceTheClientHasTheWorld)
{
    Host host("L2");
    Lumora::Engines::SetNetworkEngine(&host.net);
    ASSERT_TRUE(host.Open(port));
    host.thread->Call([&]() { ASSERT_TRUE(host.net.AddBaseNetObject(LUMORA_NEW Box, "Box")); });
    Client client(ClientLog);
    ASSERT_TRUE(client.Open(port));
    ASSERT_TRUE(client.net.AddBaseNetObject(LUMORA_NEW Box, "Box"));
    ASSERT_TRUE(client.Join(host));

    // The host's level name differs: the game switches, then asks for the
    // world; the snapshot of nothing makes the client world-synced.
    ASSERT_TRUE(FramesUntil(client.net, [&]() { return !client.game.switchRequests.empty(); }));
    EXPECT_EQ("L2", client.game.switchRequests.back());
    EXPECT_FALSE(client.net.GetLocalPlayer()->IsWorldSynced());
    client.game.FinishSwitch(client.net);
    ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.GetLocalPlayer()->IsWorldSynced(); }));
    EXPECT_TRUE(client.net.GetNetObjects().empty());
    FramesFor(client.net, 100);
    EXPECT_TRUE(client.game.switchRequests.empty()) << "the same level name changes nothing";

    Core::SmartPointer<Box> first;
    Core::SmartPointer<Box> second;
    const std::int32_t number = host.NetworkBox(1.0f, 2.0f, 0, first);
    ASSERT_NE(0, number);
    EXPECT_EQ(number + 1, host.NetworkBox(3.0f, 4.0f, 0, second));
    EXPECT_EQ(host.playerId, first->GetNetworkID()->GetOwner());

    ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.GetNetObjects().size() == 2; }));
    Core::SmartPointer<Box> firstCopy = dynamic_cast<Box*>(client.net.FindNetObject(host.playerId, number).Get());
    Core::SmartPointer<Box> secondCopy =
        dynamic_cast<Box*>(client.net.FindNetObject(host.playerId, number + 1).Get());
    ASSERT_TRUE(firstCopy && secondCopy);
    EXPECT_EQ(client.game.layers[1].Get(), firstCopy->GetLayer());
    EXPECT_EQ(client.game.layers[1].Get(), secondCopy->GetLayer());
    EXPECT_EQ("Box", firstCopy->GetNetworkClassName());
    EXPECT_EQ(Math::Vector2D(3.0f, 4.0f), secondCopy->GetPosition());

    // A move on the host reaches the copy through the sync records.
    host.thread->Call([&]() { first->SetPosition(Math::Vector2D(5.0f, 6.0f)); });
    EXPECT_TRUE(FramesUntil(client.net, [&]() { return firstCopy->GetPosition() == Math::Vector2D(5.0f, 6.0f); }));

    // A removal on the host queues the copy's removal on the client.
    host.thread->Call([&]() { host.game.layers[1]->RemoveGameObject(second); });
    ASSERT_TRUE(FramesUntil(client.net, [&]() { return client.net.GetNetObjects().size() == 1; }));
    const Lumora::Layer::ObjectQueue& removals = client.game.layers[1]->GetPendingRemovals();
    EXPECT_NE(removals.end(), std::find(removals.begin(), removals.end(), secondCopy));

    // A client removes nothing.
    EXPECT_FALSE(client.net.RemoveNetObject(firstCopy));
    EXPECT_EQ(firstCopy.Get(), client.net.FindNetObject(host.playerId, number).Get());

    host.thread->Stop();
}

TEST_F(NetSessions, AClientsInputDrivesItsPlayersDevicesOnTheHost)
{
    InputTest::ScopedFakeSource fake;
    Host host;
    ASSERT_TRUE(host.Open(port));
    Client client(ClientLog);
    Core::SmartPointer<Input::KeyboardImp> keyboard = LUMORA_NEW Input::KeyboardImp(Input::KeyboardImp::LocalMode);
    Core::SmartPointer<Input::MouseImp> mouse = LUMORA_NEW Input::MouseImp(Input::MouseImp::LocalMode);
    keyboard->ClearWaitForRelease();
    mouse->SetWindow(fake.source.window);
    client.game.keyboard = keyboard.Get();
    client.game.mouse = mouse.Get();
    ASSERT_TRUE(client.Open(port));
    ASSERT_TRUE(client.Join(host));
    const std::int32_t id = client.Id();

    fake.source.SetKey('A', true);
    fake.source.cursorX = 100 + 300;
    fake.source.cursorY = 50 + 200;
    const auto clientFrame = [&]() {
        keyboard->Update();
        mouse->Update();
        Frame(client.net);
    };
    clientFrame();
    ASSERT_TRUE(keyboard->IsPressed(Input::Key_A));

    // Between the host's pump and its next UpdateInputs the key is down;
    // UpdateInputs clears it until the next keyboard message. The host's own
    // thread looks at the end of each frame, inside that window, and keeps
    // the last frame that held the key. Each client frame sends the
    // keyboard, then the pointer, so the host may hold the key with the
    // pointer of an earlier frame (the first update may not have taken the
    // cursor yet): the client runs frames until the host held the key with
    // the client's pointer.
    struct Seen
    {
        bool pressed = false;
        bool clearedAfter = false;
        std::int32_t x = -1;
        std::int32_t y = -1;
    };
    Seen onHost;
    host.thread->AfterEachFrame([&]() {
        LumPlayer* player = host.net.QueryPlayer(id);
        if (player == nullptr || player->GetKeyboard() == nullptr || !player->GetKeyboard()->IsPressed(Input::Key_A))
            return;
        onHost.pressed = true;
        player->GetMouse()->GetPositionXY(onHost.x, onHost.y);
        host.net.UpdateInputs(FrameSeconds);
        onHost.clearedAfter = !player->GetKeyboard()->AnyKey();
    });
    Seen seen;
    std::int32_t clientX = 0;
    std::int32_t clientY = 0;
    const auto agrees = [&]() { return seen.pressed && seen.x == clientX && seen.y == clientY; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitCeilingMs);
    while (!agrees() && std::chrono::steady_clock::now() < deadline)
    {
        clientFrame();
        mouse->GetPositionXY(clientX, clientY);
        seen = host.thread->Get<Seen>([&]() { return onHost; });
    }
    host.thread->AfterEachFrame(nullptr);
    EXPECT_TRUE(seen.pressed);
    EXPECT_TRUE(seen.clearedAfter);
    EXPECT_NE(0, clientX);
    EXPECT_EQ(clientX, seen.x);
    EXPECT_EQ(clientY, seen.y);
}

struct Role
{
    bool isServer;
    bool isNetworkGame;
    bool isNetworkClient;
    bool operator==(const Role& other) const
    {
        return isServer == other.isServer && isNetworkGame == other.isNetworkGame &&
               isNetworkClient == other.isNetworkClient;
    }
};

std::ostream& operator<<(std::ostream& out, const Role& role)
{
    return out << "{server " << role.isServer << ", game " << role.isNetworkGame << ", client "
               << role.isNetworkClient << "}";
}

Role RoleOf(const LumNet& net)
{
    return Role{net.IsServer(), net.IsNetworkGame(), net.IsNetworkClient()};
}

TEST_F(NetSessions, LeavingAndClosingEndTheSessionOnEverySideAndEachStepHasItsRole)
{
    const Role none{false, false, false};
    const Role inSession{false, true, true};
    const Role hostNotHosting{true, false, false};
    const Role hosting{true, true, false};

    Host host;
    EXPECT_EQ(none, RoleOf(host.net)) << "never started";
    host.net.SetGameLink(&host.game);
    ASSERT_TRUE(StartHost(host.net, HostLog, port));
    EXPECT_EQ(hostNotHosting, RoleOf(host.net)) << "started as host, not hosting";
    ASSERT_TRUE(host.net.HostGame("hostplayer", 4, 3, 0.25f));
    EXPECT_EQ(hosting, RoleOf(host.net)) << "hosting";
    host.server = host.net.GetServerAddress();
    host.playerId = host.net.GetLocalPlayer()->GetID();
    host.thread.reset(new LayerThread(host.net));

    Client staying(ClientLog);
    Client leaving(SecondClientLog);
    ASSERT_TRUE(staying.Open(port));
    EXPECT_EQ(none, RoleOf(staying.net)) << "browsing client";
    ASSERT_TRUE(staying.Join(host));
    EXPECT_EQ(none, (Role{staying.Log().Events()[0].isServer, staying.Log().Events()[0].isNetworkGame,
                          staying.Log().Events()[0].isNetworkClient}))
        << "client joining, reply not yet handled (its own player just added)";
    EXPECT_EQ(inSession, RoleOf(staying.net)) << "client in a session";
    ASSERT_TRUE(leaving.Open(port));
    ASSERT_TRUE(leaving.Join(host));
    const std::int32_t leavingId = leaving.Id();
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.GetAllPlayers()->GetSize() == 3; }));

    // A client that stops: its own session ends during Stop (kinds 5, 8),
    // where its listener cannot open on the closing session; the host
    // hears of it once.
    EXPECT_TRUE(leaving.net.Stop());
    EXPECT_FALSE(leaving.net.IsStarted());
    EXPECT_EQ(none, RoleOf(leaving.net));
    const std::vector<int> leavingKinds = leaving.Log().Kinds();
    ASSERT_GE(leavingKinds.size(), 2u);
    EXPECT_EQ((std::vector<int>{5, 8}), std::vector<int>(leavingKinds.end() - 2, leavingKinds.end()));
    EXPECT_FALSE(leaving.Log().ListenedAgain());
    ASSERT_TRUE(host.thread->WaitFor([&]() { return host.net.GetAllPlayers()->GetSize() == 2; }));
    FramesFor(staying.net, 100);
    std::size_t leftReports = 0;
    for (const SeenEvent& event : OfKind(host.Log(), NetMessage::PlayerLeft))
        leftReports += event.playerId == leavingId ? 1 : 0;
    EXPECT_EQ(1u, leftReports);
    ASSERT_TRUE(FramesUntil(staying.net, [&]() { return staying.net.GetAllPlayers()->GetSize() == 2; }))
        << "the other client hears of it too";

    // The host stops: every client's session ends, and it browses again.
    host.thread->Call([&]() { ASSERT_TRUE(host.net.Stop()); });
    EXPECT_EQ(hostNotHosting, host.thread->Get<Role>([&]() { return RoleOf(host.net); })) << "host after Stop";
    ASSERT_TRUE(FramesUntil(staying.net, [&]() { return staying.Log().Count(NetMessage::SessionLeft) == 1; }));
    const std::vector<int> stayingKinds = staying.Log().Kinds();
    EXPECT_EQ((std::vector<int>{5, 8}), std::vector<int>(stayingKinds.end() - 2, stayingKinds.end()));
    EXPECT_FALSE(staying.net.IsNetworkGame());
    EXPECT_EQ(none, RoleOf(staying.net));
    EXPECT_EQ(nullptr, staying.net.GetLocalPlayer());
    EXPECT_EQ(0u, staying.net.GetAllPlayers()->GetSize());
    EXPECT_TRUE(staying.Log().ListenedAgain());
    EXPECT_TRUE(HasChannel(staying.net, 1));
    EXPECT_FALSE(HasChannel(staying.net, 3));
}

TEST_F(NetSessions, StartBelongsToEachLayerAndTheStartedPointerNamesTheLastOne)
{
    LumNet first;
    LumNet second;
    ASSERT_TRUE(StartHost(first, -1, port));
    EXPECT_EQ(&first, LumNet::GetStarted());
    EXPECT_FALSE(first.Start(true, nullptr, "again", "", 5, 3, 60, port, 0)) << "this layer runs already";
    ASSERT_TRUE(StartClient(second, -1, FreeBroadcastPort()));
    EXPECT_EQ(&second, LumNet::GetStarted());
    EXPECT_TRUE(first.IsStarted());

    EXPECT_TRUE(first.Stop());
    EXPECT_EQ(&second, LumNet::GetStarted()) << "stopping another layer leaves the pointer";
    EXPECT_TRUE(second.Stop());
    EXPECT_EQ(nullptr, LumNet::GetStarted());
    EXPECT_FALSE(second.Stop());

    // Refusals leave the layer as it was.
    EXPECT_FALSE(second.HostGame("x", 4, 3, 0.25f));
    ASSERT_TRUE(StartClient(second, -1, FreeBroadcastPort()));
    EXPECT_FALSE(second.HostGame("x", 4, 3, 0.25f)) << "a client does not host";
    ASSERT_TRUE(StartHost(first, -1, port));
    EXPECT_FALSE(first.JoinGame("x", NetTest::Loopback(9), "")) << "a host does not join";
    EXPECT_EQ(nullptr, first.GetLocalPlayer());
}

TEST_F(NetSessions, AHostGameRefusedForItsAdvertisementOrItsNameLeavesNothingOpen)
{
    struct Row
    {
        const char* what;
        std::string networkId;
        std::string playerName;
    };
    const Row rows[] = {
        // An advertisement larger than any frame cannot go out.
        {"an advertisement past any frame", std::string(4u * 1024u * 1024u, 'n'), "me"},
        {"a player name past its bound", "duskvale-test", std::string(LumNet::MaxPlayerNameLength + 1, 'm')},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LumNet net;
        ASSERT_TRUE(StartHost(net, -1, port));
        net.SetNetworkID(row.networkId.c_str());
        EXPECT_FALSE(net.HostGame(row.playerName.c_str(), 4, 3, 0.25f));
        EXPECT_FALSE(HasChannel(net, 2));
        EXPECT_FALSE(HasChannel(net, 4));
        EXPECT_EQ(nullptr, net.GetLocalPlayer());
        EXPECT_FALSE(net.IsNetworkGame());

        // The same session hosts once the advertisement and the name fit.
        net.SetNetworkID("duskvale-test");
        EXPECT_TRUE(net.HostGame(std::string(LumNet::MaxPlayerNameLength, 'm').c_str(), 4, 3, 0.25f));
        EXPECT_TRUE(HasChannel(net, 4));
        EXPECT_TRUE(net.IsNetworkGame());
    }
}

} // namespace
