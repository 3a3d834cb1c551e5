// Player groups: sorted by id as unsigned, one entry per id.

#include <gtest/gtest.h>

#include "Lumora_LumGroup.h"

namespace
{

using Lumora::LumGroup;
using Lumora::LumPlayer;

// Builds a player and sets its id after construction, so each test chooses ids separately from the
// address; both flags are passed false in every call here.
Core::SmartPointer<LumPlayer> MakePlayer(const char* name, std::int32_t id, const char* address, int port)
{
    Core::SmartPointer<LumPlayer> player =
        LUMORA_NEW LumPlayer(name, false, false, Network::NetAddress(address, port));
    player->SetID(id);
    return player;
}

// Collects ids in the group's own list order, which is how these tests observe the sorting.
std::vector<std::int32_t> Ids(const LumGroup& group)
{
    std::vector<std::int32_t> ids;
    for (const auto& player : group.GetPlayerList())
        ids.push_back(player->GetID());
    return ids;
}

TEST(NetGroup, PlayersStaySortedByUnsignedIdWhateverTheOrderOfArrival)
{
    LumGroup group("g", nullptr);
    // Ids arrive out of order, and each port is 4000 plus the id, so id -1 gets port 3999.
    for (std::int32_t id : {7, -1, 2, 0, 5})
        EXPECT_TRUE(group.AddPlayer(MakePlayer("p", id, "127.0.0.1", 4000 + id)));
    // -1 is the largest id when compared as unsigned.
    EXPECT_EQ((std::vector<std::int32_t>{0, 2, 5, 7, -1}), Ids(group));
    EXPECT_EQ(5u, group.GetSize());

    EXPECT_TRUE(group.RemovePlayer(5));
    // The first removal of id 5 succeeds; the second finds no such id and reports false.
    EXPECT_FALSE(group.RemovePlayer(5));
    EXPECT_EQ((std::vector<std::int32_t>{0, 2, 7, -1}), Ids(group));
}

TEST(NetGroup, ADuplicateIdOrNullIsRefusedAndChangesNothing)
{
    LumGroup group("g", nullptr);
    Core::SmartPointer<LumPlayer> first = MakePlayer("first", 3, "127.0.0.1", 4000);
    ASSERT_TRUE(group.AddPlayer(first));
    // The same id 3 with another name and address is refused, so duplicates are judged by id
    // alone.
    EXPECT_FALSE(group.AddPlayer(MakePlayer("second", 3, "127.0.0.2", 4001)));
    EXPECT_FALSE(group.AddPlayer(nullptr));
    ASSERT_EQ(1u, group.GetSize());
    EXPECT_EQ(first.Get(), group.FindPlayer(3));
    // A separate player object that shares id 3 counts as present, so the match is by id rather
    // than by object.
    EXPECT_TRUE(group.HasPlayer(MakePlayer("same id", 3, "10.0.0.1", 1)));
}

TEST(NetGroup, PlayersAreFoundByNameAndByPeerAddress)
{
    LumGroup group("g", nullptr);
    Core::SmartPointer<LumPlayer> ann = MakePlayer("ann", 1, "127.0.0.1", 4000);
    Core::SmartPointer<LumPlayer> bob = MakePlayer("bob", 2, "127.0.0.1", 4001);
    group.AddPlayer(ann);
    group.AddPlayer(bob);
    EXPECT_EQ(bob.Get(), group.FindPlayerByName("bob"));
    // The peer is the port and address; the text it was written as does not count.
    EXPECT_EQ(bob.Get(), group.FindPlayerByAddress(Network::NetAddress("localhost", 4001)));
    // The same port at another address matches no one.
    EXPECT_EQ(nullptr, group.FindPlayerByAddress(Network::NetAddress("127.0.0.2", 4001)));

    EXPECT_TRUE(group.RemovePlayerByName("ann"));
    EXPECT_FALSE(group.RemovePlayerByName("ann"));
    EXPECT_TRUE(group.RemovePlayerByName("bob"));
    EXPECT_EQ(0u, group.GetSize());
    EXPECT_EQ(1, ann->GetReferenceCount()) << "the group released its reference";
}

} // namespace
