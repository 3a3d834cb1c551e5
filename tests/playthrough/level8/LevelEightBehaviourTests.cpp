// Level eight as the running game plays it on its authored geometry: the
// renames of its start, the falling spikes and their sections, the spike
// held by the moving platform, the gates and zones, the player's contacts,
// a death and the rebuild after it, and the pause menu's way out.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Duskvale_Blocks.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"
#include "Playthrough.h"

namespace
{
using namespace PlaythroughTest;

class LevelEight : public ::testing::Test
{
protected:
    // One game for the suite (starting one costs more than a level); each
    // test builds the level afresh.
    static void SetUpTestSuite()
    {
        shared = new Playthrough;
        shared->Frame();
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }

    // The level built afresh and past its 0.1 s start-up.
    void SetUp() override
    {
        run.ReleaseAll();
        run.GetGame()->GoToLevel(12);
        run.Frame();
        ASSERT_TRUE(run.Until([&] { return run.LevelIndex() == 12; }, 120));
        level = run.GetGame()->GetCurrentLevel();
        run.Wait(12);
    }

    std::size_t Named(const std::string& name) const
    {
        Lumora::GameObjectList found;
        run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetGameObjectsByName(found, name.c_str());
        return found.size();
    }
    FallingSpike* Spike(int n) const
    {
        return dynamic_cast<FallingSpike*>(run.Find("falling_spikes" + std::to_string(n)));
    }
    PlayerBehavior* Man() const { return dynamic_cast<PlayerBehavior*>(run.Player()); }
    // Puts the man there at rest and lets him settle.
    void Place(float x, float y, int frames = 30)
    {
        // Both the place and the previous one, so that no sweep runs from
        // where he was.
        Man()->SetPosition(x, y);
        Man()->SetOldPosition(Math::Vector2D(x, y));
        Man()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        run.Wait(frames);
    }
    // A flip of the man's gravity with Up (or Down), once he stands.
    void Flip(int key)
    {
        run.Hold(key);
        run.Wait(6);
        run.Release(key);
        run.Wait(40);
    }
    // Touches the spike's trigger from beside its column and waits for it
    // to come to rest.
    void Release(int n)
    {
        const float xs[] = {180, 348, 516, 1600, 1704, 1816};
        const float floors[] = {240, 240, 240, 253, 253, 253};
        Place(xs[n - 1] - (n <= 3 ? 25.0f : 21.0f), floors[n - 1] + 35, 1);
        run.Until([&] { return !Spike(n)->resting && !Spike(n)->falling; }, 60);
        run.Wait(20);
    }

