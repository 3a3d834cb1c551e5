// The player in the real game, frame by frame: keys from the fake input
// source, the real collision and physics passes of a box room, a probe that
// reads the body's world velocity after the player wrote it. World units:
// gravity 100 is 25 u/s per frame; jog writes 15 x (8 + 0.35(k - 1)) on its
// k-th update; a jump leaves at 375 u/s and each boost adds 120 u/s.

#include <gtest/gtest.h>

#include <cmath>

#include "Duskvale_Blocks.h"
#include "Duskvale_GameState.h"
#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;

class PlayerRun : public Room
{
protected:
    // Lets the player land and stand still; its resting height.
    float Settle()
    {
        const int frames = FramesUntil([&] { return State() == "IDLE"; }, 120);
        EXPECT_LE(frames, 120) << "never landed";
        FramesUntil([&] { return std::fabs(LastProbe().x) < 1.0f; }, 60);
        for (int i = 0; i < 10; ++i)
            Frame();
        return man->GetPositionY();
    }
    std::size_t OneForceAlong(const Math::Vector2D& direction)
    {
        const std::vector<ForceView> forces = Forces(*man);
        for (const ForceView& force : forces)
        {
            EXPECT_FLOAT_EQ(100.0f, force.magnitude);
            EXPECT_FLOAT_EQ(direction.x, force.direction.x);
            EXPECT_FLOAT_EQ(direction.y, force.direction.y);
        }
        return forces.size();
    }
};

TEST_F(PlayerRun, SettlesJogsRunsAndStops)
{
    Start();
    // Frame 1: the gravity machine entered DOWN and sent the player to FALL;
    // the builders' force of 9.8 was replaced by the game's 100.
    EXPECT_EQ("DOWN", GravityState());
    EXPECT_EQ("FALL", State());
    EXPECT_EQ(Math::Vector2D(0.0f, -1.0f), GravityDirection);
    EXPECT_EQ(1u, OneForceAlong(Math::Vector2D(0.0f, -1.0f)));
    ASSERT_EQ(1u, PlayerList.size());
    EXPECT_EQ(man, PlayerList[0]);

    const float rest = Settle();
    EXPECT_NEAR(-165.0f, rest, 6.0f);
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        ASSERT_EQ("IDLE", State());
        ASSERT_NEAR(rest, man->GetPositionY(), 1.0f);
    }

    // Jog: JOG at once, 120 u/s, then 5.25 more per frame; RUN in frame 50.
    for (int k = 1; k <= 49; ++k)
    {
        Frame({VkRight});
        ASSERT_EQ("JOG", State()) << k;
        ASSERT_NEAR(15.0f * (8.0f + 0.35f * float(k - 1)), LastProbe().x, 0.05f) << k;
    }
    EXPECT_NEAR(25.15f, man->speed, 0.001f);
    // Run: 0.035 more per update up to 30 (450 u/s) from the 139th update.
    for (int m = 1; m <= 160; ++m)
    {
        Frame({VkRight});
        ASSERT_EQ("RUN", State()) << m;
        const float expected = std::min(30.0f, 25.15f + 0.035f * float(m));
        ASSERT_NEAR(expected, man->speed, 0.002f) << m;
        if (m >= 139)
            ASSERT_FLOAT_EQ(450.0f, LastProbe().x) << m;
        else
            ASSERT_LT(LastProbe().x, 450.0f) << m;
    }
    EXPECT_EQ(1, man->GetFacing());

    // Stop: IDLE in the first frame without keys, speed back to 8, and the
    // floor's friction stops the body.
    Frame();
    EXPECT_EQ("IDLE", State());
    EXPECT_FLOAT_EQ(8.0f, man->speed);
    const int stopped = FramesUntil([&] { return std::fabs(LastProbe().x) < 1.0f; }, 40);
    EXPECT_LE(stopped, 25);
}

