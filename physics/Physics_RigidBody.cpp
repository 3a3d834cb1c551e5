/*
 * Keeps a body's motion both in plain fields (velocity, angular velocity, position, orientation in
 * radians) and in two three-value integrator states, one for velocity and one for pose, and every
 * setter writes both so they stay in step. Each step, ApplyForces fills the force and torque
 * accumulators, then Integrate advances the velocity integrator from those accumulators (plus any
 * constraint acceleration), advances the pose integrator from the new velocity, and refreshes the
 * transform before running the body's callback. Save and Load stream the fields in one fixed
 * order, and Load then points the integrators and forces back at this body.
 */
#include "Physics_RigidBody.h"

#include <cmath>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Physics_EngineValues.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

namespace
{
// A body's integrators hold (x, y, angle): three values.
const std::size_t StateLength = 3;

// The test is inclusive: a value whose magnitude equals g_Epsilon also becomes 0.
float ClearBelowEpsilon(float value)
{
    return std::fabs(value) <= g_Epsilon ? 0.0f : value;
}
} // namespace

// Shared by every body. Integrate clamps the angular velocity to g_Scale times this value, and
// each body's Load replaces it from the stream.
float RigidBody::MaxAngularVelocity = 6.2831855f;

// Forces are bound to this body before the integrators are built, and the integrators start from
// the body's initial velocity and pose fields.
RigidBody::RigidBody(const MassProperties& massProperties, std::int32_t integratorKind,
                     RigidBodyCallback updateCallback, RigidBodyCallback postCollisionUpdateCallback, void* userData)
    : m_MassProperties(massProperties), m_IntegratorKind(integratorKind), m_TorqueAccumulator(0.0f),
      m_ConstraintAcceleration(nullptr), m_AngularVelocity(0.0f), m_Orientation(0.0f),
      m_UpdateCallback(updateCallback), m_PostCollisionUpdateCallback(postCollisionUpdateCallback),
      m_UserData(userData)
{
    m_Forces.SetBody(this);
    BuildIntegrators(integratorKind);
}

// Motion state and callbacks are copied, but the accumulators start at zero and there is no
// constraint acceleration, so the clone starts outside any solve. Its matrices are not refreshed
// here.
RigidBody::RigidBody(const RigidBody& source, void* userData)
    : Core::Object(source), m_MassProperties(source.m_MassProperties), m_IntegratorKind(source.m_IntegratorKind),
      m_TorqueAccumulator(0.0f), m_ConstraintAcceleration(nullptr), m_Velocity(source.m_Velocity),
      m_AngularVelocity(source.m_AngularVelocity), m_Position(source.m_Position),
      m_Orientation(source.m_Orientation), m_UpdateCallback(source.m_UpdateCallback),
      m_PostCollisionUpdateCallback(source.m_PostCollisionUpdateCallback), m_UserData(userData)
{
    m_Forces.SetBody(this);
    // A body without integrators is cloned into one that has them.
    BuildIntegrators(source.m_IntegratorKind == NoIntegrator ? Euler : source.m_IntegratorKind);

    // Null forces and clones that are not a Force are skipped, so the clone's force indices can
    // differ from the source's.
    for (const Core::SmartPointer<Force>& force : source.m_Forces.GetForces())
    {
        if (!force)
            continue;
        Core::SmartPointer<Force> clone(dynamic_cast<Force*>(force->Clone()));
        if (!clone)
            continue;
        AddForce(clone);
        // The clone's matrices are still identity, so binding made its local
        // point the world point; the source's local point is the one that
        // follows the body once the clone is placed.
        clone->SetLocalPosition(force->GetLocalPosition());
    }
}

// Builds no integrators, so until Load supplies them Integrate moves nothing and only refreshes
// the transform.
RigidBody::RigidBody()
    : m_IntegratorKind(Euler), m_TorqueAccumulator(0.0f), m_ConstraintAcceleration(nullptr),
      m_AngularVelocity(0.0f), m_Orientation(0.0f), m_UpdateCallback(nullptr),
      m_PostCollisionUpdateCallback(nullptr), m_UserData(nullptr)
{
}

RigidBody::~RigidBody() = default;

void RigidBody::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "RigidBody");
}

