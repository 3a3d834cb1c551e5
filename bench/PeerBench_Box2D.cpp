// Box2D 2.4.1's runner (Debian's prebuilt library). 32 game units are one
// metre; every body is fixed in rotation with a density that gives it mass 1;
// friction 0.5 and restitution 0.3 are set on every contact in the pre-solve
// hook so that Box2D's mixing rules play no part. Static segments are
// one-sided edges passed as (b, a): Box2D's edge faces the right of
// v1 -> v2, this engine's segment the left of a -> b.

#include <box2d/box2d.h>

#include <cmath>

#include "PeerBench.h"

namespace PeerBench
{

namespace
{

using PhysicsScenes::Motion;
using PhysicsScenes::Shape;

// Scene values are game units and Box2D works in metres, so positions, sizes and velocities are
// divided by 32 going in and multiplied by 32 coming out; for example, a 16-unit radius becomes
// 0.5 m.
constexpr float UnitsPerMetre = 32.0f;

b2Vec2 Metres(float x, float y)
{
    return b2Vec2(x / UnitsPerMetre, y / UnitsPerMetre);
}

// PreSolve runs for each touching contact before the solver uses it, so the fixed coefficients
// written here replace whatever Box2D mixed from the two fixtures.
class PresetCoefficients : public b2ContactListener
{
public:
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        contact->SetFriction(0.5f);
        contact->SetRestitution(0.3f);
    }
};

class Box2DRunner : public Runner
{
public:
    // The scene's gravity is a downward magnitude in game units, so it is negated and scaled: 320
    // becomes (0, -10) m/s². Each slot of m_Bodies starts null and stays null until that body is
    // released.
    Box2DRunner(const Scene& scene, const RunnerOptions& options)
        : m_Scene(scene), m_Options(options), m_World(b2Vec2(0.0f, -scene.gravity / UnitsPerMetre)),
          m_Bodies(scene.bodies.size(), nullptr)
    {
        // With sleeping disabled, a body at rest is still stepped, so it keeps reporting contacts
        // and velocities like a moving one.
        m_World.SetAllowSleeping(false);
        // Box2D keeps only the pointer, and the listener is a member, so it stays alive as long as
        // the world does.
        m_World.SetContactListener(&m_Listener);
        b2BodyDef groundDef;
        // A default body definition gives a static body at the origin, so the edges' metre
        // coordinates are already world coordinates.
        m_Ground = m_World.CreateBody(&groundDef);
        for (const PhysicsScenes::Segment& segment : scene.segments)
        {
            const b2Vec2 v1 = Metres(segment.b.x, segment.b.y);
            const b2Vec2 v2 = Metres(segment.a.x, segment.a.y);
            // Ghost vertices on the segment's own line.
            b2EdgeShape edge;
            // Each ghost vertex extends the line by one segment length; for example, v1 = (0,0)
            // and v2 = (1,0) give ghosts (-1,0) and (2,0), so no neighbouring edge tilts the
            // normal at the ends.
            edge.SetOneSided(v1 + (v1 - v2), v1, v2, v2 + (v2 - v1));
            b2FixtureDef fixture;
            fixture.shape = &edge;
            fixture.friction = 0.5f;
            fixture.restitution = 0.3f;
            m_Ground->CreateFixture(&fixture);
        }
    }

    // A body is released before its control is applied in the same pass, so a body whose
    // releaseFrame equals this frame is already steered on that frame.
    void BeginFrame(int frame) override
    {
        for (std::size_t i = 0; i < m_Scene.bodies.size(); ++i)
        {
            const BodySpec& spec = m_Scene.bodies[i];
            if (!m_Bodies[i] && spec.releaseFrame <= frame)
                Release(i);
            if (spec.control == PhysicsScenes::Control::None || !m_Bodies[i] || spec.motion == Motion::Idle)
                continue;
            // ControlledVelocity works in game units, so the velocity is scaled up before the call
            // and converted back to metres for Box2D.
            const b2Vec2 v = m_Bodies[i]->GetLinearVelocity();
            const PhysicsScenes::Vec next = PhysicsScenes::ControlledVelocity(
                spec, frame, PhysicsScenes::Vec{v.x * UnitsPerMetre, v.y * UnitsPerMetre});
            m_Bodies[i]->SetLinearVelocity(Metres(next.x, next.y));
        }
    }

    void Step() override
    {
        m_World.Step(PhysicsScenes::FrameTime, m_Options.box2dVelocityIterations, m_Options.box2dPositionIterations);
    }

    // The vector gets one entry per scene body. Unreleased bodies and hazards keep a
    // default-constructed BodyState.
    void ReadStates(std::vector<BodyState>& states) const override
    {
        states.assign(m_Scene.bodies.size(), BodyState());
        for (std::size_t i = 0; i < m_Bodies.size(); ++i)
        {
            if (!m_Bodies[i] || m_Scene.bodies[i].motion == Motion::Idle)
                continue;
            const b2Vec2 p = m_Bodies[i]->GetPosition();
            const b2Vec2 v = m_Bodies[i]->GetLinearVelocity();
            states[i].present = true;
            states[i].x = p.x * UnitsPerMetre;
            states[i].y = p.y * UnitsPerMetre;
            states[i].vx = v.x * UnitsPerMetre;
            states[i].vy = v.y * UnitsPerMetre;
        }
    }

