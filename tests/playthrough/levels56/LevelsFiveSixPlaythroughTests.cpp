// Levels five and six played from their scripts: the main path to the door
// and the hand-over to the next level, what the levels' zones and gates do
// along it, and a death after the last checkpoint with the restart there.

#include <gtest/gtest.h>

#include "Duskvale_Blocks.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"
#include "PlayScript.h"
#include "Playthrough.h"

#include <cmath>
#include <string>

namespace
{
using namespace PlaythroughTest;

// The game sent straight to a level index, past the splash.
void StartAt(Playthrough& run, std::uint32_t index)
{
    run.Frame();
    run.GetGame()->GoToLevel(index);
    PLAY_UNTIL(run, run.LevelIndex() == index, 300, "level " + std::to_string(index));
}

bool Shown(Playthrough& run, const char* name)
{
    const Lumora::GameObject* object = run.Find(name);
    return object != nullptr && object->GetVisible();
}

// The level's pushable block (it shares its name with an inert twin).
HeavyBlock* TheBlock(Playthrough& run)
{
    Lumora::Level* level = run.GetGame()->GetCurrentLevel();
    if (level == nullptr)
        return nullptr;
    for (const char* name : {"heavyblock_interact6_1", "heavyblock_interact"})
    {
        Lumora::GameObjectList found;
        level->GetLayer(1)->GetGameObjectsByName(found, name);
        for (Lumora::GameObject* object : found)
            if (HeavyBlock* block = dynamic_cast<HeavyBlock*>(object))
                return block;
    }
    return nullptr;
}

TEST(LevelFivePlaythrough, HearsEachMusicZoneInTurnOnTheWayToLevelSix)
{
    Playthrough run;
    StartAt(run, 6);
    const char* const music[] = {"failure2", "success0", "success1"};
    int heard[3] = {-1, -1, -1};
    run.SetWatcher([&] {
        if (run.LevelIndex() != 6)
            return;
        for (int i = 0; i < 3; ++i)
        {
            const Lumora::Sound* sound = dynamic_cast<const Lumora::Sound*>(run.Find(music[i]));
            if (heard[i] < 0 && sound != nullptr && sound->IsPlaying() && sound->GetVolume() > 0)
                heard[i] = run.GetFrame();
        }
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(6));
    run.SetWatcher(nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(7u, run.LevelIndex());
    EXPECT_EQ("level6", run.LevelName());
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(heard[i], 0) << music[i] << " never above volume 0";
    EXPECT_LT(heard[0], heard[1]);
    EXPECT_LT(heard[1], heard[2]);
}

TEST(LevelSixPlaythrough, GatesZoneAndBlockWorkAsTheRouteNeedsThem)
{
    Playthrough run;
    StartAt(run, 7);
    // The frames at which each step of the puzzle was first seen.
    int gateOneOpened = -1, gateOneClosed = -1, blockFell = -1, gateTwoOpened = -1;
    float blockStartY = 0, plateX = 379;
    bool gateTwoClosedAgain = false, walkedAway = false;
    run.SetWatcher([&] {
        if (run.LevelIndex() != 7)
            return;
        const HeavyBlock* block = TheBlock(run);
        const bool gateOne = Shown(run, "gate6_1"), gateTwo = Shown(run, "gate6_2");
        if (gateOneOpened < 0 && !gateOne && run.GetFrame() > 2)
            gateOneOpened = run.GetFrame();
        if (gateOneOpened >= 0 && gateOneClosed < 0 && gateOne)
        {
            gateOneClosed = run.GetFrame();
            blockStartY = block != nullptr ? block->GetPositionY() : 0;
        }
        if (gateOneClosed >= 0 && blockFell < 0 && block != nullptr && block->GetPositionY() < blockStartY - 40)
            blockFell = run.GetFrame();
        if (gateTwoOpened < 0 && !gateTwo && blockFell >= 0)
            gateTwoOpened = run.GetFrame();
        if (gateTwoOpened >= 0)
        {
            gateTwoClosedAgain = gateTwoClosedAgain || gateTwo;
            walkedAway = walkedAway || std::fabs(run.PlayerX() - plateX) > 200;
        }
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(7));
    run.SetWatcher(nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(8u, run.LevelIndex());
    EXPECT_EQ("level7", run.LevelName());
    EXPECT_GT(gateOneOpened, 0) << "the plate never opened gate6_1";
    EXPECT_GT(gateOneClosed, gateOneOpened) << "the zone never closed gate6_1";
    EXPECT_GT(blockFell, gateOneClosed) << "the block never fell";
    EXPECT_GT(gateTwoOpened, blockFell) << "the block on the plate never opened gate6_2";
    EXPECT_TRUE(walkedAway);
    EXPECT_FALSE(gateTwoClosedAgain) << "gate6_2 closed while the block lay on the plate";
}

// A death after the last checkpoint: the level is built anew, the player
// stands at the checkpoint in the gravity its record holds, and the rest of
// the script completes the level from there.
struct DeathRun
{
    std::uint32_t index;
    const char* script;
    float checkpointX, checkpointY;
};

class DeathAfterTheLastCheckpoint : public ::testing::TestWithParam<DeathRun>
{
};

TEST_P(DeathAfterTheLastCheckpoint, RestartsThereInTheRecordedGravityAndCompletes)
{
    const DeathRun& c = GetParam();
    Playthrough run;
    StartAt(run, c.index);
    bool died = false, restarted = false;
    int settled = 0;
    std::int32_t recorded = 0, sign = 0;
    Math::Vector2D gravity;
    run.SetWatcher([&] {
        const PlayerBehavior* man = dynamic_cast<const PlayerBehavior*>(run.Player());
        if (run.LevelIndex() != c.index || man == nullptr)
            return;
        died = died || man->isDead;
        if (!died || restarted || man->isDead)
            return;
        // Standing still at the checkpoint for half a second.
        const bool there = std::fabs(man->GetPositionX() - c.checkpointX) < 8 &&
                           std::fabs(man->GetPositionY() - c.checkpointY) < 8;
        settled = there ? settled + 1 : 0;
        if (settled == 30)
        {
            restarted = true;
            recorded = Checkpoint.gravity;
            sign = man->GetGravitySign();
            gravity = GravityDirection;
        }
    });
    const RunResult result = RunScriptFile(run, ScriptFolder() + "/more/" + c.script);
    run.SetWatcher(nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(c.index + 1, run.LevelIndex());
    EXPECT_TRUE(died);
    ASSERT_TRUE(restarted) << "never stood at the checkpoint after the death";
    const std::int32_t expected = recorded == -1 ? -1 : 1;
    EXPECT_EQ(expected, sign);
    EXPECT_FLOAT_EQ(-static_cast<float>(expected), gravity.y);
}

INSTANTIATE_TEST_SUITE_P(LevelsFiveSix, DeathAfterTheLastCheckpoint,
                         ::testing::Values(DeathRun{6, "level5-death.play", 1638, 33},
                                           DeathRun{7, "level6-death.play", -509, -161}),
                         [](const ::testing::TestParamInfo<DeathRun>& info) {
                             return "Index" + std::to_string(info.param.index);
                         });
} // namespace
