// Levels one to five run through the real game: the lady of level one and
// her machine, level one's missing timer step against the countdown of the
// later levels, level four's start upside down and its platforms, and the
// music zones that fade out together when level five ends.

#include <gtest/gtest.h>

#include <string>

#include "Duskvale_BGMTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_LadyBehavior.h"
#include "Duskvale_Level1.h"
#include "Duskvale_Level2.h"
#include "Duskvale_Level4.h"
#include "Duskvale_Level5.h"
#include "Duskvale_MovingPlatform.h"
#include "Lumora_StateMachine.h"
#include "StoryLevelSupport.h"
#include "TriggerTestSupport.h"

namespace
{
using namespace StoryTest;

const Math::Vector2D kZone3(-1200.0f, -150.0f);

// Fixture on level one at index 2 with "man", the lady with her three poses and the caption zone.
// Moving "man" to kZone3 puts him in that zone.
class LadyTest : public StoryFixture
{
protected:
    void SetUp() override
    {
        StartStory<Level1>(2, [this](Content& parts) {
            Lumora::Layer& world = parts.World();
            man = PutMan(world);
            Lumora::SpriteAnimationList poses;
            // One frame per pose except the pointing strip: 1.5 s on its first frame and 0.1 s on
            // each of the other eleven.
            poses.push_back(Strip("LADY_SIT", 40, 60, 1, {0.1f}));
            std::vector<float> pointing(12, 0.1f);
            pointing[0] = 1.5f;
            poses.push_back(Strip("LADY_SIT_POINT_UP", 40, 60, 12, pointing));
            poses.push_back(Strip("LADY_SIT_POINT_UP2", 40, 60, 1, {0.1f}));
            lady = Put(world, LUMORA_NEW LadyBehavior(poses), "lady", Math::Vector2D(-1700.0f, -170.0f));
            lady->Play(true);
            zone = PutZone<GUICaptionTrigger>(world, "gui_trigger3", kZone3);
        });
        // The pointers are fetched again by name, so they refer to the objects in the level the
        // game now runs, whichever build of it that is.
        UntilInitialised();
        man = FindObject<PlayerBehavior>("man");
        lady = FindObject<LadyBehavior>("lady");
        zone = FindObject<GUICaptionTrigger>("gui_trigger3");
        caption = FindObject<GUICaption>("caption");
    }
    // The name of the current state of the lady's own machine, as a std::string for the
    // comparisons.
    std::string LadyState() const { return lady->level1SM->GetCurrentStateName().ToStdString(); }

