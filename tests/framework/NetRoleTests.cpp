// The network layer as a game that never opens a session sees it: idle,
// answering false, keeping its books; and the networked-object bookkeeping in
// the two roles that use it.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Input_Keyboard.h"
#include "ProcessCounts.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetObjectID.h"
#include "NetSessionSupport.h"
#include "NetTestBox.h"
#include "Network_Lum_Network_Manager.h"

namespace
{

using Lumora::LumNet;
using Lumora::LumPlayer;

// Builds a player with the given flags and a default address, then sets its id, so each test can
// choose ids that tell its players apart in lookups.
Core::SmartPointer<LumPlayer> MakePlayer(const char* name, bool isLocal, bool isHost, std::int32_t id)
{
    Core::SmartPointer<LumPlayer> player = LUMORA_NEW LumPlayer(name, isLocal, isHost, Network::NetAddress());
    player->SetID(id);
    return player;
}

using TestSupport::CountOpenDescriptors;
using TestSupport::CountProcessThreads;

TEST(NetIdleLayer, AFreshLayerIsIdleAndRefusesSessionWork)
{
    // Counted before the layer exists, so the check at the end shows that construction and every
    // refused call below left no descriptor open.
    const int descriptorsBefore = CountOpenDescriptors();
    LumNet net;
    EXPECT_FALSE(net.IsServer());
    EXPECT_FALSE(net.IsNetworkGame());
    EXPECT_FALSE(net.IsNetworkClient());
    EXPECT_EQ(nullptr, net.GetLocalPlayer());
    // Asked of the class rather than this instance; null means no layer reports itself started.
    EXPECT_EQ(nullptr, LumNet::GetStarted());
    EXPECT_FALSE(net.Stop());
    // Every session call from here on is made without Start, and each is expected to return false
    // rather than act.
    EXPECT_FALSE(net.HostGame("me", 4, 1, 0.25f));
    EXPECT_FALSE(net.JoinGame("me", Network::NetAddress("127.0.0.1", 3000), ""));
    EXPECT_FALSE(net.ListenForBroadcasts());
    EXPECT_FALSE(net.Send(10, "hi", 3, nullptr, true));
    EXPECT_TRUE(net.GetDiscoveredSessions().empty());
    EXPECT_TRUE(net.GetNetworkID().empty());
    EXPECT_FLOAT_EQ(0.5f, net.GetBroadcastTimeOut());

    // A fresh layer already holds exactly one group, and that group is the one GetAllPlayers
    // returns.
    ASSERT_EQ(1u, net.GetGroups().size());
    EXPECT_EQ(net.GetAllPlayers(), net.GetGroups()[0].Get());
    EXPECT_EQ("All_Players", net.GetAllPlayers()->GetName());
    EXPECT_EQ(0u, net.GetAllPlayers()->GetSize());
    EXPECT_EQ(nullptr, net.QueryPlayer(0));
    EXPECT_EQ(nullptr, net.QueryPlayer(1));
    // The idle layer holds no socket.
    EXPECT_EQ(descriptorsBefore, CountOpenDescriptors());
}

TEST(NetIdleLayer, FrameUpdatesChangeNothingAndStartNoThread)
{
    LumNet net;
    // Snapshot of the layer's raw bytes; comparing it after the loop shows that idle updates wrote
    // no field, pointer or counter.
    std::vector<unsigned char> before(sizeof(LumNet));
    std::memcpy(before.data(), static_cast<const void*>(&net), sizeof(LumNet));
    const int threadsBefore = CountProcessThreads();

    // 1000 frames at 1/60 second is about 16.7 simulated seconds, enough time for timer-driven
    // work to have fired.
    for (int frame = 0; frame < 1000; ++frame)
    {
        net.UpdateInputs(1.0f / 60.0f);
        net.Update(1.0f / 60.0f);
    }

    EXPECT_EQ(0, std::memcmp(before.data(), static_cast<const void*>(&net), sizeof(LumNet)))
        << "an idle update wrote to the layer";
    // Catches an update that starts a worker thread even though no session is open.
    EXPECT_EQ(threadsBefore, CountProcessThreads());
    EXPECT_FALSE(net.IsNetworkGame());
}

TEST(NetIdleLayer, EachLayerTakesTheNextGroupId)
{
    LumNet first;
    LumNet second;
    // Ids come from one running count shared by layers and groups: each layer's all-players group
    // takes the next id, and a group built directly takes the one after that.
    EXPECT_EQ(first.GetAllPlayers()->GetID() + 1, second.GetAllPlayers()->GetID());
    Lumora::LumGroup group("later", nullptr);
    EXPECT_EQ(second.GetAllPlayers()->GetID() + 1, group.GetID());
}

TEST(NetIdleLayer, TheSocketLayerStartsOnce)
{
    Network::Lum_Network_Manager manager;
    // The first Startup succeeds; a second one on the same manager returns false, yet the manager
    // stays started.
    EXPECT_TRUE(manager.Startup());
    EXPECT_FALSE(manager.Startup());
    EXPECT_TRUE(manager.IsStarted());
}

TEST(NetIdleLayer, QueryPlayerSearchesAllPlayers)
{
    LumNet net;
    Core::SmartPointer<LumPlayer> seven = MakePlayer("seven", false, false, 7);
    Core::SmartPointer<LumPlayer> two = MakePlayer("two", false, false, 2);
    // Added out of id order, 7 before 2, so the lookups show a search by id rather than by
    // position.
    ASSERT_TRUE(net.GetAllPlayers()->AddPlayer(seven));
    ASSERT_TRUE(net.GetAllPlayers()->AddPlayer(two));
    EXPECT_EQ(seven.Get(), net.QueryPlayer(7));
    EXPECT_EQ(two.Get(), net.QueryPlayerByName("two"));
    EXPECT_EQ(nullptr, net.QueryPlayer(3));
    // The trailing space makes the name differ, so name lookup matches exactly.
    EXPECT_EQ(nullptr, net.QueryPlayerByName("seven "));
}

TEST(NetIdleLayer, UpdateInputsClearsRemoteKeyboardsOnly)
{
    LumNet net;
    Core::SmartPointer<LumPlayer> remote = MakePlayer("remote", false, false, 2);
    Core::SmartPointer<Input::Keyboard> remoteKeys = Input::CreateNetworkKeyboard();
    remote->SetDevices(remoteKeys, Input::CreateNetworkMouse());
    // A host's own player drives the game's keyboard; a network keyboard
    // given to it anyway is left alone.
    Core::SmartPointer<LumPlayer> host = MakePlayer("host", true, true, 1);
    Core::SmartPointer<Input::Keyboard> hostKeys = Input::CreateNetworkKeyboard();
    host->SetDevices(hostKeys, nullptr);
    // A player with no devices, so UpdateInputs must pass over players that have no keyboard.
    Core::SmartPointer<LumPlayer> bare = MakePlayer("bare", false, false, 3);
    ASSERT_TRUE(net.GetAllPlayers()->AddPlayer(remote));
    ASSERT_TRUE(net.GetAllPlayers()->AddPlayer(host));
    ASSERT_TRUE(net.GetAllPlayers()->AddPlayer(bare));

    // One entry with 'A' held, written in its fixed wire size and fed to both keyboards the way a
    // network update would fill them.
    Input::KeyStateEntry entry{};
    entry.record.held = 1;
    entry.virtualKey = 'A';
    std::uint8_t bytes[Input::KeyStateEntry::Size];
    entry.Write(bytes);
    remoteKeys->SetState(bytes, sizeof(bytes));
    hostKeys->SetState(bytes, sizeof(bytes));
    ASSERT_TRUE(remoteKeys->AnyKey());

    // Only the remote keyboard is cleared; the local host player's keyboard keeps its key.
    net.UpdateInputs(0.016f);
    EXPECT_FALSE(remoteKeys->AnyKey());
    EXPECT_TRUE(hostKeys->AnyKey());
}

TEST(NetIdleLayer, PrototypesAreRegisteredOncePerName)
{
    LumNet net;
    Core::SmartPointer<NetTest::Box> crate = LUMORA_NEW NetTest::Box;
    Core::SmartPointer<NetTest::Box> other = LUMORA_NEW NetTest::Box;
    EXPECT_TRUE(net.AddBaseNetObject(crate, "Crate"));
    // A second prototype under a name already taken is refused, and so is a null prototype under a
    // new name.
    EXPECT_FALSE(net.AddBaseNetObject(other, "Crate"));
    EXPECT_FALSE(net.AddBaseNetObject(nullptr, "Empty"));
    EXPECT_EQ("Crate", crate->GetNetworkClassName());
    // The refused prototype is not given the class name.
    EXPECT_NE("Crate", other->GetNetworkClassName());
    EXPECT_EQ(crate.Get(), net.FindBaseNetObject("Crate"));
    // Name lookup is case-sensitive.
    EXPECT_EQ(nullptr, net.FindBaseNetObject("crate"));
    EXPECT_EQ(2, crate->GetReferenceCount()) << "the layer holds its prototype";

    // Clearing drops the layer's reference, bringing the count back to 1, and frees the name for
    // another prototype.
    net.ClearBaseNetObjects();
    EXPECT_EQ(nullptr, net.FindBaseNetObject("Crate"));
    EXPECT_EQ(1, crate->GetReferenceCount());
    EXPECT_TRUE(net.AddBaseNetObject(other, "Crate"));
}

TEST(NetIdleLayer, NetworkedObjectsAreRefusedOutsideASession)
{
    LumNet net;
    Core::SmartPointer<NetTest::Box> box = LUMORA_NEW NetTest::Box;
    // Given an identity, so the calls below fail because no session is open, not because the box
    // has no id.
    box->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(1, 1));
    EXPECT_FALSE(net.AddNetObject(box, 0, nullptr));
    EXPECT_FALSE(net.RemoveNetObject(box));
    EXPECT_FALSE(net.RegisterNetObject(box));
    EXPECT_FALSE(net.ForgetNetObject(box));
    EXPECT_EQ(nullptr, net.FindNetObject(1, 1).Get());
    net.RemoveAllNetObjects();
    EXPECT_TRUE(net.GetNetObjects().empty());
    // Still 1: no refused call left a reference inside the layer.
    EXPECT_EQ(1, box->GetReferenceCount());
}

