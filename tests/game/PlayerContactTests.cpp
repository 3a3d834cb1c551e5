// The player's per-update checks against contacts staged by hand in its
// collision results (the way the collision update leaves them): the objects
// it stands on, rides or is crushed by; the fall and wall checks; the jump's
// boost counters and carried velocity. Each case stages the contacts, calls
// the operation and reads the player's fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duskvale_GameState.h"
#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;
using Math::Vector2D;

// This is used as the normal of a floor segment, one the player stands on while gravity is
// upright.
const Vector2D Up(0.0f, 1.0f);
// This is used as the normal of a wall or box side.
const Vector2D Side(1.0f, 0.0f);

// The room with named bodies far from the player and from each other,
// without forces, so that the collision pass gives the player no contact.
class PlayerContacts : public Room
{
protected:
    // Eleven named objects are placed 100 apart along x and share one box actor. The fixture then
    // waits until the player settles in IDLE, and setup fails if that takes more than 120 frames.
    void SetUp() override
    {
        Start([&](Lumora::Layer& room) {
            Collision2D::CollisionActor* actor = MakeBoxActor(10.0f, 10.0f, 30);
            // The actor is registered with the game before any object is placed with it.
            Lumora::GetGame()->AddCollisionAssets(actor);
            float x = 0.0f;
            // These are the names the cases look up through Other. In the tables, "crate" is the
            // name that supports nothing.
            for (const char* name : {"block", "heavyblock", "floatblock", "platform", "spikes", "crate",
                                     "heavyblock_interact", "falling_spikes1", "manTrigger2_3", "gate8_1",
                                     "falling_spikes_cover"})
            {
                Lumora::GameObject* object = LUMORA_NEW Lumora::GameObject;
                PlaceMoving(room, object, name, Vector2D(x, 0.0f), actor);
                x += 100.0f;
            }
        });
        ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);
    }

    // This looks up a placed object by name and records a failure that names it when it is absent.
    Lumora::GameObject& Other(const char* name)
    {
        Lumora::GameObject* object = FindObject<Lumora::GameObject>(name);
        EXPECT_NE(nullptr, object) << name;
        return *object;
    }

    // Puts the movement machine into `state` as the game would (entered at
    // its next step), then restores the fields the test reads.
    void Enter(const char* state)
    {
        man->playerSM->SetState(state);
        // A single step of the machine makes the requested state current. The assertion then
        // confirms that the machine accepted it.
        man->playerSM->Run(FrameTime);
        ASSERT_EQ(state, State());
    }
    // A pending index of 2 is read as a requested death, which the cases check after
    // HandleObjectContacts.
    bool DiePending() const { return man->playerSM->GetPendingIndex() == 2; }
};

struct ObjectContactCase
{
    const char* what;
    // The order matters: "an unknown object, then spikes" still gives support through the later
    // contact.
    std::vector<const char*> others; // contacts in this order
    float otherSpeedX;               // given to every other body
    // The same segment records are staged for each body in `others`.
    std::vector<StagedSegment> segments;
    bool floor; // a static segment with id 0 touched
    // "FLIPPED" is not a machine state. It means IDLE with gravity sign -1.
    const char* state;
    // This is the expected return value of HandleObjectContacts.
    bool supported;
    // When true, both carriedVelocity and velocity become (otherSpeedX, 0).
    bool carried;
    bool dies;
};

