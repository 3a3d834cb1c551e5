// Level eight played by the real game from scripted keys.

#include <gtest/gtest.h>

#include "PlayScript.h"
#include "Playthrough.h"

namespace
{
using namespace PlaythroughTest;

TEST(LevelEightPlaythrough, TitleLeftIntoLevelEightThroughItsDoorBackToTheTitle)
{
    Playthrough run;
    run.Frame();
    PLAY_UNTIL(run, run.LevelIndex() == 1, 16 * 60, "title-after-splash");
    RunResult result = RunScriptFile(run, ScriptFolder() + "/more/title-left.play");
    ASSERT_TRUE(result.ok) << result.message;
    result = RunScriptFile(run, LevelScriptPath(12));
    ASSERT_TRUE(result.ok) << result.message;
}
} // namespace
