// The whole game in one headless run: the splash, the title, every level of
// the main path, the cutscene and the credits, back to the title, each index
// played by its own script from the scripts folder. Every visit leaves a
// shot in the "shots" folder beside this program; with
// LUMORA_WHOLEGAME_GALLERY set, the whole run's shots are also written there,
// half size (target gallery_wholegame).

#include <gtest/gtest.h>

#include "Lumora_Game.h"
#include "PAL_FileSystem.h"
#include "PlayScript.h"
#include "Playthrough.h"
#include "Renderer_Surface.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace PlaythroughTest;

constexpr std::uint32_t Title = 1;
constexpr std::uint32_t Cutscene = 10;
constexpr std::uint32_t Credits = 11;
// A visit shoots within its first seconds; the fade of a play level takes
// about one.
constexpr int ShotBudget = 5 * 60;

std::string ShotFolder(const std::string& run)
{
    return std::string(PAL::GetExecutableDirectory()) + "/shots/" + run;
}

struct Outcome
{
    bool ok = true;
    std::string message;
    // The first index reached that has no script; none once the run is back
    // on the title after the credits.
    bool missing = false;
    std::uint32_t missingIndex = 0;
};

bool BackOnTheTitle(const Playthrough& run)
{
    const std::vector<Visit>& visits = run.GetVisits();
    return visits.size() >= 2 && visits.back().level == Title && visits[visits.size() - 2].level == Credits;
}

// Plays each index's script from the main path, picked by the index the run
// is in, until the run is back on the title after the credits or reaches an
// index without a script. Then waits for the last visit's shot.
Outcome PlayOn(Playthrough& run)
{
    Outcome outcome;
    while (!BackOnTheTitle(run))
    {
        const std::uint32_t from = run.LevelIndex();
        const std::string script = LevelScriptPath(from);
        if (script.empty())
        {
            outcome.missing = true;
            outcome.missingIndex = from;
            break;
        }
        const RunResult result = RunScriptFile(run, script);
        if (!result.ok || run.LevelIndex() == from)
        {
            outcome.ok = false;
            outcome.message = "index " + std::to_string(from) + ": " +
                              (result.ok ? "the script ended in its own level" : result.message);
            return outcome;
        }
    }
    if (!run.Until([&] { return run.GetVisits().back().shots > 0; }, ShotBudget))
    {
        outcome.ok = false;
        outcome.message = "the visit of index " + std::to_string(run.LevelIndex()) + " took no shot; " +
                          run.WriteFailure("no-shot");
    }
    return outcome;
}

// The run's pace, for the timeouts (measured, with a margin of two).
class Pace
{
public:
    explicit Pace(const Playthrough& run) : m_Run(run), m_Start(std::chrono::steady_clock::now()) {}
    ~Pace()
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
        std::printf("the run: %d frames (%.1f s of play) in %.1f s\n", m_Run.GetFrame(), m_Run.GetFrame() / 60.0,
                    seconds);
    }

private:
    const Playthrough& m_Run;
    std::chrono::steady_clock::time_point m_Start;
};

std::string Listed(const std::vector<std::uint32_t>& indices)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < indices.size(); ++i)
        text << (i > 0 ? ", " : "") << indices[i];
    return text.str();
}

// What every run is held to: the visits in the expected order, each with a
// shot taken once its fade had cleared, every shot drawn, none the test
// pattern, each different from the one before, and no picture of the run
// loaded as the test pattern.
void CheckRun(const Playthrough& run, const std::vector<std::uint32_t>& expected, std::uint64_t patternsBefore)
{
    EXPECT_EQ(Listed(expected), Listed(run.VisitedLevels()));
    for (const Visit& visit : run.GetVisits())
        EXPECT_GT(visit.shots, 0) << "no shot of " << visit.name << " (from frame " << visit.firstFrame << ")";
    const std::vector<ScreenTest::Shot>& shots = run.GetShots();
    for (std::size_t i = 0; i < shots.size(); ++i)
    {
        const std::string fault = ScreenTest::CheckScreen(shots[i], i > 0 ? &shots[i - 1] : nullptr);
        EXPECT_EQ("", fault) << "shot " << i << " at frame " << shots[i].frame << ", in " << run.GetShotFolder();
    }
    EXPECT_EQ(patternsBefore, Renderer::Surface::GetTestPatternCount())
        << "pictures of the run were loaded as the test pattern";
}

// The title's live objects when the run comes back to it equal those of its
// first visit: nothing of the levels between is left behind.
void CheckTitleAsFound(const Playthrough& run)
{
    const std::vector<Visit>& visits = run.GetVisits();
    const Visit* first = nullptr;
    for (const Visit& visit : visits)
        if (visit.level == Title)
        {
            first = &visit;
            break;
        }
    ASSERT_NE(nullptr, first);
    const Visit& last = visits.back();
    ASSERT_EQ(Title, last.level);
    EXPECT_EQ(first->objects, last.objects);
    EXPECT_EQ(first->collisionObjects, last.collisionObjects);
    EXPECT_EQ(first->bodies, last.bodies);
    EXPECT_EQ(first->soundSources, last.soundSources);
    EXPECT_GT(first->objects, 0u);
    EXPECT_GT(first->bodies, 0u);
}

// A run with a shot of every visit, its shots in a folder of its own.
class WholeGame : public ::testing::Test
{
protected:
    void Start(const std::string& folder)
    {
        run.SetShotFolder(ShotFolder(folder));
        run.SetVisitShots(true);
        run.Frame();
    }

    const std::uint64_t patterns = Renderer::Surface::GetTestPatternCount();
    Playthrough run;
    const Pace pace{run};
};

TEST_F(WholeGame, SplashToTheCreditsAndBackToTheTitle)
{
    Start("whole");
    const Outcome outcome = PlayOn(run);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ASSERT_FALSE(outcome.missing) << "no script for index " << outcome.missingIndex;
    CheckRun(run, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}, patterns);
    CheckTitleAsFound(run);
    const char* gallery = std::getenv("LUMORA_WHOLEGAME_GALLERY");
    if (gallery != nullptr && *gallery != '\0')
    {
        const std::vector<ScreenTest::Shot>& shots = run.GetShots();
        for (std::size_t i = 0; i < shots.size(); ++i)
        {
            char number[24];
            std::snprintf(number, sizeof number, "%02zu-", i);
            EXPECT_TRUE(ScreenTest::WritePng(shots[i], std::string(gallery) + "/" + number + shots[i].name + ".png",
                                             400))
                << shots[i].name;
        }
    }
}

// The end of the game on its own: from the title the game's own level switch
// enters the cutscene; its script and the credits' bring the run back to a
// title that holds what it held before.
TEST_F(WholeGame, CutsceneAndCreditsReturnToTheTitleAsTheyFoundIt)
{
    Start("tail");
    const RunResult splash = RunScriptFile(run, LevelScriptPath(0));
    ASSERT_TRUE(splash.ok) << splash.message;
    ASSERT_TRUE(run.Until([&] { return run.GetVisits().back().shots > 0; }, ShotBudget)) << "no shot of the title";
    run.GetGame()->GoToLevel(Cutscene);
    ASSERT_TRUE(run.Until([&] { return run.LevelIndex() == Cutscene; }, 5)) << "the cutscene was not entered";
    const Outcome outcome = PlayOn(run);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ASSERT_FALSE(outcome.missing) << "no script for index " << outcome.missingIndex;
    CheckRun(run, {0, Title, Cutscene, Credits, Title}, patterns);
    CheckTitleAsFound(run);
}
} // namespace
