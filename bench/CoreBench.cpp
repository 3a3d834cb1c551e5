// Hot paths of the core: pooled engine objects against the heap, pooled
// strings, the clock.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core_Base.h"
#include "Core_Clock.h"
#include "Core_Memory.h"

namespace
{

template <std::size_t N>
struct Engine : Core::Base
{
    char bytes[N];
};

// One engine object made and released, as the frame step does with small
// records (the pool's constant-time path, under the allocation mutex).
template <std::size_t N>
void PooledObject(benchmark::State& state)
{
    for (auto _ : state)
    {
        Engine<N>* object = LUMORA_NEW Engine<N>;
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK_TEMPLATE(PooledObject, 24);
BENCHMARK_TEMPLATE(PooledObject, 200);
BENCHMARK_TEMPLATE(PooledObject, 3000);

template <std::size_t N>
void HeapBlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = std::malloc(N);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK_TEMPLATE(HeapBlock, 24);
BENCHMARK_TEMPLATE(HeapBlock, 200);
BENCHMARK_TEMPLATE(HeapBlock, 3000);

// Many live objects at once: chunk growth and free-list reuse.
void PooledBurst(benchmark::State& state)
{
    std::vector<Engine<40>*> live(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (Engine<40>*& object : live)
            object = LUMORA_NEW Engine<40>;
        for (Engine<40>* object : live)
            delete object;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PooledBurst)->Arg(256)->Arg(4096);

typedef std::basic_string<char, std::char_traits<char>, Core::PoolAllocator<char>> PooledString;

void PooledStringBuild(benchmark::State& state)
{
    for (auto _ : state)
    {
        PooledString text("\\Resources\\Animations\\");
        text += "PlayerRunning";
        text += ".png";
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(PooledStringBuild);

void ClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::GetTime());
}
BENCHMARK(ClockRead);

} // namespace
