// Level eight played by the real game from its script: from the title, left
// into level eight, through its door and back to the title. The script runs
// in stretches; between them the test looks at what the trace of positions
// cannot show: the gates, the zone and the spikes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Duskvale_Blocks.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "PlayScript.h"
#include "Playthrough.h"

namespace
{
using namespace PlaythroughTest;

// After the step with that label, the check.
struct Checkpoint
{
    const char* label;
    std::function<void(Playthrough&)> check;
};

// Plays the script stretch by stretch, stopping after each labelled step to
// run its check. A "frames" term keeps counting from the script's start.
void PlayInStretches(Playthrough& run, const Script& script, const std::vector<Checkpoint>& checkpoints)
{
    const int start = run.GetFrame();
    std::size_t next = 0;
    Script stretch{script.name, {}};
    for (const ScriptStep& step : script.steps)
    {
        stretch.steps.push_back(step);
        const bool last = &step == &script.steps.back();
        const bool stop = next < checkpoints.size() && step.kind == ScriptStep::Until && step.text == checkpoints[next].label;
        if (!stop && !last)
            continue;
        const int elapsed = run.GetFrame() - start;
        for (ScriptStep& s : stretch.steps)
            for (ScriptTerm& term : s.condition)
                if (term.value == ScriptTerm::Frames)
                    term.number -= elapsed;
        const RunResult result = RunScript(run, stretch);
        ASSERT_TRUE(result.ok) << result.message;
        if (stop)
        {
            SCOPED_TRACE(checkpoints[next].label);
            checkpoints[next].check(run);
            ++next;
        }
        stretch.steps.clear();
    }
    EXPECT_EQ(checkpoints.size(), next) << "a checkpoint's label is not in the script";
}

FallingSpike* Spike(Playthrough& run, int n)
{
    return dynamic_cast<FallingSpike*>(run.Find("falling_spikes" + std::to_string(n)));
}

TEST(LevelEightPlaythrough, TitleLeftIntoLevelEightThroughItsDoorBackToTheTitle)
{
    // The title entered straight away: the splash before it is the main
    // path's concern.
    Playthrough run;
    run.Frame();
    run.GetGame()->GoToLevel(1);
    PLAY_UNTIL(run, run.LevelIndex() == 1, 120, "title");
    RunResult result = RunScriptFile(run, ScriptFolder() + "/more/title-left.play");
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(12u, run.LevelIndex());
    const int entered = run.GetFrame();

    Script script;
    std::string error;
    ASSERT_TRUE(LoadScript(LevelScriptPath(12), script, error)) << error;
    const auto visible = [&run](const char* name) { return run.Find(name)->GetVisible(); };
    const auto alive = [&run] { return run.Player() != nullptr && run.Player()->GetOpacity() == 1.0f; };
    const std::vector<Checkpoint> checkpoints = {
        {"past-spikes",
         [&](Playthrough&) {
             // All three released and landed behind the man, who lives.
             for (int n = 1; n <= 3; ++n)
                 EXPECT_TRUE(Spike(run, n)->resting) << n;
             EXPECT_TRUE(alive());
         }},
        {"on-ledge", [&](Playthrough&) { EXPECT_FALSE(visible("gate8_1")) << "the first switch opens its gate"; }},
        {"second-zone",
         [&](Playthrough&) {
             EXPECT_GT(run.PlayerX(), 1075.0f);
             EXPECT_TRUE(visible("gate8_1")) << "the second zone closes the gate behind";
         }},
        {"second-switch",
         [&](Playthrough&) {
             EXPECT_FALSE(visible("gate8_2"));
             EXPECT_TRUE(alive());
         }},
        {"through-the-second-gate", [&](Playthrough&) { EXPECT_FALSE(visible("gate8_2")); }},
    };
    PlayInStretches(run, script, checkpoints);
    EXPECT_EQ(1u, run.LevelIndex());
    // About 45 s of play; the budget leaves room for a slower hand.
    EXPECT_LT(run.GetFrame() - entered, 60 * 60);
}
} // namespace
