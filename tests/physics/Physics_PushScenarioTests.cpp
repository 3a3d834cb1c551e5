// A box pushed by another whose velocity is set every frame, as the
// player's is, through the test bridge (see tests/bridge/PhysicsCollisionBridge.h).

#include <gtest/gtest.h>

#include "PhysicsBridgeFixture.h"

#ifdef LUMORA_PHYSICS_BRIDGE

using PhysicsTest::Bridge;
using PhysicsTest::Owner;

namespace
{

// Box centre height equal to the half size, used for both boxes.
constexpr float HalfBox = PhysicsTest::BoxHalfSize;
constexpr float RestingHeight = HalfBox;

using PushScenario = PhysicsTest::BridgeFixture;

} // namespace

TEST_F(PushScenario, PushedBoxMovesWithThePusher)
{
    Owner* pusher = bridge->AddBox(Math::Vector2D(-100.0f, RestingHeight));
    Owner* block = bridge->AddBox(Math::Vector2D(0.0f, RestingHeight));
    // 120 frames let both boxes settle before the block's starting x is taken.
    Run(120);
    const float start = bridge->Position(block).x;

    int firstContact = -1;
    float previous = start;
    for (int frame = 0; frame < 200; ++frame)
    {
        // The player's velocity is set every frame.
        bridge->SetVelocity(pusher, Math::Vector2D(3.0f, bridge->Velocity(pusher).y));
        bridge->Frame();
        const float x = bridge->Position(block).x;
        // Pusher's right edge minus the block's left edge. A positive value is interpenetration,
        // allowed up to 4 units.
        const float overlap = (bridge->Position(pusher).x + HalfBox) - (x - HalfBox);
        EXPECT_LE(overlap, 4.0f) << "frame " << frame;
        EXPECT_GE(x, previous) << "frame " << frame << ": the block moved back";
        previous = x;

        const Collision2D::CollisionResults* results = bridge->collision.GetCollisionResults(pusher->collisionId);
        // Records the first frame with contact geometry for the pusher's collision id.
        if (firstContact < 0 && results && results->dgeoCount > 0)
            firstContact = frame;
        // From the frame after first contact, the block must already be ahead of its start.
        if (firstContact >= 0 && frame >= firstContact + 1)
        {
            EXPECT_GT(x, start) << "frame " << frame << ": the block has not started moving";
        }
    }
    ASSERT_GE(firstContact, 0) << "the boxes never met";
    // Over 200 frames the block must travel more than 50 units.
    EXPECT_GT(previous - start, 50.0f) << "pushed along";
}

#endif
