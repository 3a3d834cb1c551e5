// The title screen: its clean start, the fade that runs paused or not, and
// the strict edges that lead to level one and level eight.

#include <gtest/gtest.h>

#include <string>

#include "Duskvale_GameState.h"
#include "Duskvale_TitleLevel.h"
#include "LevelTestSupport.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"

namespace
{

class TitleTest : public LevelTest::GameFixture
{
protected:
    // The title (index 1) with "fadebox" at opacity 1; the other indices
    // are the game's own stand-in levels.
    void StartTitle()
    {
        factory->Build = [](std::uint32_t kind) -> Lumora::Level* {
            if (kind != 1)
                return nullptr;
            TitleLevel* title = LUMORA_NEW TitleLevel;
            const LevelTest::Frame frame = LevelTest::AddFrame(title, kind);
            frame.hud->AddGameObject(LevelTest::MakeSprite("fadebox", 0.0f, 0.0f, 1.0f));
            return title;
        };
        StartGame(1);
        title = Current<TitleLevel>();
        ASSERT_NE(nullptr, title);
    }
    Lumora::Sprite* Box() const { return FindObject<Lumora::Sprite>("fadebox"); }
    std::string FadeState() const { return title->screenTransitionSM->GetCurrentStateName().c_str(); }

    TitleLevel* title = nullptr;
};

TEST_F(TitleTest, EnteringLeavesACleanState)
{
    Checkpoint.valid = true;
    GravityDirection = Math::Vector2D(0.0f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(StartTitle());
    EXPECT_STREQ("TitleLevel", title->GetClassName());
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_FALSE(title->levelEnded);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.x);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.y);
    EXPECT_TRUE(PlayerList.empty());
    EXPECT_TRUE(GravityBodyList.empty());
}

TEST_F(TitleTest, TheFadeRunsFromTheFirstFrameWhetherPausedOrNot)
{
    ASSERT_NO_FATAL_FAILURE(StartTitle());
    GamePaused = true;
    Step();
    // No start-up wait: the first frame is a fade step, even paused.
    EXPECT_FLOAT_EQ(0.98f, Box()->GetOpacity());
    EXPECT_FALSE(title->initialised);
    Steps(51);
    EXPECT_EQ("IDLE", FadeState());
    EXPECT_FALSE(Box()->GetVisible());

    // A screen that asks to leave (as the main menu does) fades in and
    // hands over while paused.
    title->levelEnded = true;
    int frames = 0;
    while (game->GetCurrentLevelIndex() == 1 && frames < 100)
    {
        Step();
        ++frames;
    }
    EXPECT_EQ(52, frames);
    EXPECT_EQ(2u, game->GetCurrentLevelIndex());
}

} // namespace
