// Texture loading: decoding a PNG, filling its transparent pixels, scaling
// every mipmap level from the full image and uploading, against the shared
// second request for the same path. Runs under a virtual X display.

#include <benchmark/benchmark.h>

#include "Core_Initializer.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"
#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureOGL.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A sprite-sheet-like image: noise with transparent holes, fixed seed.
    std::string WriteSheet(int size)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
        std::uint32_t seed = 12345u;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = static_cast<std::uint8_t>(seed >> 24);
            pixels[i + 1] = static_cast<std::uint8_t>(seed >> 16);
            pixels[i + 2] = static_cast<std::uint8_t>(seed >> 8);
            pixels[i + 3] = (seed & 0x700u) == 0 ? 0 : 255;
        }
        const std::string path = "/tmp/lumora-texture-bench-" + std::to_string(size) + ".png";
        stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4);
        return path;
    }

    void FirstLoad(benchmark::State& state)
    {
        const std::string path = WriteSheet(static_cast<int>(state.range(0)));
        for (auto _ : state)
        {
            Core::SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(path.c_str(), true);
            benchmark::DoNotOptimize(texture.Get());
        }
        std::remove(path.c_str());
    }
    BENCHMARK(FirstLoad)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

    void SharedLoad(benchmark::State& state)
    {
        const std::string path = WriteSheet(static_cast<int>(state.range(0)));
        Core::SmartPointer<Renderer::ITexture> first = Renderer::CreateTexture(path.c_str(), true);
        for (auto _ : state)
        {
            Core::SmartPointer<Renderer::ITexture> again = Renderer::CreateTexture(path.c_str(), true);
            benchmark::DoNotOptimize(again.Get());
        }
        std::remove(path.c_str());
    }
    BENCHMARK(SharedLoad)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Core::Initializer core;
    benchmark::Initialize(&argc, argv);
    Renderer::AdapterUser adapter;
    PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
    std::unique_ptr<PAL::Window> window(new PAL::Window(64, 64));
    Renderer::DisplayMode mode(64, 64);
    mode.window = window.get();
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::CreateRenderer(mode);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    renderer.Reset();
    return 0;
}