TEST_F(PlayerRun, TapAndHeldJumps)
{
    Start();
    const float rest = Settle();

    // Tap: JUMP in the frame Space goes down, 375 u/s upwards.
    Frame({VkSpace});
    ASSERT_EQ("JUMP", State());
    EXPECT_NEAR(375.0f, LastProbe().y, 0.01f);
    float apex = man->GetPositionY();
    int frames = 0;
    while (State() == "JUMP" && frames < 60)
    {
        Frame();
        ++frames;
        apex = std::max(apex, man->GetPositionY());
    }
    // FALL once the body moves down, not before.
    EXPECT_EQ("FALL", State());
    EXPECT_LT(LastProbe().y, 0.0f);
    FramesUntil([&] { return State() != "FALL"; }, 120);
    EXPECT_EQ("IDLE", State());
    EXPECT_NEAR(43.75f, apex - rest, 3.0f);

    // Held: boosts of 120 u/s on the 4th, 7th and 10th JUMP updates only.
    Settle();
    std::vector<float> ys;
    apex = man->GetPositionY();
    Frame({VkSpace});
    ASSERT_EQ("JUMP", State());
    ys.push_back(LastProbe().y);
    while (State() == "JUMP" && ys.size() < 60)
    {
        Frame({VkSpace});
        if (State() == "JUMP")
            ys.push_back(LastProbe().y);
        apex = std::max(apex, man->GetPositionY());
    }
    ASSERT_GE(ys.size(), 12u);
    EXPECT_NEAR(375.0f, ys[0], 0.01f);
    for (std::size_t k = 1; k < ys.size(); ++k)
    {
        const bool boost = k + 1 == 4 || k + 1 == 7 || k + 1 == 10;
        // Gravity takes 25 u/s per frame; a boost gives 120.
        EXPECT_NEAR(boost ? 95.0f : -25.0f, ys[k] - ys[k - 1], 0.05f) << "JUMP update " << k + 1;
    }
    // Still holding Space: it lands and stands, but jumps no more.
    FramesUntil([&] { return State() == "IDLE"; }, 120, {VkSpace});
    ASSERT_EQ("IDLE", State());
    EXPECT_NEAR(138.0f, apex - rest, 5.0f);
    for (int i = 0; i < 20; ++i)
    {
        Frame({VkSpace});
        ASSERT_EQ("IDLE", State()) << i;
    }
    // Released, then pressed: a new jump.
    Frame();
    Frame({VkSpace});
    EXPECT_EQ("JUMP", State());
}

TEST_F(PlayerRun, FlipsGravityOncePerLanding)
{
    Start();
    Settle();

    // Up in IDLE: in that frame UP, gravity up, the sprite upside down, FALL.
    Frame({VkUp});
    EXPECT_EQ("UP", GravityState());
    EXPECT_EQ(Math::Vector2D(0.0f, 1.0f), GravityDirection);
    EXPECT_EQ(-1, man->GetGravitySign());
    EXPECT_TRUE(man->GetFlipVertical());
    EXPECT_EQ("FALL", State());
    EXPECT_EQ(1u, OneForceAlong(Math::Vector2D(0.0f, 1.0f)));

    // Down while rising does nothing; on the ceiling it stands (IDLE).
    for (int i = 0; i < 5; ++i)
    {
        Frame({VkDown});
        ASSERT_EQ("UP", GravityState()) << i;
    }
    const int landed = FramesUntil([&] { return State() == "IDLE"; }, 120);
    ASSERT_LE(landed, 120);
    EXPECT_NEAR(165.0f, man->GetPositionY(), 6.0f);

    // Down while standing on the ceiling flips back.
    Frame({VkDown});
    EXPECT_EQ("DOWN", GravityState());
    EXPECT_EQ(1, man->GetGravitySign());

    // Ten flips in all: still exactly one force of 100, along the gravity.
    int flips = 2;
    while (flips < 10)
    {
        ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120) << flips;
        Frame({GravityState() == "DOWN" ? VkUp : VkDown});
        ++flips;
    }
    EXPECT_EQ(1u, OneForceAlong(GravityDirection));
}

