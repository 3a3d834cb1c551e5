// The physics step's hot paths: the constraint solver's sweeps at the game's
// 150 iterations, and whole frames of a resting pile of boxes with the
// contacts the game's callback would add, with the phases whose list work
// grows with the contact count measured apart.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Physics_ConstraintSolver.h"
#include "Physics_EngineValues.h"
#include "Physics_PhysicsEngine.h"

namespace
{

using namespace Physics2D;

Core::SmartPointer<RigidBody> MakeBody(float mass)
{
    return Core::SmartPointer<RigidBody>(
        LUMORA_NEW RigidBody(MassProperties(mass, 0.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr));
}

// (a) One solve of `rows` rows in pairs (a normal row and its friction row)
// over a chain of bodies, at 150 iterations. The rows are written again
// before each solve, since a solve scales them in place.
void Solve(benchmark::State& state)
{
    const std::uint32_t rows = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t bodyCount = rows / 2 + 1;
    std::vector<Core::SmartPointer<RigidBody>> bodies;
    for (std::uint32_t i = 0; i < bodyCount; ++i)
        bodies.push_back(MakeBody(1.0f + static_cast<float>(i % 3)));
    ConstraintSolver solver;
    solver.SetIterations(150);
    g_SimulationInverseStep = 60.0f;
    g_SimulationStep = 1.0f / 60.0f;

    for (auto _ : state)
    {
        solver.Resize(rows, bodyCount);
        for (std::uint32_t i = 0; i < bodyCount; ++i)
            bodies[i]->SetConstraintAcceleration(solver.GetBodyAccumulator(i));
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            const std::uint32_t pair = r / 2;
            ConstraintRowLink* link = solver.GetRowLink(r);
            link->SetBodies(bodies[pair].Get(), bodies[pair + 1].Get());
            float* J = solver.GetJacobianRow(r);
            const bool normal = r % 2 == 0;
            J[0] = normal ? 0.0f : 1.0f;
            J[1] = normal ? 1.0f : 0.0f;
            J[3] = -J[0];
            J[4] = -J[1];
            *solver.GetRightHandSide(r) = normal ? 0.5f : 0.0f;
            *solver.GetLowerBound(r) = normal ? 0.0f : -0.5f;
            *solver.GetUpperBound(r) = normal ? g_PlusInfinity : 0.5f;
            if (!normal)
            {
                link->SetLinkedRow(static_cast<std::int32_t>(r - 1));
                link->SetFrictionCoefficient(0.5f);
            }
        }
        solver.Solve();
        benchmark::DoNotOptimize(solver.GetMultiplier(0));
    }
    for (auto& body : bodies)
        body->SetConstraintAcceleration(nullptr);
    // Time per row and sweep: compare across sizes.
    state.counters["ns_per_row_iteration"] = benchmark::Counter(
        static_cast<double>(rows) * 150.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Solve)->Arg(20)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// (b) A pile of 32 x 32 boxes on a static floor, as the game builds it:
// scale 15, 150 iterations, gravity, mass 1, inertia 0. The callback adds,
// like the game's, two contacts per touching pair from each box's records
// and two per box on the floor.
class Pile
{
public:
    explicit Pile(int boxes)
    {
        engine.SetScale(15.0f);
        engine.SetAccuracy(150);
        for (int i = 0; i < boxes; ++i)
        {
            Core::SmartPointer<RigidBody> body = MakeBody(1.0f);
            body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f)));
            handles.push_back(engine.AddRigidBody(body));
        }
        Reset();
        engine.SetContactListUpdate(&Pile::AddContacts);
        engine.SetContactListUpdateData(this);
    }

    void Reset()
    {
        for (std::size_t i = 0; i < handles.size(); ++i)
        {
            engine.SetRigidBodyPosition(handles[i], Math::Vector2D(0.0f, 16.0f + 32.0f * static_cast<float>(i) - 0.5f));
            engine.SetRigidBodyVelocity(handles[i], Math::Vector2D());
        }
    }

    void Frame()
    {
        engine.Update(1.0f / 60.0f);
        engine.PostCollisionUpdate(1.0f / 60.0f);
    }

    // This frame's contacts, added directly (the callback's work).
    void AddFrameContacts()
    {
        for (std::size_t i = 0; i < handles.size(); ++i)
        {
            const Math::Vector2D p = engine.GetRigidBody(handles[i])->GetPosition();
            for (float side : {-16.0f, 16.0f})
            {
                const Math::Vector2D corner(p.x + side, p.y - 16.0f);
                if (i == 0)
                {
                    engine.AddContact(handles[i], 0,
                                      Core::SmartPointer<Contact>(LUMORA_NEW Contact(
                                          corner, Math::Vector2D(0.0f, 1.0f), p, Math::Vector2D(), 0.5f, 0.3f, 0.5f, 0)));
                    continue;
                }
                const Math::Vector2D q = engine.GetRigidBody(handles[i - 1])->GetPosition();
                engine.AddContact(handles[i], handles[i - 1],
                                  Core::SmartPointer<Contact>(LUMORA_NEW Contact(
                                      corner, Math::Vector2D(0.0f, 1.0f), p, q, 0.5f, 0.3f, 0.5f, 1)));
                engine.AddContact(handles[i - 1], handles[i],
                                  Core::SmartPointer<Contact>(LUMORA_NEW Contact(
                                      corner, Math::Vector2D(0.0f, -1.0f), q, p, 0.5f, 0.3f, 0.5f, 1)));
            }
        }
    }

    static void AddContacts(PhysicsEngine*, void* data) { static_cast<Pile*>(data)->AddFrameContacts(); }

    PhysicsEngine engine;
    std::vector<std::uint32_t> handles;
};

void PileFrame(benchmark::State& state)
{
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) // reach the carried-contact steady state
        pile.Frame();
    for (auto _ : state)
        pile.Frame();
    state.counters["contacts"] = static_cast<double>(pile.engine.GetContacts().size());
    ResetEngineValues();
}
BENCHMARK(PileFrame)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The position step's gathering and collecting over the pile's contacts.
void PileGatherAndCollect(benchmark::State& state)
{
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i)
        pile.Frame();
    for (auto _ : state)
    {
        pile.engine.GatherConstraints(true);
        benchmark::DoNotOptimize(pile.engine.CollectBodies());
    }
    ResetEngineValues();
}
BENCHMARK(PileGatherAndCollect)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// Carry-over of last frame's contacts against this frame's new ones.
void PileCarryOver(benchmark::State& state)
{
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i)
        pile.Frame();
    // The contacts of the last frame serve as both this frame's new ones and
    // last frame's: the scan does the same work as inside the step.
    const PhysicsEngine::ContactList previous = pile.engine.GetContacts();
    for (auto _ : state)
    {
        state.PauseTiming();
        pile.engine.GetPreviousContacts().assign(previous.begin(), previous.end());
        state.ResumeTiming();
        pile.engine.CarryOverContacts();
    }
    pile.engine.GetPreviousContacts().clear();
    state.counters["contacts"] = static_cast<double>(previous.size());
    ResetEngineValues();
}
BENCHMARK(PileCarryOver)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
