// How the actors are built and handed over: the order in which the game's
// list receives them, the slots of the factory's table, the group builders,
// and a second level creation after the game cleared its list.

#include "CollisionActorTestSupport.h"

#include "Duskvale_CollisionActorTable.h"

#include <gmock/gmock.h>

#include <set>

using namespace Collision2D;
using ActorTest::AssetList;
using Duskvale::CollisionActorTable;

namespace
{

// Marks a slot no builder wrote.
CollisionActor* const Untouched = reinterpret_cast<CollisionActor*>(std::uintptr_t(0x10));

// Fills every slot with the Untouched marker, so a test can tell slots a builder wrote from those
// it left, even if a builder writes null.
CollisionActorTable UntouchedTable()
{
    CollisionActorTable table;
    table.fill(Untouched);
    return table;
}

// Whether the actor has the shape of actor k's rows: animation and frame
// counts and every frame's rectangle.
bool IsBuiltFromRowsOf(const CollisionActor& actor, int k)
{
    // The rows give the expected animation count, frames per animation and the one rectangle
    // shared by all those frames.
    const Duskvale::CollisionAnimationRows rows = Duskvale::FindCollisionActorRows(k);
    if (actor.collisionAnimations.size() != size_t(rows.count))
        return false;
    for (int a = 0; a < rows.count; ++a)
    {
        const Duskvale::CollisionAnimationRow& row = rows.first[a];
        const std::vector<CollisionFrame*>& frames = actor.collisionAnimations[size_t(a)]->collisionFrames;
        if (frames.size() != size_t(row.frames))
            return false;
        // Converts the table's rectangle in LumRect's constructor order top, left, right, bottom.
        const LumRect expected(row.rectangle.top, row.rectangle.left, row.rectangle.right, row.rectangle.bottom);
        for (const CollisionFrame* frame : frames)
            if (frame->GetBoundingRectangle(NoFlip) != expected)
                return false;
    }
    return true;
}

} // namespace

TEST(CollisionActorLifeCycleTest, TheGamesListReceivesEveryActorAtItsIndex)
{
    CollisionActorTable table = UntouchedTable();
    AssetList assets;
    // The sink sees each actor finished and already in its slot.
    std::vector<bool> inSlotWhenHanded;
    Duskvale::CreateCollisionActors(table, [&](CollisionActor* actor) {
        // The list's current size is the index the actor is about to take, so the table slot must
        // already hold it when it is handed over.
        inSlotWhenHanded.push_back(table[assets.actors.size()] == actor);
        assets.actors.push_back(actor);
    });

    ASSERT_EQ(104u, assets.actors.size());
    EXPECT_THAT(inSlotWhenHanded, ::testing::Each(true));
    // 104 distinct pointers mean no actor was handed over twice.
    EXPECT_EQ(104u, std::set<CollisionActor*>(assets.actors.begin(), assets.actors.end()).size());
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
    {
        EXPECT_EQ(table[size_t(k)], assets.actors[size_t(k)]) << "slot " << k;
        // Position k holds actor k's shapes: 100 to 103 come after group 9.
        EXPECT_TRUE(IsBuiltFromRowsOf(*assets.actors[size_t(k)], k)) << "position " << k;
    }
}

// Each builder must fill only its own range of slots; group 10 covers 100 to 103, as the four
// single builders do together.
TEST(CollisionActorLifeCycleTest, EachGroupBuilderMakesItsOwnActorsOnly)
{
    using Builder = void (*)(CollisionActorTable&, const Duskvale::CollisionActorSink&);
    const struct
    {
        Builder build;
        int first;
        int end;
    } rows[] = {
        {Duskvale::CreateCollisionActors0, 0, 10},    {Duskvale::CreateCollisionActors1, 10, 20},
        {Duskvale::CreateCollisionActors2, 20, 30},   {Duskvale::CreateCollisionActors3, 30, 40},
        {Duskvale::CreateCollisionActors4, 40, 50},   {Duskvale::CreateCollisionActors5, 50, 60},
        {Duskvale::CreateCollisionActors6, 60, 70},   {Duskvale::CreateCollisionActors7, 70, 80},
        {Duskvale::CreateCollisionActors8, 80, 90},   {Duskvale::CreateCollisionActors9, 90, 100},
        {Duskvale::CreateCollisionActor100, 100, 101}, {Duskvale::CreateCollisionActor101, 101, 102},
        {Duskvale::CreateCollisionActor102, 102, 103}, {Duskvale::CreateCollisionActor103, 103, 104},
        {[](CollisionActorTable& table, const Duskvale::CollisionActorSink& sink) {
             Duskvale::CreateCollisionActorGroup(10, table, sink);
         },
         100, 104},
    };
    for (const auto& row : rows)
    {
        CollisionActorTable table = UntouchedTable();
        AssetList assets;
        row.build(table, assets.Sink());
        ASSERT_EQ(size_t(row.end - row.first), assets.actors.size()) << "from " << row.first;
        for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
        {
            // A slot outside the builder's range must still hold the marker.
            if (k < row.first || k >= row.end)
            {
                EXPECT_EQ(Untouched, table[size_t(k)]) << "slot " << k << " written by the builder of " << row.first;
                continue;
            }
            // Within the range, the order of handing over must match slot order.
            EXPECT_EQ(assets.actors[size_t(k - row.first)], table[size_t(k)]) << "slot " << k;
            EXPECT_TRUE(IsBuiltFromRowsOf(*table[size_t(k)], k)) << "slot " << k;
        }
    }
}

// Clear deletes every actor tree but leaves the table holding those pointers until the second
// creation overwrites each slot.
TEST(CollisionActorLifeCycleTest, ALevelCreationAfterClearingBuildsAFreshSet)
{
    CollisionActorTable table = UntouchedTable();
    AssetList assets;
    Duskvale::CreateCollisionActors(table, assets.Sink());
    ASSERT_EQ(104u, assets.actors.size());

    // The game clears its list at a level switch, then the factory builds
    // the next level's set: 104 again, not 208, and every slot rewritten.
    assets.Clear();
    Duskvale::CreateCollisionActors(table, assets.Sink());
    ASSERT_EQ(104u, assets.actors.size());
    for (int k = 0; k < Duskvale::CollisionActorCount; ++k)
    {
        EXPECT_EQ(assets.actors[size_t(k)], table[size_t(k)]) << "slot " << k;
        EXPECT_TRUE(IsBuiltFromRowsOf(*table[size_t(k)], k)) << "slot " << k;
    }
}

// Covers one below the range, one past it and far past it, for single actors and for groups, where
// 11 is one past the last group and 100 is an actor index, not a group index.
TEST(CollisionActorLifeCycleTest, AnIndexOutsideTheTableBuildsNothing)
{
    using Builder = void (*)(int, CollisionActorTable&, const Duskvale::CollisionActorSink&);
    const struct
    {
        Builder build;
        int index;
    } rows[] = {
        {Duskvale::CreateCollisionActor, -1},       {Duskvale::CreateCollisionActor, 104},
        {Duskvale::CreateCollisionActor, 1000},     {Duskvale::CreateCollisionActorGroup, -1},
        {Duskvale::CreateCollisionActorGroup, 11},  {Duskvale::CreateCollisionActorGroup, 100},
    };
    for (const auto& row : rows)
    {
        CollisionActorTable table = UntouchedTable();
        AssetList assets;
        row.build(row.index, table, assets.Sink());
        EXPECT_TRUE(assets.actors.empty()) << row.index;
        // No slot may be written for an out-of-range index.
        EXPECT_THAT(table, ::testing::Each(Untouched)) << row.index;
    }
}
