/*
 * Implements the force base and its three kinds. SetBody fixes the application point in the body's
 * frame; each Update moves it back to world space through the body's matrix, refreshes the lever
 * arm from the centre of mass and then calls the kind's Evaluate, which writes the evaluated force
 * and torque. The base stream form carries every stored base field; gravity and drag append their
 * own two values, while a constant force adds nothing, so its mode does not survive a stream.
 */
#include "Physics_Force.h"

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Math_Matrix3x3.h"
#include "Physics_RigidBody.h"
#include "Physics_ScriptName.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

// ---------------------------------------------------------------------------
// Force

Force::Force(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive)
    : m_Position(position), m_Vector(vector), m_Body(nullptr), m_Time(0.0f), m_TimeToLive(timeToLive),
      m_EvaluatedTorque(0.0f)
{
}

// Until SetBody or BindBody attaches the copy, Update skips the body transform and Evaluate sees
// no body.
Force::Force(const Force& other)
    : Core::Object(other), m_Position(other.m_Position), m_Vector(other.m_Vector), m_Body(nullptr),
      m_Time(other.m_Time), m_TimeToLive(other.m_TimeToLive), m_EvaluatedTorque(0.0f)
{
}

Force::~Force() = default;

void Force::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, ScriptClassName(GetClassName(), "Force"));
}

void Force::SetBody(RigidBody* body)
{
    // The inverse of what Update does: Update multiplies this local position by the body's matrix,
    // so a body that has not moved gives back the same world position.
    m_Body = body;
    if (body)
        m_LocalPosition = body->GetInverseMatrix() * m_Position;
    else
        m_LocalPosition = m_Position;
}

bool Force::Update(float dt)
{
    m_Time += dt;
    if (m_Body)
    {
        // Position and lever arm are refreshed before Evaluate because the AtPoint mode reads
        // m_LeverArm.
        m_Position = m_Body->GetMatrix() * m_LocalPosition;
        m_LeverArm = m_Position - m_Body->GetCenterOfMass();
    }
    Evaluate(dt);
    // Evaluate has already run on the update that expires the force: with time to live 1 and dt
    // 0.5, the second update brings m_Time to 1, which is not below 1, so it returns false.
    if (m_TimeToLive <= 0.0f)
        return true;
    return m_TimeToLive > m_Time;
}

void Force::Save(Core::File* file)
{
    // Load reads these fields in the same order; the derived kinds append theirs after this base
    // block.
    Stream::WriteVector(file, m_Position);
    Stream::WriteVector(file, m_Vector);
    Stream::WriteVector(file, m_LocalPosition);
    Stream::WriteVector(file, m_LeverArm);
    Stream::WriteFloat(file, m_Time);
    Stream::WriteFloat(file, m_TimeToLive);
    Stream::WriteVector(file, m_EvaluatedForce);
    Stream::WriteFloat(file, m_EvaluatedTorque);
}

void Force::Load(Core::File* file)
{
    m_Position = Stream::ReadVector(file);
    m_Vector = Stream::ReadVector(file);
    m_LocalPosition = Stream::ReadVector(file);
    m_LeverArm = Stream::ReadVector(file);
    m_Time = Stream::ReadFloat(file);
    m_TimeToLive = Stream::ReadFloat(file);
    m_EvaluatedForce = Stream::ReadVector(file);
    m_EvaluatedTorque = Stream::ReadFloat(file);
}

// ---------------------------------------------------------------------------
// ConstantForce

ConstantForce::ConstantForce() : Force(Math::Vector2D(), Math::Vector2D(), 0.0f), m_Mode(AtCenterOfMass) {}

ConstantForce::ConstantForce(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive,
                             int mode)
    : Force(position, vector, timeToLive), m_Mode(mode)
{
}

ConstantForce::ConstantForce(const ConstantForce& other) : Force(other), m_Mode(other.m_Mode) {}