    PlayerBehavior* man = nullptr;
    LadyBehavior* lady = nullptr;
    GUICaptionTrigger* zone = nullptr;
    GUICaption* caption = nullptr;
};

TEST_F(LadyTest, SheSitsThenPointsWhileThePlayerIsFrozenThenFadesAndFreesThePlayer)
{
    ASSERT_NE(nullptr, lady);
    EXPECT_EQ(lady, Current<Level1>()->lady);
    // Before any zone is entered she sits, and the player may already not turn.
    Step();
    EXPECT_EQ("SIT", LadyState());
    EXPECT_TRUE(man->flipLocked);

    // In the zone for one frame, out again at once: the zone's test of that
    // frame is enough.
    const Math::Vector2D away = man->GetPosition();
    man->SetPosition(kZone3);
    Step();
    man->SetPosition(away);
    Step();
    EXPECT_EQ("POINT", LadyState());
    EXPECT_TRUE(man->inputLocked);
    EXPECT_TRUE(man->flipLocked);

    // 1.5 s on the first frame, 0.1 s on each next: past frame 10 after 2.5 s
    // (the sprite's frame clock restarts at each frame, so a frame of 0.1 s
    // may take a seventh update of 1/60 s).
    int frames = 0;
    // Capped at 400 frames so a machine that never leaves "POINT" fails the checks below instead
    // of hanging.
    while (LadyState() == "POINT" && frames < 400)
    {
        Step();
        ++frames;
        if (LadyState() == "POINT")
        {
            EXPECT_TRUE(man->inputLocked);
        }
    }
    // 1.5 s + 10 × 0.1 s = 2.5 s, which is 150 frames of 1/60 s. The upper bound leaves room for
    // the extra update each 0.1 s frame may take.
    EXPECT_GE(frames, 149);
    EXPECT_LE(frames, 162);
    EXPECT_EQ("FADE", LadyState());
    EXPECT_FALSE(man->inputLocked);
    EXPECT_FALSE(man->flipLocked);

    // The fade takes about 0.01 per frame: ten frames lower the opacity by 0.1.
    const float before = lady->GetOpacity();
    Steps(10);
    EXPECT_NEAR(before - 0.1f, lady->GetOpacity(), 1e-4f);
    // After 110 frames of fading the opacity is below zero. Nothing clamps it and the machine
    // stays in "FADE".
    Steps(100);
    EXPECT_LT(lady->GetOpacity(), 0.0f);
    EXPECT_EQ("FADE", LadyState());
}

TEST_F(LadyTest, ThePausedGameStepsNeitherTheLadyNorTheTimer)
{
    man->SetPosition(kZone3);
    Steps(3);
    ASSERT_EQ("POINT", LadyState());
    // Records the machine clock and the timer before pausing, so both can be compared after 20
    // paused frames.
    const float time = lady->level1SM->GetTimeInState();
    const double remaining = Current<Level1>()->flickerTimer.GetRemaining();
    GamePaused = true;
    Steps(20);
    EXPECT_FLOAT_EQ(time, lady->level1SM->GetTimeInState());
    GamePaused = false;
    Step();
    EXPECT_GT(lady->level1SM->GetTimeInState(), time);
    // Level one never counts down, paused or not.
    EXPECT_DOUBLE_EQ(60.0, Current<Level1>()->flickerTimer.GetTotal());
    EXPECT_DOUBLE_EQ(remaining, Current<Level1>()->flickerTimer.GetRemaining());
}

TEST_F(LadyTest, TheZonesCaptionIsTypedTwoHundredFramesAfterTheFirstEntry)
{
    man->SetPosition(kZone3);
    int frames = 0;
    // Waits until the caption has its text. The 400-frame cap keeps a zone that never fires from
    // hanging the test.
    while (caption->fullText.empty() && frames < 400)
    {
        Step();
        ++frames;
    }
    EXPECT_NEAR(200, frames, 2);
    EXPECT_EQ("<PRESS UP TO GO UP>", caption->fullText.ToStdString());
}

TEST_F(LadyTest, ACloneOwnsItsOwnMachineInTheSameState)
{
    man->SetPosition(kZone3);
    Steps(3);
    ASSERT_EQ("POINT", LadyState());
    // Clone hands back a new object, held in a smart pointer so it is released at the end of the
    // test.
    Core::SmartPointer<LadyBehavior> copy(static_cast<LadyBehavior*>(lady->Clone()));
    // The copy must not share the machine: it has its own, owned by the copy, in the state the
    // original was in.
    EXPECT_NE(lady->level1SM.Get(), copy->level1SM.Get());
    EXPECT_EQ(copy.Get(), copy->level1SM->GetOwner());
    EXPECT_EQ("POINT", copy->level1SM->GetCurrentStateName().ToStdString());
    EXPECT_STREQ("LadyBehavior", copy->GetClassName());
}

// Without "man" the lady still sits, points and fades; nothing is frozen.
TEST(LadyWithoutPlayer, TheMachineRunsWithoutAPlayer)
{
    // Built without a game: OnStart finds no "man", and the states are driven by hand with Run.
    Core::SmartPointer<LadyBehavior> lady(LUMORA_NEW LadyBehavior);
    lady->OnStart();
    EXPECT_EQ(nullptr, lady->player);
    lady->level1SM->Run(0.1f);
    EXPECT_EQ("SIT", lady->level1SM->GetCurrentStateName().ToStdString());
    lady->level1SM->SetState("POINT");
    lady->level1SM->Run(0.1f);
    lady->level1SM->SetState("FADE");
    lady->level1SM->Run(0.1f);
    EXPECT_EQ("FADE", lady->level1SM->GetCurrentStateName().ToStdString());
    EXPECT_LT(lady->GetOpacity(), 1.0f);
}

// Levels two to five darken the flicker and count down once under way;
// level one does neither.
TEST(StoryLevelSteps, LevelOneSkipsTheCountdownThatLevelTwoRuns)
{
    // One case per level class: whether it is level one, and whether its timer is expected to run.
    struct Case
    {
        bool levelOne;
        bool countsDown;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}})
    {
        // A local fixture subclass lets a plain TEST reach the protected helpers. TestBody is
        // empty because gtest's Test requires one. Declared inside the loop, each case gets a
        // fresh fixture, which its destructor tears down at the end of the iteration.
        struct Run : StoryFixture
        {
            void TestBody() override {}
            using StoryFixture::StartStory;
            using StoryFixture::Steps;
            using StoryFixture::UntilInitialised;
            using StoryFixture::Current;
        } run;
        if (c.levelOne)
            run.StartStory<Level1>(2, [](Content& parts) { PutMan(parts.World()); });
        else
            run.StartStory<Level2>(3, [](Content& parts) { PutMan(parts.World()); });
        run.UntilInitialised();
        BaseLevel* level = run.Current<BaseLevel>();
        Lumora::Sprite* flicker = FindObject<Lumora::Sprite>("flicker");
        // 60 frames, one second, after start-up.
        run.Steps(60);
        SCOPED_TRACE(level->GetClassName());
        EXPECT_DOUBLE_EQ(60.0, level->flickerTimer.GetTotal());
        if (c.countsDown)
        {
            EXPECT_NEAR(59.0, level->flickerTimer.GetRemaining(), 0.05);
            // The flicker rises from 0.2 by 0.3 times the part of the timer spent. One second of
            // 60 gives about 0.2 + 0.005 = 0.205.
            EXPECT_NEAR(0.2f + 0.3f * (1.0f / 60.0f), flicker->GetOpacity(), 0.01f);
        }
        else
        {
            EXPECT_DOUBLE_EQ(60.0, level->flickerTimer.GetRemaining());
            EXPECT_FLOAT_EQ(0.2f, flicker->GetOpacity());
        }
    }
}

