// This engine's runner: the scene over the collision-physics bridge. The timed
// step is the frame as the game runs it: the physics velocity step (with the
// pose copy into the collision objects), the collision pass, and the position
// step with the contacts the bridge's callback creates.

#include <chrono>

#include "PeerBench.h"

namespace PeerBench
{

namespace
{

class LumoraRunner : public Runner
{
public:
    LumoraRunner(const Scene& scene, const RunnerOptions& options)
        : m_World(scene, options.iterations, options.reversed)
    {
    }

    void BeginFrame(int frame) override { m_World.BeginFrame(frame); }

    void Step() override
    {
        using Clock = std::chrono::steady_clock;
        PhysicsTest::Bridge& bridge = m_World.GetBridge();
        const Clock::time_point t0 = Clock::now();
        bridge.physics.Update(PhysicsTest::Bridge::FrameTime);
        const Clock::time_point t1 = Clock::now();
        bridge.collision.Update(PhysicsTest::Bridge::FrameTime);
        const Clock::time_point t2 = Clock::now();
        bridge.physics.PostCollisionUpdate(PhysicsTest::Bridge::FrameTime);
        const Clock::time_point t3 = Clock::now();
        m_Physics = std::chrono::duration<double, std::milli>((t1 - t0) + (t3 - t2)).count();
        m_Collision = std::chrono::duration<double, std::milli>(t2 - t1).count();
    }

    void ReadStates(std::vector<BodyState>& states) const override { m_World.ReadStates(states); }
    long ContactCount() const override { return long(m_World.ContactCount()); }

    WorldSummary Summary() const override
    {
        WorldSummary summary;
        PhysicsTest::Bridge& bridge = const_cast<PhysicsScenes::BridgeWorld&>(m_World).GetBridge();
        for (const Core::SmartPointer<Physics2D::RigidBody>& body : bridge.physics.GetRigidBodyList())
        {
            if (!body)
                continue;
            ++summary.bodies;
            summary.totalMass += body->GetMassProperties().GetMass();
        }
        const Collision2D::CollisionLayer* layer = bridge.collision.GetLayer(std::uint32_t(bridge.LayerIndex()));
        for (std::int32_t i = 1; layer && i < layer->GetStaticLineSegmentsNumber(); ++i)
            if (layer->GetStaticLineSegment(i))
                ++summary.segments;
        // The gravity force's magnitude times the velocity scale.
        summary.gravity = double(bridge.Settings().gravity) * double(bridge.physics.GetScale());
        return summary;
    }

    bool StepParts(double& physics, double& collision) const override
    {
        physics = m_Physics;
        collision = m_Collision;
        return true;
    }

private:
    PhysicsScenes::BridgeWorld m_World;
    double m_Physics = 0.0;
    double m_Collision = 0.0;
};

} // namespace

std::unique_ptr<Runner> MakeLumoraRunner(const Scene& scene, const RunnerOptions& options)
{
    return std::unique_ptr<Runner>(new LumoraRunner(scene, options));
}

} // namespace PeerBench