TEST_F(PlayerRun, NoFlipNextToABoxButAMessage)
{
    Lumora::GameObject* box = nullptr;
    Start([&](Lumora::Layer& room) {
        box = LUMORA_NEW Lumora::GameObject;
        box->SetName("heavyblock_interact");
        room.AddGameObject(box);
    });
    box->SetPosition(Math::Vector2D(5000.0f, 0.0f));
    Settle();
    const Math::Vector2D at = man->GetPosition();

    box->SetPosition(at + Math::Vector2D(50.0f, 0.0f));
    Frame({VkUp});
    EXPECT_TRUE(man->nearBox);
    EXPECT_EQ("DOWN", GravityState());
    EXPECT_EQ(Math::Vector2D(0.0f, -1.0f), GravityDirection);
    EXPECT_FALSE(caption->fadeOut);
    EXPECT_FLOAT_EQ(2.0f, caption->duration);
    const std::string message = "Not when I'm this close to the box...";
    EXPECT_EQ(message, caption->fullText.ToStdString());
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_EQ(message, caption->shownText.ToStdString());
    EXPECT_FLOAT_EQ(1.0f, caption->GetOpacity()) << "no fade while near the box";

    // Away from the box the message may fade.
    box->SetPosition(at + Math::Vector2D(0.0f, 120.0f));
    Frame();
    EXPECT_FALSE(man->nearBox);
    EXPECT_TRUE(caption->fadeOut);

    // 65 apart is not near: the flip goes through.
    box->SetPosition(Math::Vector2D(man->GetPositionX() + 65.0f, man->GetPositionY()));
    Frame({VkUp});
    EXPECT_FALSE(man->nearBox);
    EXPECT_EQ("UP", GravityState());
}

TEST_F(PlayerRun, AFastBlockCrushesTheStandingPlayerAndTheLevelRestarts)
{
    HeavyBlock* block = nullptr;
    Start([&](Lumora::Layer& room) {
        block = LUMORA_NEW HeavyBlock;
        Collision2D::CollisionActor* actor = MakeBoxActor(30.0f, 30.0f, 20);
        Lumora::GetGame()->AddCollisionAssets(actor);
        PlaceMoving(room, block, "heavyblock", Math::Vector2D(-1700.0f, -169.0f), actor);
    });
    Settle();
    ASSERT_EQ("IDLE", State());
    Driver* driver = FindObject<Driver>("driver");
    ASSERT_NE(nullptr, driver);
    driver->step = [&](float) {
        block->SetVelocity(Math::Vector2D(12.0f, 0.0f));
        block->SetPositionY(-169.0f);
    };

    const int died = FramesUntil([&] { return State() == "DIE"; }, 120);
    ASSERT_LE(died, 120);
    // In that frame: the drift against gravity, no force, the white-out.
    EXPECT_TRUE(man->isDead);
    EXPECT_NEAR(0.0f, LastProbe().x, 0.001f);
    EXPECT_NEAR(45.0f, LastProbe().y, 0.001f);
    EXPECT_TRUE(Forces(*man).empty());
    EXPECT_TRUE(whitebox->GetVisible());
    EXPECT_FLOAT_EQ(0.01f, whitebox->GetOpacity());
    driver->step = nullptr;

    for (int update = 2; update <= 120; ++update)
    {
        const float white = whitebox->GetOpacity();
        ASSERT_FALSE(game->IsLevelSwitchPending()) << update;
        Frame();
        ASSERT_NEAR(white + 0.01f, whitebox->GetOpacity(), 1e-5f) << update;
        if (update <= 70)
            ASSERT_EQ(1.0f, man->GetOpacity()) << update;
        else
            ASSERT_LT(man->GetOpacity(), 1.0f) << update;
        ASSERT_EQ(update == 120, game->IsLevelSwitchPending()) << update;
    }
    // The next frame step rebuilds the room.
    Frame();
    EXPECT_EQ(2, factory->roomBuilds);
}

} // namespace
