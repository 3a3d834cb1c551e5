// Calibration: the real player in a box room built in code, under the real
// collision and physics passes, measured as the levels use him (how high a
// tapped and a held jump rise, how fast he jogs and runs, how far a jump
// carries at each pace), and the jumps the levels ask of him checked
// against those measures with a fifth to spare. The measures are printed
// for whoever authors a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;

enum class Jump
{
    Tap,  // Space for one frame
    Held, // Space until he lands
};

enum class Pace
{
    Standing,
    Jog, // ten frames after setting off
    Run, // at the top running speed
};

// A jump's path from where he left the ground, frame by frame.
struct Flight
{
    std::vector<Math::Vector2D> offsets;

    float Apex() const
    {
        float apex = 0.0f;
        for (const Math::Vector2D& o : offsets)
            apex = std::max(apex, o.y);
        return apex;
    }
    // How far forward he is while still at least `rise` above the take-off:
    // how wide a gap he clears onto ground that much higher.
    float ReachAt(float rise) const
    {
        float reach = 0.0f;
        for (const Math::Vector2D& o : offsets)
            if (o.y >= rise)
                reach = std::max(reach, o.x);
        return reach;
    }
};

class Calibration : public Room
{
protected:
    // Back at the west end of the room, standing.
    void Settle()
    {
        FramesUntil([&] { return State() == "IDLE" && std::fabs(LastProbe().x) < 1.0f; }, 240);
        const Math::Vector2D west(StartPosition.x, man->GetPositionY());
        man->SetOldPosition(west);
        man->SetPosition(west);
        FramesUntil([&] { return State() == "IDLE" && std::fabs(LastProbe().x) < 1.0f; }, 240);
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    // Sets off to the right (unless standing), jumps at the pace and flies
    // until he stands again.
    Flight Fly(Jump jump, Pace pace)
    {
        Settle();
        if (pace == Pace::Jog)
            for (int i = 0; i < 10; ++i)
                Frame({VkRight});
        if (pace == Pace::Run)
            FramesUntil([&] { return State() == "RUN" && man->speed >= 30.0f; }, 400, {VkRight});
        const std::vector<int> ahead = pace == Pace::Standing ? std::vector<int>{} : std::vector<int>{VkRight};
        std::vector<int> leap = ahead;
        leap.push_back(VkSpace);
        const Math::Vector2D from = man->GetPosition();
        Flight flight;
        Frame(leap);
        EXPECT_EQ("JUMP", State());
        for (int frame = 0; frame < 240; ++frame)
        {
            flight.offsets.push_back(man->GetPosition() - from);
            if (State() != "JUMP" && State() != "FALL")
                break;
            Frame(jump == Jump::Held ? leap : ahead);
        }
        return flight;
    }

    // The pace's horizontal speed, in world units a second.
    float Speed(Pace pace)
    {
        Settle();
        if (pace == Pace::Standing)
            return 0.0f;
        if (pace == Pace::Jog)
        {
            for (int i = 0; i < 10; ++i)
                Frame({VkRight});
            return LastProbe().x;
        }
        FramesUntil([&] { return State() == "RUN" && man->speed >= 30.0f; }, 400, {VkRight});
        return LastProbe().x;
    }
};

// A jump a level asks for: ground `rise` higher (0: level), `gap` ahead
// (0: straight up), with that jump at that pace. `lesserFails` says the
// place teaches the jump: the next lesser one (a tap for a held jump, the
// jog for a run) must fall short.
struct NeededJump
{
    const char* where;
    float rise;
    float gap;
    Jump jump;
    Pace pace;
    bool lesserFails;
};

// Rows per level; later levels add theirs.
const NeededJump NeededJumps[] = {
    // Level one, along its floor at -155.
    {"level one: the block at gui_trigger4 (50 high)", 50, 0, Jump::Held, Pace::Jog, true},
    {"level one: the step under the low slab (18)", 18, 0, Jump::Tap, Pace::Jog, false},
    {"level one: the pit, 140 wide, cleared at a run", 0, 140, Jump::Tap, Pace::Run, true},
    {"level one: from the pit's floor to its ledge (72)", 72, 0, Jump::Held, Pace::Standing, true},
    {"level one: from the ledge to the floor (73)", 73, 0, Jump::Held, Pace::Standing, true},
    // The title asks for no jump; level two is crossed by flips.
};

TEST_F(Calibration, MeasuresAndEveryNeededJumpStaysAFifthInsideThem)
{
    Start();
    const float jog = Speed(Pace::Jog);
    const float run = Speed(Pace::Run);
    Flight flights[2][3];
    for (Jump jump : {Jump::Tap, Jump::Held})
        for (Pace pace : {Pace::Standing, Pace::Jog, Pace::Run})
            flights[int(jump)][int(pace)] = Fly(jump, pace);
    const float tapApex = flights[int(Jump::Tap)][int(Pace::Standing)].Apex();
    const float heldApex = flights[int(Jump::Held)][int(Pace::Standing)].Apex();
    std::printf("calibration: tap apex %.1f, held apex %.1f, jog %.1f u/s (after 10 frames), run %.1f u/s\n",
                tapApex, heldApex, jog, run);
    std::printf("calibration: level reach tap/held: jog %.1f/%.1f, run %.1f/%.1f\n",
                flights[0][int(Pace::Jog)].ReachAt(0), flights[1][int(Pace::Jog)].ReachAt(0),
                flights[0][int(Pace::Run)].ReachAt(0), flights[1][int(Pace::Run)].ReachAt(0));

    // The measures are the player's as the rest of the game knows him.
    EXPECT_NEAR(43.75f, tapApex, 3.0f);
    EXPECT_NEAR(138.0f, heldApex, 5.0f);
    EXPECT_FLOAT_EQ(450.0f, run);
    EXPECT_GT(jog, 120.0f);
    EXPECT_LT(jog, run);
    // A jump at speed carries further: the pit's lesson rests on it.
    EXPECT_GT(flights[0][int(Pace::Run)].ReachAt(0), flights[0][int(Pace::Jog)].ReachAt(0) + 50.0f);

    constexpr float Spare = 0.8f;
    for (const NeededJump& need : NeededJumps)
    {
        SCOPED_TRACE(need.where);
        const Flight& flight = flights[int(need.jump)][int(need.pace)];
        EXPECT_LE(need.rise, Spare * flight.Apex());
        EXPECT_LE(need.gap, Spare * flight.ReachAt(need.rise));
        if (!need.lesserFails)
            continue;
        const bool byHeight = need.jump == Jump::Held;
        const Flight& lesser = byHeight ? flights[int(Jump::Tap)][int(need.pace)]
                                        : flights[int(need.jump)][int(Pace::Jog)];
        if (byHeight)
            EXPECT_GT(need.rise, lesser.Apex()) << "a tap clears it too";
        else
            EXPECT_GT(need.gap, lesser.ReachAt(need.rise)) << "a jogging jump clears it too";
    }
}

} // namespace
