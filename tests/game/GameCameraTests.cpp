// The follow camera: its eased approach, the dead zone, the catch-up and
// its end, the vertical window and the eased framing offset. The camera and
// its target stand outside any layer and the test steps the camera itself,
// one call per frame.

#include <gtest/gtest.h>

#include <cmath>

#include "Core_SmartPointer.h"
#include "Duskvale_GameCamera.h"
#include "LevelTestSupport.h"
#include "Lumora_Sprite.h"

namespace
{

TEST(GameCameraApproach, StepsByTheGapTimesTheRateSquaredAndArrivesUnderRootTwoOverRate)
{
    struct Case
    {
        float gapX, gapY;
        bool arrived;
        float movedX, movedY;
    };
    const Case cases[] = {
        {100.0f, 0.0f, false, 4.0f, 0.0f},   // 0.04 of the gap, not 0.2 of it
        {0.0f, -100.0f, false, 0.0f, -4.0f},
        {7.2f, 0.0f, false, 0.288f, 0.0f},   // (7.2 x 0.2)^2 = 2.07
        {7.0f, 0.0f, true, 0.0f, 0.0f},      // (7 x 0.2)^2 = 1.96: arrived, not moved
        {4.9f, 4.9f, true, 0.0f, 0.0f},      // both axes count: 0.96 + 0.96
        {5.1f, 5.1f, false, 0.204f, 0.204f}, // 1.04 + 1.04
        {0.0f, 0.0f, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Math::Vector2D current(10.0f, 20.0f);
        const Math::Vector2D goal(10.0f + c.gapX, 20.0f + c.gapY);
        EXPECT_EQ(c.arrived, GameCamera::Approach(current, goal, 0.2f)) << c.gapX << ", " << c.gapY;
        EXPECT_NEAR(10.0f + c.movedX, current.x, 1e-4f) << c.gapX << ", " << c.gapY;
        EXPECT_NEAR(20.0f + c.movedY, current.y, 1e-4f) << c.gapX << ", " << c.gapY;
    }
}

class GameCameraTest : public LevelTest::GameFixture
{
protected:
    void SetUp() override
    {
        // Any level: the camera and its target only need the running game.
        StartGame(1);
        target = LevelTest::MakeSprite("man", 0.0f, 0.0f);
        camera = LUMORA_NEW GameCamera(45.0f);
        camera->Follow(target.Get());
        camera->SetOffset(Math::Vector2D(100.0f, 100.0f));
        camera->SetPosition(100.0f, 100.0f);
    }
    void Update(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            camera->Update(LevelTest::Dt);
    }
    // Runs until the catch-up has ended, at most `limit` frames; the frames
    // it took.
    int Settle(int limit = 400)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Update();
            if (camera->GetCatchUpFrames() == 0)
                return frame;
        }
        return -1;
    }

    Core::SmartPointer<Lumora::Sprite> target;
    Core::SmartPointer<GameCamera> camera;
};

TEST_F(GameCameraTest, StartsWithTheInitialFollowState)
{
    GameCamera fresh;
    EXPECT_FLOAT_EQ(45.0f, fresh.GetFOV());
    EXPECT_FLOAT_EQ(0.2f, fresh.GetFollowRate());
    EXPECT_EQ(1, fresh.GetCatchUpFrames());
    EXPECT_EQ(nullptr, fresh.GetTarget());
    EXPECT_FLOAT_EQ(0.0f, fresh.GetOffsetX());
    EXPECT_FLOAT_EQ(0.0f, fresh.GetOffsetY());
    EXPECT_STREQ("GameCamera", fresh.GetClassName());

    // A clone copies the camera but not the follow state.
    Core::SmartPointer<Core::Object> copy(camera->Clone());
    GameCamera* clone = dynamic_cast<GameCamera*>(copy.Get());
    ASSERT_NE(nullptr, clone);
    EXPECT_FLOAT_EQ(100.0f, clone->GetPositionX());
    EXPECT_EQ(nullptr, clone->GetTarget());
    EXPECT_FLOAT_EQ(0.0f, clone->GetOffsetX());
    EXPECT_EQ(1, clone->GetCatchUpFrames());

    // Without a target nothing moves.
    fresh.SetPosition(5.0f, 6.0f);
    fresh.Update(LevelTest::Dt);
    EXPECT_FLOAT_EQ(5.0f, fresh.GetPositionX());
    EXPECT_EQ(1, fresh.GetCatchUpFrames());
}

TEST_F(GameCameraTest, SettlesAfterTenArrivalsInARowAndOneMissStartsTheCountAgain)
{
    // Framed at rest: every step arrives.
    Update(9);
    EXPECT_EQ(10, camera->GetCatchUpFrames());
    Update();
    EXPECT_EQ(0, camera->GetCatchUpFrames());
    EXPECT_FLOAT_EQ(100.0f, camera->GetPositionX());
    EXPECT_FLOAT_EQ(100.0f, camera->GetPositionY());

    // The target leaves the dead zone on x: the idle camera only starts the
    // catch-up and flags the axis ...
    target->SetPosition(200.0f, 0.0f);
    Update();
    EXPECT_EQ(1, camera->GetCatchUpFrames());
    EXPECT_TRUE(GameCamera::followX);
    EXPECT_FALSE(GameCamera::followY);
    EXPECT_FLOAT_EQ(100.0f, camera->GetPositionX());
    // ... and the steps after it move by 0.04 of the gap, each a miss.
    Update();
    EXPECT_FLOAT_EQ(108.0f, camera->GetPositionX());
    Update(3);
    EXPECT_EQ(1, camera->GetCatchUpFrames());

    // Settled after ten arrivals in a row; then both flags are cleared.
    const int frames = Settle();
    ASSERT_GT(frames, 10);
    EXPECT_FALSE(GameCamera::followX);
    EXPECT_FALSE(GameCamera::followY);
    // Arrival leaves a gap under sqrt(2) / 0.2.
    EXPECT_NEAR(300.0f, camera->GetPositionX(), 7.08f);
    EXPECT_FLOAT_EQ(100.0f, camera->GetPositionY());
}