TEST(NetObjects, TheHostNumbersItsObjectsAndFindsThemByIdentity)
{
    LumNet net;
    // Starts a session and hosts it alone, so the layer's local player is the host.
    ASSERT_TRUE(NetSession::HostAlone(net, NetSession::FreeBroadcastPort()));
    const std::int32_t hostId = net.GetLocalPlayer()->GetID();
    // Player ids count across the program: the owner's must not be the host's.
    const std::int32_t ownerId = hostId + 1;
    // Never added to the layer; it only supplies an owner and an id for the second object.
    Core::SmartPointer<LumPlayer> owner = MakePlayer("owner", false, false, ownerId);
    Core::SmartPointer<NetTest::Box> first = LUMORA_NEW NetTest::Box;
    Core::SmartPointer<NetTest::Box> second = LUMORA_NEW NetTest::Box;

    // With a flag of 0 and no owner, the object is owned by the host's own player.
    ASSERT_TRUE(net.AddNetObject(first, 0, nullptr));
    // Box notes during its save whether its network file was set; after AddNetObject returns, that
    // file is null again.
    EXPECT_TRUE(first->sawOwnFile) << "the network record is written with the object's network file set";
    EXPECT_EQ(nullptr, first->GetNetworkFile());
    EXPECT_FALSE(net.AddNetObject(first, 0, nullptr)) << "already networked";
    ASSERT_TRUE(net.AddNetObject(second, 1, owner));

    ASSERT_NE(nullptr, first->GetNetworkID());
    ASSERT_NE(nullptr, second->GetNetworkID());
    EXPECT_EQ(hostId, first->GetNetworkID()->GetOwner());
    EXPECT_EQ(ownerId, second->GetNetworkID()->GetOwner());
    const std::int32_t number = first->GetNetworkID()->GetObjectNumber();
    EXPECT_GE(number, 1);
    // Object numbers start at 1 or above and go up by one for each object added.
    EXPECT_EQ(number + 1, second->GetNetworkID()->GetObjectNumber());

    EXPECT_EQ(second.Get(), net.FindNetObject(ownerId, number + 1).Get());
    // Lookup needs both owner and number to match: the right number under the host's id finds
    // nothing.
    EXPECT_EQ(nullptr, net.FindNetObject(hostId, number + 1).Get());
    second->Destroy();
    EXPECT_EQ(nullptr, net.FindNetObject(ownerId, number + 1).Get()) << "a destroyed object is not found";

    // Removal drops the first object from the list; the destroyed second object stays listed until
    // ForgetNetObject drops it.
    EXPECT_TRUE(net.RemoveNetObject(first));
    EXPECT_EQ(nullptr, net.FindNetObject(hostId, number).Get());
    ASSERT_EQ(1u, net.GetNetObjects().size());
    EXPECT_TRUE(net.ForgetNetObject(second));
    EXPECT_TRUE(net.GetNetObjects().empty());
}

