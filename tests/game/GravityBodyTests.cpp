// The bodies that follow the game's gravity: the force each rebuilds (its
// direction, its sign, the force number it reuses), the spikes that shift
// with every re-application, the plain body that ignores flips, the heavy
// block riding a platform, and the falling spike's flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Duskvale_Blocks.h"
#include "Duskvale_GameState.h"
#include "Physics_Force.h"
#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;
using Math::Vector2D;

// Test fixture over the player room. It places gravity bodies in the collision layer with one
// shared box actor, and it flips the game's gravity direction before reapplying gravity to the
// listed bodies.
class GravityBodies : public Room
{
protected:
    // Every body of the test in "layer1", far from the player.
    template <class T>
    T* Place(T* body, const char* name, float x, float y = 0.0f)
    {
        // Every body gets the same actor, so the actor is registered with the game's collision
        // assets only once per test.
        PlaceMoving(*layer, body, name, Vector2D(x, y), Actor());
        return body;
    }
    Collision2D::CollisionActor* Actor()
    {
        // Built on first use and kept for later placements.
        if (actor == nullptr)
        {
            actor = MakeBoxActor(10.0f, 10.0f, 30);
            game->AddCollisionAssets(actor);
        }
        return actor;
    }
    // The default of true leaves the player's force as it was, as the second test shows.
    void Reapply(const Vector2D& direction, bool skipPlayers = true)
    {
        // The direction is written first because the reapplication takes the direction from this
        // value; the spikes' shift and the rebuilt force directions both follow it.
        GravityDirection = direction;
        ReapplyGravityToAll(skipPlayers);
    }
    Collision2D::CollisionActor* actor = nullptr;
};

TEST_F(GravityBodies, BlocksRebuildTheirGravityAlongOrAgainstTheDirection)
{
    Start();
    // Two bodies are listed and get forces. The third is never listed and never given a force, so
    // it shows that reapplication adds no gravity to bodies outside the list.
    HeavyBlock* heavy = Place(LUMORA_NEW HeavyBlock, "heavyblock", 0.0f);
    FloatBlock* floating = Place(LUMORA_NEW FloatBlock, "floatblock", 200.0f);
    FloatBlock* unlisted = Place(LUMORA_NEW FloatBlock, "floatblock", 400.0f);
    // The builders' first force, then a second one that must survive.
    Lumora::GameObject* const listed[] = {heavy, floating};
    for (Lumora::GameObject* body : listed)
    {
        // Both builders' forces are added before the first frame, so the gravity force sits at
        // number 0 and the sideways force at number 1.
        body->AddForce(LUMORA_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), 9.8f));
        body->AddForce(LUMORA_NEW Physics2D::GravityForce(Vector2D(1.0f, 0.0f), 1.0f));
    }
    Frame(); // they start
    // The bodies are listed by hand. Only listed bodies are reached by the reapplication.
    GravityBodyList.push_back(heavy);
    GravityBodyList.push_back(floating);

    // For each game direction, the heavy block's force points along it and the float block's force
    // points against it. The repeated (0, 1) row shows that reapplying the same direction replaces
    // the force and adds no third one. The zero row gives both bodies a zero direction.
    const struct
    {
        Vector2D direction;
        Vector2D heavy;
        Vector2D floating;
    } rows[] = {
        {Vector2D(0.0f, -1.0f), Vector2D(0.0f, -1.0f), Vector2D(0.0f, 1.0f)},
        {Vector2D(0.0f, 1.0f), Vector2D(0.0f, 1.0f), Vector2D(0.0f, -1.0f)},
        {Vector2D(0.0f, 1.0f), Vector2D(0.0f, 1.0f), Vector2D(0.0f, -1.0f)},
        {Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)},
        {Vector2D(0.0f, -1.0f), Vector2D(0.0f, -1.0f), Vector2D(0.0f, 1.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "gravity (" << row.direction.x << ", " << row.direction.y << ")");
        Reapply(row.direction);
        // Both pairs are cast to GameObject* so the braced list deduces one pair type.
        for (auto [body, direction] : {std::make_pair(static_cast<Lumora::GameObject*>(heavy), row.heavy),
                                       std::make_pair(static_cast<Lumora::GameObject*>(floating), row.floating)})
        {
            const std::vector<ForceView> forces = Forces(*body);
            // Exactly two forces after each row means force number 0 is overwritten in place and
            // nothing is appended. Its magnitude is 100 rather than the builders' 9.8, so the
            // force is rebuilt and not just turned.
            ASSERT_EQ(2u, forces.size());
            // Number 0 is reused every time; the other force stays.
            EXPECT_FLOAT_EQ(100.0f, forces[0].magnitude);
            EXPECT_EQ(direction, forces[0].direction);
            EXPECT_EQ(Vector2D(1.0f, 0.0f), forces[1].direction);
        }
        EXPECT_EQ(0, heavy->gravityForceIndex);
        EXPECT_EQ(0, floating->gravityForceIndex);
    }
    EXPECT_TRUE(Forces(*unlisted).empty()) << "outside the list no gravity at all";

    // Under the game's gravity (0, -1) the float block rises; with (0, 1) it sinks.
    const float before = floating->GetPositionY();
    // The last row left the game's gravity at (0, -1), so the float block's force is (0, 1). Ten
    // frames must lift it by more than 5 units.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GT(floating->GetPositionY(), before + 5.0f);
    Reapply(Vector2D(0.0f, 1.0f));
    // The upward speed from the rise is cleared, so any drop over the next ten frames comes from
    // the flipped force alone.
    floating->SetVelocity(Vector2D(0.0f, 0.0f));
    const float high = floating->GetPositionY();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_LT(floating->GetPositionY(), high - 5.0f);
}

