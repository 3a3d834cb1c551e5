/*
 * Checks how joints and contacts fill constraint rows in a ConstraintSolver. The fixture fixes the
 * step at 0.02 s and places two unit-mass bodies at (0, 0) and (2, 0). Bind attaches the two
 * bodies and calls Initialize, which records the reference pose that later drift is measured from.
 * Build then computes the row count, sizes the solver, points the joint at row 0, builds and
 * detaches. Tests read the right-hand sides, the bounds and six-entry Jacobian rows laid out as
 * body 1's x, y and angle followed by body 2's. Further tests cover the engine, stream round
 * trips, damaged streams and the global position-correction flag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Physics_ConstraintSolver.h"
#include "Physics_Contact.h"
#include "Physics_EngineValues.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_PhysicsEngine.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

// Used to convert expected angle errors from degrees to radians.
constexpr float Pi = 3.14159265358979323846f;

// Two free bodies, a solver to build rows into, and the step 0.02 s.
class JointTest : public PhysicsTest::PhysicsFixture
{
protected:
    // Rows scale position errors by the inverse step times the error reduction. The two globals
    // are therefore set together to match, giving for example a factor of 50 × 0.5 = 25.
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        g_SimulationStep = 0.02f;
        g_SimulationInverseStep = 50.0f;
        body1 = MakeBody(Math::Vector2D(0.0f, 0.0f));
        body2 = MakeBody(Math::Vector2D(2.0f, 0.0f));
    }

    static Core::SmartPointer<RigidBody> MakeBody(Math::Vector2D position)
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody(Mass(1.0f, 1.0f), 0, nullptr, nullptr, nullptr));
        body->SetPosition(position);
        return body;
    }

    // Initialize must come after both bodies are set, because it records their current pose. The
    // tests then move the bodies after Bind to create drift.
    void Bind(Joint& joint, RigidBody* first, RigidBody* second)
    {
        joint.SetBody1(first);
        joint.SetBody2(second);
        joint.Initialize();
    }

    // Row count, then rows built into a fresh solver.
    int Build(Joint& joint)
    {
        // The row count has to be known before Resize sizes the solver. The row views must point
        // into the solver before BuildRows and are cleared afterwards.
        joint.ComputeRowCount();
        solver.Resize(static_cast<std::uint32_t>(joint.GetActiveRowCount()), 2);
        joint.SetRowViews(solver, 0);
        joint.BuildRows();
        joint.ClearRowViews();
        return joint.GetActiveRowCount();
    }

    float Rhs(std::uint32_t row) { return *solver.GetRightHandSide(row); }
    const float* J(std::uint32_t row) { return solver.GetJacobianRow(row); }

    ConstraintSolver solver;
    Core::SmartPointer<RigidBody> body1;
    Core::SmartPointer<RigidBody> body2;
};

} // namespace

// The error reduction is clamped into [0, 1], so 1.5 is held as 1 and −0.2 as 0.
TEST_F(JointTest, FixedJointClampsItsErrorReduction)
{
    struct Case
    {
        float given;
        float held;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}})
    {
        JointFixed joint(c.given);
        EXPECT_EQ(joint.GetErrorReduction(), c.held);
        EXPECT_EQ(joint.GetType(), Joint::FixedType);
        EXPECT_EQ(joint.GetRowCount(), 3);
        EXPECT_EQ(joint.GetJointFlag(), 0);
    }
    Core::SmartPointer<Core::Object> created(Core::CreateObject("Physics2D::JointFixed"));
    JointFixed* registered = dynamic_cast<JointFixed*>(created.Get());
    ASSERT_NE(registered, nullptr);
    // A fixed joint made by the registry with no arguments defaults to an error reduction of 0.7.
    EXPECT_FLOAT_EQ(registered->GetErrorReduction(), 0.7f);
}

// The case numbers match an angle limit of 30 degrees. At 45 degrees the excess is 15 on the upper
// side, and −45 gives −15 on the lower side. 405 degrees wraps to 45. At 29.5 degrees no limit row
// is added. At 29.995 degrees the row is already present, carrying the small negative error
// −0.005.
TEST_F(JointTest, NailAngleLimitAddsARowOutsideTheLimit)
{
    struct Case
    {
        float turned; // body 2's angle since Initialize, degrees
        int rows;
        float excess; // the limit row's angle error, degrees
        bool upperSide;
    };
    const Case cases[] = {{45.0f, 3, 15.0f, true},   {29.5f, 2, 0.0f, false},   {29.995f, 3, -0.005f, true},
                          {-45.0f, 3, -15.0f, false}, {-29.5f, 2, 0.0f, false}, {405.0f, 3, 15.0f, true}};
    for (const Case& c : cases)
    {
        JointNail nail(Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), 0.5f, 0.0f,
                       0.0f, 30.0f);
        // Body 2 is turned back to 0 before Bind, so each case's reference angle is zero.
        body2->SetOrientation(0.0f);
        Bind(nail, body1.Get(), body2.Get());
        body2->SetOrientation(c.turned);
        ASSERT_EQ(Build(nail), c.rows) << c.turned;
        if (c.rows < 3)
            continue;
        // The right-hand side is the excess times 25 in radians, so 15 degrees gives 15 × 25 × π /
        // 180 ≈ 6.545.
        const float beta = 50.0f * 0.5f;
        EXPECT_NEAR(Rhs(2), c.excess * beta * Pi / 180.0f, 1e-3f) << c.turned;
        const float* row = J(2);
        EXPECT_EQ(row[2], 1.0f);
        EXPECT_EQ(row[5], -1.0f);
        // The upper side pushes only one way, with bounds [0, +∞). The lower side mirrors this
        // with (−∞, 0].
        if (c.upperSide)
        {
            EXPECT_EQ(*solver.GetLowerBound(2), 0.0f);
            EXPECT_EQ(*solver.GetUpperBound(2), g_PlusInfinity);
        }
        else
        {
            EXPECT_EQ(*solver.GetLowerBound(2), -g_PlusInfinity);
            EXPECT_EQ(*solver.GetUpperBound(2), 0.0f);
        }
    }
}

TEST_F(JointTest, NailSpringSoftensTheAxisRow)
{
    struct Case
    {
        float stiffness;
        float factor;
        float softness;
    };
    // Worked values: with stiffness 0 the axis factor is the plain 50 × 0.4 = 20 and the softness
    // is 0. With stiffness 100 the factor is 50 × 2/3 and the softness is 1/3, so the axis row
    // reads 0.3 × 33.3 ≈ 10. The cross-axis row stays unsoftened at 0.1 × 20 = 2.
    const float beta = 50.0f * 0.4f;
    for (const Case& c : {Case{0.0f, beta, 0.0f}, Case{100.0f, 50.0f * 2.0f / 3.0f, 1.0f / 3.0f}})
    {
        JointNail nail(Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), 0.4f,
                       c.stiffness, 1.0f, 360.0f);
        body2->SetPosition(Math::Vector2D(2.0f, 0.0f));
        Bind(nail, body1.Get(), body2.Get());
        body2->SetPosition(Math::Vector2D(2.3f, 0.1f)); // anchors 0.3 apart along the axis, 0.1 across
        ASSERT_EQ(Build(nail), 2);
        EXPECT_NEAR(Rhs(0), 0.3f * c.factor, 1e-4f) << c.stiffness;
        EXPECT_NEAR(Rhs(1), 0.1f * beta, 1e-4f) << c.stiffness;
        EXPECT_NEAR(*solver.GetSoftness(0), c.softness, 1e-6f);
        EXPECT_EQ(*solver.GetSoftness(1), 0.0f);
        // Lever arms: each anchor moved with its body, 1 right of body 1's
        // centre and 1 left of body 2's.
        EXPECT_NEAR(J(0)[2], 0.0f, 1e-6f);
        EXPECT_NEAR(J(1)[2], 1.0f, 1e-6f);
        EXPECT_NEAR(J(1)[5], 1.0f, 1e-6f);
    }
}

// Body 0 is the engine's static body. When the static body is first, the axis (1, 0) stays fixed
// in the world even though body 2 is turned 90 degrees. When the free body is first and is turned,
// the axis turns with it to (0, 1).
TEST_F(JointTest, NailAxisStaysInTheWorldAgainstTheStaticBody)
{
    PhysicsEngine engine; // publishes its static body
    Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody(Mass(1.0f, 1.0f), 0, nullptr, nullptr, nullptr));
    body->SetPosition(Math::Vector2D(0.0f, 0.0f));
    const std::uint32_t handle = engine.AddRigidBody(body);
    for (bool staticFirst : {true, false})
    {
        Core::SmartPointer<JointNail> nail(LUMORA_NEW JointNail(Math::Vector2D(), Math::Vector2D(),
                                                                Math::Vector2D(1.0f, 0.0f), 0.5f));
        Core::SmartPointer<RigidBody> free = MakeBody(Math::Vector2D(5.0f, 0.0f));
        const std::uint32_t other = engine.AddRigidBody(free);
        engine.AddJoint(staticFirst ? 0 : other, handle, nail);
        (staticFirst ? body : free)->SetOrientation(90.0f);
        nail->ComputeRowCount();
        Build(*nail);
        if (staticFirst)
        {
            EXPECT_NEAR(nail->GetWorldAxis().x, 1.0f, 1e-6f);
            EXPECT_NEAR(nail->GetWorldAxis().y, 0.0f, 1e-6f);
        }
        else
        {
            EXPECT_NEAR(nail->GetWorldAxis().x, 0.0f, 1e-6f) << "turns with body 1";
            EXPECT_NEAR(nail->GetWorldAxis().y, 1.0f, 1e-6f);
        }
        // The orientation is reset and the joint removed so that the second pass starts from the
        // same state as the first.
        body->SetOrientation(0.0f);
        engine.RemoveJoint(nail.Get());
    }
}

// After Bind, body 2 drifts by (0.5, −1) and turns 10 degrees. Each right-hand side is that drift
// times 25: 12.5, −25 and 10° × 25 in radians. Row 1's last entry of 2 matches the 2 units between
// the centres when the joint was bound.
TEST_F(JointTest, FixedJointRowsMeasureTheDriftSinceInitialize)
{
    JointFixed joint(0.5f);
    Bind(joint, body1.Get(), body2.Get());
    body2->SetPosition(Math::Vector2D(2.5f, -1.0f));
    body2->SetOrientation(10.0f);
    ASSERT_EQ(Build(joint), 3);
    const float beta = 25.0f;
    EXPECT_NEAR(Rhs(0), 0.5f * beta, 1e-4f);
    EXPECT_NEAR(Rhs(1), -1.0f * beta, 1e-4f);
    EXPECT_NEAR(Rhs(2), 10.0f * beta * Pi / 180.0f, 1e-4f);
    const float expected[3][6] = {{1, 0, 0, -1, 0, 0}, {0, 1, 0, 0, -1, 2}, {0, 0, 1, 0, 0, -1}};
    for (std::uint32_t r = 0; r < 3; ++r)
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(J(r)[k], expected[r][k], 1e-6f) << r << "," << k;
}

TEST_F(JointTest, SliderAndMotorRows)
{
    // Row 0 holds the relative turn at zero. Row 1 measures the drift across the axis, which here
    // is body 2's 0.4 move in y, giving 0.4 × 25 = 10.
    JointSlider slider(Math::Vector2D(1.0f, 0.0f), 0.5f);
    Bind(slider, body1.Get(), body2.Get());
    EXPECT_EQ(slider.GetLocalAxis(), Math::Vector2D(1.0f, 0.0f));
    body2->SetPosition(Math::Vector2D(2.0f, 0.4f));
    ASSERT_EQ(Build(slider), 2);
    // Perpendicular of the axis (1, 0) is (0, 1): the drift across is 0.4.
    EXPECT_NEAR(Rhs(1), 25.0f * 0.4f, 1e-4f);
    EXPECT_EQ(J(0)[2], 1.0f);
    EXPECT_EQ(J(0)[5], -1.0f);

    // The motor builds one row, taking its first argument as the right-hand side and its second as
    // the symmetric bound ±5.
    JointAngularMotor motor(2.0f, 5.0f);
    Bind(motor, body1.Get(), body2.Get());
    ASSERT_EQ(Build(motor), 1);
    EXPECT_EQ(Rhs(0), 2.0f);
    EXPECT_EQ(*solver.GetLowerBound(0), -5.0f);
    EXPECT_EQ(*solver.GetUpperBound(0), 5.0f);
}

// While the joint is inactive, an engine Update collects no constraints and sizes the solver to 0
// rows. Once reactivated, the fixed joint adds its 3 rows.
TEST_F(JointTest, InactiveJointsTakeNoRows)
{
    PhysicsEngine engine;
    const std::uint32_t a = engine.AddRigidBody(MakeBody(Math::Vector2D()));
    const std::uint32_t b = engine.AddRigidBody(MakeBody(Math::Vector2D(3.0f, 0.0f)));
    Core::SmartPointer<Joint> joint(LUMORA_NEW JointFixed(0.5f));
    engine.AddJoint(a, b, joint);
    joint->SetActive(false);
    engine.Update(0.02f);
    EXPECT_TRUE(engine.GetConstraints().empty());
    EXPECT_EQ(engine.GetSolver().GetRowCount(), 0u);
    joint->SetActive(true);
    engine.Update(0.02f);
    EXPECT_EQ(engine.GetSolver().GetRowCount(), 3u);
}

TEST_F(JointTest, DamagedRowCountsNeverReachOtherRows)
{
    // A fixed joint read with one row writes only that row; a negative count
    // becomes 0.
    JointFixed joint(0.5f);
    Core::MemoryFile file;
    joint.Save(&file);
    std::vector<std::uint8_t> bytes = PhysicsTest::Bytes(file);
    for (std::int32_t stored : {1, -5, 1000})
    {
        // Overwrites the stored row count, bytes 4 to 7 of the saved joint, in host byte order.
        // Load clamps the value into [0, MaximumRows], so −5 becomes 0.
        std::memcpy(&bytes[4], &stored, 4);
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        JointFixed loaded;
        loaded.Load(&in);
        EXPECT_GE(loaded.GetRowCount(), 0);
        EXPECT_LE(loaded.GetRowCount(), Joint::MaximumRows);
        Bind(loaded, body1.Get(), body2.Get());
        loaded.ComputeRowCount();
        const std::uint32_t rows = static_cast<std::uint32_t>(loaded.GetActiveRowCount());
        // The joint's rows start at 3; the row after them belongs to someone
        // else and keeps its value.
        solver.Resize(3 + rows + 1, 2);
        *solver.GetRightHandSide(3 + rows) = 42.0f;
        loaded.SetRowViews(solver, 3);
        loaded.BuildRows();
        loaded.ClearRowViews();
        // The guard row just after the joint's rows must keep its 42 and its zero Jacobian entry,
        // whatever count was read.
        EXPECT_EQ(*solver.GetRightHandSide(3 + rows), 42.0f) << rows;
        EXPECT_EQ(solver.GetJacobianRow(3 + rows)[0], 0.0f) << rows;
    }
}

// ---------------------------------------------------------------------------
// Contacts

TEST_F(JointTest, ContactNormalIsNormalisedAndTangentIsItsPerpendicular)
{
    // The normal (3, 4) is normalised to (0.6, 0.8). The tangent is the normal turned a quarter
    // turn counterclockwise. The last argument becomes the joint flag.
    Contact contact(Math::Vector2D(), Math::Vector2D(3.0f, 4.0f), Math::Vector2D(), Math::Vector2D(), 0.0f, 0.3f, 0.5f,
                    1);
    EXPECT_FLOAT_EQ(contact.GetNormal().x, 0.6f);
    EXPECT_FLOAT_EQ(contact.GetNormal().y, 0.8f);
    EXPECT_FLOAT_EQ(contact.GetTangent().x, -0.8f);
    EXPECT_FLOAT_EQ(contact.GetTangent().y, 0.6f);
    EXPECT_EQ(contact.GetType(), Joint::ContactType);
    EXPECT_EQ(contact.GetRowCount(), 2);
    EXPECT_EQ(contact.GetJointFlag(), 1);

    // A normal this short is kept as given rather than normalised, and its tangent is still the
    // perpendicular (0, 0.0001).
    Contact tiny(Math::Vector2D(), Math::Vector2D(0.0001f, 0.0f), Math::Vector2D(), Math::Vector2D(), 0.0f, 0.3f, 0.5f,
                 0);
    EXPECT_EQ(tiny.GetNormal(), Math::Vector2D(0.0001f, 0.0f));
    EXPECT_EQ(tiny.GetTangent(), Math::Vector2D(0.0f, 0.0001f));
}

TEST_F(JointTest, ContactRowsInBothSteps)
{
    body1->SetVelocity(Math::Vector2D(0.0f, -4.0f));
    Contact contact(Math::Vector2D(0.0f, -1.0f), Math::Vector2D(0.0f, 1.0f), body1->GetPosition(),
                    body2->GetPosition(), 0.5f, 0.3f, -0.5f, 1);
    Bind(contact, body1.Get(), body2.Get());

    // g_PositionCorrection chooses which step BuildRows fills, so it must be set before Build. In
    // the correcting step the normal row reads 0.5 × 50 = 25 and is bounded to push only. The
    // friction row is linked to the normal row with |−0.5| as its coefficient.
    g_PositionCorrection = 1;
    ASSERT_EQ(Build(contact), 2);
    EXPECT_FLOAT_EQ(Rhs(0), 25.0f);
    EXPECT_EQ(Rhs(1), 0.0f);
    EXPECT_EQ(*solver.GetLowerBound(0), 0.0f);
    EXPECT_EQ(*solver.GetUpperBound(0), g_PlusInfinity);
    EXPECT_EQ(solver.GetRowLink(1)->GetLinkedRow(), 0);
    EXPECT_EQ(solver.GetRowLink(1)->GetFrictionCoefficient(), 0.5f) << "the link takes |friction|";
    EXPECT_EQ(solver.GetRowLink(0)->GetLinkedRow(), -1);

    // In the velocity step the normal row reads −0.3 times body 1's normal velocity of −4, which
    // is 1.2.
    g_PositionCorrection = 0;
    ASSERT_EQ(Build(contact), 2);
    // Normal velocity: body 1 moves -4 along n; body 2 rests.
    EXPECT_FLOAT_EQ(Rhs(0), -0.3f * -4.0f);
    const float* row = J(0);
    EXPECT_EQ(row[1], 1.0f);
    EXPECT_EQ(row[4], -1.0f);
    EXPECT_NEAR(row[2], 0.0f, 1e-6f); // anchor straight below the centre
}

// Each case resets both bodies, builds the rows, moves body 1 and re-initializes. The measured
// depth is then 0.5 minus body 1's rise, so 0.5 gives 0.2 after a rise of 0.3. Any negative result
// is read as 0.
TEST_F(JointTest, UpdatePenetrationAfterTheBodiesMoved)
{
    struct Case
    {
        Math::Vector2D move1; // body 1's move after the rows were built
        float expected;
        Math::Vector2D reference2 = Math::Vector2D(2.0f, -0.5f);
    };
    // Body 2's reference position lies 0.5 below where it is, so its anchor
    // starts 0.5 above body 1's along the normal: a depth of 0.5. With the
    // reference also 0.5 to the right, the anchors start apart along the
    // tangent too: body 1 rising past body 2's anchor keeps them pointing
    // the same way (s0 . s > 0) with a negative depth, which reads 0.
    const Case cases[] = {{{0.0f, 0.0f}, 0.5f},
                          {{0.0f, 0.3f}, 0.2f},
                          {{0.0f, 0.7f}, 0.0f},
                          {{0.0f, 0.5f}, 0.0f},
                          {{0.0f, 0.3f}, 0.2f, {2.5f, -0.5f}},
                          {{0.0f, 0.7f}, 0.0f, {2.5f, -0.5f}}};
    for (const Case& c : cases)
    {
        body1->SetPosition(Math::Vector2D(0.0f, 0.0f));
        body2->SetPosition(Math::Vector2D(2.0f, 0.0f));
        Contact contact(Math::Vector2D(1.0f, 0.0f), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.0f, 0.0f), c.reference2,
                        0.5f, 0.3f, 0.5f, 1);
        Bind(contact, body1.Get(), body2.Get());
        Build(contact);
        body1->SetPosition(body1->GetPosition() + c.move1);
        contact.Initialize();
        EXPECT_NEAR(contact.UpdatePenetration(), c.expected, 1e-6f) << c.move1.y;
    }
}

struct JointStreamCase
{
    const char* className;
};

// Each kind named in the instantiation below is created through the registry, given an error
// reduction of 0.4 and 2 rows, bound, moved and built before being round-tripped.
class JointStream : public JointTest, public ::testing::WithParamInterface<JointStreamCase>
{
};

TEST_P(JointStream, RoundTripIsExactAndKeepsBothBodies)
{
    Core::SmartPointer<Core::Object> created(Core::CreateObject(GetParam().className));
    Core::SmartPointer<Joint> joint(dynamic_cast<Joint*>(created.Get()));
    ASSERT_TRUE(joint) << GetParam().className;
    EXPECT_STREQ(joint->GetClassName(), GetParam().className);
    joint->SetErrorReduction(0.4f);
    joint->SetRowCount(2);
    Bind(*joint, body1.Get(), body2.Get());
    body2->SetPosition(Math::Vector2D(2.5f, 0.5f));
    Build(*joint);

    std::vector<std::uint8_t> first;
    Core::SmartPointer<Joint> loaded = PhysicsTest::RoundTrip(joint.Get(), &first);
    ASSERT_TRUE(loaded);
    // Unlike forces, a loaded joint comes back with both bodies, and body 2 keeps its moved
    // position.
    ASSERT_TRUE(loaded->GetBody1());
    ASSERT_TRUE(loaded->GetBody2());
    EXPECT_EQ(loaded->GetBody2()->GetPosition(), Math::Vector2D(2.5f, 0.5f));
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), first);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JointStream,
                         ::testing::Values(JointStreamCase{"Physics2D::JointNail"}, JointStreamCase{"Physics2D::JointHinge"},
                                           JointStreamCase{"Physics2D::JointSpring"},
                                           JointStreamCase{"Physics2D::JointSlider"},
                                           JointStreamCase{"Physics2D::JointFixed"},
                                           JointStreamCase{"Physics2D::JointAngularMotor"},
                                           JointStreamCase{"Physics2D::Contact"}));

// Loading a joint sets the global g_PositionCorrection from the stream. The flag is saved as 1,
// cleared to 0 before loading, and reads 1 again after Load.
TEST_F(JointTest, LoadingAJointWritesThePositionCorrectionByte)
{
    JointFixed joint(0.5f);
    g_PositionCorrection = 1;
    Core::MemoryFile file;
    joint.Save(&file);
    g_PositionCorrection = 0;
    Core::MemoryFile in(file.GetData(), file.GetSize());
    JointFixed loaded;
    loaded.Load(&in);
    EXPECT_EQ(g_PositionCorrection, 1);
}
