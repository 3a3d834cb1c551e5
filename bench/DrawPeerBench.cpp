// draw_peer_bench: the same sprite scenes drawn by this engine and by LÖVE
// 11.4 (Debian's `love`, run as a program of its own: nothing here links it),
// under one X display, each run in a fresh process, the two engines in turn.
//
//   draw_peer_bench [--n=200|2000|10000|all] [--size=100|8|all] [--trim=default|off|all]
//                   [--engine=ours|love|all] [--repetitions=R] [--warmup=F] [--frames=F] [--seconds=S] [--quick]
//                   [--without-heap-setting]
//   draw_peer_bench --scene=levels
//
// A scene is N sprites of one size x size image at random places (the same
// places in both engines: one generator, one seed), alpha-blended, drawn in
// an 800 by 600 window without vertical sync. A frame is the message pump,
// the update, the drawing and the buffer swap; each run draws --warmup frames
// untimed, then --frames timed ones, each part cut short after --seconds
// once ten frames are done (the heavy scenes take most of a second a
// frame). "trim off" runs both engines with the C library's heap trimming
// switched off from outside (GLIBC_TUNABLES); "default" leaves each engine
// as it starts, which for this engine includes the program entry's heap
// setting (Engine::KeepHeapAcrossFrames). --without-heap-setting leaves the
// entry's call out; the texture loader still makes the setting at the first
// load, after the first allocations.
//
// Output: one CSV row per run on standard output (header first): engine,
// n, size, trim, repetition, mean/p50/p95 ms per frame, minor page faults per
// timed frame; then, per scene, the median of the repetitions' means of both
// engines and their ratio (ours / LÖVE), as a table on standard error.
//
// The exit status is 1 when a run of this engine gave no result (no display,
// say), else 77 when LÖVE gave none (not installed, or a run that overran its
// deadline, which is then stopped), else 0: the harness check in the test
// command counts 77 as skipped, so a machine without the peer still passes.
//
// --scene=levels prints the header of the game's own frame on every play
// level and points to level_frame_bench, which measures it.
//
// Run it under one Xvfb with the software renderer, pinned, for figures:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" taskset -c 2-5 build/bench/draw_peer_bench

#include "Core_Initializer.h"
#include "Core_SmartPointer.h"
#include "Engine_Camera.h"
#include "Engine_FrameMemory.h"
#include "Engine_SceneGraph.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Math_Scratch.h"
#include "PAL_GLContext.h"
#include "PAL_MessagePump.h"
#include "PAL_Window.h"
#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureOGL.h"