// Both states are seeded from the current fields. Any kind other than NoIntegrator, Heun or
// RungeKutta gets Euler integrators, and NoIntegrator leaves the body without any.
void RigidBody::BuildIntegrators(std::int32_t kind)
{
    const std::vector<float> velocity{m_Velocity.x, m_Velocity.y, m_AngularVelocity};
    const std::vector<float> pose{m_Position.x, m_Position.y, m_Orientation};
    switch (kind)
    {
    case NoIntegrator:
        m_VelocitySolver = nullptr;
        m_PositionSolver = nullptr;
        break;
    case Heun:
        m_VelocitySolver = LUMORA_NEW ODESolverHeun(&VelocityDerivative, velocity, this);
        m_PositionSolver = LUMORA_NEW ODESolverHeun(&PositionDerivative, pose, this);
        break;
    case RungeKutta:
        m_VelocitySolver = LUMORA_NEW ODESolverRungeKuttaN4(&VelocityDerivative, velocity, this);
        m_PositionSolver = LUMORA_NEW ODESolverRungeKuttaN4(&PositionDerivative, pose, this);
        break;
    default:
        m_VelocitySolver = LUMORA_NEW ODESolverEuler(&VelocityDerivative, velocity, this);
        m_PositionSolver = LUMORA_NEW ODESolverEuler(&PositionDerivative, pose, this);
        break;
    }
}

// Time and state are ignored, so the acceleration stays fixed over a step and every stage of a
// multistage integrator sees the same value. A non-null m_ConstraintAcceleration points at three
// floats (x, y, angular); a null one adds nothing.
void RigidBody::VelocityDerivative(float, std::vector<float>&, std::vector<float>& derivative, void* userData)
{
    const RigidBody* body = static_cast<const RigidBody*>(userData);
    const float inverseMass = body->m_MassProperties.GetInverseMass();
    derivative[0] = inverseMass * body->m_ForceAccumulator.x;
    derivative[1] = inverseMass * body->m_ForceAccumulator.y;
    derivative[2] = body->m_MassProperties.GetInverseInertia() * body->m_TorqueAccumulator;
    if (const float* acceleration = body->m_ConstraintAcceleration)
    {
        derivative[0] += acceleration[0];
        derivative[1] += acceleration[1];
        derivative[2] += acceleration[2];
    }
}

// Reads the body's fields rather than the integrator state, so every stage uses the velocity left
// by the last velocity step.
void RigidBody::PositionDerivative(float, std::vector<float>&, std::vector<float>& derivative, void* userData)
{
    const RigidBody* body = static_cast<const RigidBody*>(userData);
    derivative[0] = body->m_Velocity.x;
    derivative[1] = body->m_Velocity.y;
    derivative[2] = body->m_AngularVelocity;
}

// Rebuilt from zero on each call, so forces do not pile up across steps, then multiplied by
// g_Scale like all engine-side quantities.
void RigidBody::ApplyForces(float dt)
{
    m_ForceAccumulator = Math::Vector2D(0.0f, 0.0f);
    m_TorqueAccumulator = 0.0f;
    m_Forces.Accumulate(dt, m_ForceAccumulator, m_TorqueAccumulator);
    m_ForceAccumulator.x *= g_Scale;
    m_ForceAccumulator.y *= g_Scale;
    m_TorqueAccumulator *= g_Scale;
}

void RigidBody::Integrate(float dt)
{
    if (m_VelocitySolver)
    {
        m_VelocitySolver->Step(dt);
        std::vector<float>& velocity = m_VelocitySolver->GetState();
        // Near-zero values read 0 on the body; the integrator keeps them.
        m_Velocity.x = ClearBelowEpsilon(velocity[0]);
        m_Velocity.y = ClearBelowEpsilon(velocity[1]);
        float angular = ClearBelowEpsilon(velocity[2]);

        // With g_Scale 2 the angular velocity is clamped to twice MaxAngularVelocity in either
        // direction.
        const float limit = g_Scale * MaxAngularVelocity;
        if (angular < -limit)
            angular = -limit;
        else if (angular > limit)
            angular = limit;
        const float degrees = angular * RadiansToDegrees;
        angular = degrees * DegreesToRadians;
        m_AngularVelocity = angular;
        // The clamped rate is written back, so the next step continues from it. The x and y
        // entries are not written back, which leaves sub-epsilon values in the integrator.
        velocity[2] = angular;
    }
    if (m_PositionSolver)
    {
        // The pose derivative reads the velocity this step has just produced.
        m_PositionSolver->Step(dt);
        const std::vector<float>& pose = m_PositionSolver->GetState();
        m_Position.x = pose[0];
        m_Position.y = pose[1];
        m_Orientation = pose[2];
    }
    // The callback's return value is discarded here.
    UpdateTransform(false);
}

