// Texture loading: decoding a PNG, filling its transparent pixels, making
// the mipmap levels and uploading, against the shared second request for the
// same path. Runs under a virtual X display.
//
//   texture_bench [benchmark options]       repeated loads in one process
//   texture_bench --cold=<size> [--runs=N]  the first load of a process: each
//                                           run is a new process that loads
//                                           one sheet once; prints each time
//                                           and the median

#include <benchmark/benchmark.h>

#include "Core_Initializer.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"
#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureOGL.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A sprite-sheet-like image: noise with transparent holes, fixed seed.
    std::string WriteSheet(int width, int height)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        std::uint32_t seed = 12345u;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = static_cast<std::uint8_t>(seed >> 24);
            pixels[i + 1] = static_cast<std::uint8_t>(seed >> 16);
            pixels[i + 2] = static_cast<std::uint8_t>(seed >> 8);
            pixels[i + 3] = (seed & 0x700u) == 0 ? 0 : 255;
        }
        const std::string path =
            "/tmp/lumora-texture-bench-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
        return path;
    }

    void FirstLoad(benchmark::State& state)
    {
        const std::string path = WriteSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        for (auto _ : state)
        {
            Core::SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(path.c_str(), true);
            benchmark::DoNotOptimize(texture.Get());
        }
        std::remove(path.c_str());
    }
    // 800 x 600 (the full-view pictures): below 100 x 75 the levels do not
    // halve the one above and are scaled from the full image.
    BENCHMARK(FirstLoad)
        ->Args({1024, 1024})
        ->Args({2048, 2048})
        ->Args({800, 600})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    void SharedLoad(benchmark::State& state)
    {
        const std::string path = WriteSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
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

namespace
{
    // One load in this process, after the renderer is up: milliseconds.
    double LoadOnce(const std::string& path)
    {
        const auto start = std::chrono::steady_clock::now();
        Core::SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(path.c_str(), true);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(texture.Get());
        return ms;
    }

    const char* Value(const char* argument, const char* option)
    {
        const std::size_t length = std::strlen(option);
        return std::strncmp(argument, option, length) == 0 ? argument + length : nullptr;
    }
}

int main(int argc, char** argv)
{
    int coldSize = 0;
    int runs = 5;
    std::string loadPath;
    for (int i = 1; i < argc; ++i)
    {
        if (const char* value = Value(argv[i], "--cold="))
            coldSize = std::atoi(value);
        else if (const char* value = Value(argv[i], "--runs="))
            runs = std::max(1, std::atoi(value));
        else if (const char* value = Value(argv[i], "--load-once="))
            loadPath = value;
    }

    // The cold figure: every run a fresh process, so nothing the loader
    // touches has been touched before.
    if (coldSize > 0)
    {
        const std::string path = WriteSheet(coldSize, coldSize);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const std::string command = std::string("\"") + argv[0] + "\" --load-once=" + path;
            FILE* child = popen(command.c_str(), "r");
            double ms = 0.0;
            if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1)
                ms = -1.0;
            if (child != nullptr)
                pclose(child);
            std::printf("cold first load %d x %d: %.1f ms\n", coldSize, coldSize, ms);
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        std::printf("median %.1f ms over %d processes\n", times[times.size() / 2], runs);
        std::remove(path.c_str());
        return 0;
    }

    Core::Initializer core;
    benchmark::Initialize(&argc, argv);
    Renderer::AdapterUser adapter;
    PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
    std::unique_ptr<PAL::Window> window(new PAL::Window(64, 64));
    Renderer::DisplayMode mode(64, 64);
    mode.window = window.get();
    Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::CreateRenderer(mode);
    if (!loadPath.empty())
        std::printf("%.3f\n", LoadOnce(loadPath));
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    renderer.Reset();
    return 0;
}
