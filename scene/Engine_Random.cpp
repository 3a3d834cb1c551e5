#include "Engine_Random.h"
#include <atomic>

namespace
{
    std::atomic<std::uint32_t> s_State(1u);

    // A linear congruential step; the 15 bits above the low 16 of the state
    // are the result, the low bits of such a generator being the weakest.
    std::uint32_t Step(std::uint32_t state)
    {
        return state * 214013u + 2531011u;
    }
}

int Engine::Random()
{
    std::uint32_t state = s_State.load(std::memory_order_relaxed);
    std::uint32_t next = Step(state);
    // Threads that draw at once each get a number of their own.
    while (!s_State.compare_exchange_weak(state, next, std::memory_order_relaxed))
        next = Step(state);
    return int((next >> 16) & RandomMaximum);
}

void Engine::SeedRandom(std::uint32_t seed)
{
    s_State.store(seed, std::memory_order_relaxed);
}