// A mode outside 0 to 2 leaves the previous evaluation in place.
void ConstantForce::Evaluate(float)
{
    switch (m_Mode)
    {
    case AtCenterOfMass:
        m_EvaluatedForce = m_Vector;
        m_EvaluatedTorque = 0.0f;
        break;
    case PureTorque:
        m_EvaluatedForce = Math::Vector2D(0.0f, 0.0f);
        // Only the x component is used as the torque; y is ignored.
        m_EvaluatedTorque = m_Vector.x;
        break;
    case AtPoint:
        m_EvaluatedForce = m_Vector;
        // Two-dimensional cross product: lever arm (1, 0) with vector (0, 2) gives torque 1*2 -
        // 0*0 = 2.
        m_EvaluatedTorque = m_LeverArm.x * m_Vector.y - m_LeverArm.y * m_Vector.x;
        break;
    default:
        break;
    }
}

// Built with the copy constructor, so the clone has no body until one is attached.
Core::Object* ConstantForce::Clone() const
{
    return LUMORA_NEW ConstantForce(*this);
}

LUMORA_IMPLEMENT_CLASS(ConstantForce, "Physics2D::ConstantForce")

// ---------------------------------------------------------------------------
// GravityForce

GravityForce::GravityForce() : GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f) {}

GravityForce::GravityForce(const Math::Vector2D& direction, float magnitude)
    : Force(Math::Vector2D(), Math::Vector2D(), 0.0f), m_Direction(direction), m_Magnitude(magnitude)
{
    // Normalised so only the magnitude sets the strength: direction (0, -2) with magnitude 9.8
    // gives mass times (0, -9.8).
    m_Direction.Normalize();
}

GravityForce::GravityForce(const GravityForce& other)
    : Force(other), m_Direction(other.m_Direction), m_Magnitude(other.m_Magnitude)
{
}

void GravityForce::Evaluate(float)
{
    // Without a body the previous evaluation stays as it was.
    if (!m_Body)
        return;
    // Scaled by the body's mass: mass 2 with the default gravity gives (0, -19.6).
    const float mass = m_Body->GetMassProperties().GetMass();
    m_EvaluatedForce = Math::Vector2D(mass * m_Direction.x * m_Magnitude, mass * m_Direction.y * m_Magnitude);
    m_EvaluatedTorque = 0.0f;
}

void GravityForce::Save(Core::File* file)
{
    Force::Save(file);
    // Appended after the base block, the order GravityForce::Load reads them in.
    Stream::WriteVector(file, m_Direction);
    Stream::WriteFloat(file, m_Magnitude);
}

void GravityForce::Load(Core::File* file)
{
    Force::Load(file);
    m_Direction = Stream::ReadVector(file);
    m_Magnitude = Stream::ReadFloat(file);
}

Core::Object* GravityForce::Clone() const
{
    return LUMORA_NEW GravityForce(*this);
}

LUMORA_IMPLEMENT_CLASS(GravityForce, "Physics2D::GravityForce")

// ---------------------------------------------------------------------------
// DragForce

DragForce::DragForce() : DragForce(0.0f, 0.0f) {}

DragForce::DragForce(float linearCoefficient, float angularCoefficient)
    : Force(Math::Vector2D(), Math::Vector2D(), 0.0f), m_LinearCoefficient(linearCoefficient),
      m_AngularCoefficient(angularCoefficient)
{
}

DragForce::DragForce(const DragForce& other)
    : Force(other), m_LinearCoefficient(other.m_LinearCoefficient), m_AngularCoefficient(other.m_AngularCoefficient)
{
}

void DragForce::Evaluate(float)
{
    if (!m_Body)
        return;
    const Math::Vector2D& velocity = m_Body->GetVelocity();
    // Linear coefficient 0.5 at velocity (4, 0) gives force (-2, 0).
    m_EvaluatedForce = Math::Vector2D(-velocity.x * m_LinearCoefficient, -velocity.y * m_LinearCoefficient);
    m_EvaluatedTorque = -m_Body->GetAngularVelocity() * m_AngularCoefficient;
}

void DragForce::Save(Core::File* file)
{
    Force::Save(file);
    Stream::WriteFloat(file, m_LinearCoefficient);
    Stream::WriteFloat(file, m_AngularCoefficient);
}

void DragForce::Load(Core::File* file)
{
    Force::Load(file);
    m_LinearCoefficient = Stream::ReadFloat(file);
    m_AngularCoefficient = Stream::ReadFloat(file);
}

Core::Object* DragForce::Clone() const
{
    return LUMORA_NEW DragForce(*this);
}

LUMORA_IMPLEMENT_CLASS(DragForce, "Physics2D::DragForce")

} // namespace Physics2D
