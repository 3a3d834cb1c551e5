// peer_bench: the same scenes in this engine, in Box2D 2.4.1 and in
// Chipmunk 7, one CSV row per run on standard output (header first): time per
// step (mean, p50, p95 in ms; the median of the repetitions) and quality
// figures computed from the poses each engine reports. Set-up is never timed.
//
//   peer_bench [--engine=ours|box2d|chipmunk|all] [--scene=pile|rain|static|tunnel|game|all]
//              [--n=N|all] [--iterations=default|matched|all] [--gravity=1500|147]
//              [--bullet=off|on|both] [--quick] [--warmup=F] [--frames=F] [--repetitions=R]
//              [--callgrind] [--trace=F] [--check=world|one-sided|metrics|smoke|determinism]
//
// --check runs one of the harness checks instead and exits 0 when it holds.
// --trace=F prints every body's state every F measured frames to standard
// error. --callgrind collects instructions (valgrind --tool=callgrind
// --collect-atstart=no) over the measured steps only.

#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Core_Initializer.h"
#include "Math_Scratch.h"
#include "PeerBench.h"

// Heap allocations of the statically linked code (this engine, the core's
// operator new) are counted through the linker's --wrap; the peers are shared
// libraries and allocate past it.
namespace
{
// Turned on only around the timed Step of a measured frame in RunOnce, so the wrappers count
// nothing during set-up, warm-up frames, state reads or metric work.
bool g_CountAllocations = false;
// Reset to 0 before every step and added to the run's total only after a measured one; it counts
// calls, not bytes.
long g_Allocations = 0;
} // namespace

// C linkage gives these functions the exact symbol names the linker's --wrap option expects: calls
// to malloc reach __wrap_malloc, and __real_malloc resolves to the unwrapped allocator.
extern "C"
{
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);

// Each call counts as one allocation, whatever its size, and is then forwarded unchanged.
void* __wrap_malloc(std::size_t size)
{
    if (g_CountAllocations)
        ++g_Allocations;
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    if (g_CountAllocations)
        ++g_Allocations;
    return __real_calloc(count, size);
}

// A realloc counts as one call like the others, whether it grows, shrinks or moves the block.
void* __wrap_realloc(void* block, std::size_t size)
{
    if (g_CountAllocations)
        ++g_Allocations;
    return __real_realloc(block, size);
}
}

namespace PeerBench
{

namespace
{

using PhysicsScenes::Scene;

// --- settings ----------------------------------------------------------------------

struct Protocol
{
    // With these defaults a run is 60 untimed warm-up frames, then 600 timed frames, repeated 5
    // times; --quick replaces all three with 20, 120 and 1.
    int warmup = 60;
    int frames = 600;
    int repetitions = 5;
    bool callgrind = false;
    // -1 leaves tracing off; the command line clamps any given value to at least 1.
    int trace = -1; // print every body's state every `trace` frames to stderr
};

// One engine configuration: which runner, its iterations, and Box2D's bullets.
struct Config
{
    std::string engine; // ours, box2d, chipmunk
    bool matched = true;
    bool bullet = false;

    // Builds the label written to the iterations column, with Box2D's as velocity/position. It
    // must agree with Options: matched gives 150 to every solver, while default gives 75 to this
    // engine, 8/3 to Box2D and 10 to Chipmunk.
    std::string Iterations() const
    {
        if (engine == "ours")
            return matched ? "150" : "75";
        if (engine == "box2d")
            return matched ? "150/150" : "8/3";
        return matched ? "150" : "10";
    }

