#pragma once
// The engine's one random sequence, with the range the engine's code was
// written for: whole numbers from 0 to 32767 (RandomMaximum). Every caller
// that draws "the next number of the random sequence" shares it, so the
// order of those callers decides who gets which number, as with the C
// runtime's sequence. The host's rand() cannot stand in: its range may be far
// larger, which would make colours and chances computed as n / 32767 wrong.
#include <cstdint>

namespace Engine
{
    enum
    {
        RandomMaximum = 32767
    };

    // The next number of the sequence, 0 to RandomMaximum.
    int Random();
    // Restarts the sequence from seed; the sequence starts as if seeded with 1.
    void SeedRandom(std::uint32_t seed);
}
