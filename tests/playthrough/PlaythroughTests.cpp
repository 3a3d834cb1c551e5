// Scripted playthroughs of the real game, from the scripts folder.

#include <gtest/gtest.h>

#include "PlayScript.h"
#include "Playthrough.h"

#include <string>

namespace
{
using namespace PlaythroughTest;

// Runs the main path's scripts from the splash until the given index is entered.
void PlayMainPathTo(Playthrough& run, std::uint32_t index)
{
    run.Frame();
    while (run.LevelIndex() != index)
    {
        const std::uint32_t from = run.LevelIndex();
        const RunResult result = RunScriptFile(run, LevelScriptPath(from));
        ASSERT_TRUE(result.ok) << "index " << from << ": " << result.message;
        ASSERT_NE(from, run.LevelIndex()) << "the script of index " << from << " ended in its own level";
    }
}

TEST(Playthrough, SplashWithoutInputReachesTheTitle)
{
    Playthrough run;
    ASSERT_NE(nullptr, run.GetGame());
    run.Frame();
    EXPECT_EQ(0u, run.LevelIndex());
    // About 13 s of splash; a budget of 16 s.
    PLAY_UNTIL(run, run.LevelIndex() == 1, 16 * 60, "title-after-splash");
    EXPECT_GT(run.GetFrame(), 10 * 60);
}

TEST(Playthrough, WalkingLeftOnTheTitleEntersLevelEight)
{
    Playthrough run;
    PlayMainPathTo(run, 1);
    const RunResult result = RunScriptFile(run, ScriptFolder() + "/more/title-left.play");
    EXPECT_TRUE(result.ok) << result.message;
}

TEST(Playthrough, TitleThroughLevelsOneAndTwoToTheThird)
{
    Playthrough run;
    PlayMainPathTo(run, 4);
}

TEST(PlayScript, ParsesEveryStepAndNamesTheLineOfAFault)
{
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("level 4 # the index\n\nwait 90\nhold Right\nrelease Right\nreleaseall\ntap Up\n"
                            "tap Down 5\nuntil x > -200 and y <= 40 within 600 as slab\nwhile Space when x < 1\n"
                            "pulse Space when y != 2\nrules off\nnote on the slab\n",
                            "t", script, error))
        << error;
    ASSERT_EQ(12u, script.steps.size());
    EXPECT_EQ(ScriptStep::Until, script.steps[7].kind);
    EXPECT_EQ(2u, script.steps[7].condition.size());
    EXPECT_EQ(600, script.steps[7].count);
    EXPECT_EQ("slab", script.steps[7].text);
    EXPECT_EQ(5, script.steps[6].count);
    EXPECT_EQ(8, script.steps[6].line);
    EXPECT_EQ("on the slab", script.steps[11].text);

    const struct
    {
        const char* text;
        const char* says;
    } faults[] = {
        {"wait\n", "t:1: 'wait' takes 1 word(s)"},
        {"wait 1\nhold Jump\n", "t:2: unknown key 'Jump'"},
        {"until x > 1\n", "t:1: 'until' needs 'within' and a budget of frames"},
        {"until z > 1 within 5\n", "t:1: unknown value 'z'"},
        {"until x => 1 within 5\n", "t:1: unknown operator '=>'"},
        {"until x > one within 5\n", "t:1: 'one' is not a number"},
        {"until x > 1 within -5\n", "t:1: 'until' needs 'within' and a budget of frames"},
        {"until x > 1 within 5 as\n", "t:1: after the budget only 'as label' may follow"},
        {"while Space x < 1\n", "t:1: 'while' needs a key, 'when' and a condition"},
        {"tap Up 0\n", "t:1: '0' is not a count of frames"},
        {"rules on\n", "t:1: did you mean 'rules off'?"},
        {"jump\n", "t:1: unknown step 'jump'"},
    };
    for (const auto& fault : faults)
    {
        EXPECT_FALSE(ParseScript(fault.text, "t", script, error)) << fault.text;
        EXPECT_EQ(fault.says, error) << fault.text;
    }
}

TEST(PlayScript, EveryScriptInTheFolderParsesAndTheMainPathHasNoGaps)
{
    // The main path runs through the indices 0 to 11 in turn: scripts may
    // be missing only after the last one present.
    bool gap = false;
    for (std::uint32_t index = 0; index <= 11; ++index)
    {
        const bool present = !LevelScriptPath(index).empty();
        EXPECT_FALSE(gap && present) << "no script for an index before " << index;
        gap = gap || !present;
    }
    for (const std::string& path : {LevelScriptPath(0), LevelScriptPath(1), LevelScriptPath(2), LevelScriptPath(3),
                                    ScriptFolder() + "/more/title-left.play"})
    {
        Script script;
        std::string error;
        EXPECT_TRUE(LoadScript(path, script, error)) << error;
        ASSERT_FALSE(script.steps.empty()) << path;
        EXPECT_EQ(ScriptStep::Level, script.steps.front().kind) << path;
    }
}

TEST(PlayScript, AFailedStepNamesItsLineAndWritesTheTrace)
{
    Playthrough run;
    run.Frame();
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("level 0\nwait 3\nuntil level == 7 within 4 as never\n", "stuck", script, error));
    const RunResult result = RunScript(run, script);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(std::string::npos, result.message.find("stuck:3: never not reached within 4 frames")) << result.message;
    EXPECT_NE(std::string::npos, result.message.find("playthrough-stuck-3.csv")) << result.message;
    EXPECT_EQ(8, run.GetFrame());

    ASSERT_TRUE(ParseScript("level 1\n", "wrong", script, error));
    EXPECT_FALSE(RunScript(run, script).ok);
}
} // namespace