    // All three engines' iteration fields are filled in on every call; reversed keeps its default
    // of false.
    RunnerOptions Options() const
    {
        RunnerOptions options;
        options.iterations = matched ? 150 : 75;
        options.box2dVelocityIterations = matched ? 150 : 8;
        options.box2dPositionIterations = matched ? 150 : 3;
        options.chipmunkIterations = matched ? 150 : 10;
        options.bullet = bullet;
        return options;
    }
};

// Returns nullptr for an unknown name. Main rejects such names before any run, and the checks pass
// only names from kEngines, so callers use the result without testing it.
std::unique_ptr<Runner> MakeRunner(const std::string& engine, const Scene& scene, const RunnerOptions& options)
{
    if (engine == "ours")
        return MakeLumoraRunner(scene, options);
    if (engine == "box2d")
        return MakeBox2DRunner(scene, options);
    if (engine == "chipmunk")
        return MakeChipmunkRunner(scene, options);
    return nullptr;
}

// --- one run -------------------------------------------------------------------------

struct Timing
{
    double mean = 0.0;
    double p50 = 0.0;
    double p95 = 0.0;
};

// Takes the samples by value because it sorts them. Percentiles use the rank floor(q * size),
// clamped to the last index: with 600 samples p50 is sorted[300] and p95 is sorted[570]; with a
// single sample both are that sample. An empty vector yields all zeros.
Timing Summarise(std::vector<double> samples)
{
    Timing timing;
    if (samples.empty())
        return timing;
    double sum = 0.0;
    for (double value : samples)
        sum += value;
    timing.mean = sum / double(samples.size());
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))]; };
    timing.p50 = at(0.5);
    timing.p95 = at(0.95);
    return timing;
}

struct RunResult
{
    Timing step;
    // -1 means "no figure": Number turns negative values into empty CSV cells, so these stay blank
    // for runners that report no step parts, contact count or allocations.
    double physicsP50 = -1.0;
    double collisionP50 = -1.0;
    Quality quality;
    long contacts = -1;
    double allocationsPerFrame = -1.0;
};

// Warm-up and measured frames of one scene in one runner. The quality meter
// sees every frame; penetration counts over the measured ones.
RunResult RunOnce(const Config& config, const Scene& scene, const Protocol& protocol, bool withQuality)
{
    // A new runner is built for each call, so every repetition starts from the scene's initial
    // state, and its construction happens outside the stopwatch.
    std::unique_ptr<Runner> runner = MakeRunner(config.engine, scene, config.Options());
    QualityMeter meter(scene);
    std::vector<BodyState> states;
    std::vector<double> stepMs, physicsMs, collisionMs;
    long allocations = 0;
    // Frame numbers run on from warm-up into the measured frames, so BeginFrame sees the same
    // absolute frame index whatever --warmup is set to.
    const int total = protocol.warmup + protocol.frames;
    for (int frame = 0; frame < total; ++frame)
    {
        // The game's per-frame work runs before the stopwatch starts and is never timed.
        runner->BeginFrame(frame);
        const bool measured = frame >= protocol.warmup;
        // Collection is switched on just before the step and off just after it. Together with
        // --collect-atstart=no, this means only measured steps are counted; the two toggles must
        // stay paired.
        if (measured && protocol.callgrind)
            CALLGRIND_TOGGLE_COLLECT;
        g_Allocations = 0;
        g_CountAllocations = measured;
        const auto start = std::chrono::steady_clock::now();
        runner->Step();
        const auto end = std::chrono::steady_clock::now();
        // Counting stops before ReadStates and the meter run, so their allocations are not charged
        // to the step.
        g_CountAllocations = false;
        if (measured && protocol.callgrind)
            CALLGRIND_TOGGLE_COLLECT;
        // When quality is collected, warm-up frames still reach the meter with measured=false:
        // energy and tunnelling see them, penetration does not.
        if (!measured)
        {
            if (withQuality)
            {
                runner->ReadStates(states);
                meter.AddFrame(states, false);
            }
            continue;
        }
        allocations += g_Allocations;
        stepMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // These are read only when StepParts returns true; the base implementation returns false
        // and leaves them unset.
        double physics, collision;
        if (runner->StepParts(physics, collision))
        {
            physicsMs.push_back(physics);
            collisionMs.push_back(collision);
        }
        if (withQuality)
        {
            runner->ReadStates(states);
            meter.AddFrame(states, true);
        }
        // Tracing prints the states read this frame, so it happens only in the repetition that
        // collects quality. The frame index includes warm-up: with warmup 60 and trace 100, it
        // prints at frames 100, 200, and so on.
        if (protocol.trace > 0 && withQuality && frame % protocol.trace == 0)
            for (std::size_t i = 0; i < states.size(); ++i)
                if (states[i].present)
                    std::fprintf(stderr, "%s frame %d body %zu: %.3f %.3f v %.3f %.3f%s\n", config.engine.c_str(),
                                 frame, i, states[i].x, states[i].y, states[i].vx, states[i].vy,
                                 Tunnelled(scene, states[i]) ? " tunnelled" : "");
    }

    RunResult result;
    result.step = Summarise(stepMs);
    if (!physicsMs.empty())
    {
        result.physicsP50 = Summarise(physicsMs).p50;
        result.collisionP50 = Summarise(collisionMs).p50;
    }
    result.quality = meter.Result();
    result.contacts = runner->ContactCount();
    // Averaged over measured frames only: for example, 1200 counted calls over 600 frames gives
    // 2.00.
    if (config.engine == "ours" && protocol.frames > 0)
        result.allocationsPerFrame = double(allocations) / double(protocol.frames);
    return result;
}

