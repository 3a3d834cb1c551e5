/*
 * A two-body pin. Initialize turns the world anchors and axis into body-local ones and records the
 * rest angle. Before each solve, ComputeRowCount adds a third row when the relative angle nears
 * the limit. BuildRows then rebuilds the world anchors, the axis and its perpendicular from the
 * bodies' current matrices and fills row 0 along the axis (optionally a spring), row 1 across it
 * and, if enabled, the angle-limit row.
 */
#include "Physics_JointNail.h"

#include <cmath>

#include "Math_Matrix3x3.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(JointNail, "Physics2D::JointNail")
LUMORA_IMPLEMENT_CLASS(JointHinge, "Physics2D::JointHinge")
LUMORA_IMPLEMENT_CLASS(JointSpring, "Physics2D::JointSpring")

JointNail::JointNail() : m_Stiffness(0.0f), m_Damping(0.0f), m_AngleLimit(0.0f), m_RestAngle(0.0f) {}

JointNail::JointNail(const Math::Vector2D& worldAnchor1, const Math::Vector2D& worldAnchor2,
                     const Math::Vector2D& worldAxis, float errorReduction, float stiffness, float damping,
                     float angleLimit)
    : m_WorldAxis(worldAxis), m_Stiffness(stiffness), m_Damping(damping), m_AngleLimit(angleLimit),
      m_WorldAnchor1(worldAnchor1), m_WorldAnchor2(worldAnchor2), m_RestAngle(0.0f)
{
    m_RowCount = 2;
    m_ErrorReduction = errorReduction;
}

void JointNail::Initialize()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    // With a static body on either side, the axis is kept in world coordinates and is not turned
    // with body 1. BuildRows follows the same rule.
    if (IsStatic(body1) || IsStatic(body2))
        m_LocalAxis = m_WorldAxis;
    else
        m_LocalAxis = Math::TransformVector(body1->GetInverseMatrix(), m_WorldAxis);
    m_LocalAxis.Normalize();
    m_LocalAnchor1 = body1->GetInverseMatrix() * m_WorldAnchor1;
    m_LocalAnchor2 = body2->GetInverseMatrix() * m_WorldAnchor2;
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

float JointNail::RelativeAngle() const
{
    // fmod keeps the sign, so 370 gives 10 and -370 gives -10.
    return std::fmod(m_Body2->GetOrientation() - m_Body1->GetOrientation() - m_RestAngle, 360.0f);
}

void JointNail::ComputeRowCount()
{
    if (!m_Body1 || !m_Body2)
    {
        m_ActiveRowCount = 0;
        return;
    }
    const float relative = RelativeAngle();
    // There is a margin of 0.01 degrees. With a limit of 30, a relative angle of 29.995 lies past
    // 29.99 and enables the third row.
    if (0.01f - m_AngleLimit <= relative && relative <= m_AngleLimit - 0.01f)
        m_ActiveRowCount = m_RowCount;
    else
        m_ActiveRowCount = m_RowCount + 1;
}

