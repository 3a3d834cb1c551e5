// The game's own frame time on every play level. The real game is played on
// the fixed 1/60 s clock by the main path's playthrough scripts
// (tests/playthrough/scripts/NN-*.play, through the tests' play harness):
// one walk from the splash follows the scripts from level to level; a play
// level the walk does not reach (one off the main path, or one after an index
// without a script) is entered in a game of its own with GoToLevel, then
// played by its script. The game's phase clock times every frame; per play
// level the bench reports the simulation part (input, level update, physics,
// collision, post-collision: everything before the transform rebuild), the
// transform rebuild, rendering and present beside it, and the whole frame
// from input to present (mean, 99th percentile and worst, in milliseconds),
// the frame that entered the level (which builds it) on its own, and frames
// per wall-clock second of the script's run.
// Levels without a script are listed as skipped.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/level_frame_bench [--levels=2,3,...]
//
// Needs a display; never run by the tests.

#include "Core_Initializer.h"
#include "Lumora_FramePhaseClock.h"
#include "Lumora_Game.h"
#include "PlayScript.h"
#include "Playthrough.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Clock = Lumora::FramePhaseClock;
using namespace PlaythroughTest;

// The play levels: the kinds from level one to the final level, and level
// eight.
const std::uint32_t kPlayLevels[] = {2, 3, 4, 5, 6, 7, 8, 9, 12};

struct Series
{
    std::vector<std::int64_t> values;

    void Add(std::int64_t value) { values.push_back(value); }
    double Mean() const
    {
        double sum = 0;
        for (std::int64_t value : values)
            sum += double(value);
        return values.empty() ? 0 : sum / double(values.size()) / 1e6;
    }
    // The smallest value that at least `fraction` of the frames stay at or
    // under, in milliseconds.
    double Percentile(double fraction) const
    {
        if (values.empty())
            return 0;
        std::vector<std::int64_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::size_t rank = std::size_t(fraction * double(sorted.size()) + 0.999999);
        rank = std::min(std::max<std::size_t>(rank, 1), sorted.size());
        return double(sorted[rank - 1]) / 1e6;
    }
    double Worst() const
    {
        return values.empty() ? 0 : double(*std::max_element(values.begin(), values.end())) / 1e6;
    }
};

struct LevelFigures
{
    std::string name;
    std::string how; // "path" or "jump"
    Series simulation, transforms, render, present, total;
    double entry = 0; // milliseconds of the frame that entered the level
    int scriptFrames = 0;
    double scriptSeconds = 0;
    std::string failure;
};

// Takes every complete frame of the game and files it under the level that
// is current after it; the frame that changed the level is that level's
// entry, kept apart.
struct Recorder
{
    Lumora::Game* game = nullptr;
    std::map<std::uint32_t, LevelFigures>* figures = nullptr;
    const std::set<std::uint32_t>* wanted = nullptr;
    // The levels whose script runs now.
    std::set<std::uint32_t> recording;
    std::uint32_t lastLevel = 0xFFFFFFFFu;

    static void Take(const Clock::Frame& frame, void* context)
    {
        Recorder& self = *static_cast<Recorder*>(context);
        const std::uint32_t level = self.game->GetCurrentLevelIndex();
        const bool entered = level != self.lastLevel;
        self.lastLevel = level;
        // The frame that enters a level runs in the script before.
        if (entered)
        {
            if (self.wanted->count(level) != 0)
                (*self.figures)[level].entry = double(frame.Total()) / 1e6;
            return;
        }
        if (self.recording.count(level) == 0)
            return;
        LevelFigures& figures = (*self.figures)[level];
        figures.simulation.Add(frame.Simulation());
        figures.transforms.Add(frame.phases[Clock::Transforms]);
        figures.render.Add(frame.phases[Clock::Render]);
        figures.present.Add(frame.phases[Clock::Present]);
        figures.total.Add(frame.Total());
    }
};

// Plays the script of the current level with its frames recorded; false
// when the run cannot go on.
bool PlayLevel(Playthrough& run, Recorder& recorder, std::map<std::uint32_t, LevelFigures>& figures,
               const std::string& how)
{
    const std::uint32_t level = run.LevelIndex();
    LevelFigures& entry = figures[level];
    entry.name = run.LevelName();
    entry.how = how;
    recorder.recording.insert(level);
    const int firstFrame = run.GetFrame();
    const std::int64_t start = Clock::Now();
    const RunResult result = RunScriptFile(run, LevelScriptPath(level));
    entry.scriptSeconds = double(Clock::Now() - start) / 1e9;
    entry.scriptFrames = run.GetFrame() - firstFrame;
    recorder.recording.erase(level);
    if (!result.ok)
        entry.failure = result.message;
    else if (run.LevelIndex() == level)
        entry.failure = "the script ended in its own level";
    return entry.failure.empty();
}

bool IsPlayLevel(std::uint32_t index)
{
    return std::find(std::begin(kPlayLevels), std::end(kPlayLevels), index) != std::end(kPlayLevels);
}

struct RunTotals
{
    int frames = 0;
    double seconds = 0;
};