// Sorts a copy and returns the upper middle element for even counts: with 4 values it returns
// sorted[2]. An empty list gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Repetitions, each on a freshly built scene; the median of each timing.
RunResult Run(const Config& config, const Scene& scene, const Protocol& protocol)
{
    std::vector<RunResult> runs;
    // At least one repetition always runs. Only the first (r == 0) collects quality and trace
    // output.
    for (int r = 0; r < std::max(1, protocol.repetitions); ++r)
        runs.push_back(RunOnce(config, scene, protocol, r == 0));
    // Quality, contacts and allocations come from the first repetition, since only the timing
    // fields are replaced by medians below.
    RunResult result = runs.front();
    auto median = [&](std::function<double(const RunResult&)> field) {
        std::vector<double> values;
        for (const RunResult& run : runs)
            values.push_back(field(run));
        return Median(values);
    };
    result.step.mean = median([](const RunResult& r) { return r.step.mean; });
    result.step.p50 = median([](const RunResult& r) { return r.step.p50; });
    result.step.p95 = median([](const RunResult& r) { return r.step.p95; });
    // When every repetition reports -1, the median is -1 as well and the cell stays empty.
    result.physicsP50 = median([](const RunResult& r) { return r.physicsP50; });
    result.collisionP50 = median([](const RunResult& r) { return r.collisionP50; });
    return result;
}

// --- CSV -----------------------------------------------------------------------------

const char* const kHeader = "engine,scene,n,iterations,gravity,mean_ms,p50_ms,p95_ms,max_penetration,mean_penetration,"
                            "tunnelled,energy_drift,residual_kinetic,contacts,physics_p50_ms,collision_p50_ms,"
                            "allocations_per_frame,notes";
// This must equal the number of names in kHeader and the number of fields Row writes; WellFormed
// checks rows against it.
constexpr int kColumns = 18;

