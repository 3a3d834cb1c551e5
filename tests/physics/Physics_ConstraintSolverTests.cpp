#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Physics_ConstraintSolver.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

// Two unit-mass bodies and a solver whose rows the test writes by hand, in
// the position-step form (eta = inverse step x right-hand side) with an
// inverse step of 1, so that eta is the right-hand side itself.
class SolverTest : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        g_SimulationInverseStep = 1.0f;
        body1 = Core::SmartPointer<RigidBody>(LUMORA_NEW RigidBody(Mass(1.0f, 1.0f), 0, nullptr, nullptr, nullptr));
        body2 = Core::SmartPointer<RigidBody>(LUMORA_NEW RigidBody(Mass(1.0f, 1.0f), 0, nullptr, nullptr, nullptr));
        solver.SetPositionCorrection(true);
    }

    void TearDown() override
    {
        body1->SetConstraintAcceleration(nullptr);
        body2->SetConstraintAcceleration(nullptr);
        PhysicsFixture::TearDown();
    }

    void Prepare(std::uint32_t rows)
    {
        solver.Resize(rows, 2);
        for (std::uint32_t i = 0; i < rows; ++i)
            solver.GetRowLink(i)->SetBodies(body1.Get(), body2.Get());
        body1->SetConstraintAcceleration(solver.GetBodyAccumulator(0));
        body2->SetConstraintAcceleration(solver.GetBodyAccumulator(1));
    }

    // Row i along x between the bodies: diagonal 1/m1 + 1/m2 = 2.
    void SetRow(std::uint32_t i, float rightHandSide, float lower, float upper, float jx = 1.0f, float jy = 0.0f)
    {
        float* J = solver.GetJacobianRow(i);
        J[0] = jx;
        J[1] = jy;
        J[3] = -jx;
        J[4] = -jy;
        *solver.GetRightHandSide(i) = rightHandSide;
        *solver.GetLowerBound(i) = lower;
        *solver.GetUpperBound(i) = upper;
    }

    float Infinity() const { return g_PlusInfinity; }

    ConstraintSolver solver;
    Core::SmartPointer<RigidBody> body1;
    Core::SmartPointer<RigidBody> body2;
};

void LoadSolverSettings(ConstraintSolver& solver, std::uint32_t iterations, std::uint8_t warmStart, float relaxation)
{
    Core::MemoryFile file;
    file.WriteValue(iterations);
    file.WriteValue(warmStart);
    file.WriteValue(relaxation);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    solver.Load(&in);
}

} // namespace

TEST_F(SolverTest, DefaultsAndStreamForm)
{
    ConstraintSolver fresh;
    EXPECT_EQ(fresh.GetIterations(), 75u);
    EXPECT_FALSE(fresh.GetWarmStart());
    EXPECT_EQ(fresh.GetRelaxation(), 1.0f);
    const std::vector<std::uint8_t> bytes = [&] {
        Core::MemoryFile file;
        fresh.Save(&file);
        return PhysicsTest::Bytes(file);
    }();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{75, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f}));
}

// A saved iteration count is work per step: one beyond the bound would stall
// the game on a damaged file, so it is refused and the count kept.
TEST_F(SolverTest, LoadedIterationCountIsBounded)
{
    struct Case
    {
        std::uint32_t saved;
        bool refused;
        std::uint32_t kept;
    };
    const Case cases[] = {
        {150, false, 150},
        {ConstraintSolver::MaximumLoadedIterations, false, ConstraintSolver::MaximumLoadedIterations},
        {ConstraintSolver::MaximumLoadedIterations + 1, true, ConstraintSolver::DefaultIterations},
        {1684629353u, true, ConstraintSolver::DefaultIterations},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        ConstraintSolver loaded;
        Core::MemoryFile file;
        file.WriteValue(c.saved);
        file.WriteValue(std::uint8_t(0));
        file.WriteValue(1.0f);
        Core::MemoryFile in(file.GetData(), file.GetSize());
        loaded.Load(&in);
        EXPECT_EQ(in.HasError(), c.refused);
        EXPECT_EQ(loaded.GetIterations(), c.kept);
    }
}

