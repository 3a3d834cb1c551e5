// A layer's per-frame work: Update (start and removal queues empty, every
// object ticked) then UpdateTransforms, over 1,000 and 10,000 trivial game
// objects, with an idle network layer in the engine access as in the game.
// Targets: the 10,000 run at most 12 times the 1,000 run, and no pool
// allocation in a steady frame.
//
// The counters "pool_allocs_per_frame" and "heap_allocs_per_frame" count the
// calls to the pooled allocator and to malloc made while the timed frames
// run. This program alone is linked with --wrap of both (see
// bench/CMakeLists.txt); the core's allocation hook stays empty.
#include "Core_SmartPointer.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

namespace
{
bool g_Counting = false;
long g_PoolAllocations = 0;
long g_HeapAllocations = 0;
} // namespace

extern "C"
{
void* __real__ZN4Core12PoolAllocateEm(std::size_t size);
void* __real_malloc(std::size_t size);

// Core::PoolAllocate(std::size_t)
void* __wrap__ZN4Core12PoolAllocateEm(std::size_t size)
{
    if (g_Counting)
        ++g_PoolAllocations;
    return __real__ZN4Core12PoolAllocateEm(size);
}

void* __wrap_malloc(std::size_t size)
{
    if (g_Counting)
        ++g_HeapAllocations;
    return __real_malloc(size);
}
}

namespace
{
void LayerFrame(benchmark::State& state)
{
    Lumora::LumNet net;
    Lumora::Engines::SetNetworkEngine(&net);
    {
        Core::SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer;
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i)
        {
            Core::SmartPointer<Lumora::GameObject> object = LUMORA_NEW Lumora::GameObject;
            object->SetPosition(float(i % 100), float(i / 100));
            object->SetRotationAngle(float(i % 360));
            layer->AddGameObject(object);
        }
        // The first update starts every object; what follows is steady.
        layer->Update(1.0f / 60.0f);
        layer->UpdateTransforms();

        g_PoolAllocations = 0;
        g_HeapAllocations = 0;
        long frames = 0;
        for (auto _ : state)
        {
            g_Counting = true;
            layer->Update(1.0f / 60.0f);
            layer->UpdateTransforms();
            g_Counting = false;
            ++frames;
        }
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["pool_allocs_per_frame"] = frames ? double(g_PoolAllocations) / double(frames) : 0.0;
        state.counters["heap_allocs_per_frame"] = frames ? double(g_HeapAllocations) / double(frames) : 0.0;
    }
    Lumora::Engines::Clear();
}
BENCHMARK(LayerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