TEST_F(GameCameraTest, ArrivalsCountOnlyInARow)
{
    Update(5);
    EXPECT_EQ(6, camera->GetCatchUpFrames());
    // Out on y: the frame that sees it still arrives; the next one misses.
    target->SetPosition(0.0f, 300.0f);
    Update();
    EXPECT_EQ(7, camera->GetCatchUpFrames());
    EXPECT_TRUE(GameCamera::followY);
    Update();
    EXPECT_EQ(1, camera->GetCatchUpFrames());
}

TEST_F(GameCameraTest, TheDeadZoneHoldsSmallMovesAndTheCatchUpFollowsOnlyTheAxisThatLeft)
{
    ASSERT_GT(Settle(), 0);
    struct Case
    {
        float dx, dy;           // the target's move from rest
        bool movesX, movesY;    // the camera follows on that axis
    };
    const Case cases[] = {
        {50.0f, 0.0f, false, false},  // inside +-70 on x
        {-69.0f, 0.0f, false, false},
        {0.0f, 140.0f, false, false}, // inside -120 .. 150 on y
        {0.0f, -110.0f, false, false},
        {80.0f, 0.0f, true, false},
        {-80.0f, 100.0f, true, false},
        {0.0f, 160.0f, false, true},
        {0.0f, -130.0f, false, true},
        {90.0f, -200.0f, true, true},
    };
    for (const Case& c : cases)
    {
        // Back at rest, framed at the origin.
        target->SetPosition(0.0f, 0.0f);
        camera->SetPosition(100.0f, 100.0f);
        ASSERT_GT(Settle(), 0);

        target->SetPosition(c.dx, c.dy);
        ASSERT_GT(Settle(), 0);
        const float x = camera->GetPositionX();
        const float y = camera->GetPositionY();
        if (c.movesX)
            EXPECT_NEAR(100.0f + c.dx, x, 7.08f) << c.dx << ", " << c.dy;
        else
            EXPECT_FLOAT_EQ(100.0f, x) << c.dx << ", " << c.dy;
        if (c.movesY)
            EXPECT_NEAR(100.0f + c.dy, y, 7.08f) << c.dx << ", " << c.dy;
        else
            EXPECT_FLOAT_EQ(100.0f, y) << c.dx << ", " << c.dy;
        ASSERT_GT(Settle(), 0);
    }
}

TEST_F(GameCameraTest, TheVerticalWindowKeepsTheTargetWithin250AtOnce)
{
    ASSERT_GT(Settle(), 0);
    target->SetPosition(0.0f, 100.0f - 400.0f);
    Update();
    EXPECT_FLOAT_EQ(-300.0f + 250.0f, camera->GetPositionY());
    EXPECT_FLOAT_EQ(100.0f, camera->GetPositionX());

    // Upwards the same, without the offset in the comparison.
    target->SetPosition(0.0f, 0.0f);
    camera->SetPosition(100.0f, 100.0f);
    ASSERT_GT(Settle(), 0);
    target->SetPosition(0.0f, 360.0f);
    Update();
    EXPECT_FLOAT_EQ(360.0f - 250.0f, camera->GetPositionY());
}

TEST_F(GameCameraTest, AChangedOffsetEasesUntilTheScaledGapIsUnderRootTwo)
{
    camera->SetOffsetY(-100.0f);
    EXPECT_FLOAT_EQ(-100.0f, camera->GetOffsetY());
    EXPECT_FLOAT_EQ(100.0f, camera->GetSmoothedOffset().y);
    Update();
    // 0.04 of the gap of 200.
    EXPECT_NEAR(92.0f, camera->GetSmoothedOffset().y, 1e-4f);

    float previous = camera->GetSmoothedOffset().y;
    int frames = 1;
    for (; frames < 1000; ++frames)
    {
        Update();
        const float now = camera->GetSmoothedOffset().y;
        if (now == previous)
            break;
        EXPECT_NEAR(0.04f * (-100.0f - previous), now - previous, 1e-3f);
        previous = now;
    }
    const float remainder = previous - -100.0f;
    EXPECT_LT(remainder, std::sqrt(2.0f) / 0.2f);
    EXPECT_GT(remainder, std::sqrt(2.0f) / 0.2f * 0.96f - 1e-3f);
    EXPECT_FLOAT_EQ(100.0f, camera->GetSmoothedOffset().x);

    // SetOffset jumps: no easing.
    camera->SetOffset(Math::Vector2D(-30.0f, 40.0f));
    EXPECT_FLOAT_EQ(-30.0f, camera->GetSmoothedOffset().x);
    EXPECT_FLOAT_EQ(40.0f, camera->GetSmoothedOffset().y);
}

TEST_F(GameCameraTest, TheFollowFlagsAreSharedByEveryCameraAndOutliveOne)
{
    target->SetPosition(300.0f, 0.0f);
    Update();
    EXPECT_TRUE(GameCamera::followX);
    // A new camera, e.g. of the next level, still follows on x.
    Core::SmartPointer<GameCamera> next(LUMORA_NEW GameCamera(45.0f));
    next->Follow(target.Get());
    next->SetOffset(Math::Vector2D(100.0f, 100.0f));
    next->SetPosition(0.0f, 100.0f);
    next->Update(LevelTest::Dt);
    EXPECT_GT(next->GetPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(100.0f, next->GetPositionY());
}

} // namespace
