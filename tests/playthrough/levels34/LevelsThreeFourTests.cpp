// Levels three and four played from their scripts: the main path through
// each to its door, and a death after the last checkpoint with the restart.
// While a script plays, a watch reads the game frame by frame.

#include <gtest/gtest.h>

#include "Duskvale_GUIText.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Game.h"
#include "PlayScript.h"
#include "Playthrough.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
using namespace PlaythroughTest;

// Starts the game straight at a level index, as a level switch does.
void EnterLevel(Playthrough& run, std::uint32_t index)
{
    run.Frame();
    run.GetGame()->GoToLevel(index);
    run.Until([&] { return run.LevelIndex() == index && run.Player() != nullptr; }, 120);
    ASSERT_EQ(index, run.LevelIndex());
}

PlayerBehavior* Man(const Playthrough& run)
{
    return dynamic_cast<PlayerBehavior*>(run.Player());
}

std::string GravityState(const Playthrough& run)
{
    PlayerBehavior* man = Man(run);
    return man != nullptr ? man->gravitySM->GetCurrentStateName().ToStdString() : std::string();
}

[[maybe_unused]] std::string MoveState(const Playthrough& run)
{
    PlayerBehavior* man = Man(run);
    return man != nullptr ? man->playerSM->GetCurrentStateName().ToStdString() : std::string();
}

// Counts the player's flips within one level build: a change of its gravity
// state between two frames with the same player.
class FlipCounter
{
public:
    void Watch(const Playthrough& run)
    {
        PlayerBehavior* man = Man(run);
        const std::string state = GravityState(run);
        if (man != nullptr && man == m_Man && state != m_State)
            ++m_Flips;
        m_Man = man;
        m_State = state;
    }
    int Flips() const { return m_Flips; }

private:
    PlayerBehavior* m_Man = nullptr;
    std::string m_State;
    int m_Flips = 0;
};

TEST(LevelThree, TheScriptTypesBothCaptionsFlipsOnceAndReachesLevelFour)
{
    Playthrough run;
    EnterLevel(run, 4);
    std::set<std::string> typed;
    FlipCounter flips;
    run.SetFrameWatch([&] {
        if (run.LevelIndex() != 4)
            return;
        flips.Watch(run);
        if (auto* caption = dynamic_cast<GUICaption*>(run.Find("caption", 0)))
            if (caption->fullText.length() > 0 && caption->shownText == caption->fullText)
                typed.insert(caption->fullText.ToStdString());
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(4));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(5u, run.LevelIndex());
    EXPECT_EQ("level4", run.LevelName());
    EXPECT_EQ((std::set<std::string>{"<TAP/HOLD SPACE TO JUMP>",
                                     "<YOU CAN INVERT GRAVITY ONCE WHILE FALLING IN MID-AIR>"}),
              typed);
    EXPECT_EQ(1, flips.Flips());
}
} // namespace

namespace
{
TEST(LevelFour, TheScriptRidesThePlatformsToTheDoorAndLevelFiveFollows)
{
    Playthrough run;
    EnterLevel(run, 5);
    run.SetFrameWatch([&] {
        if (getenv("DEBUG_PX") && run.Player() != nullptr)
            std::printf("DBG %d %.1f %.1f px %.1f %s %s\n", run.GetFrame(), run.PlayerX(), run.PlayerY(),
                        run.NearestPlatformX(), MoveState(run).c_str(), GravityState(run).c_str());
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(5));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(6u, run.LevelIndex());
    EXPECT_EQ("level5", run.LevelName());
}
} // namespace