void JointNail::BuildRows()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    if (IsStatic(body1) || IsStatic(body2))
        m_WorldAxis = m_LocalAxis;
    else
        m_WorldAxis = Math::TransformVector(body1->GetRotationMatrix(), m_LocalAxis);
    m_WorldAnchor1 = body1->GetMatrix() * m_LocalAnchor1;
    m_WorldAnchor2 = body2->GetMatrix() * m_LocalAnchor2;
    m_Axis = m_WorldAxis;
    const Math::Vector2D u = m_Axis;
    m_Perpendicular = Math::Vector2D(-u.y, u.x);
    const Math::Vector2D v = m_Perpendicular;
    m_LeverArm1 = m_WorldAnchor1 - body1->GetCenterOfMass();
    m_LeverArm2 = m_WorldAnchor2 - body2->GetCenterOfMass();
    const Math::Vector2D r1 = m_LeverArm1;
    const Math::Vector2D r2 = m_LeverArm2;

    const float relative = RelativeAngle();
    bool limit = false;
    bool lowerSide = false;
    float excess = 0.0f;
    // With a limit of 30, a relative angle of -32 gives an excess of -2, and row 2 may only push
    // with bounds of minus infinity to 0. A relative angle of 33 on the upper side gives 3, with
    // bounds of 0 to infinity.
    if (relative < 0.01f - m_AngleLimit)
    {
        limit = true;
        lowerSide = true;
        excess = relative + m_AngleLimit;
    }
    else if (relative > m_AngleLimit - 0.01f)
    {
        limit = true;
        excess = relative - m_AngleLimit;
    }

    // Each row takes the anchors' relative motion along its direction, with the angular entries
    // from the cross products of the lever arms and that direction.
    SetJacobian(0, u.x, u.y, Math::Cross(r1, u), -u.x, -u.y, -Math::Cross(r2, u));
    SetJacobian(1, v.x, v.y, Math::Cross(r1, v), -v.x, -v.y, -Math::Cross(r2, v));
    // This must match ComputeRowCount's test on the same angle. Otherwise, row 2 would be left
    // unwritten or be written outside the active rows, where HasRow skips it.
    if (limit)
        SetJacobian(2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);

    const float beta = Beta();
    float factor = beta;
    float softness = 0.0f;
    if (m_Stiffness != 0.0f)
    {
        // This gives factor = stiffness / (kh + damping). For example, a step of 0.01, stiffness
        // 100 and damping 1 give kh = 1, factor 50 and softness 0.5.
        const float kh = g_SimulationStep * m_Stiffness;
        factor = g_SimulationInverseStep * kh / (kh + m_Damping);
        softness = 1.0f / (kh + m_Damping);
    }

    const Math::Vector2D d = m_WorldAnchor2 - m_WorldAnchor1;
    m_LeverArm1 = d;

    const float infinity = g_PlusInfinity;
    SetRow(0, Math::Dot(d, u) * factor, softness, -infinity, infinity);
    // Row 1 always uses plain beta with no softness, so the spring acts only along the axis.
    SetRow(1, Math::Dot(d, v) * beta, 0.0f, -infinity, infinity);
    if (limit)
    {
        SetRow(2, excess * beta * JointDegreesToRadians, 0.0f, lowerSide ? -infinity : 0.0f,
               lowerSide ? 0.0f : infinity);
    }
}

void JointNail::Save(Core::File* file)
{
    Joint::Save(file);
    // The write order here must match Load field for field.
    for (const Math::Vector2D* v : {&m_Axis, &m_Perpendicular, &m_LocalAxis, &m_WorldAxis})
        Stream::WriteVector(file, *v);
    Stream::WriteFloat(file, m_Stiffness);
    Stream::WriteFloat(file, m_Damping);
    Stream::WriteFloat(file, m_AngleLimit);
    for (const Math::Vector2D* v :
         {&m_LocalAnchor1, &m_LocalAnchor2, &m_WorldAnchor1, &m_WorldAnchor2, &m_LeverArm1, &m_LeverArm2})
        Stream::WriteVector(file, *v);
    Stream::WriteFloat(file, m_RestAngle);
}

void JointNail::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&m_Axis, &m_Perpendicular, &m_LocalAxis, &m_WorldAxis})
        *v = Stream::ReadVector(file);
    m_Stiffness = Stream::ReadFloat(file);
    m_Damping = Stream::ReadFloat(file);
    m_AngleLimit = Stream::ReadFloat(file);
    for (Math::Vector2D* v :
         {&m_LocalAnchor1, &m_LocalAnchor2, &m_WorldAnchor1, &m_WorldAnchor2, &m_LeverArm1, &m_LeverArm2})
        *v = Stream::ReadVector(file);
    m_RestAngle = Stream::ReadFloat(file);
}

} // namespace Physics2D