TEST_F(PlayerContacts, ObjectContactsDecideSupportCarryingAndCrushing)
{
    // The table pairs speeds 10 and 12. A block at 10 only supports. A heavyblock at 12 with a
    // floor crushes, and so does a floatblock at 12 against a platform. A block at 12 in FALL with
    // no floor only supports. A platform carries only when all of its records are underfoot and
    // the state is IDLE.
    const ObjectContactCase cases[] = {
        {"block at 10: support", {"block"}, 10.0f, {{30, Side}}, true, "IDLE", true, false, false},
        {"heavyblock at 12 on the floor: crushed", {"heavyblock"}, 12.0f, {{30, Side}}, true, "IDLE", true,
         false, true},
        {"floatblock at 12 against a platform: crushed", {"floatblock", "platform"}, 12.0f, {{30, Side}}, false,
         "IDLE", true, false, true},
        {"block at 12 in the air: support only", {"block"}, 12.0f, {{30, Side}}, false, "FALL", true, false,
         false},
        {"platform underfoot in IDLE: carried", {"platform"}, 5.0f, {{30, Up}}, false, "IDLE", true, true,
         false},
        {"platform underfoot in JUMP: skipped", {"platform"}, 5.0f, {{30, Up}}, false, "JUMP", false, false,
         false},
        {"platform from the side: skipped", {"platform"}, 5.0f, {{30, Side}}, false, "IDLE", false, false,
         false},
        {"platform with one record underfoot, one not: skipped", {"platform"}, 5.0f, {{30, Up}, {30, Side}}, false,
         "IDLE", false, false, false},
        {"spikes with no segment records: support", {"spikes"}, 0.0f, {}, false, "IDLE", true, false, false},
        {"an unknown object, then spikes: support", {"crate", "spikes"}, 0.0f, {{30, Up}}, false, "IDLE",
         true, false, false},
        {"an unknown object alone: nothing", {"crate"}, 0.0f, {{30, Up}}, false, "IDLE", false, false,
         false},
        {"the other supports", {"heavyblock_interact"}, 0.0f, {{30, Up}}, false, "IDLE", true, false, false},
        {"falling_spikes1", {"falling_spikes1"}, 0.0f, {{30, Up}}, false, "IDLE", true, false, false},
        {"manTrigger2_3", {"manTrigger2_3"}, 0.0f, {{30, Up}}, false, "IDLE", true, false, false},
        {"gate8_1", {"gate8_1"}, 0.0f, {{30, Up}}, false, "IDLE", true, false, false},
        {"falling_spikes_cover", {"falling_spikes_cover"}, 0.0f, {{30, Up}}, false, "IDLE", true, false,
         false},
        {"upside down, the normal must point down", {"spikes"}, 0.0f, {{30, Up}}, false, "FLIPPED", false,
         false, false},
    };
    for (const ObjectContactCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With gravity reversed, an Up normal is no longer underfoot, so the spikes give no
        // support.
        const bool flipped = std::string(c.state) == "FLIPPED";
        Enter(flipped ? "IDLE" : c.state);
        man->SetGravitySign(flipped ? -1 : 1);
        // Clearing first drops any contacts left by the frames run in SetUp.
        ClearContacts(*man);
        for (const char* name : c.others)
        {
            // Every other body gets the same x speed, which is what the "carried" velocity is
            // compared against.
            Other(name).SetVelocity(Vector2D(c.otherSpeedX, 0.0f));
            StageObjectContact(*man, Other(name), c.segments);
        }
        if (c.floor)
            StageStaticSegment(*man, 0, Up);
        // These are sentinel values. When nothing is carried, velocity must keep (1,2) and
        // carriedVelocity must be reset to zero.
        man->velocity = Vector2D(1.0f, 2.0f);
        man->carriedVelocity = Vector2D(7.0f, 7.0f);

        EXPECT_EQ(c.supported, man->HandleObjectContacts());
        EXPECT_EQ(c.dies, DiePending());
        const Vector2D carried = c.carried ? Vector2D(c.otherSpeedX, 0.0f) : Vector2D(0.0f, 0.0f);
        EXPECT_EQ(carried, man->carriedVelocity);
        EXPECT_EQ(c.carried ? carried : Vector2D(1.0f, 2.0f), man->velocity);
        // Gravity and state are restored so that the next case starts upright from IDLE.
        man->SetGravitySign(1);
        man->playerSM->SetState("IDLE");
    }
}

