// The final level's scripted run through the real game: normal play left of
// x = 0; past it the player runs right whatever is held, fades out, the
// music zone fades past x = 500, and the cutscene follows the fade.

#include <gtest/gtest.h>

#include <algorithm>

#include "Duskvale_BGMTrigger.h"
#include "Duskvale_LevelFinal.h"
#include "StoryLevelSupport.h"

namespace
{
using namespace StoryTest;

constexpr int VkLeft = 0x25;

class FinalLevelTest : public StoryFixture
{
protected:
    void SetUp() override
    {
        StartStory<LevelFinal>(9, [this](Content& parts) {
            PlayerBehavior* player = PutMan(parts.World(), Math::Vector2D(-300.0f, -165.0f));
            // Reads the velocity the player writes, before the physics step.
            probe = Put(parts.World(), LUMORA_NEW PlayerTest::Probe(player), "probe", Math::Vector2D());
            PutSound(parts.World(), "success2");
            // The music zone on the run, so that its music is rising when the
            // run passes x = 500.
            PutZone<BGMTrigger>(parts.World(), "bgm_trigger1", Math::Vector2D(250.0f, -150.0f));
        });
        UntilInitialised();
        man = FindObject<PlayerBehavior>("man");
        music = FindObject<BGMTrigger>("bgm_trigger1");
    }
    LevelFinal* Level() const { return Current<LevelFinal>(); }

    PlayerBehavior* man = nullptr;
    PlayerTest::Probe* probe = nullptr;
    BGMTrigger* music = nullptr;
};

TEST_F(FinalLevelTest, LeftOfTheLineThePlayerIsLeftAlone)
{
    EXPECT_FALSE(Level()->levelEnded);
    EXPECT_DOUBLE_EQ(60.0, Level()->flickerTimer.GetTotal());
    Steps(60);
    EXPECT_FLOAT_EQ(1.0f, man->GetOpacity());
    EXPECT_FALSE(Level()->levelEnded);
    EXPECT_FALSE(music->IsFadingOutNow());
    EXPECT_NE("RUN", man->playerSM->GetCurrentStateName().ToStdString());
}

TEST_F(FinalLevelTest, PastTheLineThePlayerRunsRightFadesOutAndTheCutsceneFollows)
{
    man->SetFrozen(false);
    man->SetOldPosition(Math::Vector2D(10.0f, -165.0f));
    int frames = 0;
    bool fadeAsked = false;
    while (!Level()->levelEnded && frames < 400)
    {
        const float opacity = man->GetOpacity();
        const float volume = music->GetVolume();
        const bool pastMusicLine = man->GetPositionX() > 500.0f;
        Step({VkLeft}); // held all along, and ignored
        ++frames;
        ASSERT_EQ(9, LevelIndex());
        EXPECT_TRUE(man->inputLocked);
        EXPECT_EQ(1, man->GetFacing());
        EXPECT_EQ("RUN", man->playerSM->GetCurrentStateName().ToStdString());
        EXPECT_NEAR(opacity - 0.005f, man->GetOpacity(), 1e-5f);
        // Speed 15 plus one run step of 0.035, at the velocity scale 15.
        ASSERT_FALSE(probe->velocities.empty());
        EXPECT_NEAR((15.0f + 0.035f) * 15.0f, probe->velocities.back().x, 0.1f) << frames;
        if (pastMusicLine)
        {
            // Asked again every frame: the music only falls, at full volume a second.
            EXPECT_FALSE(music->IsFadingIn());
            EXPECT_NEAR(std::max(0.0f, volume - 1.0f / 60.0f), music->GetVolume(), 1e-4f);
            fadeAsked = fadeAsked || (volume > 0.0f && music->GetVolume() < volume);
        }
        else if (!fadeAsked)
        {
            EXPECT_FALSE(music->IsFadingOutNow());
        }
    }
    EXPECT_TRUE(fadeAsked) << "the music never fell";
    EXPECT_NEAR(200, frames, 2);

    frames = 0;
    while (LevelIndex() == 9 && frames < 300)
    {
        Step();
        ++frames;
    }
    EXPECT_EQ(10, LevelIndex());
}

TEST_F(FinalLevelTest, PausingStopsTheRunAndTheFade)
{
    man->SetOldPosition(Math::Vector2D(10.0f, -165.0f));
    Steps(10);
    const float opacity = man->GetOpacity();
    ASSERT_LT(opacity, 1.0f);
    GamePaused = true;
    Steps(20);
    EXPECT_FLOAT_EQ(opacity, man->GetOpacity());
    GamePaused = false;
    Step();
    EXPECT_NEAR(opacity - 0.005f, man->GetOpacity(), 1e-5f);
}

} // namespace
