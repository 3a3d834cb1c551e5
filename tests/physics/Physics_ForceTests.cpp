/*
 * Checks the three force kinds (constant, gravity, drag) and the Forces slot list that bodies keep
 * them in. Each force test attaches a force to a body with AddForce, calls Update with a step and
 * reads back the evaluated force and torque. The list tests follow how freed slot indices are
 * stacked, reused, saved and reloaded. The remaining tests create forces through the class
 * registry by name, then round-trip, clone and reload them from hand-built damaged streams.
 */
#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Physics_Force.h"
#include "Physics_Forces.h"
#include "Physics_RigidBody.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

class ForceTest : public PhysicsTest::PhysicsFixture
{
protected:
    // Builds a body of the given mass with 0 as Mass's second argument and the centre of mass at
    // center. UpdateTransform(false) refreshes the body's transform before any force reads the
    // body's pose.
    Core::SmartPointer<RigidBody> MakeBody(float mass, Math::Vector2D center = Math::Vector2D())
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody(Mass(mass, 0.0f, center), 0, nullptr, nullptr, nullptr));
        body->UpdateTransform(false);
        return body;
    }

    // With the defaults, the force sits at the origin, pushes (1, 0), has a time to live of 0 and
    // uses mode 0. Per the tests below, a time to live of 0 never expires and mode 0 is
    // AtCenterOfMass.
    static Core::SmartPointer<Force> Constant(Math::Vector2D position = Math::Vector2D(),
                                              Math::Vector2D vector = Math::Vector2D(1.0f, 0.0f),
                                              float timeToLive = 0.0f, int mode = 0)
    {
        return Core::SmartPointer<Force>(LUMORA_NEW ConstantForce(position, vector, timeToLive, mode));
    }
};

} // namespace

TEST_F(ForceTest, GravityIsMassTimesNormalisedDirectionTimesMagnitude)
{
    Core::SmartPointer<RigidBody> body = MakeBody(2.0f);
    Core::SmartPointer<GravityForce> gravity(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -3.0f), 9.8f));
    EXPECT_EQ(gravity->GetDirection(), Math::Vector2D(0.0f, -1.0f));
    body->AddForce(gravity);
    EXPECT_TRUE(gravity->Update(0.02f));
    EXPECT_FLOAT_EQ(gravity->GetEvaluatedForce().x, 0.0f);
    EXPECT_FLOAT_EQ(gravity->GetEvaluatedForce().y, -19.6f);
    EXPECT_EQ(gravity->GetEvaluatedTorque(), 0.0f);
}

TEST_F(ForceTest, ConstantForceModes)
{
    // Worked cases: PureTorque drops the push and takes the vector's x as the torque, so (7, 10)
    // gives 7. AtPoint uses the cross product r × F, so 1·10 − 0·0 = 10 and 0·0 − 2·3 = −6.
    struct Case
    {
        int mode;
        Math::Vector2D position;
        Math::Vector2D vector;
        Math::Vector2D force;
        float torque;
    };
    // The body sits at the origin with its centre of mass there: position
    // (1, 0) is one unit right of the centre of mass.
    const Case cases[] = {
        {ConstantForce::AtCenterOfMass, {1.0f, 0.0f}, {0.0f, 10.0f}, {0.0f, 10.0f}, 0.0f},
        {ConstantForce::PureTorque, {1.0f, 0.0f}, {7.0f, 10.0f}, {0.0f, 0.0f}, 7.0f},
        {ConstantForce::AtPoint, {1.0f, 0.0f}, {0.0f, 10.0f}, {0.0f, 10.0f}, 10.0f},
        {ConstantForce::AtPoint, {0.0f, 2.0f}, {3.0f, 0.0f}, {3.0f, 0.0f}, -6.0f},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh body, so no earlier force or pose carries over.
        Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
        Core::SmartPointer<Force> force = Constant(c.position, c.vector, 0.0f, c.mode);
        body->AddForce(force);
        force->Update(0.02f);
        EXPECT_EQ(force->GetEvaluatedForce(), c.force) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(force->GetEvaluatedTorque(), c.torque) << "mode " << c.mode;
    }
}

