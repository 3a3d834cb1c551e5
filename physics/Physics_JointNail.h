#pragma once
// A pin between an anchor on each body, with an optional spring along an axis
// and an optional limit of the relative angle. The hinge and the spring are
// the same joint under their own class names.

#include "Core_ClassRegistry.h"
#include "Math_Vector2D.h"
#include "Physics_Joint.h"

namespace Physics2D
{

class JointNail : public Joint
{
    LUMORA_DECLARE_CLASS(JointNail)

public:
    // Parameters come from the stream (row count 0 until then).
    JointNail();
    // A nail made in code: anchors and axis in world coordinates, two rows.
    // A stiffness of 0 makes a rigid pin; the angle limit is the half-width
    // of the allowed relative angle in degrees.
    JointNail(const Math::Vector2D& worldAnchor1, const Math::Vector2D& worldAnchor2, const Math::Vector2D& worldAxis,
              float errorReduction, float stiffness = 0.0f, float damping = 0.0f, float angleLimit = 360.0f);

    void Initialize() override;
    void ComputeRowCount() override;
    void BuildRows() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    void SetWorldAnchors(const Math::Vector2D& anchor1, const Math::Vector2D& anchor2)
    {
        m_WorldAnchor1 = anchor1;
        m_WorldAnchor2 = anchor2;
    }
    void SetWorldAxis(const Math::Vector2D& axis) { m_WorldAxis = axis; }
    void SetStiffness(float stiffness) { m_Stiffness = stiffness; }
    void SetDamping(float damping) { m_Damping = damping; }
    void SetAngleLimit(float degrees) { m_AngleLimit = degrees; }

    const Math::Vector2D& GetAxis() const { return m_Axis; }
    const Math::Vector2D& GetLocalAxis() const { return m_LocalAxis; }
    const Math::Vector2D& GetWorldAxis() const { return m_WorldAxis; }
    const Math::Vector2D& GetLocalAnchor1() const { return m_LocalAnchor1; }
    const Math::Vector2D& GetLocalAnchor2() const { return m_LocalAnchor2; }
    const Math::Vector2D& GetWorldAnchor1() const { return m_WorldAnchor1; }
    const Math::Vector2D& GetWorldAnchor2() const { return m_WorldAnchor2; }
    float GetRestAngle() const { return m_RestAngle; }

private:
    // The relative angle since Initialize, fmod'ed into (-360, 360).
    float RelativeAngle() const;

    Math::Vector2D m_Axis;
    Math::Vector2D m_Perpendicular;
    Math::Vector2D m_LocalAxis;
    Math::Vector2D m_WorldAxis;
    float m_Stiffness;
    float m_Damping;
    float m_AngleLimit;
    Math::Vector2D m_LocalAnchor1;
    Math::Vector2D m_LocalAnchor2;
    Math::Vector2D m_WorldAnchor1;
    Math::Vector2D m_WorldAnchor2;
    Math::Vector2D m_LeverArm1;
    Math::Vector2D m_LeverArm2;
    float m_RestAngle;
};

class JointHinge : public JointNail
{
    LUMORA_DECLARE_CLASS(JointHinge)

public:
    using JointNail::JointNail;
};

class JointSpring : public JointNail
{
    LUMORA_DECLARE_CLASS(JointSpring)

public:
    using JointNail::JointNail;
};

} // namespace Physics2D