TEST_F(GravityBodies, PlayersAreSkippedOnRequestAndAPlainBodyIgnoresFlips)
{
    Start();
    // Placed at (0, 100), so the first frame's recorded start position can be checked.
    PhysicsBody* plain = Place(LUMORA_NEW PhysicsBody, "body", 0.0f, 100.0f);
    plain->AddForce(LUMORA_NEW Physics2D::GravityForce(Vector2D(0.0f, -1.0f), 9.8f));
    Frame();
    // The start position is taken from where the body stood at its first frame.
    EXPECT_EQ(Vector2D(0.0f, 100.0f), plain->startPosition);
    GravityBodyList.push_back(plain);

    // With players skipped, the player keeps its single (0, -1) force. The plain body keeps
    // magnitude 9.8, not the 100 that the blocks get when rebuilt, so a flip does not rebuild its
    // force.
    Reapply(Vector2D(0.0f, 1.0f), true);
    ASSERT_EQ(1u, Forces(*man).size());
    EXPECT_EQ(Vector2D(0.0f, -1.0f), Forces(*man)[0].direction) << "the player is left alone";
    ASSERT_EQ(1u, Forces(*plain).size());
    EXPECT_FLOAT_EQ(9.8f, Forces(*plain)[0].magnitude);

    // Without the skip, the player's one force turns to (0, 1). The plain body is still unchanged.
    Reapply(Vector2D(0.0f, 1.0f), false);
    EXPECT_EQ(Vector2D(0.0f, 1.0f), Forces(*man)[0].direction);
    EXPECT_FLOAT_EQ(9.8f, Forces(*plain)[0].magnitude);
    // A body that goes leaves the lists.
    plain->Destroy();
    // The removal from the list shows up after the frame that follows the destroy.
    Frame();
    EXPECT_TRUE(std::find(GravityBodyList.begin(), GravityBodyList.end(), plain) == GravityBodyList.end());
}

TEST_F(GravityBodies, ShiftingSpikesMoveFiftyAlongEveryReapplication)
{
    Start();
    // Created by its registered class name. The cast fails to nullptr if that name makes some
    // other type.
    Core::SmartPointer<Core::Object> made(Core::CreateObject("ShiftingSpikes"));
    ShiftingSpikes* spikes = dynamic_cast<ShiftingSpikes*>(made.Get());
    ASSERT_NE(nullptr, spikes);
    // x is set to 300 so each step can check that the shift moves only y.
    spikes->SetPosition(Vector2D(300.0f, 0.0f));
    layer->AddGameObject(spikes);
    Frame();
    // Nobody pushed it into the list, so the spikes list themselves during their first frame. They
    // are the only entry.
    ASSERT_EQ(1u, GravityBodyList.size());
    EXPECT_EQ(spikes, GravityBodyList[0]);
    EXPECT_EQ(Vector2D(0.0f, 0.0f), spikes->startPosition) << "not recorded";

    // Each reapplication moves y by 50, even when the direction repeats. From 0: up gives 50, down
    // gives 0, up gives 50, up again gives 100, down gives 50, down gives 0. The zero direction
    // then moves y up to 50, just as (0, 1) does.
    const struct
    {
        Vector2D direction;
        float y;
    } steps[] = {
        {Vector2D(0.0f, 1.0f), 50.0f},   {Vector2D(0.0f, -1.0f), 0.0f},  {Vector2D(0.0f, 1.0f), 50.0f},
        {Vector2D(0.0f, 1.0f), 100.0f},  {Vector2D(0.0f, -1.0f), 50.0f}, {Vector2D(0.0f, -1.0f), 0.0f},
        {Vector2D(0.0f, 0.0f), 50.0f},
    };
    for (const auto& step : steps)
    {
        Reapply(step.direction);
        EXPECT_FLOAT_EQ(step.y, spikes->GetPositionY());
        EXPECT_FLOAT_EQ(300.0f, spikes->GetPositionX());
    }
}