#include <stb_image_write.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    const int WindowWidth = 800;
    const int WindowHeight = 600;

    struct Options
    {
        std::vector<int> counts = {200, 2000, 10000};
        std::vector<int> sizes = {100, 8};
        std::vector<std::string> trims = {"default", "off"};
        std::vector<std::string> engines = {"ours", "love"};
        int repetitions = 3;
        int warmup = 60;
        int frames = 300;
        double seconds = 8.0;
        bool heapSetting = true;
        std::string scene = "sprites";
        // A single run in this process (what the driver starts).
        std::string run;
        std::string image;
    };

    struct RunResult
    {
        double mean = -1.0;
        double p50 = -1.0;
        double p95 = -1.0;
        double faults = -1.0;
        // This engine only: the mean ms of the update, of the drawing (the
        // scene collected and the queue drawn) and of the buffer swap.
        double update = -1.0;
        double render = -1.0;
        double present = -1.0;
    };

    // The scene's places: a 32-bit linear congruential generator that the
    // LÖVE script repeats exactly (bench/love_sprites/main.lua).
    class Places
    {
    public:
        explicit Places(std::uint32_t seed) : m_State(seed) {}
        // An integer in [0, range).
        int Next(int range)
        {
            m_State = m_State * 1664525u + 1013904223u;
            return int((m_State >> 8) % std::uint32_t(range));
        }

    private:
        std::uint32_t m_State;
    };

    // A soft disc: opaque in the middle, a rim fading out, transparent
    // corners; light orange so that overlaps show.
    std::string WriteImage(int size)
    {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const double half = size / 2.0;
                const double dx = x + 0.5 - half, dy = y + 0.5 - half;
                const double distance = std::sqrt(dx * dx + dy * dy) / half;
                const double alpha = std::min(1.0, std::max(0.0, (1.0 - distance) * 4.0));
                rgba.push_back(std::uint8_t(230));
                rgba.push_back(std::uint8_t(150 + 100 * y / size));
                rgba.push_back(std::uint8_t(60 + 150 * x / size));
                rgba.push_back(std::uint8_t(std::lround(alpha * 255.0)));
            }
        char path[] = "/tmp/draw-peer-bench-XXXXXX";
        const int descriptor = mkstemp(path);
        if (descriptor >= 0)
            close(descriptor);
        const std::string file = std::string(path) + ".png";
        std::rename(path, file.c_str());
        stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4);
        return file;
    }

    long MinorFaults()
    {
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    RunResult Summarise(std::vector<double> times, long faults)
    {
        RunResult result;
        if (times.empty())
            return result;
        double sum = 0.0;
        for (double t : times)
            sum += t;
        result.mean = sum / double(times.size());
        std::sort(times.begin(), times.end());
        result.p50 = times[times.size() / 2];
        result.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        result.faults = double(faults) / double(times.size());
        return result;
    }

    // This engine: the scene graph with one transformation group and one
    // sprite per place under a camera that shows one unit per pixel, drawn
    // into one viewport over the whole window.
    RunResult RunOurs(const Options& options, int count, int size)
    {
        Core::Initializer core;
        Math::InitializeScratch();
        RunResult result;
        {
            Renderer::AdapterUser adapter;
            PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
            std::unique_ptr<PAL::Window> window(new PAL::Window(WindowWidth, WindowHeight));
            window->SetVisible(true);
            Renderer::DisplayMode mode(WindowWidth, WindowHeight);
            mode.window = window.get();
            mode.fullScreen = false;
            mode.verticalSync = false;
            Core::SmartPointer<Renderer::IRenderer> renderer = Renderer::CreateRenderer(mode);
            Core::SmartPointer<Engine::SceneGraph> scene(LUMORA_NEW Engine::SceneGraph(renderer.Get()));
            scene->viewportCount = 1;
            scene->currentViewportIndex = 0;

            Core::SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(Core::String(options.image), true);
            Core::SmartPointer<Engine::SpriteAnimation> animation(
                LUMORA_NEW Engine::SpriteAnimation(texture, size, size, Engine::SpriteFrameVector{{0, 0, 1.0f}}));

            Core::SmartPointer<Engine::TransformationGroup> eye(LUMORA_NEW Engine::TransformationGroup);
            const double distance = WindowHeight / (2.0 * std::tan(0.39269908169872414));
            eye->SetTransformation(Math::Matrix4x4::Translation(0.0f, 0.0f, float(distance)));
            Core::SmartPointer<Engine::Camera> camera(LUMORA_NEW Engine::Camera(45.0f, 1.0f, 10000.0f));
            eye->AddChild(camera);
            scene->AddChild(eye);

            Places places(12345u);
            for (int i = 0; i < count; ++i)
            {
                // Top-left corners in window pixels, y down, as LÖVE places
                // them; the sprite's centre in the camera's units, y up.
                const int x = places.Next(WindowWidth - size + 1);
                const int y = places.Next(WindowHeight - size + 1);
                Core::SmartPointer<Engine::TransformationGroup> holder(LUMORA_NEW Engine::TransformationGroup);
                holder->SetTransformation(Math::Matrix4x4::Translation(float(x) + size * 0.5f - WindowWidth * 0.5f,
                                                                       WindowHeight * 0.5f - float(y) - size * 0.5f,
                                                                       0.0f));
                holder->AddChild(Core::SmartPointer<Engine::Sprite>(
                    LUMORA_NEW Engine::Sprite(Engine::SpriteAnimationVector{animation})));
                scene->AddChild(holder);
            }
            Core::SmartPointer<Engine::Viewport> viewport(LUMORA_NEW Engine::Viewport(0, 0, WindowWidth, WindowHeight));
            viewport->SetClearColor(Math::Color(0.1f, 0.1f, 0.15f, 1.0f));

            std::vector<double> times;
            long faults = 0;
            double parts[3] = {0.0, 0.0, 0.0};
            typedef std::chrono::steady_clock Clock;
            auto milliseconds = [](Clock::time_point from, Clock::time_point to)
            { return std::chrono::duration<double, std::milli>(to - from).count(); };
            Clock::time_point partStart = Clock::now();
            int warmup = options.warmup;
            for (int frame = 0; frame < warmup + options.frames; ++frame)
            {
                const int inPart = frame < warmup ? frame : frame - warmup;
                if (inPart >= 10 && milliseconds(partStart, Clock::now()) > options.seconds * 1000.0)
                {
                    if (frame >= warmup)
                        break;
                    warmup = frame;
                }
                if (frame == warmup)
                {
                    faults = MinorFaults();
                    partStart = Clock::now();
                }
                const Clock::time_point start = Clock::now();
                PAL::PumpMessages();
                scene->UpdateScene(1.0f / 60.0f);
                const Clock::time_point updated = Clock::now();
                scene->RenderViewport(camera, viewport);
                const Clock::time_point rendered = Clock::now();
                renderer->Present();
                const Clock::time_point end = Clock::now();
                if (frame >= warmup)
                {
                    times.push_back(milliseconds(start, end));
                    parts[0] += milliseconds(start, updated);
                    parts[1] += milliseconds(updated, rendered);
                    parts[2] += milliseconds(rendered, end);
                }
            }
            result = Summarise(times, MinorFaults() - faults);
            const double measured = double(std::max<std::size_t>(1, times.size()));
            result.update = parts[0] / measured;
            result.render = parts[1] / measured;
            result.present = parts[2] / measured;

            scene.Reset();
            animation.Reset();
            texture.Reset();
            renderer.Reset();
        }
        Math::ShutdownScratch();
        return result;
    }

    // Runs a command line with an extra environment value, reading the
    // "RESULT mean p50 p95 faults" line it prints. A run still going after
    // deadlineSeconds is stopped and gives no result.
    RunResult RunChild(const std::vector<std::string>& arguments, const std::string& environment,
                       double deadlineSeconds)
    {
        int pipeEnds[2];
        RunResult result;
        if (pipe(pipeEnds) != 0)
            return result;
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(pipeEnds[1], 1);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            if (!environment.empty())
                putenv(const_cast<char*>(environment.c_str()));
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            std::fprintf(stderr, "draw_peer_bench: cannot run %s\n", argv[0]);
            _exit(127);
        }
        close(pipeEnds[1]);
        if (child < 0)
        {
            close(pipeEnds[0]);
            return result;
        }
        typedef std::chrono::steady_clock Clock;
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(long(deadlineSeconds * 1000.0));
        std::string output;
        bool overran = false;
        for (;;)
        {
            const long left =
                long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0)
            {
                overran = true;
                break;
            }
            pollfd readable{pipeEnds[0], POLLIN, 0};
            const int ready = poll(&readable, 1, int(std::min(left, 1000L)));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            char buffer[512];
            const ssize_t length = read(pipeEnds[0], buffer, sizeof buffer);
            if (length <= 0)
                break;
            output.append(buffer, std::size_t(length));
        }
        close(pipeEnds[0]);
        if (overran)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::size_t at = output.rfind("RESULT ");
        if (overran)
            std::fprintf(stderr, "draw_peer_bench: %s overran its %.0f s and was stopped\n", arguments[0].c_str(),
                         deadlineSeconds);
        else if (at != std::string::npos)
            std::sscanf(output.c_str() + at, "RESULT %lf %lf %lf %lf %lf %lf %lf", &result.mean, &result.p50,
                        &result.p95, &result.faults, &result.update, &result.render, &result.present);
        else
            std::fprintf(stderr, "draw_peer_bench: no result from %s:\n%s\n", arguments[0].c_str(), output.c_str());
        return result;
    }

    std::string SelfPath()
    {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0)
            return "draw_peer_bench";
        path[length] = 0;
        return path;
    }

    // Whether a program of that name is on the search path.
    bool OnPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "";
        for (std::size_t begin = 0; begin <= folders.size();)
        {
            std::size_t end = folders.find(':', begin);
            if (end == std::string::npos)
                end = folders.size();
            const std::string candidate = (end > begin ? folders.substr(begin, end - begin) : ".") + "/" + program;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return true;
            begin = end + 1;
        }
        return false;
    }

    RunResult RunOne(const Options& options, const std::string& engine, int count, int size, const std::string& trim,
                     const std::string& image)
    {
        // Each part is cut short after --seconds; the rest is start-up (the
        // image, the window, the scene) with room for a loaded machine.
        const double deadline = 2.0 * options.seconds + 60.0;
        // Trimming off: the threshold past any heap these runs reach, which
        // also fixes glibc's own mapping threshold where it stands.
        const std::string environment = trim == "off" ? "GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295" : "";
        const std::string frames = std::to_string(options.frames);
        const std::string warmup = std::to_string(options.warmup);
        const std::string seconds = std::to_string(options.seconds);
        if (engine == "love")
            return RunChild({"love", LUMORA_LOVE_SCENE_DIR, std::to_string(count), std::to_string(size), image, warmup,
                             frames, seconds},
                            environment, deadline);
        std::vector<std::string> arguments = {SelfPath(), "--run=ours", "--n=" + std::to_string(count),
                                              "--size=" + std::to_string(size), "--image=" + image,
                                              "--warmup=" + warmup, "--frames=" + frames, "--seconds=" + seconds};
        if (!options.heapSetting)
            arguments.push_back("--without-heap-setting");
        return RunChild(arguments, environment, deadline);
    }

    double Median(std::vector<double> values)
    {
        values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0.0; }), values.end());
        if (values.empty())
            return -1.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    // The game's own frame on every play level, with update, physics,
    // collision, render and present timed apart, is measured by
    // level_frame_bench, which plays the real levels through the tests' play
    // harness; this program links neither.
    int RunGameLevels()
    {
        std::printf("level,frame_ms,update_ms,physics_ms,collision_ms,render_ms,present_ms\n");
        std::fprintf(stderr, "draw_peer_bench: the play levels are measured by level_frame_bench\n");
        return 0;
    }

    std::vector<int> Numbers(const char* text)
    {
        std::vector<int> numbers;
        for (const char* p = text; *p;)
        {
            numbers.push_back(std::atoi(p));
            const char* comma = std::strchr(p, ',');
            if (!comma)
                break;
            p = comma + 1;
        }
        return numbers;
    }

    const char* Value(const char* argument, const char* option)
    {
        const std::size_t length = std::strlen(option);
        return std::strncmp(argument, option, length) == 0 ? argument + length : nullptr;
    }
}