TEST(NetObjects, AClientNeitherNumbersNorRemovesButKeepsItsCopies)
{
    LumNet net;
    // The client joins a raw socket host that answers its join request, so the layer takes the
    // client role.
    const std::unique_ptr<NetSession::RawHost> host = NetSession::JoinRawHost(net, NetSession::FreeBroadcastPort());
    ASSERT_TRUE(host);
    ASSERT_TRUE(net.IsNetworkClient());
    Core::SmartPointer<NetTest::Box> copy = LUMORA_NEW NetTest::Box;
    // An identity as a copy sent by the host would carry: owner 1, object number 40.
    copy->SetNetworkID(LUMORA_NEW Lumora::NetObjectID(1, 40));

    // A client may not add and number objects, but it may register copies that arrive with an
    // identity.
    EXPECT_FALSE(net.AddNetObject(copy, 0, nullptr));
    EXPECT_TRUE(net.RegisterNetObject(copy));
    EXPECT_EQ(copy.Get(), net.FindNetObject(1, 40).Get());
    EXPECT_FALSE(net.RemoveNetObject(copy)) << "only the host removes";
    EXPECT_EQ(copy.Get(), net.FindNetObject(1, 40).Get());
    // Emptying the list also drops the layer's reference, so the test's pointer is the only one
    // left.
    net.RemoveAllNetObjects();
    EXPECT_TRUE(net.GetNetObjects().empty());
    EXPECT_EQ(1, copy->GetReferenceCount());
}

} // namespace