    // Manifold points are counted rather than contacts, so a box resting flat on an edge usually
    // adds 2. Contacts whose bounding boxes overlap but whose shapes do not touch add nothing.
    long ContactCount() const override
    {
        long points = 0;
        for (const b2Contact* contact = const_cast<b2World&>(m_World).GetContactList(); contact;
             contact = contact->GetNext())
            if (contact->IsTouching())
                points += contact->GetManifold()->pointCount;
        return points;
    }

    WorldSummary Summary() const override
    {
        WorldSummary summary;
        for (std::size_t i = 0; i < m_Bodies.size(); ++i)
        {
            if (!m_Bodies[i] || m_Scene.bodies[i].motion == Motion::Idle)
                continue;
            ++summary.bodies;
            // Only dynamic bodies add mass, so kinematic bodies count toward the body total but
            // not toward the mass.
            if (m_Bodies[i]->GetType() == b2_dynamicBody)
                summary.totalMass += m_Bodies[i]->GetMass();
        }
        // The ground holds only the scene's edges, so its fixture count of edge type equals the
        // number of segments.
        for (const b2Fixture* fixture = m_Ground->GetFixtureList(); fixture; fixture = fixture->GetNext())
            if (fixture->GetType() == b2Shape::e_edge)
                ++summary.segments;
        // The gravity is turned back into a positive magnitude in game units: -10 m/s² becomes
        // 320.
        summary.gravity = -double(m_World.GetGravity().y) * UnitsPerMetre;
        return summary;
    }

private:
    void Release(std::size_t index)
    {
        const BodySpec& spec = m_Scene.bodies[index];
        b2BodyDef def;
        def.position = Metres(spec.position.x, spec.position.y);
        def.fixedRotation = true;
        // A hazard has no mass and no response. It is a sensor box that is still stored in
        // m_Bodies, so it is never released again.
        if (spec.motion == Motion::Idle)
        {
            // A hazard: a sensor on a static body.
            def.type = b2_staticBody;
            b2Body* body = m_World.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(spec.halfWidth / UnitsPerMetre, spec.halfHeight / UnitsPerMetre);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.isSensor = true;
            body->CreateFixture(&fixture);
            m_Bodies[index] = body;
            return;
        }
        def.type = spec.motion == Motion::Kinematic ? b2_kinematicBody : b2_dynamicBody;
        def.linearVelocity = Metres(spec.velocity.x, spec.velocity.y);
        // Bullet mode is requested only for dynamic bodies, and only when the options ask for it.
        def.bullet = m_Options.bullet && spec.motion == Motion::Dynamic;
        b2Body* body = m_World.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.friction = 0.5f;
        fixture.restitution = 0.3f;
        // Both shapes live until the end of the function, so whichever one fixture.shape points to
        // is still valid when CreateFixture runs.
        b2PolygonShape box;
        b2CircleShape circle;
        float area;
        if (spec.shape == Shape::Circle)
        {
            circle.m_radius = spec.radius / UnitsPerMetre;
            fixture.shape = &circle;
            area = 3.14159265f * circle.m_radius * circle.m_radius;
        }
        else
        {
            box.SetAsBox(spec.halfWidth / UnitsPerMetre, spec.halfHeight / UnitsPerMetre);
            fixture.shape = &box;
            // Full width times full height in square metres: half sizes 16 and 16 give 4·256/1024
            // = 1 m².
            area = 4.0f * spec.halfWidth * spec.halfHeight / (UnitsPerMetre * UnitsPerMetre);
        }
        // Box2D's mass is density times area, so a density of 1/area gives mass 1. For example, a
        // 0.5 m circle has area ≈ 0.785 and density ≈ 1.27.
        fixture.density = 1.0f / area;
        body->CreateFixture(&fixture);
        m_Bodies[index] = body;
    }

    // The scene is held by reference, so it must outlive the runner.
    const Scene& m_Scene;
    RunnerOptions m_Options;
    PresetCoefficients m_Listener;
    // m_World is declared after m_Listener, so it is built after the listener it points to and
    // destroyed before it.
    b2World m_World;
    b2Body* m_Ground = nullptr;
    // This vector is index-aligned with scene.bodies. The world owns the bodies; these pointers
    // only find them.
    std::vector<b2Body*> m_Bodies;
};

} // namespace

std::unique_ptr<Runner> MakeBox2DRunner(const Scene& scene, const RunnerOptions& options)
{
    return std::unique_ptr<Runner>(new Box2DRunner(scene, options));
}

} // namespace PeerBench