int main(int argc, char** argv)
{
    Options options;
    int count = 200;
    int size = 100;
    for (int i = 1; i < argc; ++i)
    {
        const char* value = nullptr;
        if ((value = Value(argv[i], "--n=")))
        {
            if (std::strcmp(value, "all") != 0)
                options.counts = Numbers(value);
            count = std::atoi(value);
        }
        else if ((value = Value(argv[i], "--size=")))
        {
            if (std::strcmp(value, "all") != 0)
                options.sizes = Numbers(value);
            size = std::atoi(value);
        }
        else if ((value = Value(argv[i], "--trim=")))
        {
            if (std::strcmp(value, "all") != 0)
                options.trims = {value};
        }
        else if ((value = Value(argv[i], "--engine=")))
        {
            if (std::strcmp(value, "all") != 0)
                options.engines = {value};
        }
        else if ((value = Value(argv[i], "--repetitions=")))
            options.repetitions = std::max(1, std::atoi(value));
        else if ((value = Value(argv[i], "--warmup=")))
            options.warmup = std::max(0, std::atoi(value));
        else if ((value = Value(argv[i], "--frames=")))
            options.frames = std::max(1, std::atoi(value));
        else if ((value = Value(argv[i], "--seconds=")))
            options.seconds = std::max(0.1, std::atof(value));
        else if ((value = Value(argv[i], "--scene=")))
            options.scene = value;
        else if ((value = Value(argv[i], "--run=")))
            options.run = value;
        else if ((value = Value(argv[i], "--image=")))
            options.image = value;
        else if (std::strcmp(argv[i], "--quick") == 0)
        {
            options.warmup = 20;
            options.frames = 60;
            options.repetitions = 1;
        }
        else if (std::strcmp(argv[i], "--without-heap-setting") == 0)
            options.heapSetting = false;
        else
        {
            std::fprintf(stderr, "draw_peer_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    if (options.run == "ours")
    {
        // What the program entry does before anything else allocates.
        if (options.heapSetting)
            Engine::KeepHeapAcrossFrames();
        const bool ownImage = options.image.empty();
        if (ownImage)
            options.image = WriteImage(size);
        const RunResult result = RunOurs(options, count, size);
        if (ownImage)
            std::remove(options.image.c_str());
        std::printf("RESULT %.4f %.4f %.4f %.2f %.4f %.4f %.4f\n", result.mean, result.p50, result.p95, result.faults,
                    result.update, result.render, result.present);
        return result.mean < 0.0 ? 1 : 0;
    }
    if (options.scene == "levels")
        return RunGameLevels();

    std::printf("engine,n,size,trim,repetition,mean_ms,p50_ms,p95_ms,faults_per_frame,update_ms,render_ms,"
                "present_ms\n");
    struct Row
    {
        int count;
        int size;
        std::string trim;
        std::vector<double> ours;
        std::vector<double> love;
    };
    std::vector<Row> rows;
    bool failed = false;
    bool peerFailed = false;
    const auto love = std::find(options.engines.begin(), options.engines.end(), "love");
    if (love != options.engines.end() && !OnPath("love"))
    {
        std::fprintf(stderr, "draw_peer_bench: LÖVE is not installed (Debian's love): its runs are left out\n");
        options.engines.erase(love);
        peerFailed = true;
    }
    for (int sceneSize : options.sizes)
    {
        const std::string image = WriteImage(sceneSize);
        for (int sceneCount : options.counts)
            for (const std::string& trim : options.trims)
            {
                Row row{sceneCount, sceneSize, trim, {}, {}};
                for (int repetition = 0; repetition < options.repetitions; ++repetition)
                    for (const std::string& engine : options.engines)
                    {
                        const RunResult result = RunOne(options, engine, sceneCount, sceneSize, trim, image);
                        std::printf("%s,%d,%d,%s,%d,%.3f,%.3f,%.3f,%.1f,%.3f,%.3f,%.3f\n", engine.c_str(), sceneCount,
                                    sceneSize, trim.c_str(), repetition + 1, result.mean, result.p50, result.p95,
                                    result.faults, result.update, result.render, result.present);
                        std::fflush(stdout);
                        (engine == "love" ? row.love : row.ours).push_back(result.mean);
                        (engine == "love" ? peerFailed : failed) |= result.mean < 0.0;
                    }
                rows.push_back(row);
            }
        std::remove(image.c_str());
    }

    std::fprintf(stderr, "\n| scene | trimming | this engine ms | LÖVE 11.4 ms | ratio |\n|---|---|---|---|---|\n");
    for (const Row& row : rows)
    {
        const double ours = Median(row.ours), love = Median(row.love);
        char ratio[32] = "-";
        if (ours > 0.0 && love > 0.0)
            std::snprintf(ratio, sizeof ratio, "%.2f", ours / love);
        std::fprintf(stderr, "| %d sprites of %d x %d | %s | %.2f | %.2f | %s |\n", row.count, row.size, row.size,
                     row.trim.c_str(), ours, love, ratio);
    }
    return failed ? 1 : peerFailed ? 77 : 0;
}