TEST_F(PlayerContacts, AnObjectUnderfootIsGroundForTheUpdate)
{
    const struct
    {
        const char* what;
        const char* other; // null: no contact
        bool notOnObject;
        const char* state; // after one update from FALL
    } rows[] = {
        {"spikes underfoot", "spikes", false, "IDLE"},
        {"a block", "block", false, "IDLE"},
        {"an unknown object", "crate", true, "FALL"},
        {"nothing", nullptr, true, "FALL"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Enter("FALL");
        ClearContacts(*man);
        if (row.other != nullptr)
            StageObjectContact(*man, Other(row.other), {{30, Up}});
        // The counter is reset so that this update cannot trigger the no-floor fall.
        man->noFloorFrames = 0;
        // Starting from FALL, spikes or a block underfoot lands the player in IDLE and clears
        // notOnObject. The crate, or no contact at all, leaves the player falling.
        man->Update(FrameTime);
        EXPECT_EQ(row.notOnObject, man->notOnObject);
        EXPECT_EQ(row.state, State());
    }
}

TEST_F(PlayerContacts, AContactWhoseObjectIsGoneDecidesNothing)
{
    Lumora::GameObject& spikes = Other("spikes");
    Lumora::GameObject& wall = Other("crate");
    ClearContacts(*man);
    StageObjectContact(*man, spikes, {{1, Up}});
    StageObjectContact(*man, wall, {{1, Side}});
    ASSERT_TRUE(man->HandleObjectContacts());
    // Both objects leave the game: their records stay, their objects read null.
    spikes.RemoveCollision();
    wall.RemoveCollision();
    // The spikes no longer give support, even though their Up record is still there.
    EXPECT_FALSE(man->HandleObjectContacts());
    man->speed = 20.0f;
    man->velocity = Vector2D(5.0f, 0.0f);
    // The Side record of the removed crate is not treated as a wall, so speed 20 and vx 5 stay as
    // they were.
    man->CheckWalls();
    EXPECT_FLOAT_EQ(20.0f, man->speed);
    EXPECT_FLOAT_EQ(5.0f, man->velocity.x);
}

TEST_F(PlayerContacts, FiveUpdatesWithoutFloorSendThePlayerToFall)
{
    const struct
    {
        const char* what;
        const char* state;
        bool staticFloor;
        bool objectFloor;
        bool onGround;
        int fallFrom; // the update from which FALL is requested; 0: never
    } rows[] = {
        {"nothing underfoot", "IDLE", false, false, false, 5},
        {"while jogging", "JOG", false, false, false, 5},
        {"in JUMP never", "JUMP", false, false, false, 0},
        {"a static floor segment", "IDLE", true, false, false, 0},
        {"an object's floor segment", "IDLE", false, true, false, 0},
        {"standing on an object", "IDLE", false, false, true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Enter(row.state);
        // Each row counts its updates from zero.
        man->noFloorFrames = 0;
        ClearContacts(*man);
        if (row.staticFloor)
            StageStaticSegment(*man, 0, Up);
        if (row.objectFloor)
            StageObjectContact(*man, Other("crate"), {{0, Up}});
        man->onGround = row.onGround;
        // CheckFall is called eight times. With nothing underfoot in IDLE or JOG, FALL is
        // requested at the fifth call and at every later call. JUMP, a floor segment of either
        // kind, and onGround each prevent the request.
        for (int update = 1; update <= 8; ++update)
        {
            man->CheckFall();
            const bool requested = man->playerSM->GetPendingIndex() == 0; // FALL
            ASSERT_EQ(row.fallFrom != 0 && update >= row.fallFrom, requested) << update;
        }
        man->playerSM->SetState("IDLE");
    }
}

TEST_F(PlayerContacts, WallsAndBoxSidesStopOrSlowThePlayer)
{
    const struct
    {
        const char* what;
        const char* state;
        std::vector<std::uint32_t> staticIds;
        std::vector<std::uint32_t> objectIds;
        float speedAfter;
        bool vxKept;
    } rows[] = {
        {"a wall with the floor", "RUN", {1, 0}, {}, 8.0f, true},
        {"a wall alone", "FALL", {1}, {}, 8.0f, false},
        {"an object's wall", "JOG", {}, {1}, 8.0f, false},
        {"a box side in FALL", "FALL", {}, {10}, 12.0f, false},
        {"a box side in JUMP", "JUMP", {}, {10}, 12.0f, false},
        {"a box side running on the floor", "RUN", {0}, {10}, 12.0f, true},
        {"a box side running, no floor: not airborne", "RUN", {}, {10}, 12.0f, true},
        {"nothing", "RUN", {}, {}, 20.0f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Enter(row.state);
        ClearContacts(*man);
        for (std::uint32_t id : row.staticIds)
            StageStaticSegment(*man, id, Side);
        if (!row.objectIds.empty())
        {
            std::vector<StagedSegment> segments;
            for (std::uint32_t id : row.objectIds)
                segments.push_back({id, Side});
            // Object id 10 is a box side, which cuts speed to 12. It zeroes vx in FALL and JUMP
            // but keeps vx in RUN even with no floor. Object id 1 acts as a wall.
            StageObjectContact(*man, Other("crate"), segments);
        }
        man->speed = 20.0f;
        man->velocity = Vector2D(5.0f, 3.0f);
        man->CheckWalls();
        EXPECT_FLOAT_EQ(row.speedAfter, man->speed);
        EXPECT_FLOAT_EQ(row.vxKept ? 5.0f : 0.0f, man->velocity.x);
        // In every row velocity.y stays 3, so only the horizontal motion is affected.
        EXPECT_FLOAT_EQ(3.0f, man->velocity.y);
    }
    // A box side only slows a player above 18.
    Enter("RUN");
    ClearContacts(*man);
    StageObjectContact(*man, Other("crate"), {{10, Side}});
    // Speed 18 is the boundary and stays unchanged.
    man->speed = 18.0f;
    man->CheckWalls();
    EXPECT_FLOAT_EQ(18.0f, man->speed);
}

TEST_F(PlayerContacts, TheBoostCountsOnlyWhileSpaceIsHeld)
{
    // Space held at updates listed; the boosts that follow.
    const struct
    {
        const char* what;
        std::string held; // one character per JUMP update: 1 held, 0 up
        std::vector<int> boosts;
    } rows[] = {
        {"held throughout", "111111111111", {4, 7, 10}},
        {"released before the 4th", "111000000000", {}},
        {"released, pressed again: the count resumes", "11100111111111", {6, 9, 12}},
        {"never held", "000000", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Both counters are reset, so each row starts a fresh count.
        man->jumpHoldCount = 0;
        man->boostPhase = 0;
        std::vector<int> boosts;
        for (std::size_t k = 0; k < row.held.size(); ++k)
        {
            if (row.held[k] == '1')
                keys.SetKey(VkSpace, true);
            else
                keys.ReleaseAll();
            // The keyboard is updated after the key is set, so ApplyJumpBoost reads this update's
            // key state.
            game->GetKeyboard()->Update();
            // Velocity is zeroed so that any nonzero y means a boost fired, and a boost is
            // expected to give 8. Boosts come at the 4th, 7th and 10th held update. In the
            // "pressed again" row, updates 6, 9 and 12 are the 4th, 7th and 10th held ones,
            // because updates 4 and 5 are not counted.
            man->velocity = Vector2D(0.0f, 0.0f);
            man->ApplyJumpBoost();
            if (man->velocity.y != 0.0f)
            {
                EXPECT_FLOAT_EQ(8.0f, man->velocity.y);
                boosts.push_back(int(k) + 1);
            }
        }
        EXPECT_EQ(row.boosts, boosts);
    }
    // All keys are released so that later code sees no key held.
    keys.ReleaseAll();
    game->GetKeyboard()->Update();
}

TEST_F(PlayerContacts, TurningInTheAirHalvesTheExtraSpeed)
{
    Enter("FALL");
    man->speed = 30.0f;
    // Facing is set both in the field and through SetFacing.
    man->facing = 1;
    man->SetFacing(1);
    keys.SetKey(VkLeft, true);
    game->GetKeyboard()->Update();
    // The left key turns the player around while falling. The speed becomes 19, which is 8 plus
    // half of the 22 above 8.
    man->UpdateFall(FrameTime);
    EXPECT_FLOAT_EQ(19.0f, man->speed);
    EXPECT_EQ(-1, man->GetFacing());
    EXPECT_FLOAT_EQ(-30.0f, man->velocity.x) << "the speed before the turn";
    keys.ReleaseAll();
    game->GetKeyboard()->Update();
}

TEST_F(PlayerContacts, AJumpTakesThePlatformOnlyFromJogOrRunAndTheWayThePlayerFaces)
{
    const struct
    {
        const char* what;
        const char* previous;
        int facing;
        float carriedX;
        float expectedX; // beyond speed x direction
    } rows[] = {
        {"from JOG, platform with the facing", "JOG", 1, 4.0f, 4.0f},
        {"from JOG, platform against the facing", "JOG", 1, -4.0f, 4.0f},
        {"from RUN facing left, platform to the right", "RUN", -1, 4.0f, -4.0f},
        {"from IDLE: nothing carried", "IDLE", 1, 4.0f, 0.0f},
        {"from FALL: carried as it is", "FALL", 1, -4.0f, -4.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        man->SetVelocity(Vector2D(0.0f, 0.0f)); // direction (0, 0): no own x
        man->previousState = row.previous;
        // The carried x keeps its size but takes the sign of the facing from JOG or RUN. From FALL
        // it is kept as given, and from IDLE it is dropped.
        man->facing = row.facing;
        man->carriedVelocity = Vector2D(row.carriedX, 2.0f);
        man->OnEnterJump(FrameTime);
        EXPECT_FLOAT_EQ(row.expectedX, man->velocity.x);
        // 27 is 25 plus the carried y of 2, which is added in every row except IDLE.
        EXPECT_FLOAT_EQ(std::string(row.previous) == "IDLE" ? 25.0f : 27.0f, man->velocity.y);
        // jumpLatch is set on every jump entry.
        EXPECT_TRUE(man->jumpLatch);
    }
    // The own x comes from the body's direction: any drift gives the speed.
    man->previousState = "IDLE";
    man->speed = 8.0f;
    man->SetVelocity(Vector2D(-0.001f, 0.0f));
    man->OnEnterJump(FrameTime);
    // The sign of the tiny x drift, multiplied by speed 8, gives -8.
    EXPECT_FLOAT_EQ(-8.0f, man->velocity.x);
    // Upside down the jump goes down.
    man->SetGravitySign(-1);
    man->OnEnterJump(FrameTime);
    // The jump from IDLE has its 25 negated when the gravity sign is -1.
    EXPECT_FLOAT_EQ(-25.0f, man->velocity.y);
    man->SetGravitySign(1);
}

} // namespace