// The body sits at (10, 0), so the world point (11, 0) is stored as the local point (1, 0).
// Turning the body 90 degrees carries that point to (10, 1), and the lever (0, 1) is then parallel
// to the push (0, 10).
TEST_F(ForceTest, ConstantForceFollowsTheBodyThroughItsLocalPoint)
{
    Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
    body->SetPosition(Math::Vector2D(10.0f, 0.0f));
    Core::SmartPointer<Force> force = Constant(Math::Vector2D(11.0f, 0.0f), Math::Vector2D(0.0f, 10.0f), 0.0f,
                                               ConstantForce::AtPoint);
    body->AddForce(force);
    EXPECT_EQ(force->GetLocalPosition(), Math::Vector2D(1.0f, 0.0f));
    body->SetOrientation(90.0f);
    force->Update(0.02f);
    EXPECT_NEAR(force->GetPosition().x, 10.0f, 1e-5f);
    EXPECT_NEAR(force->GetPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(force->GetEvaluatedTorque(), 0.0f, 1e-4f); // lever now parallel to the push
}

// Drag is the negated coefficient times the motion. For velocity, −0.5 × (2, −4) = (−1, 2). For
// turning, −0.1 × 180 = −18, with the angular velocity taken in degrees per second.
TEST_F(ForceTest, DragOpposesVelocityAndAngularVelocityInDegrees)
{
    Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
    Core::SmartPointer<DragForce> drag(LUMORA_NEW DragForce(0.5f, 0.1f));
    body->AddForce(drag);
    body->SetVelocity(Math::Vector2D(2.0f, -4.0f));
    body->SetAngularVelocity(180.0f); // pi radians per second
    drag->Update(0.02f);
    EXPECT_EQ(drag->GetEvaluatedForce(), Math::Vector2D(-1.0f, 2.0f));
    EXPECT_NEAR(drag->GetEvaluatedTorque(), -18.0f, 1e-4f);
}

// With no body attached, Update only advances the force's time. It returns false once the time
// reaches the time to live (0.04 ≥ 0.03), and the evaluation stays at zero for both kinds.
TEST_F(ForceTest, ForcesWithoutABodyCountTimeButKeepTheirEvaluation)
{
    GravityForce gravity(Math::Vector2D(0.0f, -1.0f), 9.8f);
    DragForce drag(1.0f, 1.0f);
    gravity.SetTimeToLive(0.03f);
    EXPECT_TRUE(gravity.Update(0.02f));
    EXPECT_FALSE(gravity.Update(0.02f));
    EXPECT_EQ(gravity.GetEvaluatedForce(), Math::Vector2D());
    drag.Update(0.02f);
    EXPECT_EQ(drag.GetEvaluatedForce(), Math::Vector2D());
    EXPECT_FLOAT_EQ(drag.GetTime(), 0.02f);
}

// The time to live is 0.05. After 0.02 and 0.04 the force keeps slot 0. After 0.06 it has expired
// and leaves its slot, yet its push still enters that step's sum. Slot 0 then joins the free list.
TEST_F(ForceTest, ExpiringForceStillCountsInItsLastStep)
{
    Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
    Forces& list = body->GetForces();
    Core::SmartPointer<Force> force = Constant(Math::Vector2D(), Math::Vector2D(1.0f, 0.0f), 0.05f);
    ASSERT_EQ(list.AddForce(force), 0);

    const bool expectedInSlot[] = {true, true, false}; // after 0.02, 0.04, 0.06
    for (bool inSlot : expectedInSlot)
    {
        Math::Vector2D sum;
        float torque = 0.0f;
        list.Accumulate(0.02f, sum, torque);
        EXPECT_EQ(sum, Math::Vector2D(1.0f, 0.0f)) << "its evaluation counts in every step it lived";
        EXPECT_EQ(list.GetForce(0) != nullptr, inSlot);
    }
    EXPECT_EQ(list.GetFreeIndices().size(), 1u);
}

// Freed indices form a stack. Removing 0 and then 2 makes the next adds take 2, then 0, and only
// then append the new slot 3.
TEST_F(ForceTest, FreedIndicesAreReusedLastFreedFirst)
{
    Forces list;
    Core::SmartPointer<Force> a = Constant(), b = Constant(), c = Constant();
    EXPECT_EQ(list.AddForce(a), 0);
    EXPECT_EQ(list.AddForce(b), 1);
    EXPECT_EQ(list.AddForce(c), 2);
    EXPECT_TRUE(list.RemoveForce(0));
    EXPECT_TRUE(list.RemoveForce(2));
    EXPECT_EQ(list.AddForce(Constant()), 2);
    EXPECT_EQ(list.AddForce(Constant()), 0);
    EXPECT_EQ(list.AddForce(Constant()), 3);
}

// Slot 1 is freed first. RemoveAllForces then pushes the occupied slots 0 and 2 in index order, so
// the stack pops 2, 0, 1.
TEST_F(ForceTest, RemoveAllPushesOccupiedSlotsInIndexOrder)
{
    Forces list;
    for (int i = 0; i < 3; ++i)
        list.AddForce(Constant());
    EXPECT_TRUE(list.RemoveForce(1));
    EXPECT_TRUE(list.RemoveAllForces());
    // Free: 1, then 0 and 2 in index order; the last pushed (2) comes first.
    EXPECT_EQ(list.AddForce(Constant()), 2);
    EXPECT_EQ(list.AddForce(Constant()), 0);
    EXPECT_EQ(list.AddForce(Constant()), 1);
}

// Slot 1 is already free, so removing it again fails along with the out-of-range indices. The free
// list keeps a single entry, the live force in slot 0 is untouched, and adding a null pointer is
// refused with −1.
TEST_F(ForceTest, RemovingAnInvalidOrEmptySlotChangesNothing)
{
    Forces list;
    Core::SmartPointer<Force> a = Constant();
    list.AddForce(a);
    list.AddForce(Constant());
    EXPECT_TRUE(list.RemoveForce(1));
    for (int index : {-1, 1, 2, 100})
        EXPECT_FALSE(list.RemoveForce(index)) << index;
    EXPECT_EQ(list.GetFreeIndices().size(), 1u);
    EXPECT_EQ(list.GetForce(0), a.Get());
    EXPECT_EQ(list.AddForce(Core::SmartPointer<Force>()), -1);
}

// The body's AddForce turns the time to live of −1 into 0 and links the force to the body.
// RemoveAllForces still returns true when no slot is occupied.
TEST_F(ForceTest, BodyAddForceMakesANegativeTimeToLiveNeverExpire)
{
    Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
    Core::SmartPointer<Force> force = Constant(Math::Vector2D(), Math::Vector2D(1.0f, 0.0f), -1.0f);
    EXPECT_EQ(body->AddForce(force), 0);
    EXPECT_EQ(force->GetTimeToLive(), 0.0f);
    EXPECT_EQ(force->GetBody(), body.Get());
    EXPECT_TRUE(body->RemoveForce(0));
    EXPECT_FALSE(body->RemoveForce(0));
    EXPECT_TRUE(body->RemoveAllForces());
}

// Pairs a registered class name with the byte count that the kind's saved form is expected to
// take.
struct ForceStreamCase
{
    const char* className;
    std::size_t payload;
};

class ForceStream : public ForceTest, public ::testing::WithParamInterface<ForceStreamCase>
{
};

// Each kind is created through the registry, placed on a moving body and evaluated once. It is
// then saved and loaded back. The body link is not restored, but the evaluation and local position
// are, and the loaded copy's bytes match the first save.
TEST_P(ForceStream, PayloadSizeRegistryAndExactRoundTrip)
{
    const ForceStreamCase& c = GetParam();
    Core::SmartPointer<Core::Object> created(Core::CreateObject(c.className));
    Core::SmartPointer<Force> force(dynamic_cast<Force*>(created.Get()));
    ASSERT_TRUE(force) << c.className;
    EXPECT_STREQ(force->GetClassName(), c.className);

    Core::SmartPointer<RigidBody> body = MakeBody(3.0f);
    body->SetPosition(Math::Vector2D(2.0f, 1.0f));
    body->SetVelocity(Math::Vector2D(1.0f, 2.0f));
    force->SetPosition(Math::Vector2D(3.0f, 1.0f));
    force->SetVector(Math::Vector2D(0.5f, -0.25f));
    force->SetTimeToLive(4.0f);
    body->AddForce(force);
    force->Update(0.1f);

    EXPECT_EQ(PhysicsTest::SaveBytes(*force).size(), c.payload);
    std::vector<std::uint8_t> first;
    Core::SmartPointer<Force> loaded = PhysicsTest::RoundTrip(force.Get(), &first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetBody(), nullptr);
    EXPECT_EQ(loaded->GetEvaluatedForce(), force->GetEvaluatedForce());
    EXPECT_EQ(loaded->GetLocalPosition(), force->GetLocalPosition());
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), first);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForceStream,
                         ::testing::Values(ForceStreamCase{"Physics2D::ConstantForce", 52},
                                           ForceStreamCase{"Physics2D::GravityForce", 64},
                                           ForceStreamCase{"Physics2D::DragForce", 60}));

