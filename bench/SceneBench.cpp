// The render queue per frame with a recording renderer (logging off, so the
// renderer costs next to nothing): adding sprite entries, the sorts and the
// draw loop, at 1,000 and 10,000 entries per viewport. Targets: the 10,000
// run at most 12 times the 1,000 run; the queue's stable depth sort within
// 1.2 times std::sort on the same keys.
#include "Core_Initializer.h"
#include "Core_SmartPointer.h"
#include "Engine_RenderQueue.h"
#include "Engine_SceneGraph.h"
#include "Engine_StableSort.h"
#include "Math_Scratch.h"
#include "RecordingRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
    struct Key
    {
        float depth;
        std::uint32_t index;
    };

    struct RadixKey
    {
        std::uint32_t bits;
        std::uint32_t index;
    };

    // Depths as sprites of a few layers have them: many equal values.
    std::vector<Key> LayeredKeys(std::size_t count)
    {
        std::mt19937 random(1234);
        std::vector<Key> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = Key{float(random() % 8) * 10.0f, std::uint32_t(i)};
        return keys;
    }

    bool Less(const Key& a, const Key& b)
    {
        return a.depth < b.depth;
    }

    void QueueFrame(benchmark::State& state)
    {
        const int count = int(state.range(0));
        Core::SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
        renderer->logging = false;
        Core::SmartPointer<Engine::SceneGraph> scene(LUMORA_NEW Engine::SceneGraph(renderer.Get()));
        scene->viewportCount = 1;
        Core::SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(64, 64));
        Engine::RenderQueue& queue = scene->GetQueue();
        std::mt19937 random(99);
        std::vector<Engine::RenderEntry> entries(static_cast<std::size_t>(count));
        for (Engine::RenderEntry& entry : entries)
        {
            entry.sprite = true;
            entry.texture = texture;
            entry.meshPart = 0;
            entry.worldMatrix = Math::Matrix4x4::Translation(float(random() % 800), float(random() % 600),
                                                            float(random() % 8) * 10.0f);
        }
        for (auto _ : state)
        {
            for (const Engine::RenderEntry& entry : entries)
                queue.Add(entry);
            queue.Flush();
            queue.Clear();
        }
        state.SetItemsProcessed(state.iterations() * count);
        scene.Reset();
    }

    // The depth sort of the blended, screen-space and HUD lists.
    void QueueDepthSort(benchmark::State& state)
    {
        // The queue makes its keys this way while it collects the depths.
        std::vector<RadixKey> keys;
        for (const Key& key : LayeredKeys(std::size_t(state.range(0))))
            keys.push_back(RadixKey{Engine::OrderedBits(key.depth), key.index});
        Engine::PoolVector<RadixKey> items, scratch;
        for (auto _ : state)
        {
            items.assign(keys.begin(), keys.end());
            Engine::RadixSort(items, scratch, [](const RadixKey& key) { return key.bits; });
            benchmark::DoNotOptimize(items.data());
        }
    }

    // The merge sort of the opaque list (effect, mesh and part keys).
    void QueueMergeSort(benchmark::State& state)
    {
        const std::vector<Key> keys = LayeredKeys(std::size_t(state.range(0)));
        Engine::PoolVector<Key> items, scratch;
        for (auto _ : state)
        {
            items.assign(keys.begin(), keys.end());
            Engine::StableSort(items, scratch, Less);
            benchmark::DoNotOptimize(items.data());
        }
    }

    void StandardSort(benchmark::State& state)
    {
        const std::vector<Key> keys = LayeredKeys(std::size_t(state.range(0)));
        Engine::PoolVector<Key> items;
        for (auto _ : state)
        {
            items.assign(keys.begin(), keys.end());
            std::sort(items.begin(), items.end(), Less);
            benchmark::DoNotOptimize(items.data());
        }
    }
}

BENCHMARK(QueueFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueDepthSort)->Arg(1000)->Arg(10000);
BENCHMARK(QueueMergeSort)->Arg(1000)->Arg(10000);
BENCHMARK(StandardSort)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
    Core::Initializer core;
    Math::InitializeScratch();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Math::ShutdownScratch();
    return 0;
}