// A game of its own, played from its first frame, with every frame filed by
// the recorder; its frames and wall-clock time join the totals when it ends.
class Session
{
    // Before the game, so that its making counts.
    RunTotals& m_Totals;
    std::int64_t m_Start;

public:
    Session(std::map<std::uint32_t, LevelFigures>& figures, const std::set<std::uint32_t>& wanted,
            RunTotals& totals)
        : m_Totals(totals), m_Start(Clock::Now())
    {
        recorder.game = run.GetGame();
        recorder.figures = &figures;
        recorder.wanted = &wanted;
        run.GetGame()->GetPhaseClock().SetListener(&Recorder::Take, &recorder);
        // The game's frame time: every frame drawn, as the program draws them.
        run.SetDrawEveryFrame(true);
        run.Frame();
    }
    ~Session()
    {
        run.GetGame()->GetPhaseClock().SetListener(nullptr, nullptr);
        m_Totals.frames += run.GetFrame();
        m_Totals.seconds += double(Clock::Now() - m_Start) / 1e9;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Playthrough run;
    Recorder recorder;
};

// The walk from the splash along the main path's scripts; every play level
// it passes is recorded.
void Walk(std::map<std::uint32_t, LevelFigures>& figures, const std::set<std::uint32_t>& wanted, RunTotals& totals)
{
    Session session(figures, wanted, totals);
    Playthrough& run = session.run;
    std::set<std::uint32_t> played;
    for (;;)
    {
        const std::uint32_t level = run.LevelIndex();
        if (played.count(level) != 0 || LevelScriptPath(level).empty())
            break;
        played.insert(level);
        if (IsPlayLevel(level) && wanted.count(level) != 0)
        {
            if (!PlayLevel(run, session.recorder, figures, "path"))
                break;
            continue;
        }
        const RunResult result = RunScriptFile(run, LevelScriptPath(level));
        if (!result.ok || run.LevelIndex() == level)
        {
            std::fprintf(stderr, "level_frame_bench: the walk stops at index %u: %s\n", level,
                         result.ok ? "its script ended in its own level" : result.message.c_str());
            break;
        }
    }
}

// A game of its own that goes straight to the level, then its script.
void Jump(std::uint32_t level, std::map<std::uint32_t, LevelFigures>& figures, const std::set<std::uint32_t>& wanted,
          RunTotals& totals)
{
    Session session(figures, wanted, totals);
    Playthrough& run = session.run;
    run.GetGame()->GoToLevel(level);
    if (run.Until([&] { return run.LevelIndex() == level; }, 120))
        PlayLevel(run, session.recorder, figures, "jump");
    else
    {
        figures[level].how = "jump";
        figures[level].failure = "GoToLevel did not enter it";
    }
}

std::set<std::uint32_t> ParseLevels(int argc, char** argv)
{
    std::set<std::uint32_t> levels(std::begin(kPlayLevels), std::end(kPlayLevels));
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--levels=", 9) != 0)
        {
            std::fprintf(stderr, "usage: level_frame_bench [--levels=2,3,...]\n");
            std::exit(2);
        }
        levels.clear();
        std::stringstream list(argv[i] + 9);
        std::string item;
        while (std::getline(list, item, ','))
        {
            const std::uint32_t level = std::uint32_t(std::strtoul(item.c_str(), nullptr, 10));
            if (!IsPlayLevel(level))
            {
                std::fprintf(stderr, "level_frame_bench: %s is not a play level\n", item.c_str());
                std::exit(2);
            }
            levels.insert(level);
        }
    }
    return levels;
}
} // namespace

int main(int argc, char** argv)
{
    const std::set<std::uint32_t> wanted = ParseLevels(argc, argv);
    Core::Initializer core;
    std::map<std::uint32_t, LevelFigures> figures;
    RunTotals totals;
    Walk(figures, wanted, totals);
    for (std::uint32_t level : wanted)
        if (figures.count(level) == 0 && !LevelScriptPath(level).empty())
            Jump(level, figures, wanted, totals);

    std::printf("%-5s %-11s %-5s %7s | %-24s | %-24s | %-24s | %-24s | %-24s | %8s %9s\n", "index", "level",
                "entry", "frames", "simulation mean/p99/worst", "transforms mean/p99/worst", "render mean/p99/worst",
                "present mean/p99/worst", "frame mean/p99/worst", "enter ms", "frames/s");
    bool failed = false;
    for (std::uint32_t level : wanted)
    {
        const auto found = figures.find(level);
        // A level without a script may still have been entered (the walk
        // stops there).
        if (found == figures.end() || found->second.how.empty())
        {
            std::printf("%-5u skipped: no script\n", level);
            continue;
        }
        const LevelFigures& f = found->second;
        const auto cell = [](const Series& series) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f / %.3f / %.3f", series.Mean(), series.Percentile(0.99),
                          series.Worst());
            return std::string(text);
        };
        std::printf("%-5u %-11s %-5s %7zu | %-24s | %-24s | %-24s | %-24s | %-24s | %8.1f %9.0f\n", level,
                    f.name.c_str(), f.how.c_str(), f.simulation.values.size(), cell(f.simulation).c_str(),
                    cell(f.transforms).c_str(), cell(f.render).c_str(), cell(f.present).c_str(),
                    cell(f.total).c_str(), f.entry,
                    f.scriptSeconds > 0 ? f.scriptFrames / f.scriptSeconds : 0.0);
        if (!f.failure.empty())
        {
            std::printf("      failed: %s\n", f.failure.c_str());
            failed = true;
        }
    }
    std::printf("whole run: %d frames in %.1f s, %.0f frames per second (%.1f times real time)\n", totals.frames,
                totals.seconds, totals.seconds > 0 ? totals.frames / totals.seconds : 0.0,
                totals.seconds > 0 ? totals.frames / totals.seconds / 60.0 : 0.0);
    return failed ? 1 : 0;
}
