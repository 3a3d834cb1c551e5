/*
 * Property tests for the constraint solver. Each seed builds random bodies and adds random
 * contacts and joints, then runs the velocity solve (Update) and the position solve
 * (PostCollisionUpdate). After each solve it checks the solver's per-row multipliers or per-body
 * accumulators. The fixture owns the engine, and the position step can take extra contacts through
 * a contact-list callback that calls m_AddContacts on the fixture passed as its data pointer. Rows
 * are matched to constraints by adding up active row counts in constraint order. Accumulators are
 * matched to bodies by working-body index, so the momentum test calls CollectBodies before it
 * reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "Physics_EngineValues.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_PhysicsEngine.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

class SolverProperty : public PhysicsTest::PhysicsFixture
{
protected:
    // Both Mass arguments are drawn from 0.5 to 5, position from ±50 on each axis, orientation
    // from ±150 and linear speed from ±20 per axis; the returned value is the engine's handle for
    // the new body.
    std::uint32_t AddRandomBody(std::mt19937& random)
    {
        std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
        std::uniform_real_distribution<float> mass(0.5f, 5.0f);
        std::uniform_real_distribution<float> speed(-20.0f, 20.0f);
        Core::SmartPointer<RigidBody> body(
            LUMORA_NEW RigidBody(Mass(mass(random), mass(random)), 0, nullptr, nullptr, nullptr));
        body->SetPosition(Math::Vector2D(coordinate(random), coordinate(random)));
        body->SetOrientation(coordinate(random) * 3.0f);
        body->SetVelocity(Math::Vector2D(speed(random), speed(random)));
        body->SetAngularVelocity(speed(random) * 10.0f);
        return engine.AddRigidBody(body);
    }

    // The contact point is the midpoint of the two bodies' positions, moved by up to 1 on each
    // axis; depth lies in [0, 2], the sixth argument in [0, 1] and the seventh in [-1, 1].
    Core::SmartPointer<Contact> RandomContact(std::mt19937& random, std::uint32_t h1, std::uint32_t h2)
    {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> depth(0.0f, 2.0f);
        RigidBody* b1 = engine.GetRigidBody(h1).Get();
        RigidBody* b2 = engine.GetRigidBody(h2).Get();
        // A handle with no body, such as 0, gives a null pointer here, and the origin is used as
        // its position.
        const Math::Vector2D p1 = b1 ? b1->GetPosition() : Math::Vector2D();
        const Math::Vector2D p2 = b2 ? b2->GetPosition() : Math::Vector2D();
        const Math::Vector2D point = (p1 + p2) * 0.5f + Math::Vector2D(unit(random), unit(random));
        return Core::SmartPointer<Contact>(LUMORA_NEW Contact(point, Math::Vector2D(unit(random), unit(random)), p1, p2,
                                                             depth(random), 0.5f + 0.5f * unit(random), unit(random),
                                                             1));
    }

    // Checks every contact's rows of the solve that ran last.
    void CheckFrictionCone(const char* step, unsigned seed)
    {
        // Index of the current constraint's first row in the solver's multiplier array.
        std::uint32_t row = 0;
        ConstraintSolver& solver = engine.GetSolver();
        for (const Core::SmartPointer<Joint>& constraint : engine.GetConstraints())
        {
            const std::int32_t rows = constraint->GetActiveRowCount();
            if (const Contact* contact = dynamic_cast<const Contact*>(constraint.Get()))
            {
                // A contact's first row is read as its normal row and the next as its friction
                // row; the normal multiplier may only push, and the friction multiplier must stay
                // within friction times normal, with a relative slack of 1e-6: for friction 0.5
                // and normal 4 the limit is 2.000002.
                const float normal = *solver.GetMultiplier(row);
                const float friction = *solver.GetMultiplier(row + 1);
                ASSERT_GE(normal, 0.0f) << step << " seed " << seed << " row " << row;
                ASSERT_LE(std::fabs(friction), std::fabs(contact->GetFriction()) * normal * (1.0f + 1e-6f))
                    << step << " seed " << seed << " row " << row << " friction " << contact->GetFriction();
            }
            // Every constraint advances the row index, contacts or not, and a negative row count
            // counts as zero.
            row += static_cast<std::uint32_t>(rows > 0 ? rows : 0);
        }
    }

    // Sum over the working bodies of mass times the linear accumulator.
    void CheckMomentum(const char* step, unsigned seed)
    {
        // The signed sums per axis must cancel, and the sum of absolute values scales the
        // tolerance.
        double sum[2] = {0.0, 0.0}, magnitude = 0.0;
        ASSERT_GT(engine.GetWorkingBodies().size(), 0u);
        for (std::uint32_t i = 0; i < engine.GetWorkingBodies().size(); ++i)
        {
            const float mass = engine.GetWorkingBodies()[i]->GetMassProperties().GetMass();
            // The accumulator is indexed by the body's place in the working list, and its first
            // two entries are taken as the linear x and y parts.
            const float* a = engine.GetSolver().GetBodyAccumulator(i);
            for (int k = 0; k < 2; ++k)
            {
                sum[k] += static_cast<double>(mass) * a[k];
                magnitude += std::fabs(static_cast<double>(mass) * a[k]);
            }
        }
        // A zero magnitude would mean nothing moved and the check proved nothing; the tolerance
        // for magnitude 100 is 1e-4 * 100 + 1e-3 = 0.011.
        ASSERT_GT(magnitude, 0.0) << step << " seed " << seed;
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(sum[k], 0.0, 1e-4 * magnitude + 1e-3) << step << " seed " << seed << " axis " << k;
    }

    // The engine calls this with only a void pointer, so it works only while
    // SetContactListUpdateData has been given this fixture.
    static void AddFrameContacts(PhysicsEngine*, void* data)
    {
        SolverProperty* test = static_cast<SolverProperty*>(data);
        test->m_AddContacts();
    }

    PhysicsEngine engine;
    std::function<void()> m_AddContacts;
};

} // namespace

TEST_F(SolverProperty, ContactMultipliersStayInTheirFrictionCone)
{
    // Each seed starts from a cleared engine; odd seeds solve with accuracy 10 and even seeds with
    // 150.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::mt19937 random(seed);
        engine.Clear();
        engine.SetAccuracy(seed % 2 ? 10 : 150);
        std::vector<std::uint32_t> handles;
        for (int i = 0; i < 8; ++i)
            handles.push_back(AddRandomBody(random));
        // The range includes handles.size(), and that value maps to handle 0, so some contacts
        // have handle 0 on one side or both.
        std::uniform_int_distribution<std::size_t> pick(0, handles.size());
        for (int frame = 0; frame < 3; ++frame)
        {
            for (int i = 0; i < 12; ++i)
            {
                const std::size_t a = pick(random), b = pick(random);
                const std::uint32_t h1 = a < handles.size() ? handles[a] : 0;
                const std::uint32_t h2 = b < handles.size() ? handles[b] : 0;
                engine.AddContact(h1, h2, RandomContact(random, h1, h2));
            }
            // Both solves run on the same contacts, and the multipliers are checked after each
            // one.
            engine.Update(1.0f / 60.0f);
            CheckFrictionCone("velocity step", seed);
            engine.PostCollisionUpdate(1.0f / 60.0f);
            CheckFrictionCone("position step", seed);
        }
    }
}

TEST_F(SolverProperty, ConstraintsConserveLinearMomentum)
{
    // Every row pushes body 2 opposite to body 1, so mass times the linear
    // accumulator sums to zero over bodies that all have mass.
    for (unsigned seed = 100; seed < 120; ++seed)
    {
        std::mt19937 random(seed);
        engine.Clear();
        std::vector<std::uint32_t> handles;
        for (int i = 0; i < 6; ++i)
            handles.push_back(AddRandomBody(random));
        // Unlike the friction test, every pick here is a real body, so every row acts on two
        // bodies with mass.
        std::uniform_int_distribution<std::size_t> pick(0, handles.size() - 1);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            // The offset from a lies between 1 and size - 1, so b never equals a: with 6 bodies, a
            // = 5 and a pick of 3 give (5 + 1 + 3) % 6 = 3.
            const std::size_t a = pick(random), b = (a + 1 + pick(random) % (handles.size() - 1)) % handles.size();
            // Odd iterations add fixed joints and even ones add nail joints anchored at both
            // bodies' positions; only i == 2 passes 50 rather than 0 as the fifth nail argument.
            if (i % 2)
                engine.AddJoint(handles[a], handles[b], Core::SmartPointer<Joint>(LUMORA_NEW JointFixed(0.5f)));
            else
                engine.AddJoint(handles[a], handles[b],
                                Core::SmartPointer<Joint>(LUMORA_NEW JointNail(
                                    engine.GetRigidBody(handles[a])->GetPosition(),
                                    engine.GetRigidBody(handles[b])->GetPosition(), Math::Vector2D(unit(random), 1.0f),
                                    0.4f, i == 2 ? 50.0f : 0.0f, 1.0f, 20.0f)));
            const std::size_t c = pick(random), d = (c + 1) % handles.size();
            engine.AddContact(handles[c], handles[d], RandomContact(random, handles[c], handles[d]));
        }

        engine.Update(1.0f / 60.0f);
        engine.CollectBodies(); // the solve's body order, for its accumulators
        CheckMomentum("velocity step", seed);

        // The position step: this frame's contacts and the joints they reach.
        m_AddContacts = [&] {
            for (int i = 0; i < 3; ++i)
            {
                const std::size_t c = pick(random), d = (c + 1) % handles.size();
                engine.AddContact(handles[c], handles[d], RandomContact(random, handles[c], handles[d]));
            }
        };
        // The callback and its data are set as a pair, since the trampoline casts the data back to
        // this fixture.
        engine.SetContactListUpdate(&SolverProperty::AddFrameContacts);
        engine.SetContactListUpdateData(this);
        engine.PostCollisionUpdate(1.0f / 60.0f);
        CheckMomentum("position step", seed);
    }
}