    static Playthrough* shared;
    Playthrough& run = *shared;
    Lumora::Level* level = nullptr;
};

Playthrough* LevelEight::shared = nullptr;

TEST_F(LevelEight, AfterTwoFramesTheNumberedBlocksAndCoversAnswerToTheirCommonNames)
{
    const std::pair<const char*, std::size_t> counts[] = {
        {"heavyblock", 4}, {"floatblock", 4}, {"falling_spikes_cover", 13}, {"platform", 2}, {"platform8_1", 0},
        {"heavyblock8_1", 0}, {"floatblock8_3", 0}, {"falling_spikes1_cover1", 0}, {"falling_spikes6_cover2", 0}};
    for (const auto& count : counts)
        EXPECT_EQ(count.second, Named(count.first)) << count.first;
    // The man shows "MAN_IDLE" from his row; his first state is the fall
    // that brings him to the floor, then he stands.
    EXPECT_EQ(2u, Man()->GetCurrentAnimationIndex());
    EXPECT_EQ(-807.0f, Man()->GetPositionX());
}

TEST_F(LevelEight, EachSpikeTriggerReleasesOnlyItsSpikeWhichComesToRestOnItsSecondCover)
{
    const float secondCover[] = {234, 234, 234, 247, 247, 247};
    for (int n = 1; n <= 6; ++n)
    {
        SCOPED_TRACE(n);
        const float xs[] = {180, 348, 516, 1600, 1704, 1816};
        const float floors[] = {240, 240, 240, 253, 253, 253};
        Place(xs[n - 1] - (n <= 3 ? 25.0f : 21.0f), floors[n - 1] + 35, 1);
        ASSERT_TRUE(run.Until([&] { return Spike(n)->falling; }, 30));
        Math::Vector2D velocity(0.0f, 0.0f);
        Spike(n)->GetVelocity(velocity);
        EXPECT_EQ(0.0f, velocity.x);
        EXPECT_EQ(-100.0f, velocity.y);
        for (int other = n + 1; other <= 6; ++other)
            EXPECT_FALSE(Spike(other)->falling || Spike(other)->resting) << "spike " << other;
        // Spike 4 may meet the moving platform on its way.
        ASSERT_TRUE(run.Until([&] { return Spike(n)->resting; }, 600));
        EXPECT_NEAR(secondCover[n - 1], Spike(n)->GetPositionY(), 4.0f);
        EXPECT_EQ(xs[n - 1], Spike(n)->GetPositionX());
    }
}

TEST_F(LevelEight, EachZoneHandsItsSpikesTheFlipsAndARisenSpikeFallsAgain)
{
    for (int n = 1; n <= 6; ++n)
        Release(n);
    // A safe place to flip: the door's room, east of its spike strip.
    const float flipX = 1420, flipY = 561;
    // The first zone, touched on the way down the start shaft.
    Place(-807, 125, 60);
    Place(flipX, flipY);
    Flip(Up);
    run.Wait(60);
    for (int n = 1; n <= 6; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_NEAR(n <= 3 ? 689.0f : 247.0f, Spike(n)->GetPositionY(), 4.0f);
    }
    Flip(Down);
    // A risen spike falls again at its trigger.
    for (int n = 1; n <= 3; ++n)
    {
        Release(n);
        EXPECT_NEAR(234.0f, Spike(n)->GetPositionY(), 4.0f) << n;
    }
    // The second zone, once the first gate is open.
    Place(916, 373);
    ASSERT_FALSE(run.Find("gate8_1")->GetVisible());
    Place(1095, 275);
    EXPECT_TRUE(run.Find("gate8_1")->GetVisible());
    Place(flipX, flipY);
    Flip(Up);
    run.Wait(60);
    for (int n = 1; n <= 6; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_NEAR(n <= 3 ? 234.0f : 511.0f, Spike(n)->GetPositionY(), 4.0f);
    }
}

TEST_F(LevelEight, ASpikeReleasedOverThePlatformStopsOnItAndFallsOnOnceItHasGone)
{
    Lumora::GameObject* platform = run.Find("platform");
    // The moving one: the still one lies far below.
    Lumora::GameObjectList platforms;
    level->GetLayer(1)->GetGameObjectsByName(platforms, "platform");
    for (Lumora::GameObject* candidate : platforms)
        if (candidate->GetPositionY() > 0)
            platform = candidate;
    ASSERT_NE(nullptr, platform);
    // Out on its shuttle and back, until it passes under spike 4.
    ASSERT_TRUE(run.Until([&] { return platform->GetPositionX() > 1700; }, 400));
    ASSERT_TRUE(run.Until([&] { return platform->GetPositionX() < 1640; }, 400));
    Place(1579, 288, 1);
    ASSERT_TRUE(run.Until([&] { return Spike(4)->held; }, 60));
    // On the platform's top: 8 above its centre, the spike's foot 17 below its own.
    EXPECT_NEAR(platform->GetPositionY() + 8 + 17, Spike(4)->GetPositionY(), 5.0f);
    EXPECT_FALSE(Spike(4)->resting);
    ASSERT_TRUE(run.Until([&] { return Spike(4)->resting; }, 600));
    EXPECT_NEAR(247.0f, Spike(4)->GetPositionY(), 4.0f);
    EXPECT_GT(std::fabs(platform->GetPositionX() - 1600.0f), 60.0f) << "the platform has gone from under it";
}

TEST_F(LevelEight, TheSwitchesOpenTheGatesTheSecondZoneClosesTheFirstBehindTheMan)
{
    Lumora::GameObject* gate1 = run.Find("gate8_1");
    Lumora::GameObject* gate2 = run.Find("gate8_2");
    auto* switch1 = dynamic_cast<Lumora::Sprite*>(run.Find("manTrigger8_1"));
    ASSERT_TRUE(gate1 && gate2 && switch1);
    // Closed: the man walking east on the hall's floor stops at the gate.
    Place(760, 275);
    run.Hold(Right);
    run.Wait(60);
    run.Release(Right);
    EXPECT_LT(Man()->GetPositionX(), 812.0f);
    EXPECT_TRUE(gate1->GetVisible());
    // The switch on the ledge opens it; now he walks through.
    Place(916, 373);
    EXPECT_FALSE(gate1->GetVisible());
    EXPECT_EQ(1u, switch1->GetCurrentAnimationIndex()) << "MANTRIGGER8_ON";
    Place(760, 275);
    run.Hold(Right);
    ASSERT_TRUE(run.Until([&] { return Man()->GetPositionX() > 1100; }, 240)) << Man()->GetPositionX();
    run.Release(Right);
    // The second zone closed it again: the way back west is shut.
    EXPECT_TRUE(gate1->GetVisible());
    Place(900, 275);
    run.Hold(Left);
    run.Wait(60);
    run.Release(Left);
    EXPECT_GT(Man()->GetPositionX(), 846.0f);
    // The second switch opens the second gate for good.
    Place(1975, 288);
    EXPECT_FALSE(gate2->GetVisible());
    Place(1095, 275);
    Place(-807, 125, 60);
    EXPECT_FALSE(gate2->GetVisible());
}

TEST_F(LevelEight, TheManNeverPushesABlockTheFirstGateThePlatformOrACover)
{
    struct Case
    {
        const char* what;
        Lumora::GameObject* object;
        float x, y;
        int key;
        // The moving platform keeps to its path's line: only its y is its own.
        bool onPath;
    };
    Lumora::GameObjectList covers;
    level->GetLayer(1)->GetGameObjectsByName(covers, "falling_spikes_cover");
    Lumora::GameObject* cover = nullptr;
    for (Lumora::GameObject* candidate : covers)
        if (candidate->GetPositionX() == 1599.0f && candidate->GetPositionY() == 247.0f)
            cover = candidate;
    Lumora::GameObjectList blocks;
    level->GetLayer(1)->GetGameObjectsByName(blocks, "floatblock");
    Lumora::GameObject* block = nullptr;
    for (Lumora::GameObject* candidate : blocks)
        if (candidate->GetPositionX() == -104.0f)
            block = candidate;
    Lumora::GameObjectList platforms;
    level->GetLayer(1)->GetGameObjectsByName(platforms, "platform");
    Lumora::GameObject* platform = nullptr;
    for (Lumora::GameObject* candidate : platforms)
        if (candidate->GetPositionY() > 0)
            platform = candidate;
    ASSERT_TRUE(cover && block && platform);
    const Case cases[] = {
        // walking into the gate from the west
        {"gate8_1", run.Find("gate8_1"), 760, 275, Right, false},
        // walking over the cover in its notch
        {"cover", cover, 1560, 288, Right, false},
        // standing on the float block in mid-air, walking off it
        {"floatblock", block, -104, 408 + 33 + 35, Left, false},
        // landing on the moving platform and walking on it
        {"platform8_1", platform, 0, 368 + 8 + 40, Right, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = c.object->GetPositionX(), y = c.object->GetPositionY();
        Place(c.onPath ? x : c.x, c.y, 5);
        if (c.onPath)
        {
            EXPECT_NEAR(y + 8 + 35, Man()->GetPositionY(), 6.0f) << "stands on it";
        }
        run.Hold(c.key);
        run.Wait(c.onPath ? 10 : 45);
        run.Release(c.key);
        run.Wait(5);
        if (!c.onPath)
        {
            EXPECT_EQ(x, c.object->GetPositionX());
        }
        EXPECT_EQ(y, c.object->GetPositionY());
    }
}

TEST_F(LevelEight, AFallingSpikeKillsAndTheRebuiltLevelHasEverySpikeHangingAndBothGatesClosed)
{
    Place(916, 373);
    ASSERT_FALSE(run.Find("gate8_1")->GetVisible());
    Release(5);
    // Under spike 1.
    Place(180, 275, 1);
    ASSERT_TRUE(run.Until([&] { return Man()->playerSM->GetCurrentStateName() == Core::String("DIE"); }, 60));
    // The rebuilt level's first frames: the creation names are back.
    ASSERT_TRUE(run.Until([&] { return Named("heavyblock8_1") == 1; }, 600));
    EXPECT_EQ(1u, Named("falling_spikes1_cover1"));
    EXPECT_EQ(-388.0f, Man()->GetPositionY());
    run.Wait(12);
    EXPECT_EQ(0u, Named("heavyblock8_1"));
    for (int n = 1; n <= 6; ++n)
    {
        EXPECT_EQ(n <= 3 ? 689.0f : 511.0f, Spike(n)->GetPositionY()) << n;
        EXPECT_FALSE(Spike(n)->resting || Spike(n)->falling) << n;
    }
    EXPECT_TRUE(run.Find("gate8_1")->GetVisible());
    EXPECT_TRUE(run.Find("gate8_2")->GetVisible());
}

TEST_F(LevelEight, EscapeDownEnterEnterQuitsToTheTitle)
{
    run.Wait(90);
    for (int key : {int(Escape), int(Down), int(Enter), int(Enter)})
    {
        run.Hold(key);
        run.Wait(3);
        run.Release(key);
        run.Wait(20);
    }
    ASSERT_TRUE(run.Until([&] { return run.LevelIndex() == 1; }, 300)) << run.LevelName();
}

} // namespace