// Level four needs its platforms' path files on disk before it is built. So the four files
// "path4_1" to "path4_4" are written first, each a line of 100 units. The platforms are placed at
// x 200, 400, 600 and 800.
class LevelFourTest : public StoryFixture
{
protected:
    void StartLevelFour()
    {
        for (int i = 1; i <= 4; ++i)
            TriggerTest::WritePlatformPath("path4_" + std::to_string(i), {{0.0f, 0.0f}, {100.0f, 0.0f}});
        StartStory<Level4>(5, [](Content& parts) {
            PutMan(parts.World());
            for (int i = 1; i <= 4; ++i)
                Put(parts.World(), LUMORA_NEW MovingPlatform(Sheets(64, 16)), "platform4_" + std::to_string(i),
                    Math::Vector2D(200.0f * i, 0.0f));
        });
        UntilInitialised();
    }
};

// No record gives "UP", and so does a record with gravity -1. Only a record with gravity 1 gives
// "DOWN".
TEST_F(LevelFourTest, TheLevelStartsUpsideDownUnlessACheckpointRecordedGravity)
{
    struct Case
    {
        bool recorded;
        std::int32_t gravity;
        const char* expected;
    };
    for (const Case& c : {Case{false, 1, "UP"}, Case{true, -1, "UP"}, Case{true, 1, "DOWN"}})
    {
        SCOPED_TRACE(std::string(c.expected) + (c.recorded ? " recorded" : " none"));
        // Set before the game starts, so the level reads it at start-up.
        Checkpoint = CheckpointRecord{c.recorded, 1, c.gravity, ManStart, Math::Vector2D(0.0f, 0.0f)};
        StartLevelFour();
        PlayerBehavior* man = FindObject<PlayerBehavior>("man");
        ASSERT_NE(nullptr, man);
        Step();
        EXPECT_EQ(c.expected, man->gravitySM->GetCurrentStateName().ToStdString());
        // After the first frame no object under a platform's name is left in the level.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(nullptr, FindObject<Lumora::GameObject>("platform4_" + std::to_string(i)));
        // Each case ends its own game, so the next StartLevelFour builds another.
        game->Shutdown();
        game = nullptr;
    }
}

// Even with no "man" in the level, the start-up still runs and removes the platform under its
// name.
TEST_F(LevelFourTest, WithoutThePlayerTheStartOfPlayStillGivesThePaths)
{
    TriggerTest::WritePlatformPath("path4_1", {{0.0f, 0.0f}, {100.0f, 0.0f}});
    StartStory<Level4>(5, [](Content& parts) {
        Put(parts.World(), LUMORA_NEW MovingPlatform(Sheets(64, 16)), "platform4_1", Math::Vector2D(0.0f, 0.0f));
    });
    UntilInitialised();
    EXPECT_EQ(nullptr, FindObject<Lumora::GameObject>("platform4_1"));
}

// Three music zones at one spot. OnLevelEnd is called directly, and each zone must then be fading
// out.
TEST(LevelFiveEnd, TheThreeMusicZonesFadeOutTogether)
{
    struct Run : StoryFixture
    {
        void TestBody() override {}
        using StoryFixture::StartStory;
        using StoryFixture::UntilInitialised;
        using StoryFixture::Current;
    } run;
    run.StartStory<Level5>(6, [](Content& parts) {
        PutMan(parts.World());
        for (const char* name : {"bgm_trigger1", "bgm_trigger2", "bgm_trigger3"})
            PutZone<BGMTrigger>(parts.World(), name, Math::Vector2D(1000.0f, 0.0f));
    });
    run.UntilInitialised();
    run.Current<Level5>()->OnLevelEnd();
    for (const char* name : {"bgm_trigger1", "bgm_trigger2", "bgm_trigger3"})
        EXPECT_TRUE(FindObject<BGMTrigger>(name)->IsFadingOutNow()) << name;
}

} // namespace
