#pragma once
// A benchmark scene run in this engine, over the collision-physics bridge:
// the scene's segments become static segments of the bridge's layer, its
// bodies become moving collision objects with bodies (created at their
// release frames), and each frame the controlled bodies get their velocity
// before the bridge's frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "PhysicsCollisionBridge.h"
#include "PhysicsScenes.h"

namespace PhysicsScenes
{

// One scene body as an engine reports it after a step.
struct BodyState
{
    bool present = false; // released and simulated
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f; // units per second
    float vy = 0.0f;
};

class BridgeWorld
{
public:
    // `reversed` stores every segment from b to a, so that it faces away
    // from the side the scene means.
    BridgeWorld(const Scene& scene, std::uint32_t iterations, bool reversed = false);

    // Creates the bodies released at this frame and sets the controlled
    // velocities (the game's own work, before the physics step).
    void BeginFrame(int frame);
    // Physics velocity step, collision pass, contact creation and the
    // physics position step.
    void Step();

    // Per scene body, in scene order.
    void ReadStates(std::vector<BodyState>& states) const;
    std::size_t ContactCount() const { return m_Bridge->physics.GetContacts().size(); }
    // A hash of the bit patterns of every body's position, orientation and
    // velocity, chained onto `seed`.
    std::uint64_t HashPoses(std::uint64_t seed) const;

    PhysicsTest::Bridge& GetBridge() { return *m_Bridge; }
    const Scene& GetScene() const { return m_Scene; }

private:
    void Release(std::size_t index);

    Scene m_Scene;
    std::unique_ptr<PhysicsTest::Bridge> m_Bridge;
    std::vector<PhysicsTest::Owner*> m_Owners; // per scene body, null until released
};

} // namespace PhysicsScenes