// The product reduces to T(p)·R·T(-c), so the local centre of mass maps to m_Position. For
// example, with c = (1, 0) and p = (5, 5) the local point (1, 0) lands on (5, 5), and
// m_WorldCenterOfMass equals the position.
void RigidBody::RefreshTransform()
{
    const float degrees = m_Orientation * RadiansToDegrees;
    m_RotationMatrix = Math::Matrix3x3::Rotation(degrees);
    const Math::Vector2D& c = m_MassProperties.GetCenterOfMass();
    const Math::Vector2D& p = m_Position;
    m_Matrix = Math::Matrix3x3::Translation(p.x - c.x, p.y - c.y) * Math::Matrix3x3::Translation(c.x, c.y) *
               m_RotationMatrix * Math::Matrix3x3::Translation(-c.x, -c.y);
    Math::Matrix3x3::Invert(m_Matrix, m_InverseMatrix);
    m_WorldCenterOfMass = m_Matrix * c;
}

// When postCollision is false, only the update callback runs if one is set; if none is set, the
// post-collision callback runs instead. The result is that callback's return value, or 0 when
// neither callback is set.
int RigidBody::UpdateTransform(bool postCollision)
{
    RefreshTransform();
    if (!postCollision && m_UpdateCallback)
        return m_UpdateCallback(this, m_UserData);
    if (m_PostCollisionUpdateCallback)
        return m_PostCollisionUpdateCallback(this, m_UserData);
    return 0;
}

// Copies the pose fields into the pose integrator so the next step starts from them. Does nothing
// without an integrator.
void RigidBody::WritePoseState()
{
    if (!m_PositionSolver)
        return;
    std::vector<float>& pose = m_PositionSolver->GetState();
    pose[0] = m_Position.x;
    pose[1] = m_Position.y;
    pose[2] = m_Orientation;
}

// Refreshes the matrices but calls no callback; the orientation is left unchanged.
void RigidBody::SetPosition(const Math::Vector2D& position)
{
    m_Position = position;
    if (m_PositionSolver)
    {
        std::vector<float>& pose = m_PositionSolver->GetState();
        pose[0] = position.x;
        pose[1] = position.y;
    }
    RefreshTransform();
}

// Takes degrees and stores radians in both the field and the integrator.
void RigidBody::SetOrientation(float degrees)
{
    m_Orientation = degrees * DegreesToRadians;
    if (m_PositionSolver)
        m_PositionSolver->GetState()[2] = m_Orientation;
    RefreshTransform();
}

// Writes the value as given, with no scaling and no transform refresh, since the matrices depend
// only on the pose.
void RigidBody::SetVelocity(const Math::Vector2D& velocity)
{
    m_Velocity = velocity;
    if (m_VelocitySolver)
    {
        std::vector<float>& state = m_VelocitySolver->GetState();
        state[0] = velocity.x;
        state[1] = velocity.y;
    }
}

void RigidBody::SetAngularVelocity(float degreesPerSecond)
{
    m_AngularVelocity = degreesPerSecond * DegreesToRadians;
    if (m_VelocitySolver)
        m_VelocitySolver->GetState()[2] = m_AngularVelocity;
}

// Shifts the pose directly, with the angle in radians, and updates the integrator. It neither
// refreshes the transform nor calls any callback.
void RigidBody::MovePose(float dx, float dy, float dRadians)
{
    m_Position.x += dx;
    m_Position.y += dy;
    m_Orientation += dRadians;
    WritePoseState();
}

// Returns -1 for a null force and otherwise the index the force list gives. A negative time to
// live is raised to 0 first.
int RigidBody::AddForce(const Core::SmartPointer<Force>& force)
{
    if (!force)
        return -1;
    if (force->GetTimeToLive() < 0.0f)
        force->SetTimeToLive(0.0f);
    return m_Forces.AddForce(force);
}

// The order of writes must match the order of reads in Load exactly; the integrators are written
// last, as objects.
void RigidBody::Save(Core::File* file)
{
    m_MassProperties.Save(file);
    m_Forces.Save(file);
    Stream::WriteVector(file, m_ForceAccumulator);
    Stream::WriteFloat(file, m_TorqueAccumulator);
    Stream::WriteVector(file, m_Velocity);
    Stream::WriteFloat(file, m_AngularVelocity);
    Stream::WriteVector(file, m_Position);
    Stream::WriteFloat(file, m_Orientation);
    Stream::WriteMatrix(file, m_RotationMatrix);
    Stream::WriteMatrix(file, m_Matrix);
    Stream::WriteMatrix(file, m_InverseMatrix);
    Stream::WriteVector(file, m_WorldCenterOfMass);
    // Written with every body, although the value is shared, so after loading the last body read
    // sets it.
    Stream::WriteFloat(file, MaxAngularVelocity);
    Stream::WriteS32(file, m_IntegratorKind);
    Stream::WriteObject(file, m_VelocitySolver.Get());
    Stream::WriteObject(file, m_PositionSolver.Get());
}

