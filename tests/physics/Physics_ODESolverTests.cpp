/*
 * Tests the three fixed-step ODE integrators (Euler, Heun and fourth-order Runge–Kutta) through
 * the shared ODESolver interface. Each solver is built from a derivative callback and a starting
 * state vector, advanced with Step(h), and read back through GetState, GetTime and GetDerivative.
 * Small callbacks with known closed-form solutions let the tests check exact values, including
 * what the Runge–Kutta solver's rounded one-sixth weight produces. Later tests stream solvers out
 * and back in, create them empty from the class registry, and load damaged or truncated streams. A
 * loaded solver has to be given its function again with SetFunction before it steps normally.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Core_ClassRegistry.h"
#include "Physics_ODESolver.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::PhysicsFixture;

namespace
{

// Gives derivative 2 in every component whatever the time or state, so one Euler step of size h
// adds exactly 2h. It never reads the state, so it also works on an empty vector.
void ConstantTwo(float, std::vector<float>&, std::vector<float>& derivative, void*)
{
    for (float& value : derivative)
        value = 2.0f;
}

// Component-wise y' = y, so starting from 1 the exact value after time t is e^t.
void Exponential(float, std::vector<float>& state, std::vector<float>& derivative, void*)
{
    for (std::size_t i = 0; i < derivative.size(); ++i)
        derivative[i] = state[i];
}

// y' = t, so from 0 the exact solution is t²/2. A method that is exact for linear integrands
// reaches it only if its stages use the right times.
void Linear(float time, std::vector<float>&, std::vector<float>& derivative, void*)
{
    for (float& value : derivative)
        value = time;
}

// y' = t³, whose exact integral over [a, b] is (b⁴ − a⁴)/4. Simpson's rule is exact for cubics, so
// any error comes from the stage times or the weights.
void Cubic(float time, std::vector<float>&, std::vector<float>& derivative, void*)
{
    for (float& value : derivative)
        value = time * time * time;
}

enum class Kind
{
    Euler,
    Heun,
    RungeKutta
};

// Builds the chosen solver with a null user-data pointer. Any kind other than Heun or RungeKutta
// falls through to Euler.
Core::SmartPointer<ODESolver> Make(Kind kind, ODEFunction function, const std::vector<float>& state)
{
    switch (kind)
    {
    case Kind::Heun:
        return LUMORA_NEW ODESolverHeun(function, state, nullptr);
    case Kind::RungeKutta:
        return LUMORA_NEW ODESolverRungeKuttaN4(function, state, nullptr);
    default:
        return LUMORA_NEW ODESolverEuler(function, state, nullptr);
    }
}

} // namespace

TEST(ODESolver, EulerStepsByTheDerivativeAndAdvancesItsClock)
{
    ODESolverEuler solver(&ConstantTwo, {1.0f, 1.0f, 1.0f}, nullptr);
    // One step of 0.5 with derivative 2 gives 1 + 2 × 0.5 = 2 in each component, and the clock
    // moves from 0 to 0.5.
    solver.Step(0.5f);
    EXPECT_EQ(solver.GetState(), (std::vector<float>{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(solver.GetTime(), 0.5f);
}

TEST(ODESolver, RungeKuttaOfExponentialGrowthUsesTheRoundedSixth)
{
    ODESolverRungeKuttaN4 solver(&Exponential, {1.0f}, nullptr);
    // From y = 1 the stages are evaluated at y, y + 0.05·k1, y + 0.05·k2 and y + 0.1·k3.
    // EXPECT_FLOAT_EQ allows only a few ulps, enough to tell the exact value from the one this
    // solver gives.
    solver.Step(0.1f);
    // 1.1051709 would be the exact exponential; the 0.166667 weight gives this.
    EXPECT_FLOAT_EQ(solver.GetState()[0], 1.1051711f);
    EXPECT_FLOAT_EQ(solver.GetTime(), 0.1f);
}

TEST(ODESolver, HeunIsTheTrapezoidRule)
{
    // The trapezoid rule is exact for a derivative linear in time, so only a
    // stage evaluated at the wrong time makes the result drift from t²/2.
    ODESolverHeun solver(&Linear, {0.0f}, nullptr);
    // Eight steps of 0.25 reach t = 2, where t²/2 = 2. The clock is checked too, because the
    // stages depend on it.
    for (int i = 0; i < 8; ++i)
        solver.Step(0.25f);
    EXPECT_NEAR(solver.GetState()[0], 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(solver.GetTime(), 2.0f);
}

TEST(ODESolver, RungeKuttaIsSimpsonsRuleForATimeOnlyDerivative)
{
    // Simpson's rule integrates a cubic exactly; the 0.166667 weight is 2e-6
    // too large relative to a sixth. A stage at the wrong time is far off.
    struct Case
    {
        float step;
        int warmUp; // steps taken before the measured interval
        int steps;
    };
    // Each case gives the step size, the warm-up steps and the measured steps. The warm-ups move
    // the start time to 0, 1, 0.5 and 2, so stages built on a wrong time base fail even if the
    // first case passes.
    const Case cases[] = {{1.0f, 0, 1}, {1.0f, 1, 1}, {0.25f, 2, 6}, {0.125f, 16, 8}};
    for (const Case& c : cases)
    {
        ODESolverRungeKuttaN4 solver(&Cubic, {0.0f}, nullptr);
        for (int i = 0; i < c.warmUp; ++i)
            solver.Step(c.step);
        // Start time and value are read after the warm-up, so only the measured interval's
        // increment is compared with (end⁴ − start⁴)/4.
        const double start = solver.GetTime();
        const double before = solver.GetState()[0];
        for (int i = 0; i < c.steps; ++i)
            solver.Step(c.step);
        const double end = start + static_cast<double>(c.step) * c.steps;
        const double exact = (std::pow(end, 4.0) - std::pow(start, 4.0)) / 4.0;
        const double got = solver.GetState()[0] - before;
        // The tolerance has a relative part for the weight's excess and a part proportional to the
        // accumulated state for float rounding.
        EXPECT_NEAR(got, exact, exact * 2e-6 + 2e-6 * std::fabs(solver.GetState()[0]))
            << "step " << c.step << " from " << start;
    }

    // One unit step from 0: (0 + 4 x 0.125 + 1) x 0.166667, just above 1/4.
    ODESolverRungeKuttaN4 single(&Cubic, {0.0f}, nullptr);
    single.Step(1.0f);
    EXPECT_FLOAT_EQ(single.GetState()[0], 1.5f * 0.166667f);
    // 1.5 × 0.166667 = 0.2500005, which lies above the exact quarter.
    EXPECT_GT(single.GetState()[0], 0.25f);
}

TEST(ODESolver, EmptyStateOnlyAdvancesTheClock)
{
    // With no components, only the clock advances, and the callback writes into an empty vector.
    for (Kind kind : {Kind::Euler, Kind::Heun, Kind::RungeKutta})
    {
        Core::SmartPointer<ODESolver> solver = Make(kind, &ConstantTwo, {});
        solver->Step(0.25f);
        EXPECT_TRUE(solver->GetState().empty());
        EXPECT_EQ(solver->GetTime(), 0.25f);
    }
}

TEST(ODESolver, ConstantDerivativeGivesTheSameStepForEveryKind)
{
    // A constant derivative makes every stage equal, so Heun and Runge–Kutta must match Euler. Ten
    // steps of 0.02 add 0.4 to each component (1 → 1.4), and the 1e-5 tolerance absorbs the
    // rounded Runge–Kutta weight.
    for (Kind kind : {Kind::Heun, Kind::RungeKutta})
    {
        Core::SmartPointer<ODESolver> euler = Make(Kind::Euler, &ConstantTwo, {1.0f, -3.0f, 0.5f});
        Core::SmartPointer<ODESolver> other = Make(kind, &ConstantTwo, {1.0f, -3.0f, 0.5f});
        for (int i = 0; i < 10; ++i)
        {
            euler->Step(0.02f);
            other->Step(0.02f);
        }
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(other->GetState()[i], euler->GetState()[i], 1e-5f);
    }
}

// Expected registered class name and saved payload size, in bytes, for each solver kind.
struct StreamCase
{
    const char* className;
    Kind kind;
    std::size_t payload;
};

class ODESolverStream : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(ODESolverStream, PayloadSizeAndExactRoundTrip)
{
    const StreamCase& c = GetParam();
    Core::SmartPointer<ODESolver> solver = Make(c.kind, &Exponential, {1.0f, 2.0f, 3.0f});
    // Two steps of different sizes leave a non-trivial time, state and derivative, so any field
    // missing from the stream changes a compared value.
    solver->Step(0.1f);
    solver->Step(0.05f);

    EXPECT_STREQ(solver->GetClassName(), c.className);
    const std::vector<std::uint8_t> payload = PhysicsTest::SaveBytes(*solver);
    // SaveBytes covers only the solver's own payload. The size differs per kind and pins each
    // layout.
    EXPECT_EQ(payload.size(), c.payload);

    std::vector<std::uint8_t> first;
    // RoundTrip also returns the bytes it wrote in first. Saving the loaded object again must
    // reproduce them byte for byte.
    Core::SmartPointer<ODESolver> loaded = PhysicsTest::RoundTrip(solver.Get(), &first);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetClassName(), c.className);
    EXPECT_EQ(loaded->GetTime(), solver->GetTime());
    EXPECT_EQ(loaded->GetState(), solver->GetState());
    EXPECT_EQ(loaded->GetDerivative(), solver->GetDerivative());
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), first);

    // The function is not part of the stream: once the owner sets it again
    // the loaded integrator continues exactly as the original.
    loaded->SetFunction(&Exponential);
    solver->Step(0.1f);
    loaded->Step(0.1f);
    EXPECT_EQ(loaded->GetState(), solver->GetState());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ODESolverStream,
                         ::testing::Values(StreamCase{"Physics2D::ODESolverEuler", Kind::Euler, 36},
                                           StreamCase{"Physics2D::ODESolverHeun", Kind::Heun, 52},
                                           StreamCase{"Physics2D::ODESolverRungeKuttaN4", Kind::RungeKutta, 100}));

TEST(ODESolver, RegistryCreatesEmptyIntegratorsThatLoadedOnesCanStepSafely)
{
    for (const char* name :
         {"Physics2D::ODESolverEuler", "Physics2D::ODESolverHeun", "Physics2D::ODESolverRungeKuttaN4"})
    {
        // Registry construction uses the default constructor, so the solver has no function and
        // empty vectors.
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ODESolver* solver = dynamic_cast<ODESolver*>(object.Get());
        ASSERT_NE(solver, nullptr) << name;
        EXPECT_STREQ(solver->GetClassName(), name);
        EXPECT_TRUE(solver->GetState().empty());
        solver->Step(0.1f); // no function, no vectors: only the clock moves
        EXPECT_FLOAT_EQ(solver->GetTime(), 0.1f);
    }
}

TEST(ODESolver, MismatchedVectorLengthsInAStreamAreMadeToFitTheState)
{
    // A damaged stream: a 3-element state with a 1-element derivative and
    // predictor. Loading makes every vector as long as the state, so a step
    // stays inside them.
    Core::MemoryFile file;
    // Hand-built object record: a leading byte and the class name that ReadObject uses to pick the
    // class, then Heun's fields with disagreeing vector counts.
    file.WriteValue<std::uint8_t>(1);
    Core::WriteString(file, "Physics2D::ODESolverHeun");
    file.WriteValue<std::uint32_t>(1);
    file.WriteValue<std::uint32_t>(3);
    for (float v : {1.0f, 2.0f, 3.0f})
        file.WriteValue(v);
    file.WriteValue<std::uint32_t>(1);
    file.WriteValue(5.0f);
    file.WriteValue(0.5f);
    file.WriteValue<std::uint32_t>(1);
    file.WriteValue(7.0f);

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::SmartPointer<Core::Object> object(in.ReadObject());
    ODESolver* solver = dynamic_cast<ODESolver*>(object.Get());
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->GetDerivative().size(), 3u);
    solver->SetFunction(&ConstantTwo);
    solver->Step(0.5f);
    // With derivative 2 and step 0.5, each of the three components gains 1 (1, 2, 3 → 2, 3, 4).
    // This works only because the derivative was resized to three.
    EXPECT_EQ(solver->GetState(), (std::vector<float>{2.0f, 3.0f, 4.0f}));
}

TEST(ODESolver, TruncatedStreamLoadsWithoutReadingPastIt)
{
    Core::SmartPointer<ODESolver> solver = Make(Kind::RungeKutta, &Exponential, {1.0f, 2.0f, 3.0f});
    const std::vector<std::uint8_t> bytes = PhysicsTest::GraphBytes(solver.Get());
    // Every prefix length is loaded. The loop has no expectations and passes as long as no read or
    // step faults.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    {
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(cut));
        Core::SmartPointer<Core::Object> object(in.ReadObject());
        // A prefix may yield no object or one that is not a solver. Only solvers are stepped.
        if (ODESolver* loaded = dynamic_cast<ODESolver*>(object.Get()))
        {
            loaded->SetFunction(&Exponential);
            loaded->Step(0.1f);
        }
    }
}
