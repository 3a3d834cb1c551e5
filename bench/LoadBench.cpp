// The game's load times on the real clock, through the program's own start-up
// path (the program entry's heap setting, then the engine's program body with
// the game's CreateGame), one new process per run:
//
// - start-up: from just before the process is spawned to the moment the first
//   frame that drew the splash has been presented (its buffer swap returned),
//   with two stamps inside it: the program entry reached, and the first frame
//   presented (the window, the engines and the splash built; that frame steps
//   nothing and draws nothing yet);
// - first entry: from the request to go to a level, made once the splash has
//   been presented, to the end of the first frame of that level (the frame
//   that switches to it builds it, steps it, draws it and presents it);
// - re-entry: the same level restarted, as a death or the pause menu's
//   restart does, after it has run for half a second: the level is torn down
//   and built again.
//
// The frame-rate limiter is turned off after the first frame, so that no
// figure holds its wait after a swap. Each figure is the median of the runs,
// with the fastest and slowest beside it; the machine's load average is shown
// before and after, since the figures move with whatever else runs.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/load_bench [--runs=5] [--levels=0,1,...]
//
// Needs a display and the generated resources beside it; never run by the
// tests.

#include "Engine_FrameMemory.h"
#include "Engine_Run.h"
#include "Lumora_FramePhaseClock.h"
#include "Duskvale_MyLevelFactory.h"
#include "Lumora_Game.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Lumora::FramePhaseClock;

// Restarts of the level in each run.
constexpr int kRestarts = 3;
// Frames a level runs before it is restarted.
constexpr int kFramesBeforeRestart = 30;
// Marks the lines of the run's output that carry its stamps.
const char kStampMark[] = "load_bench-stamp ";

using Duskvale::LevelKindCount;
using Duskvale::LevelKindNames;

void Stamp(const char* what, std::int64_t nanoseconds)
{
    std::printf("%s%s %" PRId64 "\n", kStampMark, what, nanoseconds);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// A run: the program, watched frame by frame.

struct Watch
{
    // The level to enter once the splash is on screen; none for a start-up
    // run.
    bool enter = false;
    std::uint32_t level = 0;

    enum Step
    {
        FirstFrame,
        Splash,
        Entering,
        Running,
        Restarting,
    } step = FirstFrame;
    std::int64_t requested = 0;
    int frames = 0;
    int restarts = 0;
};

// Asks for a level (a new one, or the current one again) and stamps the
// request.
void Request(Lumora::Game& game, Watch& watch, std::uint32_t level)
{
    game.GoToLevel(level);
    watch.requested = FramePhaseClock::Now();
}

bool Observe(Engine::Application& application, void* context)
{
    const std::int64_t now = FramePhaseClock::Now();
    Watch& watch = *static_cast<Watch*>(context);
    auto* game = dynamic_cast<Lumora::Game*>(&application);
    if (game == nullptr)
    {
        std::fprintf(stderr, "load_bench: the program made no game\n");
        return false;
    }
    game->LockFrameRate(false);
    switch (watch.step)
    {
    case Watch::FirstFrame:
        Stamp("first-frame", now);
        watch.step = Watch::Splash;
        // A tick that stepped nothing completes no frame on the phase clock;
        // the next one draws the splash.
        if (game->GetPhaseClock().GetFrameCount() == 0)
            return true;
        [[fallthrough]];
    case Watch::Splash:
        Stamp("splash", now);
        if (!watch.enter)
            return false;
        Request(*game, watch, watch.level);
        watch.step = Watch::Entering;
        return true;
    case Watch::Entering:
    case Watch::Restarting:
        if (game->GetCurrentLevelIndex() != watch.level)
        {
            std::fprintf(stderr, "load_bench: level %u asked for, %u entered\n", watch.level,
                         game->GetCurrentLevelIndex());
            return false;
        }
        Stamp(watch.step == Watch::Entering ? "entry" : "reentry", now - watch.requested);
        if (watch.step == Watch::Restarting)
            ++watch.restarts;
        watch.step = Watch::Running;
        watch.frames = 0;
        return true;
    case Watch::Running:
        if (++watch.frames < kFramesBeforeRestart)
            return true;
        if (watch.restarts == kRestarts)
            return false;
        Request(*game, watch, watch.level);
        watch.step = Watch::Restarting;
        return true;
    }
    return false;
}

// The program entry's path, watched.
int RunProgram(Watch& watch)
{
    Engine::KeepHeapAcrossFrames();
    Stamp("main", FramePhaseClock::Now());
    return Engine::Run("", &Observe, &watch);
}

// ---------------------------------------------------------------------------
// The bench: runs in new processes, their stamps gathered.

struct Series
{
    std::vector<double> values; // milliseconds

    void Add(double value) { values.push_back(value); }
    std::string Describe() const
    {
        if (values.empty())
            return "-";
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        char text[96];
        std::snprintf(text, sizeof text, "%7.1f (%.1f to %.1f, %zu)", median, sorted.front(), sorted.back(), n);
        return text;
    }
};

struct Figures
{
    Series toMain, toFirstFrame, toSplash;
    // The processor time of a start-up run, every thread, to its end (the
    // shut-down included): less moved by the machine's load than the clock.
    Series startUpProcessor;
    std::map<std::uint32_t, Series> entry, reentry;
    int failures = 0;
};

// One run in a new process; its stamps go into the figures.
void RunChild(const std::vector<std::string>& arguments, std::uint32_t level, Figures& figures)
{
    int out[2];
    if (pipe(out) != 0)
    {
        std::perror("load_bench: pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const std::int64_t start = FramePhaseClock::Now();
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0)
    {
        std::fprintf(stderr, "load_bench: cannot start a run: %s\n", std::strerror(spawned));
        std::exit(1);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;)
    {
        if (got > 0)
            output.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double processor = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                             (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;

    const auto sinceStart = [start](std::int64_t stamp) { return double(stamp - start) / 1e6; };
    std::map<std::string, std::vector<std::int64_t>> stamps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, sizeof kStampMark - 1, kStampMark) != 0)
            continue;
        std::istringstream fields(line.substr(sizeof kStampMark - 1));
        std::string what;
        std::int64_t value = 0;
        if (fields >> what >> value)
            stamps[what].push_back(value);
    }
    const bool expectEntries = arguments.size() > 2;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || stamps["splash"].empty() ||
        (expectEntries && stamps["reentry"].size() != std::size_t(kRestarts)))
    {
        std::fprintf(stderr, "load_bench: a run of level %u failed (status %d); its output:\n%s\n", level, status,
                     output.c_str());
        ++figures.failures;
        return;
    }
    figures.toMain.Add(sinceStart(stamps["main"].at(0)));
    figures.toFirstFrame.Add(sinceStart(stamps["first-frame"].at(0)));
    figures.toSplash.Add(sinceStart(stamps["splash"].at(0)));
    if (!expectEntries)
        figures.startUpProcessor.Add(processor);
    for (std::int64_t value : stamps["entry"])
        figures.entry[level].Add(double(value) / 1e6);
    for (std::int64_t value : stamps["reentry"])
        figures.reentry[level].Add(double(value) / 1e6);
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: load_bench [--runs=N] [--levels=0,1,...]\n");
    std::exit(2);
}
} // namespace

