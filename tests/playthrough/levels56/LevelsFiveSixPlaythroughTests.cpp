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
#include "PlayScript.h"
#include "Playthrough.h"

#include <cmath>
#include <cstdint>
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
    run.SetFrameWatch([&] {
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
    run.SetFrameWatch(nullptr);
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
    // Each gate's changes as the level shows them (a gate is open while
    // hidden), with where the player and the block were at the time.
    struct Change
    {
        int frame = -1;
        float manX = 0, manY = 0, blockX = 0, blockY = 0;
    };
    Change gateOneOpened, gateOneClosed, blockFell, gateTwoOpened;
    int gateOneWas = -1, gateTwoWas = -1; // -1 before the gate is seen
    bool gateTwoClosedAgain = false, walkedAway = false;
    const float plateX = 379;
    run.SetFrameWatch([&] {
        const Lumora::GameObject* gateOne = run.Find("gate6_1");
        const Lumora::GameObject* gateTwo = run.Find("gate6_2");
        const HeavyBlock* block = TheBlock(run);
        if (run.LevelIndex() != 7 || gateOne == nullptr || gateTwo == nullptr || block == nullptr)
            return;
        const Change now{run.GetFrame(), run.PlayerX(), run.PlayerY(), block->GetPositionX(), block->GetPositionY()};
        const int one = gateOne->GetVisible(), two = gateTwo->GetVisible();
        if (gateOneWas == 1 && one == 0 && gateOneOpened.frame < 0)
            gateOneOpened = now;
        if (gateOneWas == 0 && one == 1 && gateOneOpened.frame >= 0 && gateOneClosed.frame < 0)
            gateOneClosed = now;
        if (gateOneClosed.frame >= 0 && blockFell.frame < 0 && now.blockY < gateOneClosed.blockY - 40)
            blockFell = now;
        if (gateTwoWas == 1 && two == 0 && gateTwoOpened.frame < 0)
            gateTwoOpened = now;
        if (gateTwoOpened.frame >= 0)
        {
            gateTwoClosedAgain = gateTwoClosedAgain || two == 1;
            walkedAway = walkedAway || std::fabs(now.manX - plateX) > 200;
        }
        gateOneWas = one;
        gateTwoWas = two;
    });
    const RunResult result = RunScriptFile(run, LevelScriptPath(7));
    run.SetFrameWatch(nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(8u, run.LevelIndex());
    EXPECT_EQ("level7", run.LevelName());
    // The plate opened the first gate under the player's feet...
    ASSERT_GT(gateOneOpened.frame, 0) << "gate6_1 never opened";
    EXPECT_NEAR(-509, gateOneOpened.manX, 30);
    EXPECT_NEAR(-159, gateOneOpened.manY, 6);
    // ...the zone behind it closed it again, and the block began to fall.
    ASSERT_GT(gateOneClosed.frame, gateOneOpened.frame) << "gate6_1 never closed behind the player";
    EXPECT_NEAR(-764, gateOneClosed.manX, 35);
    EXPECT_NEAR(-368, gateOneClosed.manY, 80);
    ASSERT_GT(blockFell.frame, gateOneClosed.frame) << "the block never fell";
    // The block, not the player, on the plate opened the second gate, which
    // then stayed open while the player walked away to the door.
    ASSERT_GT(gateTwoOpened.frame, blockFell.frame) << "gate6_2 never opened";
    EXPECT_NEAR(plateX, gateTwoOpened.blockX, 65);
    EXPECT_GT(std::fabs(gateTwoOpened.manX - plateX), 40);
    EXPECT_TRUE(walkedAway);
    EXPECT_FALSE(gateTwoClosedAgain) << "gate6_2 closed while the block lay on the plate";
}

// A death after the last checkpoint: the level is built anew, the player
// stands at the checkpoint facing and falling the way the level's checkpoint
// gives, the camera starts beside him against his facing, and the rest of
// the script completes the level from there.
struct DeathRun
{
    std::uint32_t index;
    const char* script;
    float checkpointX, checkpointY;
    std::int32_t gravity; // 1 down, -1 up (on the ceiling)
    std::int32_t facing;  // 1 right, -1 left
    float cameraX, cameraY;
};

class DeathAfterTheLastCheckpoint : public ::testing::TestWithParam<DeathRun>
{
};

TEST_P(DeathAfterTheLastCheckpoint, RestartsThereWithItsGravityFacingAndCameraAndCompletes)
{
    const DeathRun& c = GetParam();
    Playthrough run;
    StartAt(run, c.index);
    bool died = false, restarted = false;
    int since = -1;
    std::int32_t facing = 0, sign = 0;
    float cameraX = 0, cameraY = 0;
    std::string gravityState;
    Math::Vector2D gravity;
    run.SetFrameWatch([&] {
        const PlayerBehavior* man = dynamic_cast<const PlayerBehavior*>(run.Player());
        if (run.LevelIndex() != c.index || man == nullptr)
            return;
        died = died || man->isDead;
        if (!died || man->isDead)
            return;
        if (!restarted)
        {
            // The frame the rebuilt level puts the player back.
            if (std::fabs(man->GetPositionX() - c.checkpointX) > 2 || std::fabs(man->GetPositionY() - c.checkpointY) > 2)
                return;
            restarted = true;
            since = 0;
            facing = man->GetFacing();
            gravityState = man->gravitySM->GetCurrentStateName().ToStdString();
            cameraX = run.GetTrace().back().cameraX;
            cameraY = run.GetTrace().back().cameraY;
            return;
        }
        // Twenty frames on, before the script moves him, the pull he falls by.
        if (++since == 20)
        {
            sign = man->GetGravitySign();
            gravity = GravityDirection;
        }
    });
    const RunResult result = RunScriptFile(run, ScriptFolder() + "/more/" + c.script);
    run.SetFrameWatch(nullptr);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(c.index + 1, run.LevelIndex());
    EXPECT_TRUE(died);
    ASSERT_TRUE(restarted) << "never put back at the checkpoint after the death";
    EXPECT_EQ(c.gravity == -1 ? "UP" : "DOWN", gravityState);
    EXPECT_EQ(c.facing, facing);
    // The camera eases towards the player from the frame it is put back.
    EXPECT_NEAR(c.cameraX, cameraX, 30);
    EXPECT_NEAR(c.cameraY, cameraY, 30);
    EXPECT_EQ(c.gravity, sign);
    EXPECT_FLOAT_EQ(-static_cast<float>(c.gravity), gravity.y);
}

INSTANTIATE_TEST_SUITE_P(LevelsFiveSix, DeathAfterTheLastCheckpoint,
                         ::testing::Values(DeathRun{6, "level5-death.play", 1638, 33, -1, 1, 1288, 33},
                                           DeathRun{7, "level6-death.play", -509, -161, 1, -1, -159, -161}),
                         [](const ::testing::TestParamInfo<DeathRun>& info) {
                             return "Index" + std::to_string(info.param.index);
                         });
} // namespace
