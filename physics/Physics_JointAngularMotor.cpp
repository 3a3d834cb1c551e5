/*
 * A one-row motor that drives body 1's angular velocity minus body 2's towards the target,
 * streamed after the base fields.
 */
#include "Physics_JointAngularMotor.h"

#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(JointAngularMotor, "Physics2D::JointAngularMotor")

JointAngularMotor::JointAngularMotor() : m_Target(0.0f), m_Limit(0.0f) {}

JointAngularMotor::JointAngularMotor(float target, float limit) : m_Target(target), m_Limit(limit)
{
    m_RowCount = 1;
}

void JointAngularMotor::BuildRows()
{
    // The +1 and -1 angular entries make the row measure the difference of the two angular
    // velocities. The multiplier is bounded to plus or minus the limit.
    SetJacobian(0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
    SetRow(0, m_Target, 0.0f, -m_Limit, m_Limit);
}

void JointAngularMotor::Save(Core::File* file)
{
    Joint::Save(file);
    Stream::WriteFloat(file, m_Target);
    Stream::WriteFloat(file, m_Limit);
}

void JointAngularMotor::Load(Core::File* file)
{
    Joint::Load(file);
    m_Target = Stream::ReadFloat(file);
    m_Limit = Stream::ReadFloat(file);
}

} // namespace Physics2D
