#pragma once
// Keeps two bodies at their relative position and angle of Initialize.

#include "Core_ClassRegistry.h"
#include "Math_Vector2D.h"
#include "Physics_Joint.h"

namespace Physics2D
{

class JointFixed : public Joint
{
    LUMORA_DECLARE_CLASS(JointFixed)

public:
    // The registry's fixed joint: error reduction 0.7.
    JointFixed();
    // Error reduction clamped to [0, 1]; three rows.
    explicit JointFixed(float errorReduction);

    void Initialize() override;
    void BuildRows() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    const Math::Vector2D& GetLocalOffset() const { return m_LocalOffset; }
    const Math::Vector2D& GetPositionError() const { return m_PositionError; }
    float GetRestAngle() const { return m_RestAngle; }

private:
    Math::Vector2D m_LocalOffset;
    Math::Vector2D m_Separation;
    Math::Vector2D m_PositionError;
    float m_RestAngle;
};

} // namespace Physics2D
