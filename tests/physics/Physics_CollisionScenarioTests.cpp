// Bodies against real collision objects, through the test bridge that the
// game framework's own will replace: dt 1/60, scale 15, 150 iterations,
// gravity (0, -1) x 9.8, 32 x 32 boxes of mass 1 and inertia 0 on a floor
// segment stored left to right (its front faces up).

#include <gtest/gtest.h>

#include "PhysicsBridgeFixture.h"

#ifdef LUMORA_PHYSICS_BRIDGE

#include <algorithm>
#include <cmath>
#include <vector>


using PhysicsTest::Bridge;
using PhysicsTest::Owner;

namespace
{

constexpr float HalfBox = PhysicsTest::BoxHalfSize;
constexpr float RestingHeight = HalfBox; // centre of a box standing on y = 0

using Scenario = PhysicsTest::BridgeFixture;

class Landing : public Scenario, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// The second run's owner never writes the corrected pose back into the body:
// the position step must have moved the body's integrator itself.
TEST_P(Landing, DroppedBoxBouncesLowerAndComesToRest)
{
    bridge->writeBodyPose = GetParam();
    Owner* box = bridge->AddBox(Math::Vector2D(0.0f, RestingHeight + 100.0f));

    std::vector<float> heights;
    for (int frame = 0; frame < 780; ++frame)
    {
        bridge->Frame();
        const float y = bridge->Position(box).y;
        heights.push_back(y);
        ASSERT_GE(y - HalfBox, -4.0f) << "frame " << frame << ": sank through the floor";
    }

    // Apexes of the bounces, while they are still real bounces.
    std::vector<float> apexes;
    for (std::size_t i = 1; i + 1 < heights.size(); ++i)
        if (heights[i] > heights[i - 1] && heights[i] >= heights[i + 1] && heights[i] > RestingHeight + 0.5f)
            apexes.push_back(heights[i]);
    ASSERT_GE(apexes.size(), 2u);
    for (std::size_t i = 1; i < apexes.size(); ++i)
        EXPECT_LT(apexes[i], apexes[i - 1]) << "bounce " << i;
    EXPECT_LT(apexes.front(), RestingHeight + 100.0f);

    // Settled within 3 seconds, and it stays there for 600 frames.
    double early = 0.0, late = 0.0;
    for (std::size_t frame = 180; frame < 780; ++frame)
    {
        ASSERT_NEAR(heights[frame], RestingHeight, 0.5f) << "frame " << frame;
        if (frame < 280)
            early += heights[frame] / 100.0;
        if (frame >= 680)
            late += heights[frame] / 100.0;
    }
    EXPECT_NEAR(late, early, 0.01) << "drifts";
}

INSTANTIATE_TEST_SUITE_P(PoseWriteBack, Landing, ::testing::Values(true, false));

TEST_F(Scenario, FrictionSlowsAndStopsASlidingBox)
{
    struct Result
    {
        int stopFrame = -1;
        float speedAfter = 0.0f;
    };
    auto slide = [&](float friction) {
        bridge.reset(new Bridge);
        bridge->AddStaticSegment(Math::Vector2D(-2000.0f, 0.0f), Math::Vector2D(2000.0f, 0.0f));
        bridge->friction = friction;
        Owner* box = bridge->AddBox(Math::Vector2D(0.0f, RestingHeight));
        Run(120);
        bridge->SetVelocity(box, Math::Vector2D(3.0f, bridge->Velocity(box).y));
        Result result;
        float previous = 3.0f;
        for (int frame = 0; frame < 120; ++frame)
        {
            bridge->Frame();
            const float vx = bridge->Velocity(box).x;
            EXPECT_LE(vx, previous + 1e-5f) << "friction " << friction << " frame " << frame;
            EXPECT_GE(vx, 0.0f) << "friction never reverses the slide";
            previous = vx;
            if (result.stopFrame < 0 && std::fabs(vx) < 1e-3f)
                result.stopFrame = frame;
            EXPECT_NEAR(bridge->Position(box).y, RestingHeight, 0.5f);
        }
        result.speedAfter = bridge->Velocity(box).x;
        return result;
    };

    const Result rough = slide(1.0f);
    const Result medium = slide(0.5f);
    const Result ice = slide(0.0f);
    ASSERT_GE(medium.stopFrame, 0) << "friction 0.5 stops the box";
    ASSERT_GE(rough.stopFrame, 0) << "friction 1 stops the box";
    EXPECT_LT(rough.stopFrame, medium.stopFrame);
    EXPECT_NEAR(ice.speedAfter, 3.0f, 0.03f) << "friction 0 keeps the speed";
}

#endif
