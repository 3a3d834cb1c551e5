/*
 * A two-row prismatic joint. Initialize fixes the axis and body 2's offset in body 1's frame and
 * records the rest angle. BuildRows keeps the relative angle with row 0 and stops motion across
 * the axis with row 1, leaving motion along the axis free.
 */
#include "Physics_JointSlider.h"

#include "Math_Matrix3x3.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(JointSlider, "Physics2D::JointSlider")

JointSlider::JointSlider() : m_RestAngle(0.0f) {}

JointSlider::JointSlider(const Math::Vector2D& worldAxis, float errorReduction)
    : m_Perpendicular(worldAxis), m_RestAngle(0.0f)
{
    m_RowCount = 2;
    m_ErrorReduction = errorReduction;
}

void JointSlider::Initialize()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    // At this point m_Perpendicular still holds the world axis given to the constructor.
    m_LocalAxis = Math::TransformVector(body1->GetInverseMatrix(), m_Perpendicular);
    m_LocalAxis.Normalize();
    // Despite its name, this stores the full separation here. The local offset is taken from it,
    // which is why BuildRows doubles its half separation again.
    m_HalfSeparation = body2->GetCenterOfMass() - body1->GetCenterOfMass();
    m_LocalOffset = Math::TransformVector(body1->GetInverseMatrix(), m_HalfSeparation);
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

void JointSlider::BuildRows()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    // The half separation serves as the lever arm for both bodies. That is why both angular
    // entries of row 1 are mp with the same sign.
    Math::Vector2D m = (body2->GetCenterOfMass() - body1->GetCenterOfMass()) * 0.5f;
    m_HalfSeparation = m;
    const Math::Vector2D a = Math::TransformVector(body1->GetRotationMatrix(), m_LocalAxis);
    m_Perpendicular = Math::Vector2D(-a.y, a.x);
    const Math::Vector2D p = m_Perpendicular;

    SetJacobian(0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    const float mp = Math::Cross(m, p);
    SetJacobian(1, p.x, p.y, mp, -p.x, -p.y, mp);

    // Doubling restores the full separation, so it can be compared with the full-separation offset
    // stored by Initialize.
    m = m * 2.0f;
    m_PositionError = m - Math::TransformVector(body1->GetMatrix(), m_LocalOffset);

    const float beta = Beta();
    const float infinity = g_PlusInfinity;
    const float angle = body2->GetOrientation() - body1->GetOrientation() - m_RestAngle;
    SetRow(0, angle * beta * JointDegreesToRadians, 0.0f, -infinity, infinity);
    // Only the part of the error across the axis is corrected, so a drift along the axis adds
    // nothing.
    SetRow(1, beta * Math::Dot(p, m_PositionError), 0.0f, -infinity, infinity);
}

void JointSlider::Save(Core::File* file)
{
    Joint::Save(file);
    // The write order here must match Load field for field.
    for (const Math::Vector2D* v : {&m_LocalAxis, &m_Perpendicular, &m_LocalOffset, &m_HalfSeparation, &m_PositionError})
        Stream::WriteVector(file, *v);
    Stream::WriteFloat(file, m_RestAngle);
}

void JointSlider::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&m_LocalAxis, &m_Perpendicular, &m_LocalOffset, &m_HalfSeparation, &m_PositionError})
        *v = Stream::ReadVector(file);
    m_RestAngle = Stream::ReadFloat(file);
}

} // namespace Physics2D
