// Levels three and four played from their scripts: the main path through
// each to its door, and a death after the last checkpoint with the restart.
// While a script plays, a watch reads the game frame by frame.

#include <gtest/gtest.h>

#include "Duskvale_GUIText.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "PlayScript.h"
#include "Playthrough.h"

#include <cmath>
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

std::string MoveState(const Playthrough& run)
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
// Where the player stands after a death: the rebuilt level's start of play
// (a tenth of a second in) places him, and 40 frames after the rebuild he
// stands there.
class RestartWatch
{
public:
    void Watch(const Playthrough& run)
    {
        const std::string state = MoveState(run);
        if (state == "DIE")
            m_Died = true;
        else if (m_Died && !m_Restarted && ++m_Since == 40)
        {
            m_Restarted = true;
            m_X = run.PlayerX();
            m_Y = run.PlayerY();
            m_Gravity = GravityState(run);
            m_State = state;
        }
    }
    bool Restarted() const { return m_Restarted; }
    float X() const { return m_X; }
    float Y() const { return m_Y; }
    const std::string& Gravity() const { return m_Gravity; }
    const std::string& State() const { return m_State; }

private:
    bool m_Died = false;
    int m_Since = 0;
    bool m_Restarted = false;
    float m_X = 0, m_Y = 0;
    std::string m_Gravity;
    std::string m_State;
};

TEST(LevelFour, StartsUpsideDownAndCarriesTheIdlePlayerAtThePlatformsSpeed)
{
    Playthrough run;
    EnterLevel(run, 5);
    std::string firstGravity;
    int carried = 0;
    int mismatched = 0;
    std::string mismatch;
    run.SetFrameWatch([&] {
        PlayerBehavior* man = Man(run);
        if (run.LevelIndex() != 5 || man == nullptr)
            return;
        if (firstGravity.empty() && MoveState(run) == "IDLE")
            firstGravity = GravityState(run);
        // Standing still on a platform: on its top (or, upside down, under
        // it) and within its ends, for a second frame running.
        Lumora::GameObjectList platforms;
        run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetGameObjectsByName(platforms, "platform");
        for (Lumora::GameObject* platform : platforms)
        {
            const float dx = man->GetPositionX() - platform->GetPositionX();
            const float dy = (man->GetPositionY() - platform->GetPositionY()) * float(man->GetGravitySign());
            const bool standing = MoveState(run) == "IDLE" && std::fabs(dx) < 45 && dy > 38 && dy < 48;
            if (!standing)
                continue;
            Math::Vector2D manVelocity(0, 0), platformVelocity(0, 0);
            man->GetVelocity(manVelocity);
            platform->GetVelocity(platformVelocity);
            ++carried;
            if (std::fabs(manVelocity.x - platformVelocity.x) > 0.5f)
            {
                ++mismatched;
                mismatch = "frame " + std::to_string(run.GetFrame()) + ": man " + std::to_string(manVelocity.x) +
                           ", platform " + std::to_string(platformVelocity.x);
            }
        }
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(5));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(6u, run.LevelIndex());
    EXPECT_EQ("level5", run.LevelName());
    EXPECT_EQ("UP", firstGravity);
    // Four rides of seconds each.
    EXPECT_GT(carried, 4 * 60);
    EXPECT_EQ(0, mismatched) << mismatch;
}

struct Death
{
    std::uint32_t index;
    const char* script;
    float x, y;          // the checkpoint's restart point
    const char* gravity; // what the level's checkpoint records
    const char* next;
};

const Death Deaths[] = {
    {4, "level3-death.play", 416, -118, "DOWN", "level4"},
    {5, "level4-death.play", 888, 217, "UP", "level5"},
};

// One case per level, each a test of its own: a run takes a minute.
class LevelDeaths : public ::testing::TestWithParam<Death>
{
};

TEST_P(LevelDeaths, ASpikeAfterTheLastCheckpointRestartsThereWithItsGravity)
{
    const Death& death = GetParam();
    Playthrough run;
    EnterLevel(run, death.index);
    RestartWatch restart;
    run.SetFrameWatch([&] {
        if (run.LevelIndex() == death.index)
            restart.Watch(run);
    });
    const RunResult result = RunScriptFile(run, ScriptFolder() + "/more/" + death.script);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(death.next, run.LevelName());
    ASSERT_TRUE(restart.Restarted());
    EXPECT_NEAR(death.x, restart.X(), 2.0f);
    EXPECT_NEAR(death.y, restart.Y(), 3.0f);
    EXPECT_EQ(death.gravity, restart.Gravity());
    EXPECT_EQ("IDLE", restart.State());
}

INSTANTIATE_TEST_SUITE_P(LevelsThreeAndFour, LevelDeaths, ::testing::ValuesIn(Deaths),
                         [](const ::testing::TestParamInfo<Death>& info) {
                             return info.param.index == 4 ? std::string("LevelThree") : std::string("LevelFour");
                         });

TEST(LevelFour, ThePauseMenuLeadsBackToTheTitle)
{
    Playthrough run;
    EnterLevel(run, 5);
    // Upside down and standing: the menu opens only on a surface.
    run.Wait(90);
    ASSERT_EQ("UP", GravityState(run));
    ASSERT_EQ("IDLE", MoveState(run));
    for (int key : {Escape, Down, Enter, Enter})
    {
        run.Hold(key);
        run.Wait(2);
        run.Release(key);
        run.Wait(20);
    }
    PLAY_UNTIL(run, run.LevelName() == "title", 300, "title-from-the-pause-menu");
}
} // namespace
