/*
 * A three-row weld. Initialize records body 2's offset in body 1's frame and the angle between the
 * bodies. BuildRows then asks for the offset to be restored along x and y and for the angle to be
 * kept.
 */
#include "Physics_JointFixed.h"

#include "Math_Matrix3x3.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(JointFixed, "Physics2D::JointFixed")

JointFixed::JointFixed() : JointFixed(0.7f) {}

// For example, 1.5 becomes 1 and -0.2 becomes 0.
JointFixed::JointFixed(float errorReduction) : m_RestAngle(0.0f)
{
    if (errorReduction < 0.0f)
        errorReduction = 0.0f;
    else if (errorReduction > 1.0f)
        errorReduction = 1.0f;
    m_ErrorReduction = errorReduction;
    m_Type = FixedType;
    m_RowCount = 3;
    m_JointFlag = 0;
}

void JointFixed::Initialize()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    m_Separation = body2->GetCenterOfMass() - body1->GetCenterOfMass();
    // Storing the separation in body 1's frame lets the target offset turn with body 1.
    m_LocalOffset = Math::TransformVector(body1->GetInverseMatrix(), m_Separation);
    m_RestAngle = body2->GetOrientation() - body1->GetOrientation();
}

void JointFixed::BuildRows()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    // The rotated offset p supplies body 2's angular entries, -p.y and p.x, in rows 0 and 1.
    const Math::Vector2D p = Math::TransformVector(body1->GetRotationMatrix(), m_LocalOffset);
    m_PositionError = p;
    SetJacobian(0, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, -p.y);
    SetJacobian(1, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, p.x);
    SetJacobian(2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);

    m_Separation = body2->GetCenterOfMass() - body1->GetCenterOfMass();
    // The error is the current separation minus the separation the stored offset predicts through
    // body 1's matrix.
    m_PositionError = m_Separation - Math::TransformVector(body1->GetMatrix(), m_LocalOffset);

    const float beta = Beta();
    const float infinity = g_PlusInfinity;
    const float angle = body2->GetOrientation() - body1->GetOrientation() - m_RestAngle;
    // Infinite bounds make all three rows equality constraints. Orientations are in degrees, so
    // row 2 converts the angle error to radians.
    SetRow(0, m_PositionError.x * beta, 0.0f, -infinity, infinity);
    SetRow(1, m_PositionError.y * beta, 0.0f, -infinity, infinity);
    SetRow(2, angle * beta * JointDegreesToRadians, 0.0f, -infinity, infinity);
}

void JointFixed::Save(Core::File* file)
{
    Joint::Save(file);
    Stream::WriteVector(file, m_LocalOffset);
    Stream::WriteVector(file, m_Separation);
    Stream::WriteVector(file, m_PositionError);
    Stream::WriteFloat(file, m_RestAngle);
}

void JointFixed::Load(Core::File* file)
{
    Joint::Load(file);
    m_LocalOffset = Stream::ReadVector(file);
    m_Separation = Stream::ReadVector(file);
    m_PositionError = Stream::ReadVector(file);
    m_RestAngle = Stream::ReadFloat(file);
}

} // namespace Physics2D