TEST_F(SolverTest, OneRowReachesItsTargetInTheFirstSweep)
{
    for (std::uint32_t iterations : {1u, 10u})
    {
        solver.SetIterations(iterations);
        Prepare(1);
        SetRow(0, 4.0f, -Infinity(), Infinity());
        solver.Solve();
        EXPECT_FLOAT_EQ(*solver.GetMultiplier(0), 2.0f) << iterations;
        EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(0)[0], 2.0f);
        EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(1)[0], -2.0f);
    }
}

TEST_F(SolverTest, ZeroRowsLeaveAccumulatorsAndMultipliers)
{
    Prepare(1);
    SetRow(0, 4.0f, -Infinity(), Infinity());
    solver.Solve();
    Prepare(0);
    solver.Solve();
    for (std::uint32_t body = 0; body < 2; ++body)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(solver.GetBodyAccumulator(body)[k], 0.0f);
    EXPECT_FLOAT_EQ(*solver.GetMultiplier(0), 2.0f);
}

TEST_F(SolverTest, LowerBoundZeroNeverGoesNegative)
{
    Prepare(1);
    SetRow(0, -4.0f, 0.0f, Infinity());
    solver.Solve();
    EXPECT_EQ(*solver.GetMultiplier(0), 0.0f);
    EXPECT_EQ(solver.GetBodyAccumulator(0)[0], 0.0f);
}

TEST_F(SolverTest, ZeroDiagonalRowOnlyMovesWithItsBounds)
{
    Prepare(2);
    SetRow(0, 4.0f, -Infinity(), Infinity(), 0.0f, 0.0f); // no Jacobian: diagonal 0
    SetRow(1, 8.0f, 1.0f, 3.0f, 0.0f, 0.0f);
    solver.Solve();
    EXPECT_EQ(*solver.GetMultiplier(0), 0.0f);
    EXPECT_EQ(*solver.GetMultiplier(1), 1.0f) << "pushed up to its lower bound";
}

TEST_F(SolverTest, FrictionLinkedToAZeroNormalIsExactlyZero)
{
    Prepare(2);
    SetRow(0, -4.0f, 0.0f, Infinity());                    // separating: normal multiplier 0
    SetRow(1, 6.0f, -Infinity(), Infinity(), 0.0f, 1.0f); // friction along y
    solver.GetRowLink(1)->SetLinkedRow(0);
    solver.GetRowLink(1)->SetFrictionCoefficient(0.5f);
    solver.Solve();
    EXPECT_EQ(*solver.GetMultiplier(0), 0.0f);
    EXPECT_EQ(*solver.GetMultiplier(1), 0.0f);
    EXPECT_EQ(solver.GetBodyAccumulator(0)[1], 0.0f);
}

TEST_F(SolverTest, FrictionIsBoundedByTheNormalMultiplier)
{
    Prepare(2);
    SetRow(0, 4.0f, 0.0f, Infinity());                     // normal multiplier 2
    SetRow(1, 6.0f, -Infinity(), Infinity(), 0.0f, 1.0f); // wants 3
    solver.GetRowLink(1)->SetLinkedRow(0);
    solver.GetRowLink(1)->SetFrictionCoefficient(0.5f);
    solver.Solve();
    EXPECT_FLOAT_EQ(*solver.GetMultiplier(0), 2.0f);
    EXPECT_FLOAT_EQ(*solver.GetMultiplier(1), 1.0f);
    EXPECT_FLOAT_EQ(*solver.GetUpperBound(1), 1.0f);
    EXPECT_FLOAT_EQ(*solver.GetLowerBound(1), -1.0f);
}