// A gravity force made by the registry with no arguments points straight down at 9.8.
TEST_F(ForceTest, RegistryGravityPullsDownAtNinePointEight)
{
    Core::SmartPointer<Core::Object> created(Core::CreateObject("Physics2D::GravityForce"));
    GravityForce* gravity = dynamic_cast<GravityForce*>(created.Get());
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->GetDirection(), Math::Vector2D(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(gravity->GetMagnitude(), 9.8f);
}

TEST_F(ForceTest, LoadedConstantForceHasModeZeroAndDragKeepsItsCoefficients)
{
    // The mode is not part of the stream form.
    Core::SmartPointer<ConstantForce> torque(
        LUMORA_NEW ConstantForce(Math::Vector2D(), Math::Vector2D(5.0f, 0.0f), 0.0f, ConstantForce::PureTorque));
    // The PureTorque mode is lost in the round trip, so the loaded force falls back to
    // AtCenterOfMass.
    Core::SmartPointer<ConstantForce> loaded = PhysicsTest::RoundTrip(torque.Get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetMode(), ConstantForce::AtCenterOfMass);

    // Both drag coefficients survive the round trip exactly.
    Core::SmartPointer<DragForce> drag(LUMORA_NEW DragForce(0.25f, 0.75f));
    Core::SmartPointer<DragForce> loadedDrag = PhysicsTest::RoundTrip(drag.Get());
    ASSERT_TRUE(loadedDrag);
    EXPECT_EQ(loadedDrag->GetLinearCoefficient(), 0.25f);
    EXPECT_EQ(loadedDrag->GetAngularCoefficient(), 0.75f);
}

// The clone keeps the mode, the elapsed time of 0.5 and the time to live of 3. It does not keep
// the body link, the evaluated force or the local point.
TEST_F(ForceTest, CloneCopiesTheKindButNotTheBody)
{
    Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
    Core::SmartPointer<ConstantForce> force(
        LUMORA_NEW ConstantForce(Math::Vector2D(1.0f, 1.0f), Math::Vector2D(2.0f, 0.0f), 3.0f, ConstantForce::AtPoint));
    body->AddForce(force);
    force->Update(0.5f);
    Core::SmartPointer<Core::Object> cloneObject(force->Clone());
    ConstantForce* clone = dynamic_cast<ConstantForce*>(cloneObject.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMode(), ConstantForce::AtPoint);
    EXPECT_EQ(clone->GetBody(), nullptr);
    EXPECT_EQ(clone->GetTime(), 0.5f);
    EXPECT_EQ(clone->GetTimeToLive(), 3.0f);
    EXPECT_EQ(clone->GetEvaluatedForce(), Math::Vector2D());
    EXPECT_EQ(clone->GetLocalPosition(), Math::Vector2D());
}

// Removing 1 and then 3 leaves the free stack with 3 on top.
TEST_F(ForceTest, ForceListStreamKeepsFreeIndicesInOrder)
{
    Forces list;
    for (int i = 0; i < 4; ++i)
        list.AddForce(Constant());
    list.RemoveForce(1);
    list.RemoveForce(3);

    Core::MemoryFile out;
    list.Save(&out);
    // 2 free indices, most recent first (3, 1), 4 slots of references.
    ASSERT_GE(out.GetSize(), 16u);
    std::uint32_t head[4];
    // memcpy reads the head words without assuming the buffer's alignment.
    std::memcpy(head, out.GetData(), sizeof(head));
    EXPECT_EQ(head[0], 2u);
    EXPECT_EQ(head[1], 3u);
    EXPECT_EQ(head[2], 1u);
    EXPECT_EQ(head[3], 4u);

    // The loaded list must pop 3 and then 1, so the stack order survives loading.
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Forces loaded;
    loaded.Load(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(loaded.GetSlotCount(), 4u);
    EXPECT_EQ(loaded.GetForce(1), nullptr);
    EXPECT_NE(loaded.GetForce(2), nullptr);
    EXPECT_EQ(loaded.AddForce(Constant()), 3);
    EXPECT_EQ(loaded.AddForce(Constant()), 1);

    Core::MemoryFile again;
    Forces reloaded;
    // Loading and saving again must reproduce the original bytes exactly.
    Core::MemoryFile in2(out.GetData(), out.GetSize());
    reloaded.Load(&in2);
    reloaded.Save(&again);
    EXPECT_EQ(PhysicsTest::Bytes(again), PhysicsTest::Bytes(out));
}

TEST_F(ForceTest, DamagedFreeIndicesNeverOverwriteALiveForce)
{
    // Free list naming slot 0 (occupied), slot 9 (beyond the slots) and the
    // empty slot 1 twice.
    Core::MemoryFile out;
    // This first value is the count of free indices, followed by the four listed indices. Then
    // come the slot count of 2 and the two slot references.
    out.WriteValue<std::uint32_t>(4);
    for (std::uint32_t index : {9u, 1u, 0u, 1u})
        out.WriteValue<std::uint32_t>(index);
    out.WriteValue<std::uint32_t>(2);
    Core::SmartPointer<Force> force = Constant();
    out.WriteObject(force.Get());
    out.WriteObject(nullptr);

    Core::MemoryFile in(out.GetData(), out.GetSize());
    Forces loaded;
    loaded.Load(&in);
    // Only the in-range, empty slot 1 is kept, and only once. Index 9, the occupied slot 0 and the
    // duplicate 1 are dropped.
    ASSERT_EQ(loaded.GetSlotCount(), 2u);
    Force* kept = loaded.GetForce(0);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(loaded.GetFreeIndices().size(), 1u);
    Core::SmartPointer<Force> first = Constant();
    EXPECT_EQ(loaded.AddForce(first), 1);
    // Once slot 1 is taken, the free list is empty, so the next add appends slot 2.
    EXPECT_EQ(loaded.AddForce(Constant()), 2) << "slot 1 is handed out once";
    EXPECT_EQ(loaded.GetForce(0), kept);
    EXPECT_EQ(loaded.GetForce(1), first.Get());
}
