#pragma once
// Side-by-side benchmark of this engine's collision and physics against
// Box2D 2.4.1 and Chipmunk 7 over the same scenes (tests/bridge/PhysicsScenes.h):
// one runner per engine, the quality metrics computed from the poses every
// runner reports, and the run protocol.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsSceneWorld.h"
#include "PhysicsScenes.h"

namespace PeerBench
{

using PhysicsScenes::BodySpec;
using PhysicsScenes::BodyState;
using PhysicsScenes::Scene;

// What a runner built, in game units: simulated bodies (dynamic and
// kinematic), the dynamic bodies' total mass, static segments, gravity.
struct WorldSummary
{
    int bodies = 0;
    double totalMass = 0.0;
    int segments = 0;
    double gravity = 0.0;
};

struct RunnerOptions
{
    std::uint32_t iterations = 150; // this engine's solver iterations
    int box2dVelocityIterations = 8;
    int box2dPositionIterations = 3;
    int chipmunkIterations = 10;
    bool bullet = false;   // Box2D: every dynamic body a bullet
    bool reversed = false; // this engine: every static segment stored b -> a
};

class Runner
{
public:
    virtual ~Runner() = default;
    // The game's work before the step: releases and velocity controls.
    virtual void BeginFrame(int frame) = 0;
    // The timed work of one frame.
    virtual void Step() = 0;
    // Per scene body, in scene order, in game units.
    virtual void ReadStates(std::vector<BodyState>& states) const = 0;
    // Contact points after the step, or -1 when the engine tells none.
    virtual long ContactCount() const { return -1; }
    virtual WorldSummary Summary() const = 0;
    // This engine only: the last step's physics and collision time in ms.
    virtual bool StepParts(double& /*physics*/, double& /*collision*/) const { return false; }
};

std::unique_ptr<Runner> MakeLumoraRunner(const Scene& scene, const RunnerOptions& options);
std::unique_ptr<Runner> MakeBox2DRunner(const Scene& scene, const RunnerOptions& options);
std::unique_ptr<Runner> MakeChipmunkRunner(const Scene& scene, const RunnerOptions& options);

// --- quality metrics (PeerBench_Metrics.cpp) ----------------------------------

// Depth of a body in a static segment: only when its centre lies on the
// segment's front side and within its extent; 0 when apart or touching.
double StaticOverlap(const BodySpec& body, const BodyState& state, const PhysicsScenes::Segment& segment);
// Depth of two bodies in each other; 0 when apart or touching.
double BodyOverlap(const BodySpec& a, const BodyState& sa, const BodySpec& b, const BodyState& sb);
// Outside every allowed region of the scene, or inside one of its solids.
bool Tunnelled(const Scene& scene, const BodyState& state);
// 1/2 v^2 + g h of one body of mass 1.
double Energy(const Scene& scene, const BodyState& state);

struct Quality
{
    double maxPenetration = 0.0;
    double meanPenetration = 0.0; // over the body-frames with an overlap
    int tunnelled = 0;            // bodies that ever tunnelled or escaped
    double energyDrift = 0.0;     // largest rise over any 60-frame window after the first second
    double residualKinetic = 0.0; // sum of 1/2 v^2 after the last frame
};

// Collects the metrics frame by frame from the states a runner reports.
class QualityMeter
{
public:
    explicit QualityMeter(const Scene& scene);
    // `measured`: the frame counts towards penetration.
    void AddFrame(const std::vector<BodyState>& states, bool measured);
    Quality Result() const;

private:
    const Scene& m_Scene;
    double m_MaxPenetration = 0.0;
    double m_SumPenetration = 0.0;
    long m_Overlaps = 0;
    std::vector<char> m_Tunnelled;
    // Per frame, per body: energy, or NaN while the body is absent.
    std::vector<std::vector<double>> m_Energy;
    std::vector<BodyState> m_Last;
};

} // namespace PeerBench