void RigidBody::Load(Core::File* file)
{
    m_MassProperties.Load(file);
    m_Forces.Load(file);
    m_ForceAccumulator = Stream::ReadVector(file);
    m_TorqueAccumulator = Stream::ReadFloat(file);
    m_Velocity = Stream::ReadVector(file);
    m_AngularVelocity = Stream::ReadFloat(file);
    m_Position = Stream::ReadVector(file);
    m_Orientation = Stream::ReadFloat(file);
    Stream::ReadMatrix(file, m_RotationMatrix);
    Stream::ReadMatrix(file, m_Matrix);
    Stream::ReadMatrix(file, m_InverseMatrix);
    m_WorldCenterOfMass = Stream::ReadVector(file);
    // Shared by every body: a stream that failed does not replace it.
    const float maxAngularVelocity = Stream::ReadFloat(file);
    if (!Stream::Failed(file))
        MaxAngularVelocity = maxAngularVelocity;
    m_IntegratorKind = Stream::ReadS32(file);
    Stream::ReadObject(file, m_VelocitySolver);
    Stream::ReadObject(file, m_PositionSolver);

    // A damaged stream may name one integrator for two bodies, or for both
    // steps of this one. An integrator calls back into the one body it
    // names, so a later claim takes a new integrator of the same kind,
    // started from this body's loaded state; otherwise an integrator could
    // go on naming a body that only the stream held.
    const auto claimed = [this](const ODESolver* solver) {
        return solver && solver->GetUserData() != nullptr && solver->GetUserData() != this;
    };
    // A velocity integrator is renewed only when it names another body; the position one is also
    // renewed when it is the same object as the velocity one.
    const bool newVelocitySolver = claimed(m_VelocitySolver.Get());
    const bool newPositionSolver =
        claimed(m_PositionSolver.Get()) || (m_PositionSolver && m_PositionSolver == m_VelocitySolver);
    const auto renew = [](Core::SmartPointer<ODESolver>& solver) {
        // The replacement is created by class name. If creation fails or yields something other
        // than an ODESolver, the pointer becomes null and that step runs without an integrator.
        const Core::SmartPointer<Core::Object> made(Core::CreateObject(solver->GetClassName()));
        solver = dynamic_cast<ODESolver*>(made.Get());
    };
    if (newVelocitySolver)
        renew(m_VelocitySolver);
    if (newPositionSolver)
        renew(m_PositionSolver);

    for (ODESolver* solver : {m_VelocitySolver.Get(), m_PositionSolver.Get()})
    {
        if (!solver)
            continue;
        // Forcing length 3 keeps the derivative writes at indices 0 to 2 in range for any loaded
        // or renewed integrator.
        if (solver->GetState().size() != StateLength)
            solver->SetLength(StateLength);
    }
    // Only renewed integrators are reseeded from the loaded fields; kept ones go on with the state
    // they were loaded with.
    if (newVelocitySolver && m_VelocitySolver)
    {
        std::vector<float>& state = m_VelocitySolver->GetState();
        state[0] = m_Velocity.x;
        state[1] = m_Velocity.y;
        state[2] = m_AngularVelocity;
    }
    if (newPositionSolver)
        WritePoseState();
    if (m_VelocitySolver)
    {
        // Every remaining integrator gets this body's derivative and user data, so each one calls
        // back into this body.
        m_VelocitySolver->SetFunction(&VelocityDerivative);
        m_VelocitySolver->SetUserData(this);
    }
    if (m_PositionSolver)
    {
        m_PositionSolver->SetFunction(&PositionDerivative);
        m_PositionSolver->SetUserData(this);
    }
    // The forces were stored with the local points they had on this body;
    // bind them again so that gravity and drag read this body, not the values
    // they were saved with.
    m_Forces.BindBody(this);
}

LUMORA_IMPLEMENT_CLASS(RigidBody, "Physics2D::RigidBody")

} // namespace Physics2D