// Any negative value, not only the -1 markers, becomes an empty cell.
std::string Number(double value, int decimals)
{
    if (value < 0.0)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Bullet rows keep "box2d" in the engine column, so "bullet" here is what tells them apart. When
// both notes apply they are joined with a space, as "bullet capped".
std::string Notes(const Config& config, const Scene& scene)
{
    std::string notes;
    if (config.engine == "box2d" && config.bullet)
        notes += "bullet";
    // Box2D moves a body at most 2 m (64 units) per step.
    if (config.engine == "box2d" && scene.name == "tunnel" && scene.n > 64)
        notes += notes.empty() ? "capped" : " capped";
    return notes;
}

std::string Row(const Config& config, const Scene& scene, const RunResult& result)
{
    std::ostringstream row;
    const Quality& q = result.quality;
    // The tunnelled count is written as a plain integer and is never blank; a contact count of -1
    // gives an empty cell.
    row << (config.engine == "box2d" && config.bullet ? "box2d" : config.engine) << ',' << scene.name << ','
        << scene.n << ',' << config.Iterations() << ',' << Number(scene.gravity, 0) << ','
        << Number(result.step.mean, 4) << ',' << Number(result.step.p50, 4) << ',' << Number(result.step.p95, 4)
        << ',' << Number(q.maxPenetration, 3) << ',' << Number(q.meanPenetration, 3) << ',' << q.tunnelled << ','
        << Number(q.energyDrift, 1) << ',' << Number(q.residualKinetic, 1) << ','
        << (result.contacts >= 0 ? std::to_string(result.contacts) : std::string()) << ','
        << Number(result.physicsP50, 4) << ',' << Number(result.collisionP50, 4) << ','
        << Number(result.allocationsPerFrame, 2) << ',' << Notes(config, scene);
    return row.str();
}

// --- harness checks ------------------------------------------------------------------

const char* const kEngines[] = {"ours", "box2d", "chipmunk"};

// Returns false so that callers can write ok = Fail(...): the failure is recorded, and checking
// goes on to report the rest.
bool Fail(const std::string& message)
{
    std::fprintf(stderr, "check failed: %s\n", message.c_str());
    return false;
}

// Exits with status 2, the same status Usage returns, when a scene name or size cannot be built.
Scene MakeOrDie(const std::string& name, int n, float gravity)
{
    Scene scene;
    if (!PhysicsScenes::MakeScene(name, n, gravity, scene))
    {
        std::fprintf(stderr, "unknown scene %s at %d\n", name.c_str(), n);
        std::exit(2);
    }
    return scene;
}

// Every scene at its smallest size, all bodies released: the three runners
// hold the same world in game units.
bool CheckSameWorld()
{
    bool ok = true;
    for (const std::string& name : PhysicsScenes::SceneNames())
    {
        // Each scene is built at the first size SceneSizes lists for it.
        const Scene scene = MakeOrDie(name, PhysicsScenes::SceneSizes(name).front(), PhysicsScenes::GameGravity);
        // Stepping runs through lastRelease inclusive, so the last scheduled release has gone
        // through BeginFrame before the summaries are taken.
        int lastRelease = 0;
        for (const BodySpec& body : scene.bodies)
            lastRelease = std::max(lastRelease, body.releaseFrame);
        std::vector<WorldSummary> summaries;
        for (const char* engine : kEngines)
        {
            std::unique_ptr<Runner> runner = MakeRunner(engine, scene, RunnerOptions());
            for (int frame = 0; frame <= lastRelease; ++frame)
            {
                runner->BeginFrame(frame);
                runner->Step();
            }
            summaries.push_back(runner->Summary());
        }
        int expectedBodies = 0;
        for (const BodySpec& body : scene.bodies)
            expectedBodies += PhysicsScenes::HasBody(body) ? 1 : 0;
        for (std::size_t e = 0; e < summaries.size(); ++e)
        {
            const WorldSummary& s = summaries[e];
            const std::string where = name + " in " + kEngines[e];
            if (s.bodies != expectedBodies)
                ok = Fail(where + ": " + std::to_string(s.bodies) + " bodies, expected " + std::to_string(expectedBodies));
            // Each engine's mass is compared with the first engine's, using a tolerance of 1e-3 of
            // that mass (at least 1): a mass of 200 allows a difference of 0.2. The first engine
            // is compared with itself.
            if (std::fabs(s.totalMass - summaries[0].totalMass) > 1e-3 * std::max(1.0, summaries[0].totalMass))
                ok = Fail(where + ": total mass " + std::to_string(s.totalMass));
            if (s.segments != int(scene.segments.size()))
                ok = Fail(where + ": " + std::to_string(s.segments) + " segments");
            // The tolerance is relative to the scene's gravity: 1.5 units at a gravity of 1500.
            if (std::fabs(s.gravity - scene.gravity) > 1e-3 * scene.gravity)
                ok = Fail(where + ": gravity " + std::to_string(s.gravity));
        }
    }
    return ok;
}

// One box dropped 8 units onto the bin floor rests on it after 120 frames in
// every runner (its centre within 1 unit of the height 16 over the last 60
// frames); with the segments reversed this engine lets it fall through.
bool CheckOneSided()
{
    bool ok = true;
    const Scene scene = MakeOrDie("pile", 1, PhysicsScenes::GameGravity);
    struct Outcome
    {
        float y = 0.0f;
        float largestOffset = 0.0f; // from the resting height, over frames 60 to 119
    };
    // Reads states[0], the pile's single body, after every step, but only frames 60 to 119 count
    // towards largestOffset.
    auto run = [&](const char* engine, bool reversed) {
        RunnerOptions options;
        options.reversed = reversed;
        std::unique_ptr<Runner> runner = MakeRunner(engine, scene, options);
        std::vector<BodyState> states;
        Outcome outcome;
        for (int frame = 0; frame < 120; ++frame)
        {
            runner->BeginFrame(frame);
            runner->Step();
            runner->ReadStates(states);
            outcome.y = states[0].y;
            if (frame >= 60)
                outcome.largestOffset = std::max(outcome.largestOffset, std::fabs(states[0].y - 16.0f));
        }
        return outcome;
    };
    for (const char* engine : kEngines)
    {
        const Outcome outcome = run(engine, false);
        // Written as a negated <= so that a NaN offset also fails.
        if (!(outcome.largestOffset <= 1.0f))
            ok = Fail(std::string(engine) + ": the box is not resting on the floor (" +
                      std::to_string(outcome.largestOffset) + " from its resting height)");
    }
    // Only this engine takes the reversed option. With its floor reversed, the box must end below
    // -16.
    const Outcome reversed = run("ours", true);
    if (!(reversed.y < -16.0f))
        ok = Fail("ours with the floor reversed: the box did not fall through (y " + std::to_string(reversed.y) + ")");
    return ok;
}

bool CheckMetrics()
{
    bool ok = true;
    // The tolerance is 1e-4 relative to the expected value, and at least 1e-4 absolute: an
    // expected 3.0 allows 0.0001, and the energy case allows about 15.1.
    auto near = [&](const std::string& what, double value, double expected) {
        if (std::fabs(value - expected) > 1e-4 * std::max(1.0, std::fabs(expected)))
            ok = Fail(what + ": " + std::to_string(value) + ", expected " + std::to_string(expected));
    };
    const Scene pile = MakeOrDie("pile", 2, PhysicsScenes::GameGravity);
    const BodySpec& box = pile.bodies[0];
    // These braces fill present, x, y, vx, vy in order, as the trace output reads them. Since
    // centres 29 apart overlap by 3 and centres 32 apart just touch, the pile's box is 32 units
    // wide.
    const BodyState a{true, 0.0f, 100.0f, 0.0f, 0.0f};
    near("boxes overlapping by 3", BodyOverlap(box, a, box, BodyState{true, 29.0f, 100.0f, 0.0f, 0.0f}), 3.0);
    near("boxes touching", BodyOverlap(box, a, box, BodyState{true, 32.0f, 100.0f, 0.0f, 0.0f}), 0.0);
    near("boxes apart", BodyOverlap(box, a, box, BodyState{true, 10.0f, 140.0f, 0.0f, 0.0f}), 0.0);
    near("box 3 into the floor", StaticOverlap(box, BodyState{true, 0.0f, 13.0f, 0.0f, 0.0f}, pile.segments[0]), 3.0);
    near("box resting on the floor", StaticOverlap(box, BodyState{true, 0.0f, 16.0f, 0.0f, 0.0f}, pile.segments[0]),
         0.0);
    near("box behind the floor", StaticOverlap(box, BodyState{true, 0.0f, -5.0f, 0.0f, 0.0f}, pile.segments[0]), 0.0);

    const Scene rain = MakeOrDie("rain", 1, PhysicsScenes::GameGravity);
    const BodySpec& circle = rain.bodies[0];
    // Circle centres 30 apart overlap by 2, so the radius is 16. The box case agrees: 16 + 16 - 30
    // = 2, and a centre at 15 over the floor gives an overlap of 1.
    near("circles overlapping by 2", BodyOverlap(circle, a, circle, BodyState{true, 0.0f, 130.0f, 0.0f, 0.0f}), 2.0);
    near("circle 2 into a box's side", BodyOverlap(box, a, circle, BodyState{true, 30.0f, 100.0f, 0.0f, 0.0f}), 2.0);
    near("circle 1 into the floor", StaticOverlap(circle, BodyState{true, 0.0f, 15.0f, 0.0f, 0.0f}, rain.segments[0]),
         1.0);

    // A body past the wall of the tunnelling scene, one in front of it.
    const Scene tunnel = MakeOrDie("tunnel", 5, PhysicsScenes::GameGravity);
    // Every body is placed at x = -50, and only index 7 at x = 10, so exactly one tunnelled body
    // is expected after a single measured frame.
    QualityMeter meter(tunnel);
    std::vector<BodyState> states(tunnel.bodies.size(), BodyState{true, -50.0f, 100.0f, 0.0f, 0.0f});
    states[7].x = 10.0f;
    meter.AddFrame(states, true);
    if (meter.Result().tunnelled != 1)
        ok = Fail("one body past the wall: tunnelled " + std::to_string(meter.Result().tunnelled));
    if (Tunnelled(pile, BodyState{true, 0.0f, 16.0f, 0.0f, 0.0f}))
        ok = Fail("a box resting in the bin counts as escaped");

    // 1/2 v^2 + g h with v = (30, 40), h = 100.
    near("energy", Energy(pile, BodyState{true, 5.0f, 100.0f, 30.0f, 40.0f}), 1250.0 + 1500.0 * 100.0);
    return ok;
}

// getline drops a trailing empty field, so a row that ends in ',' (empty notes) gets that field
// added back before the count is compared with 18.
bool WellFormed(const std::string& row)
{
    std::vector<std::string> fields;
    std::stringstream stream(row);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    if (!row.empty() && row.back() == ',')
        fields.push_back("");
    if (int(fields.size()) != kColumns)
        return false;
    // Every column but engine, scene, iterations and notes is a number or
    // left empty where the engine has no such figure; these never are.
    for (int column : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12})
    {
        char* end = nullptr;
        const double value = std::strtod(fields[std::size_t(column)].c_str(), &end);
        if (fields[std::size_t(column)].empty() || *end != '\0' || !std::isfinite(value))
            return false;
    }
    return true;
}