TEST_F(GravityBodies, AHeavyBlockRidesTheFirstPlatformItTouches)
{
    Start();
    HeavyBlock* block = Place(LUMORA_NEW HeavyBlock, "heavyblock", 0.0f);
    // The platforms differ from the crate only by their name. The rows show that the crate is
    // passed over.
    Lumora::GameObject* first = Place(LUMORA_NEW Lumora::GameObject, "platform", 200.0f);
    Lumora::GameObject* second = Place(LUMORA_NEW Lumora::GameObject, "platform", 400.0f);
    Lumora::GameObject* crate = Place(LUMORA_NEW Lumora::GameObject, "crate", 600.0f);
    Frame();
    // Each platform gets its own velocity, so the block's resulting velocity shows which platform
    // it followed.
    first->SetVelocity(Vector2D(3.0f, 1.0f));
    second->SetVelocity(Vector2D(-5.0f, 0.0f));

    // The first contact in staged order that is a platform decides the velocity. When none is
    // found, FollowPlatform returns false and the block keeps its own (7, 0).
    const struct
    {
        const char* what;
        std::vector<Lumora::GameObject*> contacts;
        bool follows;
        Vector2D velocity;
    } rows[] = {
        {"two platforms: the first", {crate, first, second}, true, Vector2D(3.0f, 1.0f)},
        {"the other order", {second, first}, true, Vector2D(-5.0f, 0.0f)},
        {"no platform: its own velocity", {crate}, false, Vector2D(7.0f, 0.0f)},
        {"nothing", {}, false, Vector2D(7.0f, 0.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Reset every row, so a row that follows no platform can show the block's own velocity
        // untouched.
        block->SetVelocity(Vector2D(7.0f, 0.0f));
        // Cleared first so contacts from the previous row do not carry over.
        ClearContacts(*block);
        for (Lumora::GameObject* other : row.contacts)
            StageObjectContact(*block, *other, {{1, Vector2D(0.0f, 1.0f)}});
        EXPECT_EQ(row.follows, block->FollowPlatform());
        EXPECT_EQ(row.velocity, block->velocity);
        // The field and the body's velocity must agree, so following writes both.
        Vector2D body;
        block->GetVelocity(body);
        EXPECT_EQ(row.velocity, body);
    }
    // A platform that has gone is passed over.
    ClearContacts(*block);
    // Staged with no segments. The contact stays in the list while the platform's collision is
    // removed.
    StageObjectContact(*block, *first, {});
    first->RemoveCollision();
    EXPECT_FALSE(block->FollowPlatform());
}

// The falling spike's flags, step by step. Velocities in body units; 'x'
// marks a velocity the step leaves alone (the sentinel stays).
TEST_F(GravityBodies, FallingSpikeFlagsFollowItsStateTable)
{
    Start();
    FallingSpike* spike = Place(LUMORA_NEW FallingSpike, "falling_spikes1", 0.0f, 100.0f);
    Lumora::GameObject* cover = Place(LUMORA_NEW Lumora::GameObject, "falling_spikes_cover", 300.0f);
    Frame();
    const Vector2D sentinel(9.0f, 9.0f);
    const Vector2D down(0.0f, -1.0f);
    const Vector2D up(0.0f, 1.0f);

    enum Action
    {
        Update,
        Release,
        GravityUp,
        GravityDown
    };
    struct Step
    {
        Action action;
        bool floor; // a static segment with id 0
        bool cover; // another object's segment with id 11
    };
    struct Flags
    {
        bool resting, falling, rising, held;
        bool operator==(const Flags& o) const
        {
            return resting == o.resting && falling == o.falling && rising == o.rising && held == o.held;
        }
    };
    // `armed` and `none` hold the same flags. They are named apart only so the rows read clearly.
    const Flags armed{false, false, false, false};
    const Flags falling{false, true, false, false};
    const Flags resting{true, false, false, false};
    const Flags rising{false, true, true, false};
    const Flags none{false, false, false, false};
    // Each row writes its start flags and fall direction onto the spike and runs its steps. It
    // then checks the flags, the direction and the velocity left by the last step. A written
    // velocity is 100 along the fall direction: releasing with (0, -1) gives (0, -100).
    const struct
    {
        const char* what;
        Flags start;
        Vector2D fallDirection;
        std::vector<Step> steps;
        Flags end;
        Vector2D endDirection;
        Vector2D velocity; // sentinel: untouched by the last step
    } rows[] = {
        {"armed, released", armed, down, {{Release, false, false}}, falling, down, Vector2D(0.0f, -100.0f)},
        {"armed, update alone: nothing", armed, down, {{Update, false, false}}, armed, down, sentinel},
        {"falling onto the floor: resting", falling, down, {{Update, true, false}}, resting, down, Vector2D()},
        {"falling onto a cover: held", falling, down, {{Update, false, true}}, {false, true, false, true}, down,
         Vector2D()},
        {"held, cover still there", {false, true, false, true}, down, {{Update, false, true}},
         {false, true, false, true}, down, sentinel},
        {"held, cover gone: falls on", {false, true, false, true}, down, {{Update, false, false}}, falling, down,
         Vector2D(0.0f, -100.0f)},
        {"floor and cover together: the floor wins", falling, down, {{Update, true, true}}, resting, down,
         Vector2D()},
        {"resting, gravity up: rising", resting, down, {{GravityUp, false, false}}, rising, up,
         Vector2D(0.0f, 100.0f)},
        {"resting, gravity down: stays", resting, down, {{GravityDown, false, false}}, resting, down, sentinel},
        {"falling, gravity up: nothing", falling, down, {{GravityUp, false, false}}, falling, down, sentinel},
        {"rising reaches a floor segment: no flag for one update, then resting", rising, up,
         {{Update, true, false}}, none, up, Vector2D()},
        {"... the update after", none, up, {{Update, true, false}}, resting, up, Vector2D()},
        {"no flag and no floor: nothing", none, up, {{Update, false, false}}, none, up, sentinel},
        {"resting on the floor: nothing", resting, down, {{Update, true, false}}, resting, down, sentinel},
        {"resting, a cover comes and goes: falls again, settles", resting, up,
         {{Update, true, true}, {Update, true, false}, {Update, true, false}}, resting, up, Vector2D()},
        {"release after rising: down again", rising, up, {{Release, false, false}}, rising, down,
         Vector2D(0.0f, -100.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Every row sets all four flags itself, so no row depends on the one before it.
        spike->resting = row.start.resting;
        spike->falling = row.start.falling;
        spike->rising = row.start.rising;
        spike->held = row.start.held;
        spike->fallDirection = row.fallDirection;
        for (const Step& step : row.steps)
        {
            // The sentinel is written before each step. Any other velocity at the end was written
            // by the last step.
            spike->SetVelocity(sentinel);
            // Contacts are cleared per step, so in the cover row the cover is present for one
            // update and gone for the next two.
            ClearContacts(*spike);
            if (step.floor)
                StageStaticSegment(*spike, 0, up);
            if (step.cover)
                StageObjectContact(*spike, *cover, {{11, up}});
            switch (step.action)
            {
            case Update:
                spike->Update(FrameTime);
                break;
            case Release:
                spike->Release();
                break;
            case GravityUp:
                // ApplyGravity reads the game's direction, so the direction is set just before the
                // call.
                GravityDirection = up;
                spike->ApplyGravity();
                break;
            case GravityDown:
                GravityDirection = down;
                spike->ApplyGravity();
                break;
            }
        }
        const Flags end{spike->resting, spike->falling, spike->rising, spike->held};
        // Flags cannot be printed by the test framework, so the comparison is wrapped in
        // EXPECT_TRUE and the actual four flags are streamed on failure.
        EXPECT_TRUE(row.end == end) << end.resting << end.falling << end.rising << end.held;
        EXPECT_EQ(row.endDirection, spike->fallDirection);
        Vector2D velocity;
        spike->GetVelocity(velocity);
        EXPECT_EQ(row.velocity, velocity);
    }
    // The GravityUp rows leave the game's gravity pointing up, so it is set back down here.
    GravityDirection = down;
}

} // namespace
