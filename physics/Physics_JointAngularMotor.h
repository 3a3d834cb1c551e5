#pragma once
// Drives body 1's angular velocity minus body 2's towards a target, with a
// bounded multiplier.

#include "Core_ClassRegistry.h"
#include "Physics_Joint.h"

namespace Physics2D
{

class JointAngularMotor : public Joint
{
    LUMORA_DECLARE_CLASS(JointAngularMotor)

public:
    // Parameters come from the stream (row count 0 until then).
    JointAngularMotor();
    // A motor made in code: target in radians per second, multiplier bound;
    // one row.
    JointAngularMotor(float target, float limit);

    void BuildRows() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    float GetTarget() const { return m_Target; }
    void SetTarget(float target) { m_Target = target; }
    float GetLimit() const { return m_Limit; }
    void SetLimit(float limit) { m_Limit = limit; }

private:
    float m_Target;
    float m_Limit;
};

} // namespace Physics2D
