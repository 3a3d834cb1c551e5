/*
 * Power-of-two rounding for 32-bit unsigned values, built on a highest-set-bit search.
 */
#include "Renderer_PowerOfTwo.h"

namespace
{
    // Shifts until nothing is left; 5 takes three shifts and gives 2, and 0 gives -1.
    int HighestBit(std::uint32_t a)
    {
        int bit = -1;
        while (a != 0)
        {
            a >>= 1;
            ++bit;
        }
        return bit;
    }
}

bool Renderer::IsPowerOfTwo(std::uint32_t a)
{
    // a & (a - 1) clears the lowest set bit, so it is zero only for single-bit values; 0 is
    // excluded first.
    return a != 0 && (a & (a - 1)) == 0;
}

std::uint32_t Renderer::NextPowerOfTwo(std::uint32_t a)
{
    if (a == 0)
        return 1;
    const int bit = HighestBit(a);
    // 1u << 32 is undefined, so bit 31 stops at 2^31.
    if (bit == 31)
        return 0x80000000u;
    return 1u << (bit + 1);
}

std::uint32_t Renderer::PreviousPowerOfTwo(std::uint32_t a)
{
    if (a <= 2)
        return 1;
    const std::uint32_t highest = 1u << HighestBit(a);
    if (a != highest)
        return highest;
    return a >> 1;
}

std::uint32_t Renderer::NearestPowerOfTwo(std::uint32_t a)
{
    if (IsPowerOfTwo(a))
        return a;
    const std::uint32_t down = PreviousPowerOfTwo(a);
    const std::uint32_t up = NextPowerOfTwo(a);
    // Above 2^31 there is no power of two up; down is then the answer.
    if (up < a)
        return down;
    if (a < down)
        return up;
    return (a - down < up - a) ? down : up;
}
