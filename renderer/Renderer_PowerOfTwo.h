#pragma once

#include <cstdint>

namespace Renderer
{
// Exactly one bit is set.
bool IsPowerOfTwo(std::uint32_t a);
// The power of two above the highest set bit, so always greater than a
// (1 gives 2, 4 gives 8); 1 for 0; 2^31 when bit 31 is set.
std::uint32_t NextPowerOfTwo(std::uint32_t a);
// 1 for 0, 1 and 2; otherwise the highest set bit when a has others,
// else half of a (4 gives 2, 5 gives 4).
std::uint32_t PreviousPowerOfTwo(std::uint32_t a);
// a itself when it is a power of two; otherwise the nearer of the two
// neighbours, ties going up (6 gives 8, 600 gives 512, 0 gives 1).
std::uint32_t NearestPowerOfTwo(std::uint32_t a);
} // namespace Renderer
