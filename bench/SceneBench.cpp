// The scene per frame with a recording renderer (logging off, so the renderer
// costs next to nothing):
// - the render queue: adding sprite entries, the sorts and the draw loop, at
//   1,000 and 10,000 entries per viewport. Targets: the 10,000 run at most 12
//   times the 1,000 run; the stable depth sort within 1.2 times std::sort on
//   the same keys;
// - update and render of 2,000 transformation groups with one sprite each
//   under one camera;
// - laying out 100 texts of 40 and of 80 characters (the mesh is rebuilt at
//   every draw). Target: the 80-character run at most 2.2 times the
//   40-character run. Fonts load their atlas as a texture, so these runs need
//   a display (run the program under xvfb-run); without one they are skipped.
#include "Core_SmartPointer.h"
#include "Engine_BitmapFont.h"
#include "Engine_Camera.h"
#include "Engine_RenderQueue.h"
#include "Engine_SceneGraph.h"
#include "Engine_Sprite.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"
#include "Engine_StableSort.h"
#include "RecordingRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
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

    // 2,000 game objects' scene nodes, each with a sprite, under one camera
    // that sees them all: the scene graph's update and one viewport's drawing.
    void SpritesUpdateAndRender(benchmark::State& state)
    {
        Core::SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
        renderer->logging = false;
        Core::SmartPointer<Engine::SceneGraph> scene(LUMORA_NEW Engine::SceneGraph(renderer.Get()));
        scene->viewportCount = 1;
        Core::SmartPointer<Renderer::ITexture> sheet(LUMORA_NEW Testing::FakeTexture(256, 256));
        Engine::SpriteFrameVector frames = {{0, 0, 0.1f}, {1, 0, 0.1f}, {2, 0, 0.1f}};
        Engine::SpriteAnimationVector animations = {Core::SmartPointer<Engine::SpriteAnimation>(
            LUMORA_NEW Engine::SpriteAnimation(sheet, 32, 32, frames))};
        Core::SmartPointer<Engine::TransformationGroup> layer(LUMORA_NEW Engine::TransformationGroup);
        scene->AddChild(layer);
        std::mt19937 random(5);
        for (int i = 0; i < 2000; ++i)
        {
            Core::SmartPointer<Engine::TransformationGroup> node(LUMORA_NEW Engine::TransformationGroup);
            node->SetTransformation(Math::Matrix4x4::Translation(float(int(random() % 760) - 380),
                                                                 float(int(random() % 560) - 280), 0.0f));
            Core::SmartPointer<Engine::Sprite> sprite(LUMORA_NEW Engine::Sprite(animations));
            sprite->Play(true);
            node->AddChild(sprite);
            layer->AddChild(node);
        }
        Core::SmartPointer<Engine::TransformationGroup> eye(LUMORA_NEW Engine::TransformationGroup);
        eye->SetTransformation(
            Math::Matrix4x4::Translation(0, 0, float(600.0 / (2.0 * std::tan(0.39269908169872414)))));
        Core::SmartPointer<Engine::Camera> camera(LUMORA_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
        eye->AddChild(camera);
        scene->AddChild(eye);
        Core::SmartPointer<Engine::Viewport> viewport(LUMORA_NEW Engine::Viewport(0, 0, 800, 600));
        for (auto _ : state)
        {
            scene->UpdateScene(0.016f);
            scene->RenderViewport(camera, viewport);
        }
        state.SetItemsProcessed(state.iterations() * 2000);
        scene.Reset();
    }

    // A hidden window with an OpenGL renderer, for the font's atlas texture;
    // null without a display.
    Renderer::IRenderer* Graphics()
    {
        static std::unique_ptr<PAL::Window> window;
        static Core::SmartPointer<Renderer::IRenderer> renderer;
        if (!renderer && std::getenv("DISPLAY") != nullptr)
        {
            PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
            window.reset(new PAL::Window(800, 600));
            Renderer::DisplayMode mode(800, 600);
            mode.window = window.get();
            renderer = Renderer::CreateRenderer(mode);
        }
        return renderer.Get();
    }

    // A glyph file of simple metrics beside a missing atlas (the renderer
    // gives its test pattern).
    Core::String BenchFont()
    {
        const std::string base = "/tmp/lumora-scene-bench-font";
        std::FILE* file = std::fopen((base + ".lbf").c_str(), "wb");
        std::vector<std::uint8_t> bytes(4, 0);
        auto put = [&bytes](std::uint32_t value, int size)
        {
            for (int i = 0; i < size; ++i)
                bytes.push_back(std::uint8_t(value >> (8 * i)));
        };
        for (std::uint32_t header : {0u, 2u, 0u, 25u, 0u, 3u, 30u, 0u})
            put(header, 4);
        for (int k = 0; k < 96; ++k)
        {
            put(std::uint32_t(32 + k), 2);
            for (std::uint32_t value : {14u, 15u, 20u, 0u, 0u, 0x3F000000u, 1u, 2u})
                put(value, 4);
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return Core::String(base);
    }

    void TextLayout(benchmark::State& state)
    {
        if (!Graphics())
        {
            state.SkipWithError("no display for the font's texture");
            return;
        }
        const int length = int(state.range(0));
        Core::SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
        renderer->logging = false;
        Core::SmartPointer<Engine::SceneGraph> scene(LUMORA_NEW Engine::SceneGraph(renderer.Get()));
        Core::SmartPointer<Engine::BitmapFont> font(LUMORA_NEW Engine::BitmapFont(BenchFont()));
        std::vector<Core::SmartPointer<Engine::Text>> texts;
        for (int i = 0; i < 100; ++i)
        {
            std::string string;
            for (int c = 0; c < length; ++c)
                string += char(c % 13 == 12 ? ' ' : 'A' + (c + i) % 26);
            Core::SmartPointer<Engine::TransformationGroup> holder(LUMORA_NEW Engine::TransformationGroup);
            Core::SmartPointer<Engine::Text> text(LUMORA_NEW Engine::Text(Core::String(string), false));
            text->SetFont(font);
            holder->AddChild(text);
            scene->AddChild(holder);
            texts.push_back(text);
        }
        scene->UpdateScene(0.0f);
        for (auto _ : state)
        {
            for (const Core::SmartPointer<Engine::Text>& text : texts)
                text->Render();
            scene->GetQueue().Clear();
        }
        state.SetItemsProcessed(state.iterations() * 100 * length);
        texts.clear();
        font.Reset();
        scene.Reset();
    }
}

BENCHMARK(SpritesUpdateAndRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextLayout)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueDepthSort)->Arg(1000)->Arg(10000);
BENCHMARK(QueueMergeSort)->Arg(1000)->Arg(10000);
BENCHMARK(StandardSort)->Arg(1000)->Arg(10000);