// The solver may run rows that share no body in any order, since they
// commute exactly. Rows whose accumulators lie outside the solver's own blocks
// always run in their given order, so the same rows solved both ways must give
// the same bits: bodies sharing rows in chains, immovable sides (no body, or
// a body without accumulator), friction rows linked to earlier and to later
// rows, and a row whose two sides are one body.
class SolverOrder : public PhysicsTest::PhysicsFixture
{
protected:
    // Solves `own` with the solver's own accumulators (level order) and
    // `outside` with accumulators outside it (row order), then compares the
    // multipliers, bounds and the first `movable` bodies' accumulators bit
    // for bit. Every body but the last of `bodies` takes an accumulator.
    static void ExpectSameBitsBothWays(std::vector<Core::SmartPointer<RigidBody>>& bodies, ConstraintSolver& own,
                                       ConstraintSolver& outside, std::uint32_t rows)
    {
        const std::size_t movable = bodies.size() - 1;
        std::vector<float> foreign(3 * bodies.size(), 0.0f);
        auto solve = [&](ConstraintSolver& solver, bool inside) {
            for (std::size_t b = 0; b < movable; ++b)
                bodies[b]->SetConstraintAcceleration(inside ? solver.GetBodyAccumulator(std::uint32_t(b))
                                                            : &foreign[3 * b]);
            bodies[movable]->SetConstraintAcceleration(nullptr);
            solver.Solve();
        };
        solve(own, true);
        solve(outside, false);
        for (const Core::SmartPointer<RigidBody>& body : bodies)
            body->SetConstraintAcceleration(nullptr);

        for (std::uint32_t i = 0; i < rows; ++i)
        {
            for (auto get : {&ConstraintSolver::GetMultiplier, &ConstraintSolver::GetLowerBound,
                             &ConstraintSolver::GetUpperBound})
                EXPECT_EQ(0, std::memcmp((own.*get)(i), (outside.*get)(i), sizeof(float))) << "row " << i;
        }
        EXPECT_EQ(0, std::memcmp(own.GetBodyAccumulator(0), foreign.data(), sizeof(float) * 3 * movable));
        EXPECT_NE(*own.GetMultiplier(1), 0.0f) << "the rows did move";
    }

    // A case of the tables below: the row asked for an infinite change, if
    // any, and the sweeps to run.
    struct Case
    {
        const char* name;
        std::int32_t infiniteRow; // -1: none
        std::uint32_t iterations;
    };

    // One row as both solvers take it.
    struct Row
    {
        float J[6];
        float rhs, lower, upper, softness;
        RigidBody* body1;
        RigidBody* body2;
        std::int32_t linked;
        float friction;
    };

    static void StartBoth(ConstraintSolver (&solvers)[2], std::uint32_t iterations, std::uint32_t rows,
                          std::uint32_t bodies)
    {
        for (ConstraintSolver& solver : solvers)
        {
            solver.SetPositionCorrection(true);
            solver.SetIterations(iterations);
            solver.Resize(rows, bodies);
        }
    }

    // Writes row i into both solvers; an infinite row is unbounded and asks
    // for an infinite change.
    static void SetRowInBoth(ConstraintSolver (&solvers)[2], std::uint32_t i, Row row, bool infinite)
    {
        if (infinite)
        {
            row.rhs = std::numeric_limits<float>::infinity();
            row.lower = -row.rhs;
            row.upper = row.rhs;
        }
        for (ConstraintSolver& solver : solvers)
        {
            std::copy(row.J, row.J + 6, solver.GetJacobianRow(i));
            *solver.GetRightHandSide(i) = row.rhs;
            *solver.GetLowerBound(i) = row.lower;
            *solver.GetUpperBound(i) = row.upper;
            *solver.GetSoftness(i) = row.softness;
            ConstraintRowLink* link = solver.GetRowLink(i);
            link->SetBodies(row.body1, row.body2);
            link->SetLinkedRow(row.linked);
            link->SetFrictionCoefficient(row.friction);
        }
    }
};

