/*
 * Checks the four power-of-two helpers against one table of unsigned 32-bit inputs, from zero up
 * to the top of the range. Each row holds every expected answer for one input, and the loop tags
 * any failure with that input.
 */
#include "Renderer_PowerOfTwo.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    struct PowerCase
    {
        std::uint32_t value;
        bool isPower;
        std::uint32_t next;
        std::uint32_t previous;
        std::uint32_t nearest;
    };

    // Zero counts as no power yet maps to 1 in every helper. Next is strictly greater, so 2 gives
    // 4 and 4 gives 8, except that it stays at 0x80000000 where no larger power fits. Nearest
    // breaks ties upward: 3 gives 4 and 6 gives 8, while 300 gives 256 because 44 is less than
    // 212.
    const PowerCase Cases[] = {
        {0, false, 1, 1, 1},
        {1, true, 2, 1, 1},
        {2, true, 4, 1, 2},
        {3, false, 4, 2, 4},
        {4, true, 8, 2, 4},
        {5, false, 8, 4, 4},
        {6, false, 8, 4, 8},
        {200, false, 256, 128, 256},
        {300, false, 512, 256, 256},
        {600, false, 1024, 512, 512},
        {800, false, 1024, 512, 1024},
        {0x80000000u, true, 0x80000000u, 0x40000000u, 0x80000000u},
        {0x80000001u, false, 0x80000000u, 0x80000000u, 0x80000000u},
        {0xFFFFFFFFu, false, 0x80000000u, 0x80000000u, 0x80000000u},
    };
}

TEST(PowerOfTwo, AllFourFunctions)
{
    for (const PowerCase& c : Cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.isPower, Renderer::IsPowerOfTwo(c.value));
        EXPECT_EQ(c.next, Renderer::NextPowerOfTwo(c.value));
        EXPECT_EQ(c.previous, Renderer::PreviousPowerOfTwo(c.value));
        EXPECT_EQ(c.nearest, Renderer::NearestPowerOfTwo(c.value));
    }
}
