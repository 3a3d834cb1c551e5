/*
 * Tests RigidBody and MassProperties directly, without a world. Each body is built by MakeBody,
 * stepped by ApplyForces followed by Integrate, and checked against closed-form results for
 * gravity, drag, point forces and the angular-velocity limit. A body keeps its velocity and pose
 * in two ODE solvers chosen by an integer kind, and several tests compare the public fields with
 * those solvers' state. Callbacks fire from UpdateTransform, which MakeBody already calls once, so
 * tests reset their CallbackLog after building a body. The global g_Scale and the static
 * RigidBody::MaxAngularVelocity are set by individual tests and feed the expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Core_ClassRegistry.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"
#include "Physics_RigidBody.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

// Counts each callback's calls and records the body and data pointer passed to the last one.
struct CallbackLog
{
    int updates = 0;
    int postCollisionUpdates = 0;
    RigidBody* lastBody = nullptr;
    void* lastData = nullptr;
};

int OnUpdate(RigidBody* body, void* data)
{
    CallbackLog* log = static_cast<CallbackLog*>(data);
    ++log->updates;
    log->lastBody = body;
    log->lastData = data;
    // Distinct return values (11 here, 22 for the post-collision callback) show which callback's
    // result UpdateTransform passed back.
    return 11;
}

int OnPostCollision(RigidBody* body, void* data)
{
    CallbackLog* log = static_cast<CallbackLog*>(data);
    ++log->postCollisionUpdates;
    log->lastBody = body;
    log->lastData = data;
    return 22;
}

class RigidBodyTest : public PhysicsTest::PhysicsFixture
{
protected:
    // Kind selects the integrator (0 to 2 in these tests, or RigidBody::NoIntegrator). The data
    // pointer is handed to both callbacks.
    static Core::SmartPointer<RigidBody> MakeBody(const MassProperties& mass, int kind = 0, void* data = nullptr,
                                                  RigidBodyCallback update = nullptr,
                                                  RigidBodyCallback postCollision = nullptr)
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody(mass, kind, update, postCollision, data));
        // Builds the matrices before any test reads them. This already calls the update callback
        // once.
        body->UpdateTransform(false);
        return body;
    }

    // One velocity step as the engine runs it for a body without constraints.
    static void Step(RigidBody& body, float dt)
    {
        // Forces must be accumulated before Integrate consumes the accumulators. In the reverse
        // order a step would use the previous step's forces.
        body.ApplyForces(dt);
        body.Integrate(dt);
    }

    static Core::SmartPointer<Force> Gravity(float magnitude = 9.8f)
    {
        // Points straight down along −y. The magnitude defaults to 9.8.
        return Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -1.0f), magnitude));
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Mass properties

TEST_F(RigidBodyTest, MassInversesFollowTheExactZeroRule)
{
    // Exactly zero mass or inertia gives a zero inverse, which makes the body immovable on that
    // axis.
    MassProperties none(0.0f, 0.0f, Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(none.GetInverseMass(), 0.0f);
    EXPECT_EQ(none.GetInverseInertia(), 0.0f);

    MassProperties translating(2.0f, 0.0f, Math::Vector2D());
    EXPECT_EQ(translating.GetInverseMass(), 0.5f);
    EXPECT_EQ(translating.GetInverseInertia(), 0.0f);

    MassProperties changed(4.0f, 8.0f, Math::Vector2D());
    changed.SetMass(0.0f);
    // The setters recompute the inverses: 1 / 0.5 = 2, and zero mass goes back to a zero inverse.
    changed.SetInertia(0.5f);
    EXPECT_EQ(changed.GetInverseMass(), 0.0f);
    EXPECT_EQ(changed.GetInverseInertia(), 2.0f);

    MassProperties tiny(1e-30f, 0.0f, Math::Vector2D());
    // Only exact zero is special. 1e-30 is still inverted to 1e30, which fits in a float.
    EXPECT_EQ(tiny.GetInverseMass(), 1.0f / 1e-30f);
}

TEST_F(RigidBodyTest, MassStreamKeepsStoredInversesWhileCopiesRecompute)
{
    // Assignment copies as stored; build a value whose inverse disagrees
    // with its mass by loading a hand-written stream.
    Core::MemoryFile hand;
    // Stored order is mass, inverse mass, inertia, inverse inertia and centre x, y. The inverses
    // 0.5 and 0.125 deliberately disagree with the masses 4 and 2.
    for (float v : {4.0f, 0.5f, 2.0f, 0.125f, 1.0f, -1.0f})
        hand.WriteValue(v);
    Core::MemoryFile in(hand.GetData(), hand.GetSize());
    MassProperties odd;
    odd.Load(&in);
    EXPECT_EQ(odd.GetInverseMass(), 0.5f);
    EXPECT_EQ(odd.GetInverseInertia(), 0.125f);
    EXPECT_EQ(odd.GetCenterOfMass(), Math::Vector2D(1.0f, -1.0f));

    const std::vector<std::uint8_t> saved = PhysicsTest::SaveBytes(odd);
    EXPECT_EQ(saved.size(), 24u);
    // Save writes back the six floats as loaded, with no recomputation.
    EXPECT_EQ(saved, PhysicsTest::Bytes(hand));

    MassProperties copy(odd);
    // The copy constructor recomputes from the masses: 1/4 = 0.25 and 1/2 = 0.5.
    EXPECT_EQ(copy.GetInverseMass(), 0.25f);
    EXPECT_EQ(copy.GetInverseInertia(), 0.5f);

    // A body takes the stored values as they stand.
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f));
    body->SetMassProperties(odd);
    EXPECT_EQ(body->GetMassProperties().GetInverseMass(), 0.5f);
}

TEST_F(RigidBodyTest, ZeroMassIsNotAcceleratedByForces)
{
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(0.0f));
    // With a zero inverse mass the force is accumulated but produces no acceleration, so velocity
    // and position stay at zero.
    body->AddForce(Core::SmartPointer<Force>(
        LUMORA_NEW ConstantForce(Math::Vector2D(), Math::Vector2D(100.0f, 50.0f), 0.0f, ConstantForce::AtCenterOfMass)));
    for (int i = 0; i < 10; ++i)
        Step(*body, 0.02f);
    EXPECT_EQ(body->GetVelocity(), Math::Vector2D());
    EXPECT_EQ(body->GetPosition(), Math::Vector2D());
}

TEST_F(RigidBodyTest, ZeroInertiaTranslatesWithoutSpinning)
{
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(2.0f, 0.0f));
    body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW ConstantForce(
        Math::Vector2D(1.0f, 0.0f), Math::Vector2D(0.0f, 10.0f), 0.0f, ConstantForce::AtPoint)));
    Step(*body, 0.1f);
    // Torque is r × F = 1 × 10 − 0 × 0 = 10. It is accumulated, but the zero inverse inertia keeps
    // the spin at zero.
    EXPECT_EQ(body->GetTorqueAccumulator(), 10.0f);
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, 0.5f); // 10 / 2 x 0.1
}

// ---------------------------------------------------------------------------
// Stepping

TEST_F(RigidBodyTest, FreeBodyMovesByItsVelocityAndCallsBackOnce)
{
    CallbackLog log;
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f), 0, &log, &OnUpdate, &OnPostCollision);
    // Clears the call that MakeBody's UpdateTransform already made.
    log = CallbackLog();
    body->SetPosition(Math::Vector2D(3.0f, 4.0f));
    body->SetVelocity(Math::Vector2D(1.0f, 0.0f));
    EXPECT_EQ(log.updates, 0) << "pose setters call no callback";
    body->Integrate(0.01f);
    // 3 + 1 × 0.01 = 3.01. Integrate also fires the update callback exactly once, and never the
    // post-collision one.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 3.01f);
    EXPECT_EQ(body->GetPosition().y, 4.0f);
    EXPECT_EQ(log.updates, 1);
    EXPECT_EQ(log.postCollisionUpdates, 0);
    EXPECT_EQ(log.lastBody, body.Get());
    EXPECT_EQ(log.lastData, &log);
}

TEST_F(RigidBodyTest, NearZeroVelocityReadsZeroButTheIntegratorKeepsIt)
{
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f));
    body->SetVelocity(Math::Vector2D(1e-11f, -1e-10f));
    for (int i = 0; i < 100; ++i)
        body->Integrate(0.02f);
    EXPECT_EQ(body->GetVelocity(), Math::Vector2D());
    // The solver keeps the exact tiny values even though GetVelocity reports zero.
    EXPECT_EQ(body->GetVelocitySolver()->GetState()[0], 1e-11f);
    EXPECT_EQ(body->GetVelocitySolver()->GetState()[1], -1e-10f);
    EXPECT_EQ(body->GetPosition(), Math::Vector2D()) << "the pose step reads the cleared field";
}

TEST_F(RigidBodyTest, AngularVelocityIsLimitedOnTheFieldAndTheIntegrator)
{
    struct Case
    {
        float scale;
        float set;      // degrees per second
        float expected; // degrees per second after one step
    };
    // Each case gives scale, set rate and expected rate. The limit is 360°/s times g_Scale: 720
    // clamps to ±360 at scale 1, and 20000 clamps to 5400 at scale 15. Rates under the limit pass
    // through.
    const Case cases[] = {{1.0f, 720.0f, 360.0f}, {1.0f, -720.0f, -360.0f}, {15.0f, 20000.0f, 5400.0f},
                          {15.0f, 720.0f, 720.0f}, {1.0f, 90.0f, 90.0f}};
    for (const Case& c : cases)
    {
        g_Scale = c.scale;
        Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f, 1.0f));
        body->SetAngularVelocity(c.set);
        body->Integrate(0.01f);
        EXPECT_NEAR(body->GetAngularVelocity(), c.expected, std::fabs(c.expected) * 1e-5f + 1e-4f) << c.set << " x" << c.scale;
        // The velocity solver's third component holds the angular rate in radians. It must already
        // be clamped, or the next step would restore the excess.
        EXPECT_EQ(body->GetVelocitySolver()->GetState()[2], body->GetAngularVelocityRadians())
            << "the integrator continues from the limited value";
    }
}

TEST_F(RigidBodyTest, GravityUsesSemiImplicitEulerScaledOnce)
{
    // velocity -N h g s, and energy changes by -N/2 m (g s)^2 h^2: the pose
    // step reads the velocity this step produced.
    struct Case
    {
        float mass;
        float scale;
        float h;
        int steps;
    };
    // Each case gives mass, scale, step and step count. Case one expects v = −50 × 0.02 × 9.8 =
    // −9.8 and energy −50 × 0.5 × 1 × 9.8² × 0.02² ≈ −0.96.
    const Case cases[] = {{1.0f, 1.0f, 0.02f, 50}, {3.0f, 15.0f, 1.0f / 60.0f, 40}, {0.5f, 2.0f, 0.01f, 100}};
    for (const Case& c : cases)
    {
        g_Scale = c.scale;
        // Gravity is constant within a step, so every integrator kind must give the same
        // semi-implicit result.
        for (int kind : {0, 1, 2})
        {
            Core::SmartPointer<RigidBody> body = MakeBody(Mass(c.mass), kind);
            body->AddForce(Gravity());
            // Scale is applied exactly once. Applying it twice would multiply the velocity by
            // another factor of s.
            const double g = 9.8 * c.scale;
            for (int i = 0; i < c.steps; ++i)
                Step(*body, c.h);
            const double v = body->GetVelocity().y;
            const double y = body->GetPosition().y;
            EXPECT_NEAR(v, -c.steps * c.h * g, std::fabs(v) * 1e-5) << "kind " << kind;
            const double energy = 0.5 * c.mass * v * v + c.mass * g * y;
            const double expected = -c.steps * 0.5 * c.mass * g * g * c.h * c.h;
            EXPECT_NEAR(energy, expected, std::fabs(expected) * 1e-3) << "kind " << kind << " scale " << c.scale;
        }
    }
}

TEST_F(RigidBodyTest, LinearDragDecaysVelocityGeometrically)
{
    g_Scale = 15.0f;
    const float mass = 2.0f, c = 0.1f, h = 0.02f;
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(mass));
    body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(c, 0.0f)));
    body->SetVelocity(Math::Vector2D(10.0f, -4.0f));
    float expectedX = 10.0f, expectedY = -4.0f;
    for (int i = 0; i < 20; ++i)
    {
        Step(*body, h);
        // Per-step factor is 1 − c·s·h/m = 1 − 0.1 × 15 × 0.02 / 2 = 0.985, so drag is scaled by
        // g_Scale as well.
        expectedX *= 1.0f - c * g_Scale * h / mass;
        expectedY *= 1.0f - c * g_Scale * h / mass;
        EXPECT_NEAR(body->GetVelocity().x, expectedX, 1e-4f) << "step " << i;
        EXPECT_NEAR(body->GetVelocity().y, expectedY, 1e-4f) << "step " << i;
    }
}

TEST_F(RigidBodyTest, AllIntegratorKindsAgreeOnABodysConstantDerivatives)
{
    Core::SmartPointer<RigidBody> bodies[3];
    for (int kind = 0; kind < 3; ++kind)
    {
        bodies[kind] = MakeBody(Mass(2.0f, 3.0f), kind);
        bodies[kind]->AddForce(Gravity());
        bodies[kind]->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(0.3f, 0.01f)));
        bodies[kind]->AddForce(Core::SmartPointer<Force>(LUMORA_NEW ConstantForce(
            Math::Vector2D(1.0f, 0.0f), Math::Vector2D(0.0f, 5.0f), 0.0f, ConstantForce::AtPoint)));
        bodies[kind]->SetVelocity(Math::Vector2D(3.0f, 1.0f));
    }
    for (int i = 0; i < 60; ++i)
        for (auto& body : bodies)
            Step(*body, 1.0f / 60.0f);
    for (int kind = 1; kind < 3; ++kind)
    {
        EXPECT_NEAR(bodies[kind]->GetPosition().x, bodies[0]->GetPosition().x, 1e-4f) << kind;
        EXPECT_NEAR(bodies[kind]->GetPosition().y, bodies[0]->GetPosition().y, 1e-4f) << kind;
        // The orientation tolerance is looser, in degrees, because the accumulated spin differs
        // slightly between kinds.
        EXPECT_NEAR(bodies[kind]->GetOrientation(), bodies[0]->GetOrientation(), 1e-2f) << kind;
    }
}

// ---------------------------------------------------------------------------
// Transforms and callbacks

TEST_F(RigidBodyTest, TransformTurnsAboutTheCentreOfMass)
{
    // Centre of mass at local (1, 0). The position sets where that point lands in the world, and
    // rotation turns about it.
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f, 1.0f, Math::Vector2D(1.0f, 0.0f)));
    body->SetPosition(Math::Vector2D(5.0f, 5.0f));
    body->SetOrientation(90.0f);
    const Math::Vector2D a = body->GetMatrix() * Math::Vector2D(1.0f, 0.0f);
    const Math::Vector2D b = body->GetMatrix() * Math::Vector2D(2.0f, 0.0f);
    // Local (1, 0) is the centre, so it maps to the position (5, 5). Local (2, 0) turns 90° about
    // it to (5, 6).
    EXPECT_NEAR(a.x, 5.0f, 1e-5f);
    EXPECT_NEAR(a.y, 5.0f, 1e-5f);
    EXPECT_NEAR(b.x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.y, 6.0f, 1e-5f);
    EXPECT_NEAR(body->GetCenterOfMass().x, 5.0f, 1e-5f);
    EXPECT_NEAR(body->GetCenterOfMass().y, 5.0f, 1e-5f);
    const Math::Vector2D back = body->GetInverseMatrix() * b;
    // The inverse matrix maps the world point back to local (2, 0).
    EXPECT_NEAR(back.x, 2.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

TEST_F(RigidBodyTest, OrientationRoundTripsThroughDegrees)
{
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f));
    // 400° is not wrapped, and the position solver's third component holds the same radians.
    for (float degrees : {30.0f, -45.0f, 400.0f})
    {
        body->SetOrientation(degrees);
        EXPECT_NEAR(body->GetOrientation(), degrees, std::fabs(degrees) * 1e-6f);
        EXPECT_EQ(body->GetPositionSolver()->GetState()[2], body->GetOrientationRadians());
    }
}

TEST_F(RigidBodyTest, UpdateTransformChoosesTheCallback)
{
    struct Case
    {
        bool update;
        bool postCollision;
        bool flag;
        int result;
        int updates;
        int postCollisionUpdates;
    };
    // Each case gives update present, post-collision present, flag, result and call counts. The
    // flag picks the post-collision callback, which is also used when there is no update callback.
    // With the flag set and no post-collision callback, nothing is called and 0 comes back.
    const Case cases[] = {
        {true, true, false, 11, 1, 0},  {true, true, true, 22, 0, 1},  {false, true, false, 22, 0, 1},
        {true, false, true, 0, 0, 0},   {false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CallbackLog log;
        Core::SmartPointer<RigidBody> body =
            MakeBody(Mass(1.0f), 0, &log, c.update ? &OnUpdate : nullptr, c.postCollision ? &OnPostCollision : nullptr);
        log = CallbackLog();
        EXPECT_EQ(body->UpdateTransform(c.flag), c.result);
        EXPECT_EQ(log.updates, c.updates);
        EXPECT_EQ(log.postCollisionUpdates, c.postCollisionUpdates);
    }
}

TEST_F(RigidBodyTest, PropertyInverseMatrixUndoesTheMatrix)
{
    std::mt19937 random(20240601u);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    std::uniform_real_distribution<float> offset(-40.0f, 40.0f);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    // 500 random centres, positions and angles. The 2e-4 tolerance allows for float rounding with
    // coordinates up to 500.
    for (int i = 0; i < 500; ++i)
    {
        const Math::Vector2D center(offset(random), offset(random));
        const Math::Vector2D position(coordinate(random), coordinate(random));
        const float degrees = angle(random);
        Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f, 1.0f, center));
        body->SetPosition(position);
        body->SetOrientation(degrees);
        const Math::Matrix3x3 product = body->GetInverseMatrix() * body->GetMatrix();
        const float got[9] = {product.m00, product.m01, product.m02, product.m10, product.m11,
                              product.m12, product.m20, product.m21, product.m22};
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 9; ++k)
            ASSERT_NEAR(got[k], identity[k], 2e-4f) << "case " << i << " centre (" << center.x << ", " << center.y
                                                    << ") position (" << position.x << ", " << position.y
                                                    << ") angle " << degrees << " element " << k;
    }
}

// ---------------------------------------------------------------------------
// Bodies without integrators

TEST_F(RigidBodyTest, KindThreeIsNotIntegratedButKeepsItsPose)
{
    CallbackLog log;
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f), RigidBody::NoIntegrator, &log, &OnUpdate);
    // This kind creates no velocity solver, so forces and Integrate leave velocity and pose
    // untouched.
    EXPECT_EQ(body->GetVelocitySolver(), nullptr);
    body->AddForce(Gravity());
    body->SetVelocity(Math::Vector2D(1.0f, 0.0f));
    body->SetAngularVelocity(90.0f);
    body->SetPosition(Math::Vector2D(2.0f, 3.0f));
    body->SetOrientation(45.0f);
    log = CallbackLog();
    Step(*body, 0.02f);
    EXPECT_EQ(body->GetPosition(), Math::Vector2D(2.0f, 3.0f));
    EXPECT_EQ(body->GetVelocity(), Math::Vector2D(1.0f, 0.0f));
    EXPECT_EQ(log.updates, 1) << "the transform is still refreshed";
    // MovePose still shifts the pose directly, here by 1 in x.
    body->MovePose(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(body->GetPosition(), Math::Vector2D(3.0f, 3.0f));

    Core::SmartPointer<RigidBody> loaded = PhysicsTest::RoundTrip(body.Get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetIntegratorKind(), RigidBody::NoIntegrator);
    EXPECT_EQ(loaded->GetVelocitySolver(), nullptr);
    // Stepping a loaded body with no integrator must not fault.
    Step(*loaded, 0.02f);

    // Cloning this body gives it an Euler solver, so the clone moves: 3 + 1 × 0.5 = 3.5.
    Core::SmartPointer<RigidBody> clone(LUMORA_NEW RigidBody(*body, &log));
    ASSERT_NE(clone->GetVelocitySolver(), nullptr);
    EXPECT_STREQ(clone->GetVelocitySolver()->GetClassName(), "Physics2D::ODESolverEuler");
    clone->Integrate(0.5f);
    EXPECT_FLOAT_EQ(clone->GetPosition().x, 3.5f);
}

// ---------------------------------------------------------------------------
// Cloning and streams

TEST_F(RigidBodyTest, CloneCopiesStateKindAndForces)
{
    Core::SmartPointer<RigidBody> source = MakeBody(Mass(2.0f, 4.0f, Math::Vector2D(0.5f, 0.0f)), RigidBody::RungeKutta);
    source->SetPosition(Math::Vector2D(10.0f, 20.0f));
    source->SetOrientation(30.0f);
    source->SetVelocity(Math::Vector2D(1.0f, 2.0f));
    source->SetAngularVelocity(45.0f);
    Core::SmartPointer<Force> gravity = Gravity();
    Core::SmartPointer<Force> push(LUMORA_NEW ConstantForce(Math::Vector2D(11.0f, 20.0f), Math::Vector2D(0.0f, 1.0f),
                                                            0.0f, ConstantForce::AtPoint));
    source->AddForce(gravity);
    source->AddForce(push);
    // A negative time-to-live on the source becomes 0 in the clone.
    push->SetTimeToLive(-5.0f);

    int owner = 0;
    // The clone takes the new data pointer rather than the source's.
    Core::SmartPointer<RigidBody> clone(LUMORA_NEW RigidBody(*source, &owner));
    EXPECT_EQ(clone->GetData(), &owner);
    EXPECT_STREQ(clone->GetVelocitySolver()->GetClassName(), "Physics2D::ODESolverRungeKuttaN4");
    EXPECT_STREQ(clone->GetPositionSolver()->GetClassName(), "Physics2D::ODESolverRungeKuttaN4");
    EXPECT_EQ(clone->GetPosition(), source->GetPosition());
    EXPECT_EQ(clone->GetVelocity(), source->GetVelocity());
    EXPECT_EQ(clone->GetOrientationRadians(), source->GetOrientationRadians());
    EXPECT_EQ(clone->GetPositionSolver()->GetState(), source->GetPositionSolver()->GetState());

    ASSERT_EQ(clone->GetForces().GetSlotCount(), 2u);
    Force* clonedGravity = clone->GetForces().GetForce(0);
    Force* clonedPush = clone->GetForces().GetForce(1);
    // Forces are new objects bound to the clone, not shared with the source.
    EXPECT_NE(clonedGravity, gravity.Get());
    EXPECT_STREQ(clonedGravity->GetClassName(), "Physics2D::GravityForce");
    EXPECT_EQ(clonedGravity->GetBody(), clone.Get());
    EXPECT_EQ(clonedPush->GetTimeToLive(), 0.0f);
    EXPECT_EQ(clonedPush->GetLocalPosition(), push->GetLocalPosition());

    // Placed like the source, the clone feels the same forces.
    clone->UpdateTransform(false);
    // Zero dt accumulates forces without advancing anything, so the two accumulators can be
    // compared directly.
    source->ApplyForces(0.0f);
    clone->ApplyForces(0.0f);
    EXPECT_NEAR(clone->GetTorqueAccumulator(), source->GetTorqueAccumulator(), 1e-5f);
    EXPECT_EQ(clone->GetForceAccumulator(), source->GetForceAccumulator());
}

class RigidBodyStream : public RigidBodyTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RigidBodyStream, ContinuesBitIdenticallyAfterSaveAndLoad)
{
    g_Scale = 15.0f;
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(2.0f, 5.0f, Math::Vector2D(0.25f, -0.5f)), GetParam());
    body->AddForce(Gravity());
    body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(0.2f, 0.05f)));
    // (A constant force's mode is not stored, so none is used here.)
    body->SetVelocity(Math::Vector2D(4.0f, 12.0f));
    body->SetAngularVelocity(30.0f);
    // The shared limit in force during the run. It is saved with the body.
    RigidBody::MaxAngularVelocity = 3.0f;
    for (int i = 0; i < 100; ++i)
        Step(*body, 1.0f / 60.0f);

    std::vector<std::uint8_t> first;
    Core::MemoryFile out;
    out.WriteObject(body.Get());
    first = PhysicsTest::Bytes(out);

    // A fresh process state: the shared limit comes back from the stream.
    RigidBody::MaxAngularVelocity = 6.2831855f;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<RigidBody> loaded(dynamic_cast<RigidBody*>(in.ReadObject()));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(RigidBody::MaxAngularVelocity, 3.0f);
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), first);
    // A loaded force must point at the loaded body, not the saved one.
    EXPECT_EQ(loaded->GetForces().GetForce(0)->GetBody(), loaded.Get());

    for (int i = 0; i < 100; ++i)
    {
        Step(*body, 1.0f / 60.0f);
        Step(*loaded, 1.0f / 60.0f);
    }
    // Bit equality means every value the step reads was restored exactly.
    EXPECT_TRUE(PhysicsTest::SameBits(loaded->GetPosition().x, body->GetPosition().x));
    EXPECT_TRUE(PhysicsTest::SameBits(loaded->GetPosition().y, body->GetPosition().y));
    EXPECT_TRUE(PhysicsTest::SameBits(loaded->GetOrientationRadians(), body->GetOrientationRadians()));
    EXPECT_TRUE(PhysicsTest::SameBits(loaded->GetVelocity().y, body->GetVelocity().y));
}

INSTANTIATE_TEST_SUITE_P(IntegratorKinds, RigidBodyStream, ::testing::Values(0, 1, 2));

TEST_F(RigidBodyTest, LoadedForcesActOnTheLoadedBody)
{
    // Drag must read the loaded body's velocity, not repeat the push it
    // evaluated when saved; gravity must read the loaded body's mass.
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(2.0f));
    body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(1.0f, 0.0f)));
    body->AddForce(Gravity());
    body->SetVelocity(Math::Vector2D(5.0f, 0.0f));
    body->ApplyForces(0.02f);
    Core::SmartPointer<RigidBody> loaded = PhysicsTest::RoundTrip(body.Get());
    ASSERT_TRUE(loaded);
    loaded->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    loaded->SetMassProperties(Mass(3.0f));
    loaded->ApplyForces(0.02f);
    // The loaded body's zero velocity gives no drag, and its mass 3 gives gravity −3 × 9.8.
    // Neither keeps the saved body's values.
    EXPECT_EQ(loaded->GetForceAccumulator(), Math::Vector2D(0.0f, -3.0f * 9.8f));
}

TEST_F(RigidBodyTest, RegistryBodyIsEmptyAndSafe)
{
    Core::SmartPointer<Core::Object> object(Core::CreateObject("Physics2D::RigidBody"));
    RigidBody* body = dynamic_cast<RigidBody*>(object.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->GetClassName(), "Physics2D::RigidBody");
    EXPECT_EQ(body->GetVelocitySolver(), nullptr);
    body->SetVelocity(Math::Vector2D(1.0f, 1.0f));
    body->ApplyForces(0.02f);
    body->Integrate(0.02f);
    // A registry body has no solvers, so its set velocity moves nothing.
    EXPECT_EQ(body->GetPosition(), Math::Vector2D());
}

TEST_F(RigidBodyTest, TruncatedBodyStreamsLoadWithoutFaults)
{
    Core::SmartPointer<RigidBody> body = MakeBody(Mass(1.0f), RigidBody::Heun);
    body->AddForce(Gravity());
    body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(0.1f, 0.1f)));
    RigidBody::MaxAngularVelocity = 3.0f;
    const std::vector<std::uint8_t> bytes = PhysicsTest::GraphBytes(body.Get());
    for (std::size_t cut = 0; cut < bytes.size(); cut += 1)
    {
        // Reset before each read, so the check below sees only what this prefix did to the shared
        // limit.
        RigidBody::MaxAngularVelocity = 5.0f;
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(cut));
        Core::SmartPointer<Core::Object> object(in.ReadObject());
        // The shared limit is the stored one once the stream delivered it,
        // else the one it had: never what a failed read gives.
        const float limit = RigidBody::MaxAngularVelocity;
        EXPECT_TRUE(limit == 5.0f || limit == 3.0f) << "cut " << cut << ": " << limit;
        if (RigidBody* loaded = dynamic_cast<RigidBody*>(object.Get()))
        {
            // Whatever partial body a prefix yields must survive a force pass and an integration
            // step.
            loaded->ApplyForces(0.02f);
            loaded->Integrate(0.02f);
        }
    }
}