int main(int argc, char** argv)
{
    // A run: "--run" alone is a start-up run, "--run <level>" enters it.
    if (argc >= 2 && std::strcmp(argv[1], "--run") == 0)
    {
        Watch watch;
        if (argc >= 3)
        {
            watch.enter = true;
            watch.level = std::uint32_t(std::strtoul(argv[2], nullptr, 10));
        }
        return RunProgram(watch);
    }

    int runs = 5;
    std::vector<std::uint32_t> levels;
    for (std::uint32_t level = 0; level < LevelKindCount; ++level)
        levels.push_back(level);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
        {
            runs = std::atoi(argv[i] + 7);
            if (runs < 1)
                Usage();
        }
        else if (std::strncmp(argv[i], "--levels=", 9) == 0)
        {
            levels.clear();
            std::stringstream list(argv[i] + 9);
            for (std::string item; std::getline(list, item, ',');)
            {
                const unsigned long level = std::strtoul(item.c_str(), nullptr, 10);
                if (level >= LevelKindCount)
                    Usage();
                levels.push_back(std::uint32_t(level));
            }
        }
        else
            Usage();
    }

    std::printf("load average before: %s\n", LoadAverage().c_str());
    Figures figures;
    // The start-up runs first, then the levels; each run a new process.
    for (int run = 0; run < runs; ++run)
        RunChild({argv[0], "--run"}, 0, figures);
    for (int run = 0; run < runs; ++run)
        for (std::uint32_t level : levels)
            RunChild({argv[0], "--run", std::to_string(level)}, level, figures);
    std::printf("load average after:  %s\n", LoadAverage().c_str());

    std::printf("\nmilliseconds: median (fastest to slowest, runs)\n");
    std::printf("program start to the program entry:                  %s\n", figures.toMain.Describe().c_str());
    std::printf("program start to the first frame (splash built):     %s\n", figures.toFirstFrame.Describe().c_str());
    std::printf("program start to the first splash frame presented:  %s\n", figures.toSplash.Describe().c_str());
    std::printf("processor time of a start-up run, to its end:        %s\n",
                figures.startUpProcessor.Describe().c_str());
    std::printf("\n%-5s %-11s %-32s %-32s\n", "index", "level", "first entry", "re-entry (restart)");
    // The splash is on screen when the runs ask for it: its first entry is
    // the start-up.
    for (std::uint32_t level : levels)
        std::printf("%-5u %-11s %-32s %-32s\n", level, LevelKindNames[level],
                    level == 0 ? "the start-up" : figures.entry[level].Describe().c_str(),
                    figures.reentry[level].Describe().c_str());
    if (figures.failures != 0)
        std::printf("\n%d runs failed\n", figures.failures);
    return figures.failures == 0 ? 0 : 1;
}