TEST_F(SolverOrder, RowsRunOutOfOrderGiveTheBitsOfTheGivenOrder)
{
    g_SimulationInverseStep = 60.0f;
    // Poisoned: one unbounded row with an immovable side is asked for an
    // infinite change, which leaves a NaN in the block all immovable sides
    // share and so in every row that reads it after.
    for (const bool poisoned : {false, true})
    {
        SCOPED_TRACE(poisoned ? "poisoned" : "finite");
        constexpr std::uint32_t kBodies = 24, kRows = 64;
        std::vector<Core::SmartPointer<RigidBody>> bodies;
        for (std::uint32_t b = 0; b < kBodies; ++b)
            bodies.emplace_back(
                LUMORA_NEW RigidBody(Mass(1.0f + float(b), 0.5f + float(b)), 0, nullptr, nullptr, nullptr));
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Bodies 0-15 share rows at random; 16-22 each belong to the few rows
        // that a row far along those chains reads ahead; 23 keeps no accumulator.
        std::uniform_int_distribution<std::uint32_t> pick(0, 17); // 16 and 17: no body at all

        ConstraintSolver solvers[2];
        for (ConstraintSolver& solver : solvers)
        {
            solver.SetPositionCorrection(true);
            solver.SetIterations(poisoned ? 1 : 40); // one sweep: which rows saw the NaN shows
            solver.Resize(kRows, kBodies);
        }
        std::mt19937 rows(11);
        for (std::uint32_t i = 0; i < kRows; ++i)
        {
            const bool readAhead = i >= 7 && i % 7 == 0;
            const std::uint32_t b1 = readAhead ? 16 + (i / 7) % 7 : pick(rows) % 16;
            std::uint32_t b2 = pick(rows);
            if (readAhead || i % 16 == 5)
                b2 = b1;
            else if (b2 >= 16)
                b2 = kBodies; // none
            else if (i % 16 == 9)
                b2 = kBodies - 1;
            if (poisoned && i == 20)
                b2 = kBodies;
            float J[6], rhs = 4.0f * unit(rows), lower = -2.0f - unit(rows), upper = 2.0f + unit(rows);
            if (poisoned && i == 20)
            {
                rhs = std::numeric_limits<float>::infinity();
                lower = -rhs;
                upper = rhs;
            }
            for (float& j : J)
                j = unit(rows);
            std::int32_t linked = -1;
            if (i % 3 == 1)
                linked = std::int32_t(i - 1); // the usual friction row after its normal
            else if (i % 7 == 2 && i + 5 < kRows)
            {
                linked = std::int32_t(i + 5); // a read-ahead row's multiplier, read before that row moves
                rhs = 40.0f;                  // held at the bounds it reads
            }
            for (ConstraintSolver& solver : solvers)
            {
                std::copy(J, J + 6, solver.GetJacobianRow(i));
                *solver.GetRightHandSide(i) = rhs;
                *solver.GetLowerBound(i) = lower;
                *solver.GetUpperBound(i) = upper;
                // A soft read-ahead row moves a little in every sweep, so reading
                // it a sweep early shows.
                *solver.GetSoftness(i) = readAhead ? 0.5f : i % 4 == 0 ? 0.01f : 0.0f;
                ConstraintRowLink* link = solver.GetRowLink(i);
                link->SetBodies(bodies[b1].Get(), b2 < kBodies ? bodies[b2].Get() : nullptr);
                link->SetLinkedRow(linked);
                link->SetFrictionCoefficient(0.4f + 0.1f * float(i % 5));
            }
        }

        ExpectSameBitsBothWays(bodies, solvers[0], solvers[1], kRows);
    }
}

