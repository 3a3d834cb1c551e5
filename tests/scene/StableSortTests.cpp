// The queue's sorts against std::stable_sort on random keys with many
// duplicates, negative values and both zeros.
#include "Engine_Mesh.h"
#include "Engine_StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
    // Equality looks only at id, which is the item's input position, so std::equal checks that a
    // sort gave exactly the order std::stable_sort did, ties included.
    struct Item
    {
        float key;
        int id;
        bool operator==(const Item& o) const { return id == o.id; }
    };

    // About two items in three (random() % 3 nonzero) take one of eight fixed keys, so ties are
    // common; the rest take a multiple of 1/8 from -125 to 125, e.g. 1999 - 1000 = 999 gives
    // 124.875.
    std::vector<Item> RandomItems(std::mt19937& random, std::size_t count)
    {
        // -0.0f and 0.0f compare equal under <, so std::stable_sort keeps them in input order, and
        // the radix keys must not separate them either.
        const float values[] = {-1000.5f, -3.0f, -0.0f, 0.0f, 0.25f, 7.0f, 1e30f, -1e-30f};
        std::vector<Item> items(count);
        for (std::size_t i = 0; i < count; ++i)
            items[i] = Item{random() % 3 ? values[random() % 8] : float(int(random() % 2001) - 1000) / 8.0f, int(i)};
        return items;
    }
}

TEST(StableSort, MergeAndRadixAgreeWithTheStandardStableSort)
{
    const unsigned seed = 20240611u;
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round)
    {
        // Rounds 0 to 39 try every count below 40, the empty list included; later rounds draw up
        // to 2999 items.
        const std::size_t count = round < 40 ? std::size_t(round) : std::size_t(random() % 3000);
        const std::vector<Item> items = RandomItems(random, count);
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

        Engine::PoolVector<Item> merged(items.begin(), items.end()), scratch;
        Engine::StableSort(merged, scratch, [](const Item& a, const Item& b) { return a.key < b.key; });
        Engine::PoolVector<Item> radix(items.begin(), items.end());
        Engine::RadixSort(radix, scratch, [](const Item& item) { return Engine::OrderedBits(item.key); });

        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), merged.begin()))
            << "seed " << seed << ", round " << round << ", " << count << " items";
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), radix.begin()))
            << "seed " << seed << ", round " << round << ", " << count << " items";
    }
}
