#pragma once
// Prismatic joint: the bodies keep their relative angle and move apart only
// along an axis.

#include "Core_ClassRegistry.h"
#include "Math_Vector2D.h"
#include "Physics_Joint.h"

namespace Physics2D
{

class JointSlider : public Joint
{
    LUMORA_DECLARE_CLASS(JointSlider)

public:
    // Parameters come from the stream (row count 0 until then).
    JointSlider();
    // A slider made in code: the world axis Initialize reads, two rows.
    JointSlider(const Math::Vector2D& worldAxis, float errorReduction);

    void Initialize() override;
    void BuildRows() override;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    const Math::Vector2D& GetLocalAxis() const { return m_LocalAxis; }
    const Math::Vector2D& GetPerpendicular() const { return m_Perpendicular; }
    const Math::Vector2D& GetLocalOffset() const { return m_LocalOffset; }
    const Math::Vector2D& GetPositionError() const { return m_PositionError; }
    float GetRestAngle() const { return m_RestAngle; }

private:
    Math::Vector2D m_LocalAxis;
    // Holds the world axis until Initialize, then the world perpendicular.
    Math::Vector2D m_Perpendicular;
    Math::Vector2D m_LocalOffset;
    Math::Vector2D m_HalfSeparation;
    Math::Vector2D m_PositionError;
    float m_RestAngle;
};

} // namespace Physics2D