// Every runner on every scene at its smallest size, 30 frames.
bool CheckSmoke()
{
    bool ok = true;
    // 10 warm-up frames plus 20 measured ones make the 30 frames, with a single repetition, so
    // quality is collected in that one run.
    Protocol protocol;
    protocol.warmup = 10;
    protocol.frames = 20;
    protocol.repetitions = 1;
    std::puts(kHeader);
    for (const std::string& name : PhysicsScenes::SceneNames())
    {
        const Scene scene = MakeOrDie(name, PhysicsScenes::SceneSizes(name).front(), PhysicsScenes::GameGravity);
        for (const char* engine : kEngines)
        {
            Config config;
            config.engine = engine;
            // A default Config runs with matched iterations and without bullets.
            const std::string row = Row(config, scene, Run(config, scene, protocol));
            std::puts(row.c_str());
            if (!WellFormed(row))
                ok = Fail("malformed row: " + row);
        }
    }
    return ok;
}

// This engine twice on the game-like scene: the same final poses, bit for bit.
bool CheckDeterminism()
{
    const Scene scene = MakeOrDie("game", 1, PhysicsScenes::GameGravity);
    auto finalHash = [&]() {
        // Builds the engine's world directly with 150 iterations rather than through a runner. The
        // two hashes after 240 frames are compared exactly.
        PhysicsScenes::BridgeWorld world(scene, 150);
        for (int frame = 0; frame < 240; ++frame)
        {
            world.BeginFrame(frame);
            world.Step();
        }
        return world.HashPoses(0);
    };
    const std::uint64_t first = finalHash();
    const std::uint64_t second = finalHash();
    // Fail is called only when the hashes differ, and its false becomes the result.
    return first == second || Fail("two runs of the game-like scene ended in different poses");
}

