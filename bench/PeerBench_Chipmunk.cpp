// Chipmunk 7's runner (Debian's prebuilt library), in game units. Bodies
// have mass 1 and moment INFINITY (no rotation); friction 0.5 and restitution
// 0.3 are set on every arbiter in the default collision handler's pre-solve
// so that Chipmunk's mixing rules play no part. Chipmunk's segments are
// two-sided: no scene lets a body approach a segment from behind.

#include <chipmunk/chipmunk.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "PeerBench.h"

namespace PeerBench
{

namespace
{

using PhysicsScenes::Motion;
using PhysicsScenes::Shape;

// Returning true keeps the collision processed. The arbiter's coefficients are overwritten on
// every pre-solve, whatever the shapes carry.
cpBool PresetCoefficients(cpArbiter* arbiter, cpSpace*, cpDataPointer)
{
    cpArbiterSetFriction(arbiter, 0.5);
    cpArbiterSetRestitution(arbiter, 0.3);
    return cpTrue;
}

// Debian's Chipmunk is built with its debug checks and announces so on
// standard output when the first space is made: that first space is made
// with standard output sent to standard error, so that the CSV stays clean.
void QuietFirstSpace()
{
    // Only the first call redirects output; every later space is created normally.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Flushing first sends any buffered output to the real standard output before descriptor 1 is
    // pointed at standard error.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // A throwaway space is created and freed only to trigger the announcement while the redirect
    // is active.
    cpSpaceFree(cpSpaceNew());
    // A second flush pushes the announcement out before descriptor 1 is restored from the saved
    // copy.
    std::fflush(stdout);
    if (saved >= 0)
    {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
}

class ChipmunkRunner : public Runner
{
public:
    ChipmunkRunner(const Scene& scene, const RunnerOptions& options)
        : m_Scene(scene), m_Space((QuietFirstSpace(), cpSpaceNew())), m_Bodies(scene.bodies.size(), nullptr)
    {
        // Chipmunk runs in game units, so the gravity magnitude is only negated: 320 becomes (0,
        // -320).
        cpSpaceSetGravity(m_Space, cpv(0.0, -double(scene.gravity)));
        cpSpaceSetIterations(m_Space, options.chipmunkIterations);
        // An infinite sleep threshold means no body ever falls asleep.
        cpSpaceSetSleepTimeThreshold(m_Space, INFINITY);
        // The default handler covers every pair of collision types, so the pre-solve hook sees
        // every arbiter.
        cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(m_Space);
        handler->preSolveFunc = &PresetCoefficients;
        cpBody* ground = cpSpaceGetStaticBody(m_Space);
        for (const PhysicsScenes::Segment& segment : scene.segments)
        {
            // These are zero-radius segments on the space's own static body. Chipmunk collides
            // both faces, so the endpoint order does not matter.
            cpShape* shape = cpSegmentShapeNew(ground, cpv(segment.a.x, segment.a.y), cpv(segment.b.x, segment.b.y), 0.0);
            cpShapeSetFriction(shape, 0.5);
            cpShapeSetElasticity(shape, 0.3);
            cpSpaceAddShape(m_Space, shape);
            m_Shapes.push_back(shape);
            ++m_Segments;
        }
    }

    // All shapes are removed and freed before the bodies. Hazard slots hold the space's own static
    // body, which the space frees, so those slots are skipped.
    ~ChipmunkRunner() override
    {
        for (cpShape* shape : m_Shapes)
        {
            cpSpaceRemoveShape(m_Space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : m_Bodies)
            if (body && body != cpSpaceGetStaticBody(m_Space))
            {
                cpSpaceRemoveBody(m_Space, body);
                cpBodyFree(body);
            }
        cpSpaceFree(m_Space);
    }

    void BeginFrame(int frame) override
    {
        for (std::size_t i = 0; i < m_Scene.bodies.size(); ++i)
        {
            const BodySpec& spec = m_Scene.bodies[i];
            if (!m_Bodies[i] && spec.releaseFrame <= frame)
                Release(i);
            if (spec.control == PhysicsScenes::Control::None || !m_Bodies[i] || spec.motion == Motion::Idle)
                continue;
            const cpVect v = cpBodyGetVelocity(m_Bodies[i]);
            // Chipmunk stores doubles, so the values are narrowed to float for ControlledVelocity;
            // no unit conversion is needed.
            const PhysicsScenes::Vec next =
                PhysicsScenes::ControlledVelocity(spec, frame, PhysicsScenes::Vec{float(v.x), float(v.y)});
            cpBodySetVelocity(m_Bodies[i], cpv(next.x, next.y));
        }
    }

    void Step() override { cpSpaceStep(m_Space, PhysicsScenes::FrameTime); }

    void ReadStates(std::vector<BodyState>& states) const override
    {
        states.assign(m_Scene.bodies.size(), BodyState());
        for (std::size_t i = 0; i < m_Bodies.size(); ++i)
        {
            if (!m_Bodies[i] || m_Scene.bodies[i].motion == Motion::Idle)
                continue;
            const cpVect p = cpBodyGetPosition(m_Bodies[i]);
            const cpVect v = cpBodyGetVelocity(m_Bodies[i]);
            states[i] = BodyState{true, float(p.x), float(p.y), float(v.x), float(v.y)};
        }
    }

    // Hazard slots are skipped because they all share the static body, so only arbiters that
    // involve a moving body are collected.
    long ContactCount() const override
    {
        // Each arbiter once, though both its bodies list it.
        std::set<cpArbiter*> arbiters;
        for (std::size_t i = 0; i < m_Bodies.size(); ++i)
            if (m_Bodies[i] && m_Scene.bodies[i].motion != Motion::Idle)
                cpBodyEachArbiter(
                    m_Bodies[i], [](cpBody*, cpArbiter* arbiter, void* data) {
                        static_cast<std::set<cpArbiter*>*>(data)->insert(arbiter);
                    },
                    &arbiters);
        long points = 0;
        for (cpArbiter* arbiter : arbiters)
            points += cpArbiterGetCount(arbiter);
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
            if (cpBodyGetType(m_Bodies[i]) == CP_BODY_TYPE_DYNAMIC)
                summary.totalMass += cpBodyGetMass(m_Bodies[i]);
        }
        summary.segments = m_Segments;
        // The gravity stays in game units, so only the sign is flipped back to a magnitude.
        summary.gravity = -cpSpaceGetGravity(m_Space).y;
        return summary;
    }

private:
    void Release(std::size_t index)
    {
        const BodySpec& spec = m_Scene.bodies[index];
        cpShape* shape;
        if (spec.motion == Motion::Idle)
        {
            // A hazard: a sensor on the static body.
            const cpBB box = cpBBNew(spec.position.x - spec.halfWidth, spec.position.y - spec.halfHeight,
                                     spec.position.x + spec.halfWidth, spec.position.y + spec.halfHeight);
            // The static body sits at the origin, so this bounding box in body coordinates is also
            // the hazard's world rectangle.
            shape = cpBoxShapeNew2(cpSpaceGetStaticBody(m_Space), box, 0.0);
            cpShapeSetSensor(shape, cpTrue);
            cpSpaceAddShape(m_Space, shape);
            m_Shapes.push_back(shape);
            // Storing the static body marks the slot as released, so BeginFrame does not create
            // the hazard again.
            m_Bodies[index] = cpSpaceGetStaticBody(m_Space);
            return;
        }
        // Mass 1 with an infinite moment of inertia keeps dynamic bodies from rotating; kinematic
        // bodies take no mass.
        cpBody* body = spec.motion == Motion::Kinematic ? cpBodyNewKinematic() : cpBodyNew(1.0, INFINITY);
        cpBodySetPosition(body, cpv(spec.position.x, spec.position.y));
        cpBodySetVelocity(body, cpv(spec.velocity.x, spec.velocity.y));
        cpSpaceAddBody(m_Space, body);
        if (spec.shape == Shape::Circle)
            shape = cpCircleShapeNew(body, spec.radius, cpvzero);
        else
            shape = cpBoxShapeNew(body, 2.0 * spec.halfWidth, 2.0 * spec.halfHeight, 0.0);
        cpShapeSetFriction(shape, 0.5);
        cpShapeSetElasticity(shape, 0.3);
        cpSpaceAddShape(m_Space, shape);
        m_Shapes.push_back(shape);
        m_Bodies[index] = body;
    }

    const Scene& m_Scene;
    cpSpace* m_Space;
    std::vector<cpBody*> m_Bodies; // the static body for a hazard
    std::vector<cpShape*> m_Shapes;
    // This counter is filled only in the constructor, one per scene segment.
    int m_Segments = 0;
};

} // namespace

std::unique_ptr<Runner> MakeChipmunkRunner(const Scene& scene, const RunnerOptions& options)
{
    return std::unique_ptr<Runner>(new ChipmunkRunner(scene, options));
}

} // namespace PeerBench
