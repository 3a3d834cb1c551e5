/*
 * Tests the engine's body handles, settings, contact and joint bookkeeping, and its position step,
 * each on the one engine the fixture owns. Bodies come in through AddBody, so every test sees the
 * engine's own handle order, with handle 0 standing for the static body. PositionStep installs a
 * static callback with the fixture as its data pointer, so a test's lambda adds the new contacts
 * from inside PostCollisionUpdate. It then removes the callback, leaving later Update calls with
 * no contact callback.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Physics_EngineValues.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_PhysicsEngine.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

class EngineTest : public PhysicsTest::PhysicsFixture
{
protected:
    // Builds a body with integrator kind 0 and no extras, and returns the handle AddRigidBody
    // gives it, so the handle numbers the tests expect follow the engine's reuse rules.
    std::uint32_t AddBody(float mass = 1.0f, Math::Vector2D position = Math::Vector2D(), float inertia = 0.0f)
    {
        Core::SmartPointer<RigidBody> body(
            LUMORA_NEW RigidBody(Mass(mass, inertia), 0, nullptr, nullptr, nullptr));
        body->SetPosition(position);
        return engine.AddRigidBody(body);
    }

    // The default second reference position (9, 9) is non-zero, so a test can see it replaced when
    // that side is bound to the static body.
    static Core::SmartPointer<Contact> MakeContact(Math::Vector2D point = Math::Vector2D(),
                                                   Math::Vector2D normal = Math::Vector2D(0.0f, 1.0f),
                                                   Math::Vector2D reference1 = Math::Vector2D(),
                                                   Math::Vector2D reference2 = Math::Vector2D(9.0f, 9.0f),
                                                   float penetration = 0.0f)
    {
        return Core::SmartPointer<Contact>(
            LUMORA_NEW Contact(point, normal, reference1, reference2, penetration, 0.3f, 0.5f, 1));
    }

    // Runs a position step whose callback adds the contacts `add` makes.
    void PositionStep(float dt, std::function<void(PhysicsEngine&)> add)
    {
        // Stored before the step, because Callback finds the lambda only through the data pointer
        // set below.
        m_Add = std::move(add);
        engine.SetContactListUpdate(&EngineTest::Callback);
        engine.SetContactListUpdateData(this);
        engine.PostCollisionUpdate(dt);
        // Cleared because the lambda captures the test's locals by reference; a later step that
        // still called it could reach locals that no longer exist.
        engine.SetContactListUpdate(nullptr);
    }

    // Static because the engine takes a plain function pointer plus a void pointer; the pointer is
    // the fixture set in PositionStep.
    static void Callback(PhysicsEngine* engine, void* data)
    {
        EngineTest* test = static_cast<EngineTest*>(data);
        if (test->m_Add)
            test->m_Add(*engine);
    }

    PhysicsEngine engine;
    std::function<void(PhysicsEngine&)> m_Add;
};

} // namespace

TEST_F(EngineTest, HandlesAreDenseAndReusedLastFreedFirst)
{
    EXPECT_EQ(AddBody(), 1u);
    EXPECT_EQ(AddBody(), 2u);
    EXPECT_EQ(AddBody(), 3u);
    // Freeing 2 then 3 makes 3 come back first, then 2; only after both are reused does a new
    // handle, 4, appear.
    EXPECT_TRUE(engine.RemoveRigidBody(2));
    EXPECT_TRUE(engine.RemoveRigidBody(3));
    EXPECT_EQ(AddBody(), 3u);
    EXPECT_EQ(AddBody(), 2u);
    EXPECT_EQ(AddBody(), 4u);
    // A null body gets 0, the handle that names the static body, which a real body never receives.
    EXPECT_EQ(engine.AddRigidBody(Core::SmartPointer<RigidBody>()), 0u);
}

TEST_F(EngineTest, InvalidHandlesChangeNothing)
{
    AddBody();
    AddBody();
    engine.RemoveRigidBody(2);
    MassProperties mass;
    Math::Vector2D vector;
    float value = 0.0f;
    std::int32_t index = -7;
    // 0 is the static body, 2 was freed, 3 was never issued and 1000 is far beyond the list; each
    // must fail without side effects.
    for (std::uint32_t handle : {0u, 2u, 3u, 1000u})
    {
        EXPECT_FALSE(engine.RemoveRigidBody(handle)) << handle;
        EXPECT_EQ(engine.CloneRigidBody(handle, nullptr), 0u);
        EXPECT_FALSE(engine.GetRigidBody(handle));
        EXPECT_FALSE(engine.SetMassProperties(handle, mass));
        EXPECT_FALSE(engine.GetMassProperties(handle, mass));
        EXPECT_FALSE(engine.SetRigidBodyPosition(handle, vector));
        EXPECT_FALSE(engine.SetRigidBodyOrientation(handle, 1.0f));
        EXPECT_FALSE(engine.SetRigidBodyVelocity(handle, vector));
        EXPECT_FALSE(engine.GetRigidBodyVelocity(handle, vector));
        EXPECT_FALSE(engine.SetRigidBodyAngularVelocity(handle, 1.0f));
        EXPECT_FALSE(engine.GetRigidBodyAngularVelocity(handle, value));
        EXPECT_FALSE(engine.GetRigidBodyCenterOfMass(handle, vector));
        EXPECT_FALSE(engine.AddRigidBodyForce(handle, Core::SmartPointer<Force>(LUMORA_NEW DragForce), &index));
        EXPECT_FALSE(engine.RemoveRigidBodyForce(handle, 0));
        EXPECT_FALSE(engine.RemoveAllRigidBodyForces(handle));
    }
    // The failed AddRigidBodyForce calls never wrote the out index, and the failed removals added
    // nothing to the free list, which still holds only handle 2.
    EXPECT_EQ(index, -7);
    EXPECT_EQ(engine.GetFreeHandles().size(), 1u);
}

TEST_F(EngineTest, VelocitiesAreScaledAtTheInterface)
{
    const std::uint32_t handle = AddBody();
    engine.SetScale(15.0f);
    engine.SetRigidBodyVelocity(handle, Math::Vector2D(2.0f, -1.0f));
    // With scale 15 the stored velocity is the given one times 15: (2, -1) becomes (30, -15), and
    // GetRigidBodyVelocity divides it back.
    EXPECT_EQ(engine.GetRigidBody(handle)->GetVelocity(), Math::Vector2D(30.0f, -15.0f));
    Math::Vector2D velocity;
    EXPECT_TRUE(engine.GetRigidBodyVelocity(handle, velocity));
    EXPECT_EQ(velocity, Math::Vector2D(2.0f, -1.0f));
    engine.SetRigidBodyAngularVelocity(handle, 90.0f);
    float degrees = 0.0f;
    engine.GetRigidBodyAngularVelocity(handle, degrees);
    // Compared within a tolerance, because the round trip is not checked for bit equality.
    EXPECT_NEAR(degrees, 90.0f, 1e-4f);

    std::int32_t index = -1;
    EXPECT_TRUE(engine.AddRigidBodyForce(handle, Core::SmartPointer<Force>(LUMORA_NEW DragForce), &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(engine.RemoveRigidBodyForce(handle, 0));
    // Slot 0 is gone after the first removal, so the second fails; RemoveAllRigidBodyForces still
    // succeeds on a body that has no forces.
    EXPECT_FALSE(engine.RemoveRigidBodyForce(handle, 0));
    EXPECT_TRUE(engine.RemoveAllRigidBodyForces(handle));
}

TEST_F(EngineTest, SettingsIgnoreOutOfRangeValues)
{
    EXPECT_EQ(engine.GetAccuracy(), 75u);
    // An accuracy of 3 is not ignored but raised to the lowest allowed value of 10, while 150 is
    // kept as given.
    engine.SetAccuracy(3);
    EXPECT_EQ(engine.GetAccuracy(), 10u);
    engine.SetAccuracy(150);
    EXPECT_EQ(engine.GetAccuracy(), 150u);
    // A scale of 0 is rejected and the default of 1 stays; likewise the negative and zero maximum
    // steps below leave 0.02.
    engine.SetScale(0.0f);
    EXPECT_EQ(engine.GetScale(), 1.0f);
    engine.SetScale(15.0f);
    EXPECT_EQ(engine.GetScale(), 15.0f);
    engine.SetMaximumSimulationStep(-1.0f);
    engine.SetMaximumSimulationStep(0.0f);
    EXPECT_EQ(engine.GetMaximumSimulationStep(), 0.02f);
    EXPECT_EQ(engine.GetEpsilon(), 1e-10f);
    EXPECT_EQ(engine.GetPlusInfinity(), 3.4028235e38f);
    EXPECT_EQ(engine.GetMinusInfinity(), -3.4028235e38f);
}

TEST_F(EngineTest, StepIsClampedAndItsInverseIsZeroForNoTime)
{
    struct Case
    {
        float dt;
        float step;
        float inverse;
    };
    // 0.05 s is clamped to the 0.02 maximum, giving an inverse of 50; 0 s gives step and inverse
    // 0, with no division by zero; 0.01 s is under the maximum and kept, inverse 100.
    for (const Case& c : {Case{0.05f, 0.02f, 50.0f}, Case{0.0f, 0.0f, 0.0f}, Case{0.01f, 0.01f, 100.0f}})
    {
        engine.Update(c.dt);
        EXPECT_EQ(engine.GetSimulationStep(), c.step) << c.dt;
        EXPECT_FLOAT_EQ(engine.GetSimulationInverseStep(), c.inverse) << c.dt;
        // PostCollisionUpdate must keep the step chosen by Update rather than choose its own.
        engine.PostCollisionUpdate(c.dt);
        EXPECT_EQ(engine.GetSimulationStep(), c.step) << c.dt;
    }
}

TEST_F(EngineTest, AddContactBindsMissingSidesToTheStaticBody)
{
    const std::uint32_t handle = AddBody();
    Core::SmartPointer<Contact> both = MakeContact();
    // Rejected cases return null and add nothing: both sides static, an unknown handle 99, and a
    // null contact.
    EXPECT_EQ(engine.AddContact(0, 0, both), nullptr);
    EXPECT_EQ(engine.AddContact(0, 99, MakeContact()), nullptr);
    EXPECT_EQ(engine.AddContact(handle, 0, Core::SmartPointer<Contact>()), nullptr);
    EXPECT_TRUE(engine.GetContacts().empty());

    Core::SmartPointer<Contact> contact = MakeContact(Math::Vector2D(), Math::Vector2D(0.0f, 1.0f),
                                                      Math::Vector2D(1.0f, 1.0f), Math::Vector2D(5.0f, 5.0f));
    EXPECT_EQ(engine.AddContact(handle, 0, contact), contact.Get());
    EXPECT_EQ(contact->GetBody1(), engine.GetRigidBody(handle).Get());
    EXPECT_EQ(contact->GetBody2(), engine.GetStaticBody());
    EXPECT_EQ(contact->GetReferencePosition1(), Math::Vector2D(1.0f, 1.0f));
    // The side bound to the static body has its reference position reset to zero, while the body's
    // side keeps (1, 1).
    EXPECT_EQ(contact->GetReferencePosition2(), Math::Vector2D(0.0f, 0.0f));
    EXPECT_EQ(engine.GetContacts().size(), 1u);
    engine.RemoveContact(contact.Get());
    EXPECT_TRUE(engine.GetContacts().empty());
}

TEST_F(EngineTest, RemovingABodyRebindsItsJointsAndDropsItsContacts)
{
    const std::uint32_t a = AddBody(1.0f, Math::Vector2D(0.0f, 0.0f));
    const std::uint32_t b = AddBody(1.0f, Math::Vector2D(4.0f, 0.0f));
    const std::uint32_t c = AddBody(1.0f, Math::Vector2D(8.0f, 0.0f));
    Core::SmartPointer<Joint> ab(LUMORA_NEW JointFixed(0.5f));
    Core::SmartPointer<Joint> bc(LUMORA_NEW JointFixed(0.5f));
    ASSERT_EQ(engine.AddJoint(a, b, ab), ab.Get());
    ASSERT_EQ(engine.AddJoint(b, c, bc), bc.Get());
    engine.AddContact(a, b, MakeContact());
    engine.AddContact(c, 0, MakeContact());
    engine.AddContact(b, c, MakeContact());

    // Both joints stay, with b's side rebound to the static body; the contacts a-b and b-c name b
    // and are dropped, leaving only c against the world.
    EXPECT_TRUE(engine.RemoveRigidBody(b));
    EXPECT_EQ(engine.GetJoints().size(), 2u);
    EXPECT_EQ(ab->GetBody2(), engine.GetStaticBody());
    EXPECT_EQ(bc->GetBody1(), engine.GetStaticBody());
    ASSERT_EQ(engine.GetContacts().size(), 1u);
    EXPECT_EQ(engine.GetContacts()[0]->GetBody1(), engine.GetRigidBody(c).Get());

    engine.RemoveJoint(ab.Get());
    EXPECT_EQ(engine.GetJoints().size(), 1u);
    // Removing a joint that is already gone changes nothing, and a joint between static and static
    // is refused.
    engine.RemoveJoint(ab.Get());
    EXPECT_EQ(engine.GetJoints().size(), 1u);
    Core::SmartPointer<Joint> statics(LUMORA_NEW JointFixed(0.5f));
    EXPECT_EQ(engine.AddJoint(0, 0, statics), nullptr);
    EXPECT_EQ(engine.GetJoints().size(), 1u);
}

TEST_F(EngineTest, CarryOverKeepsAtMostTwentyFivePerNewContact)
{
    const std::uint32_t a = AddBody();
    const std::uint32_t b = AddBody(1.0f, Math::Vector2D(0.0f, 50.0f));
    // Odd i pairs a with b and even i pairs a with the static body, so all 30 old contacts share
    // body 1 with the new a-static contact; only 25 are carried, so 1 new plus 25 old gives 26.
    for (int i = 0; i < 30; ++i)
        engine.AddContact(a, i % 2 ? b : 0, MakeContact());
    PositionStep(0.02f, [&](PhysicsEngine& e) { e.AddContact(a, 0, MakeContact()); });
    EXPECT_EQ(engine.GetContacts().size(), 26u);
}

TEST_F(EngineTest, CarryOverComparesBodyOneWithBodyOneOnly)
{
    const std::uint32_t a = AddBody();
    const std::uint32_t b = AddBody(1.0f, Math::Vector2D(0.0f, 50.0f));
    struct Case
    {
        std::uint32_t previous1, previous2, new1, new2;
        bool carried;
    };
    // A case counts as carried when the old contact survives next to the new one, giving two.
    // Cases 2 and 4 show sides are matched position by position: a on opposite sides is no match.
    const Case cases[] = {
        {a, 0, a, 0, true},  // shares body 1
        {a, 0, b, a, false}, // a only on side 2 of the new contact
        {b, a, a, 0, false}, // the static side never counts
        {b, a, 0, a, true},  // shares body 2
        {0, a, b, 0, false},
    };
    for (const Case& c : cases)
    {
        // A fresh world with the same two handles.
        engine.Clear();
        ASSERT_EQ(AddBody(), a);
        ASSERT_EQ(AddBody(1.0f, Math::Vector2D(0.0f, 50.0f)), b);
        ASSERT_TRUE(engine.AddContact(c.previous1, c.previous2, MakeContact()));
        PositionStep(0.02f, [&](PhysicsEngine& e) { e.AddContact(c.new1, c.new2, MakeContact()); });
        const bool carried = engine.GetContacts().size() == 2;
        EXPECT_EQ(carried, c.carried) << c.previous1 << "," << c.previous2 << " vs " << c.new1 << "," << c.new2;
    }
}

TEST_F(EngineTest, CarryOverTotalIsTestedBeforeEachNewContact)
{
    const std::uint32_t a = AddBody();
    for (int i = 0; i < 530; ++i)
        engine.AddContact(a, 0, MakeContact());
    // 21 new contacts: 20 take 25 each (500), the limit stops the 21st.
    PositionStep(0.02f, [&](PhysicsEngine& e) {
        for (int i = 0; i < 21; ++i)
            e.AddContact(a, 0, MakeContact());
    });
    // The 30 old contacts beyond the 500 carried ones are dropped.
    EXPECT_EQ(engine.GetContacts().size(), 21u + 500u);
}

TEST_F(EngineTest, ClearKeepsTheStaticBodyAndSettings)
{
    RigidBody* staticBody = engine.GetStaticBody();
    // Before any load, the published static body is the engine's own.
    EXPECT_EQ(staticBody, engine.GetOwnStaticBody());
    AddBody();
    AddBody();
    engine.RemoveRigidBody(1);
    engine.AddContact(2, 0, MakeContact());
    engine.AddJoint(2, 0, Core::SmartPointer<Joint>(LUMORA_NEW JointFixed(0.5f)));
    engine.SetAccuracy(150);
    engine.Clear();
    // Clear keeps the same static body object and the accuracy, but drops bodies, free handles,
    // joints and contacts, so numbering restarts at 1.
    EXPECT_EQ(engine.GetStaticBody(), staticBody);
    EXPECT_TRUE(engine.GetRigidBodyList().empty());
    EXPECT_TRUE(engine.GetFreeHandles().empty());
    EXPECT_TRUE(engine.GetJoints().empty());
    EXPECT_TRUE(engine.GetContacts().empty());
    EXPECT_EQ(engine.GetAccuracy(), 150u);
    EXPECT_EQ(AddBody(), 1u);
}

TEST_F(EngineTest, CloneRigidBodyAddsACopyWithNewUserData)
{
    const std::uint32_t handle = AddBody(2.0f, Math::Vector2D(3.0f, 4.0f));
    int owner = 0;
    const std::uint32_t clone = engine.CloneRigidBody(handle, &owner);
    // The copy gets the next handle, 2, carries the given user data, and keeps the source position
    // (3, 4).
    EXPECT_EQ(clone, 2u);
    EXPECT_EQ(engine.GetRigidBody(clone)->GetData(), &owner);
    EXPECT_EQ(engine.GetRigidBody(clone)->GetPosition(), Math::Vector2D(3.0f, 4.0f));
    EXPECT_EQ(engine.GetRigidBody(clone)->GetMatrix().m02, 3.0f) << "the add refreshed the transform";
}

// ---------------------------------------------------------------------------
// The position step

TEST_F(EngineTest, PositionStepLiftsABodyByItsPenetration)
{
    // A body of mass 3 sinking at 5 per second is pushed up out of a 0.75 deep contact during one
    // 0.02 s position step.
    const float mass = 3.0f, depth = 0.75f, h = 0.02f;
    for (int contacts : {1, 2})
    {
        engine.Clear();
        const std::uint32_t handle = AddBody(mass, Math::Vector2D(10.0f, 5.0f));
        Core::SmartPointer<RigidBody> body = engine.GetRigidBody(handle);
        body->SetVelocity(Math::Vector2D(0.0f, -5.0f));
        PositionStep(h, [&](PhysicsEngine& e) {
            for (int i = 0; i < contacts; ++i)
            {
                const Math::Vector2D point(10.0f + static_cast<float>(i), 4.5f);
                e.AddContact(handle, 0,
                             Core::SmartPointer<Contact>(LUMORA_NEW Contact(point, Math::Vector2D(0.0f, 1.0f),
                                                                            body->GetPosition(), Math::Vector2D(),
                                                                            depth, 0.3f, 0.5f, 0)));
            }
        });
        // Two contacts of the same depth still lift the body by 0.75 in total, not by 1.5.
        EXPECT_NEAR(body->GetPosition().y, 5.0f + depth, 1e-5f) << contacts << " contact(s)";
        EXPECT_NEAR(body->GetPosition().x, 10.0f, 1e-6f);
        EXPECT_EQ(body->GetVelocity(), Math::Vector2D(0.0f, -5.0f)) << "velocities are untouched";
        // The pose integrator's second state value must match the corrected y, or the next
        // integration would start from the old, sunken position.
        EXPECT_EQ(body->GetPositionSolver()->GetState()[1], body->GetPosition().y)
            << "the pose integrator is corrected too";
        EXPECT_EQ(g_PositionCorrection, 0);

        // The next velocity step asks for a bounce of 0.3 of the approach.
        engine.Update(h);
        EXPECT_NEAR(body->GetVelocity().y, 1.5f, 1e-4f) << contacts << " contact(s)";
    }
}

TEST_F(EngineTest, PositionStepReachesJointsThroughTouchedBodies)
{
    const std::uint32_t a = AddBody(1.0f, Math::Vector2D(0.0f, 0.0f));
    const std::uint32_t b = AddBody(1.0f, Math::Vector2D(4.0f, 0.0f));
    const std::uint32_t c = AddBody(1.0f, Math::Vector2D(8.0f, 0.0f));
    const std::uint32_t d = AddBody(1.0f, Math::Vector2D(12.0f, 0.0f));
    const std::uint32_t e = AddBody(1.0f, Math::Vector2D(16.0f, 0.0f));
    // Joint order is chosen so that reaching c needs a restart of the scan.
    Core::SmartPointer<Joint> cd(LUMORA_NEW JointFixed(0.5f));
    Core::SmartPointer<Joint> bc(LUMORA_NEW JointFixed(0.5f));
    Core::SmartPointer<Joint> ab(LUMORA_NEW JointFixed(0.5f));
    Core::SmartPointer<Joint> inactive(LUMORA_NEW JointFixed(0.5f));
    engine.AddJoint(c, d, cd);
    engine.AddJoint(b, c, bc);
    engine.AddJoint(a, b, ab);
    engine.AddJoint(d, e, inactive);
    inactive->SetActive(false);

    PositionStep(0.02f, [&](PhysicsEngine& eng) { eng.AddContact(a, 0, MakeContact()); });
    const PhysicsEngine::JointList& constraints = engine.GetConstraints();
    // The contact comes first, then the three active joints in the order their bodies were
    // reached, not the order they were added.
    ASSERT_EQ(constraints.size(), 4u);
    EXPECT_EQ(constraints[1].Get(), ab.Get());
    EXPECT_EQ(constraints[2].Get(), bc.Get());
    EXPECT_EQ(constraints[3].Get(), cd.Get());
    // a, static, then b, c, d in the order the joints reached them.
    EXPECT_EQ(engine.GetWorkingBodies().size(), 5u);

    // With false, every active joint and the contact count, giving 4 with the inactive joint still
    // left out.
    engine.GatherConstraints(false);
    EXPECT_EQ(engine.GetConstraints().size(), 4u) << "velocity step: every active joint and contact";
}

TEST_F(EngineTest, UpdatePenetrationFollowsTheAnchors)
{
    const std::uint32_t handle = AddBody(1.0f, Math::Vector2D(0.0f, 0.0f));
    Core::SmartPointer<RigidBody> body = engine.GetRigidBody(handle);
    // Created with a penetration of 0.5, which UpdatePenetration does not return: it measures anew
    // from the anchors that Update builds.
    Core::SmartPointer<Contact> contact(LUMORA_NEW Contact(Math::Vector2D(0.0f, -1.0f), Math::Vector2D(0.0f, 1.0f),
                                                           Math::Vector2D(0.0f, 0.0f), Math::Vector2D(), 0.5f, 0.3f,
                                                           0.5f, 0));
    engine.AddContact(handle, 0, contact);
    engine.Update(0.02f); // builds the rows: anchors at the contact point
    // Nobody moved since detection: both anchors on the contact point.
    EXPECT_EQ(contact->UpdatePenetration(), 0.0f);
}