// --- command line --------------------------------------------------------------------

bool Option(const char* argument, const char* name, std::string& value)
{
    // The argument must be the name followed directly by '=': "--n" does not match "--notes=1",
    // and a bare "--engine" falls through to Usage.
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=')
        return false;
    value = argument + length + 1;
    return true;
}

int Usage()
{
    std::fputs("usage: peer_bench [--engine=ours|box2d|chipmunk|all] [--scene=NAME|all] [--n=N|all]\n"
               "                  [--iterations=default|matched|all] [--gravity=1500|147] [--bullet=off|on|both]\n"
               "                  [--quick] [--warmup=F] [--frames=F] [--repetitions=R] [--callgrind] [--trace=F]\n"
               "                  [--check=world|one-sided|metrics|smoke|determinism]\n",
               stderr);
    return 2;
}

int Main(int argc, char** argv)
{
    std::string engine = "all", sceneName = "all", size = "all", iterations = "matched", gravity = "1500",
                bullet = "", check;
    Protocol protocol;
    for (int i = 1; i < argc; ++i)
    {
        std::string value;
        const char* argument = argv[i];
        // String options are stored as given, with the last occurrence winning, and are validated
        // only after parsing.
        if (Option(argument, "--engine", engine) || Option(argument, "--scene", sceneName) ||
            Option(argument, "--n", size) || Option(argument, "--iterations", iterations) ||
            Option(argument, "--gravity", gravity) || Option(argument, "--bullet", bullet) ||
            Option(argument, "--check", check))
            continue;
        // atoi yields 0 for text that is not a number, so a non-numeric --warmup becomes 0 and a
        // non-numeric --frames or --repetitions becomes 1.
        if (Option(argument, "--warmup", value))
            protocol.warmup = std::max(0, std::atoi(value.c_str()));
        else if (Option(argument, "--frames", value))
            protocol.frames = std::max(1, std::atoi(value.c_str()));
        else if (Option(argument, "--repetitions", value))
            protocol.repetitions = std::max(1, std::atoi(value.c_str()));
        else if (std::strcmp(argument, "--quick") == 0)
        {
            // These are set in argument order, so a --frames or --warmup given after --quick
            // overrides its value.
            protocol.warmup = 20;
            protocol.frames = 120;
            protocol.repetitions = 1;
        }
        else if (Option(argument, "--trace", value))
            protocol.trace = std::max(1, std::atoi(value.c_str()));
        else if (std::strcmp(argument, "--callgrind") == 0)
            protocol.callgrind = true;
        else
            return Usage();
    }

    // --check ignores every run option. The exit status is 0 when the check passes, 1 when it
    // fails and 2 for an unknown check name.
    if (!check.empty())
    {
        bool ok;
        if (check == "world")
            ok = CheckSameWorld();
        else if (check == "one-sided")
            ok = CheckOneSided();
        else if (check == "metrics")
            ok = CheckMetrics();
        else if (check == "smoke")
            ok = CheckSmoke();
        else if (check == "determinism")
            ok = CheckDeterminism();
        else
            return Usage();
        std::printf("check %s: %s\n", check.c_str(), ok ? "passed" : "FAILED");
        return ok ? 0 : 1;
    }

    // Only "147" selects the builder gravity; any value other than the two listed is rejected just
    // after this.
    const float g = gravity == "147" ? PhysicsScenes::BuilderGravity : PhysicsScenes::GameGravity;
    if (gravity != "147" && gravity != "1500")
        return Usage();
    std::vector<std::string> engines =
        engine == "all" ? std::vector<std::string>{"ours", "box2d", "chipmunk"} : std::vector<std::string>{engine};
    for (const std::string& e : engines)
        if (e != "ours" && e != "box2d" && e != "chipmunk")
            return Usage();
    std::vector<bool> matchedModes;
    // With "all", matched runs come before default runs for each scene size.
    if (iterations == "matched" || iterations == "all")
        matchedModes.push_back(true);
    if (iterations == "default" || iterations == "all")
        matchedModes.push_back(false);
    if (matchedModes.empty())
        return Usage();
    const std::vector<std::string> scenes =
        sceneName == "all" ? PhysicsScenes::SceneNames() : std::vector<std::string>{sceneName};

    std::puts(kHeader);
    std::fflush(stdout);
    for (const std::string& name : scenes)
    {
        std::vector<int> sizes = PhysicsScenes::SceneSizes(name);
        if (sizes.empty())
            return Usage();
        // One --n value is used for every selected scene; MakeOrDie exits if a scene cannot be
        // built at that size, and a non-numeric value becomes 0.
        if (size != "all")
            sizes = {std::atoi(size.c_str())};
        for (int n : sizes)
        {
            const Scene scene = MakeOrDie(name, n, g);
            for (bool matched : matchedModes)
                for (const std::string& e : engines)
                {
                    // Box2D's bullets are reported both ways in the tunnelling scene.
                    std::vector<bool> bullets = {false};
                    // With --bullet unset, Box2D gets a row without and a row with bullets only in
                    // the tunnel scene. "both" forces two rows everywhere, "on" gives only the
                    // bullet row, and any other value gives one row without bullets; other engines
                    // always run once.
                    if (e == "box2d" && (bullet == "both" || (bullet.empty() && name == "tunnel")))
                        bullets = {false, true};
                    else if (e == "box2d" && bullet == "on")
                        bullets = {true};
                    for (bool b : bullets)
                    {
                        Config config;
                        config.engine = e;
                        config.matched = matched;
                        config.bullet = b;
                        // Flushing after each row makes finished results visible while the slower
                        // runs are still going.
                        std::puts(Row(config, scene, Run(config, scene, protocol)).c_str());
                        std::fflush(stdout);
                    }
                }
        }
    }
    return 0;
}

} // namespace
} // namespace PeerBench

int main(int argc, char** argv)
{
    // The core is set up first and the scratch memory is initialised before Main; the scratch
    // memory is shut down only when Main returns normally.
    Core::Initializer core;
    Math::InitializeScratch();
    const int status = PeerBench::Main(argc, argv);
    Math::ShutdownScratch();
    return status;
}