// Wide levels: many rows that share no body run side by side, several of
// them against immovable sides. When one of those is asked for an infinite
// change, its NaN must still reach every later reader of the immovable
// block, as in row order, however many neighbours of that row also write
// zeros to immovable sides in the same sweep.
TEST_F(SolverOrder, WideLevelsGiveTheBitsOfTheGivenOrder)
{
    g_SimulationInverseStep = 60.0f;
    const Case cases[] = {{"finite", -1, 30}, {"first of a group poisoned", 4, 1}, {"last of a group poisoned", 7, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows 0-17 each join body i to an immovable side (none, or the last
        // body, which keeps no accumulator), so they share one level; rows
        // 18-35 are their friction rows between neighbours i and i + 1 (two
        // levels); rows 36-41 join pairs of bodies unrelated to the rest.
        constexpr std::uint32_t kBodies = 32, kRows = 42;
        std::vector<Core::SmartPointer<RigidBody>> bodies;
        for (std::uint32_t b = 0; b < kBodies; ++b)
            bodies.emplace_back(
                LUMORA_NEW RigidBody(Mass(1.0f + 0.5f * float(b), 2.0f + float(b)), 0, nullptr, nullptr, nullptr));
        ConstraintSolver solvers[2];
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        StartBoth(solvers, c.iterations, kRows, kBodies);
        for (std::uint32_t i = 0; i < kRows; ++i)
        {
            Row row{};
            row.linked = -1;
            if (i < 18)
            {
                row.body1 = bodies[i].Get();
                row.body2 = i % 3 == 0 ? bodies[kBodies - 1].Get() : nullptr;
            }
            else if (i < 36)
            {
                row.body1 = bodies[i - 18].Get();
                row.body2 = bodies[(i - 17) % 18].Get();
                row.linked = std::int32_t(i - 18);
            }
            else
            {
                row.body1 = bodies[20 + 2 * (i - 36)].Get();
                row.body2 = bodies[21 + 2 * (i - 36)].Get();
            }
            for (float& j : row.J)
                j = unit(random);
            row.rhs = 4.0f * unit(random) + (i < 18 ? 6.0f : 0.0f);
            row.lower = i < 18 ? 0.0f : -2.0f;
            row.upper = 2.0f + unit(random);
            row.softness = i % 5 == 0 ? 0.02f : 0.0f;
            row.friction = 0.3f + 0.1f * float(i % 4);
            SetRowInBoth(solvers, i, row, std::int32_t(i) == c.infiniteRow);
        }
        ExpectSameBitsBothWays(bodies, solvers[0], solvers[1], kRows);
    }
}

// Bodies that do not move (no inverse mass nor inverse inertia) but keep an
// accumulator: most rows of a scene with static geometry or driven platforms
// touch one. Their blocks only take zero changes, so they need not order the
// rows, unless a row's change is infinite and leaves a NaN there, which the
// rows after it read in row order. A body that does not move but turns
// orders its rows as any other.
TEST_F(SolverOrder, BodiesThatDoNotMoveGiveTheBitsOfTheGivenOrder)
{
    g_SimulationInverseStep = 60.0f;
    const Case cases[] = {{"finite", -1, 30}, {"a fixed body poisoned", 9, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bodies 0-11 move; 12 and 13 do not move at all; 14 does not move
        // but turns; 15 keeps no accumulator.
        constexpr std::uint32_t kBodies = 16, kRows = 48;
        std::vector<Core::SmartPointer<RigidBody>> bodies;
        for (std::uint32_t b = 0; b < kBodies; ++b)
        {
            const MassProperties mass = b < 12 ? Mass(1.0f + 0.5f * float(b), 1.0f + float(b))
                                        : b == 14 ? Mass(0.0f, 2.0f)
                                                  : Mass(0.0f, 0.0f);
            bodies.emplace_back(LUMORA_NEW RigidBody(mass, 0, nullptr, nullptr, nullptr));
        }
        ConstraintSolver solvers[2];
        std::mt19937 random(23);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        StartBoth(solvers, c.iterations, kRows, kBodies);
        for (std::uint32_t i = 0; i < kRows; ++i)
        {
            // Every third row is the friction row of the one before; the
            // others join a moving body to a fixed one (or, each fifth, to
            // another moving body).
            const bool friction = i % 3 == 2;
            const std::uint32_t normal = friction ? i - 1 : i;
            const std::uint32_t b1 = (normal * 5) % 12;
            const std::uint32_t b2 = normal % 5 == 0 ? (b1 + 7) % 12 : 12 + normal % 4;
            Row row{};
            for (float& j : row.J)
                j = unit(random);
            row.rhs = friction ? unit(random) : 3.0f + 2.0f * unit(random);
            row.lower = friction ? -1.0f : 0.0f;
            row.upper = friction ? 1.0f : 10.0f;
            row.softness = i % 4 == 0 ? 0.02f : 0.0f;
            row.body1 = bodies[b1].Get();
            row.body2 = bodies[b2].Get();
            row.linked = friction ? std::int32_t(normal) : -1;
            row.friction = 0.5f;
            SetRowInBoth(solvers, i, row, std::int32_t(i) == c.infiniteRow);
        }
        ExpectSameBitsBothWays(bodies, solvers[0], solvers[1], kRows);
    }
}

TEST_F(SolverTest, GrowingReallocatesAndZeroesMultipliersShrinkingKeepsThem)
{
    LoadSolverSettings(solver, 10, 1, 1.0f); // warm start keeps multipliers visible
    Prepare(5);
    for (std::uint32_t i = 0; i < 5; ++i)
        SetRow(i, 0.0f, static_cast<float>(i + 1), Infinity(), 0.0f, 0.0f); // each held at its lower bound
    solver.Solve();
    for (std::uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(*solver.GetMultiplier(i), static_cast<float>(i + 1));
    EXPECT_EQ(solver.GetRowCapacity(), 5u);

    Prepare(5);
    EXPECT_EQ(*solver.GetMultiplier(4), 5.0f) << "same size: kept";
    Prepare(6);
    EXPECT_EQ(solver.GetRowCapacity(), 6u) << "grown to exactly the rows asked for";
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(*solver.GetMultiplier(i), 0.0f) << i;

    for (std::uint32_t i = 0; i < 6; ++i)
        SetRow(i, 0.0f, static_cast<float>(10 + i), Infinity(), 0.0f, 0.0f);
    solver.Solve();
    Prepare(5);
    EXPECT_EQ(solver.GetRowCapacity(), 6u);
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(*solver.GetMultiplier(i), static_cast<float>(10 + i)) << i;
    // The rows in use are cleared for the constraints to fill.
    EXPECT_EQ(*solver.GetLowerBound(0), 0.0f);
    EXPECT_EQ(solver.GetRowLink(0)->GetLinkedRow(), -1);
}

TEST_F(SolverTest, WarmStartBeginsFromNineTenthsAndAppliesThem)
{
    LoadSolverSettings(solver, 10, 1, 1.0f);
    EXPECT_TRUE(solver.GetWarmStart());
    Prepare(1);
    SetRow(0, 4.0f, -Infinity(), Infinity());
    solver.Solve();
    ASSERT_FLOAT_EQ(*solver.GetMultiplier(0), 2.0f);

    // No sweeps: what is left is the warm start alone.
    solver.SetIterations(0);
    Prepare(1);
    SetRow(0, 4.0f, -Infinity(), Infinity());
    solver.Solve();
    EXPECT_FLOAT_EQ(*solver.GetMultiplier(0), 1.8f);
    EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(0)[0], 1.8f);
    EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(1)[0], -1.8f);

    // Without warm start every solve starts from 0.
    LoadSolverSettings(solver, 0, 0, 1.0f);
    Prepare(1);
    SetRow(0, 4.0f, -Infinity(), Infinity());
    solver.Solve();
    EXPECT_EQ(*solver.GetMultiplier(0), 0.0f);
}

TEST_F(SolverTest, VelocityFormSubtractsTheBodiesMotion)
{
    solver.SetPositionCorrection(false);
    g_SimulationInverseStep = 50.0f;
    body1->SetVelocity(Math::Vector2D(1.0f, 0.0f));
    Prepare(1);
    SetRow(0, 0.0f, -Infinity(), Infinity()); // keep the relative x velocity at 0
    solver.Solve();
    // eta = -(50 x 1) = -50, diagonal 2: lambda -25, body 1 slows by 25 x h = 0.5.
    EXPECT_FLOAT_EQ(*solver.GetMultiplier(0), -25.0f);
    EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(0)[0], -25.0f);
    EXPECT_FLOAT_EQ(solver.GetBodyAccumulator(1)[0], 25.0f);
}

TEST_F(SolverTest, PositionCorrectionFlagHasAProcessWideCopy)
{
    solver.SetPositionCorrection(true);
    EXPECT_EQ(g_PositionCorrection, 1);
    solver.SetPositionCorrection(false);
    EXPECT_EQ(g_PositionCorrection, 0);
    EXPECT_FALSE(solver.GetPositionCorrection());
}
