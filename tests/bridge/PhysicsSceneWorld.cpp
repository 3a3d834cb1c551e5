/*
 * Runs a benchmark Scene on a PhysicsTest::Bridge built from the scene's grid, gravity and
 * segments. Bodies are not created up front: BeginFrame releases each one at its release frame and
 * then sets the controlled velocities, so each frame calls BeginFrame and then Step. ReadStates
 * reports bodies in scene order, and HashPoses chains every body's pose into an FNV-1a hash for
 * comparing runs.
 */
#include "PhysicsSceneWorld.h"

#include <cstring>

namespace PhysicsScenes
{

namespace
{
PhysicsTest::BridgeSettings SettingsFor(const Scene& scene, std::uint32_t iterations)
{
    PhysicsTest::BridgeSettings settings;
    settings.gridOrigin = Math::Vector2D(scene.grid.origin.x, scene.grid.origin.y);
    settings.gridWidth = scene.grid.width;
    settings.gridHeight = scene.grid.height;
    settings.cellSize = scene.grid.cellSize;
    // The gravity force's magnitude before the velocity scale.
    settings.gravity = scene.gravity / PhysicsTest::Bridge::Scale;
    settings.iterations = iterations;
    return settings;
}

void Mix(std::uint64_t& hash, float value)
{
    std::uint32_t bits;
    // memcpy reads the float's bit pattern without breaking aliasing rules; the shifts then take
    // its bytes low byte first, whatever the memory order.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
    {
        hash ^= (bits >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull; // FNV-1a
    }
}
} // namespace

BridgeWorld::BridgeWorld(const Scene& scene, std::uint32_t iterations, bool reversed)
    : m_Scene(scene), m_Bridge(new PhysicsTest::Bridge(SettingsFor(scene, iterations))),
      m_Owners(scene.bodies.size(), nullptr)
{
    for (const Segment& segment : scene.segments)
    {
        const Math::Vector2D a(segment.a.x, segment.a.y);
        const Math::Vector2D b(segment.b.x, segment.b.y);
        // Reversing swaps each segment's endpoints, which flips the side it faces.
        if (reversed)
            m_Bridge->AddStaticSegment(b, a);
        else
            m_Bridge->AddStaticSegment(a, b);
    }
}

void BridgeWorld::Release(std::size_t index)
{
    const BodySpec& spec = m_Scene.bodies[index];
    const Math::Vector2D centre(spec.position.x, spec.position.y);
    PhysicsTest::Bridge& bridge = *m_Bridge;
    // Only dynamic bodies get mass 1 and so gravity; the others get mass 0 and move only by their
    // velocity.
    const float mass = spec.motion == Motion::Dynamic ? 1.0f : 0.0f;
    if (spec.motion == Motion::Idle)
        m_Owners[index] = bridge.AddIdleObject(centre, spec.halfWidth, spec.halfHeight);
    else if (spec.shape == Shape::Circle)
        m_Owners[index] = bridge.AddCircle(centre, spec.radius, mass);
    else
        m_Owners[index] = bridge.AddBox(centre, spec.halfWidth, spec.halfHeight, mass);
    // Idle objects have no body, so only bodies get the scene's starting velocity.
    if (spec.motion != Motion::Idle)
        bridge.Body(m_Owners[index])->SetVelocity(Math::Vector2D(spec.velocity.x, spec.velocity.y));
}

void BridgeWorld::BeginFrame(int frame)
{
    for (std::size_t i = 0; i < m_Scene.bodies.size(); ++i)
    {
        const BodySpec& spec = m_Scene.bodies[i];
        // The check is <=, so a body whose release frame is already past is created on the first
        // BeginFrame call, and it is controlled in that same frame.
        if (!m_Owners[i] && spec.releaseFrame <= frame)
            Release(i);
        if (!m_Owners[i] || spec.control == Control::None || !m_Owners[i]->bodyHandle)
            continue;
        Physics2D::RigidBody* body = m_Bridge->Body(m_Owners[i]);
        const Math::Vector2D& v = body->GetVelocity();
        // ControlledVelocity gets the body's current velocity, so a control can build on it.
        const Vec next = ControlledVelocity(spec, frame, Vec{v.x, v.y});
        body->SetVelocity(Math::Vector2D(next.x, next.y));
    }
}

void BridgeWorld::Step()
{
    m_Bridge->Frame();
}

void BridgeWorld::ReadStates(std::vector<BodyState>& states) const
{
    // Resetting every entry first leaves unreleased and idle bodies with present false.
    states.assign(m_Scene.bodies.size(), BodyState());
    for (std::size_t i = 0; i < m_Scene.bodies.size(); ++i)
    {
        const PhysicsTest::Owner* owner = m_Owners[i];
        if (!owner || !owner->bodyHandle)
            continue;
        const Physics2D::RigidBody* body = m_Bridge->Body(owner);
        BodyState& state = states[i];
        state.present = true;
        state.x = body->GetPosition().x;
        state.y = body->GetPosition().y;
        state.vx = body->GetVelocity().x;
        state.vy = body->GetVelocity().y;
    }
}

std::uint64_t BridgeWorld::HashPoses(std::uint64_t seed) const
{
    // Seed XOR the 64-bit FNV offset basis; bodies are hashed in the engine's body-list order, not
    // scene order.
    std::uint64_t hash = seed ^ 14695981039346656037ull;
    for (const Core::SmartPointer<Physics2D::RigidBody>& body :
         const_cast<Physics2D::PhysicsEngine&>(m_Bridge->physics).GetRigidBodyList())
    {
        if (!body)
            continue;
        Mix(hash, body->GetPosition().x);
        Mix(hash, body->GetPosition().y);
        Mix(hash, body->GetOrientation());
        Mix(hash, body->GetVelocity().x);
        Mix(hash, body->GetVelocity().y);
    }
    return hash;
}

} // namespace PhysicsScenes
