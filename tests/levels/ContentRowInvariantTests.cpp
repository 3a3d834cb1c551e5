// Every content roster linked into the program against the collision actor
// table: a sprite row's actor, animation grids and sheet names must be the
// actor's, so later content units are checked as soon as they are linked.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Duskvale_CollisionActorTable.h"
#include "Duskvale_ContentMarkdown.h"
#include "Duskvale_ContentRows.h"

#include <sstream>

namespace
{

using namespace Duskvale;

// The tables in the order the game builds them: kind 0 to 12, HUD layer
// first, each in creation order.
std::vector<const ContentTable*> TablesInBuildOrder()
{
    std::vector<const ContentTable*> tables;
    for (const ContentTable* table = ContentTable::First(); table != nullptr; table = table->Next())
        tables.push_back(table);
    std::sort(tables.begin(), tables.end(), [](const ContentTable* a, const ContentTable* b) {
        return a->kind != b->kind ? a->kind < b->kind : a->layer < b->layer;
    });
    return tables;
}

std::string ListKey(const AnimationList& list)
{
    std::string key;
    for (std::size_t i = 0; i < list.count; ++i)
        key += std::string(list.rows[i].sheet) + ";";
    return key;
}

TEST(ContentRows, EverySpriteRowMatchesItsCollisionActor)
{
    const std::vector<const ContentTable*> tables = TablesInBuildOrder();
    // The six kinds built here, each layer that has objects.
    std::set<std::pair<std::uint32_t, std::uint32_t>> present;
    for (const ContentTable* table : tables)
        EXPECT_TRUE(present.insert({table->kind, table->layer}).second) << table->kind << "/" << table->layer;
    for (auto expected : {std::make_pair(0u, 0u), {0u, 1u}, {1u, 0u}, {1u, 1u}, {2u, 0u}, {2u, 1u}, {3u, 0u},
                          {3u, 1u}, {10u, 0u}, {10u, 1u}, {11u, 1u}})
        EXPECT_TRUE(present.count(expected)) << expected.first << "/" << expected.second;

    // No collision block on these actors: their objects never collide.
    const std::set<int> noCollision = {7,  9,  10, 11, 13, 14, 15, 18, 20, 29, 56, 57, 58,
                                       59, 60, 61, 62, 63, 85, 88, 89, 90};
    std::map<std::string, int> actorOfList;
    std::map<int, std::string> listOfActor;
    int lastFirstSeen = -1;
    std::size_t sprites = 0;
    // The actors are numbered through every kind in turn: a kind whose
    // content is not linked in would show its lists first, so the order is
    // checked only up to the first kind without rows.
    bool inOrder = true;
    std::uint32_t previousKind = 0;
    for (const ContentTable* table : tables)
    {
        inOrder = inOrder && table->kind <= previousKind + 1;
        previousKind = table->kind;
        for (std::size_t r = 0; r < table->rows.count; ++r)
        {
            const ContentRow& content = table->rows.rows[r];
            if (content.family != RowFamily::Sprite)
                continue;
            ++sprites;
            const SpriteRow& row = content.sprite;
            SCOPED_TRACE(std::to_string(table->kind) + "/" + std::to_string(table->layer) + " " + row.name);
            ASSERT_GE(row.actor, 0);
            ASSERT_LT(row.actor, CollisionActorCount);
            const CollisionAnimationRows actor = FindCollisionActorRows(row.actor);
            ASSERT_EQ(std::size_t(actor.count), row.animations.count);
            for (std::size_t a = 0; a < row.animations.count; ++a)
            {
                const AnimationRow& animation = row.animations.rows[a];
                EXPECT_EQ(std::string(actor.first[a].sheet), animation.sheet) << a;
                EXPECT_EQ(std::size_t(animation.columns * animation.rows), animation.delayCount) << animation.sheet;
                EXPECT_EQ(std::size_t(actor.first[a].frames), animation.delayCount) << animation.sheet;
                for (std::size_t d = 0; d < animation.delayCount; ++d)
                    EXPECT_GT(animation.delays[d], 0.0f) << animation.sheet << " frame " << d;
            }
            // One animation list, one actor, across the whole game.
            const std::string key = ListKey(row.animations);
            const auto known = actorOfList.emplace(key, row.actor);
            EXPECT_EQ(known.first->second, row.actor);
            const auto knownList = listOfActor.emplace(row.actor, key);
            EXPECT_EQ(knownList.first->second, key);
            // Actors are numbered in the order their lists first appear.
            if (knownList.second && inOrder)
            {
                EXPECT_GT(row.actor, lastFirstSeen);
                lastFirstSeen = row.actor;
            }
            if (row.hasCollision)
            {
                EXPECT_EQ(0u, noCollision.count(row.actor));
            }
        }
    }
    EXPECT_GT(sprites, 0u);
}

TEST(ContentRows, RowMakersFillTheirColumns)
{
    constexpr AnimationRow held = AnimationFirstHeld("LADY_SIT_POINT_UP", 4, 3, 1.5f, 0.1f);
    static_assert(held.delayCount == 12, "4 x 3 frames");
    EXPECT_FLOAT_EQ(1.5f, held.delays[0]);
    for (std::size_t i = 1; i < 12; ++i)
        EXPECT_FLOAT_EQ(0.1f, held.delays[i]);
}

} // namespace

namespace
{

TEST(ContentMarkdown, PrintsOneRowPerObjectOfALinkedLayerOnly)
{
    std::ostringstream out;
    ASSERT_TRUE(Duskvale::WriteLayerMarkdown(out, 2, 1));
    const std::string text = out.str();
    EXPECT_EQ(std::size_t(2 + 16), std::size_t(std::count(text.begin(), text.end(), '\n')));
    EXPECT_NE(std::string::npos, text.find("| 4 | \"door\" | `Lumora::Sprite` | `DOOR` 1 x 1"));
    // The values most rows leave at their defaults show only where set.
    std::ostringstream later;
    ASSERT_TRUE(Duskvale::WriteLayerMarkdown(later, 5, 1));
    const std::string levelFour = later.str();
    EXPECT_NE(std::string::npos, levelFour.find("start animation 0; Play off; loop off |"));
    EXPECT_NE(std::string::npos, levelFour.find("(2907, 353)"));
    EXPECT_EQ(1, [&] {
        int flips = 0;
        for (std::size_t at = levelFour.find("flip vertical on"); at != std::string::npos;
             at = levelFour.find("flip vertical on", at + 1))
            ++flips;
        return flips;
    }());
    // A layer that only reads its collision file has no table.
    std::ostringstream none;
    EXPECT_FALSE(Duskvale::WriteLayerMarkdown(none, 8, 2));
    EXPECT_TRUE(none.str().empty());
}

} // namespace
