#pragma once
// One contact point found by the collision pass, as two solver rows between
// two bodies: a normal row that keeps them from moving into each other (a
// bounce target in the velocity step, the penetration depth in the position
// step) and a friction row along the tangent, bounded by the normal row's
// multiplier times the friction coefficient.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Math_Vector2D.h"
#include "Physics_Joint.h"

namespace Physics2D
{

class Contact : public Joint
{
    LUMORA_DECLARE_CLASS(Contact)

public:
    // For the class registry: zero vectors, filled by Load.
    Contact();
    // Type 7, two rows; the normal is normalised (a vector shorter than
    // 0.0005 stays as it is) and the tangent is its left perpendicular.
    Contact(const Math::Vector2D& contactPoint, const Math::Vector2D& normal, const Math::Vector2D& referencePosition1,
            const Math::Vector2D& referencePosition2, float penetrationDepth, float restitution, float friction,
            std::uint8_t contactFlag);

    // Displacements of both bodies since the contact was detected.
    void Initialize() override;
    void BuildRows() override;
    // The depth left after the bodies moved: the anchors' separation now,
    // along the normal, when it still points the way it did at build time.
    float UpdatePenetration();

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    const Math::Vector2D& GetContactPoint() const { return m_ContactPoint; }
    const Math::Vector2D& GetNormal() const { return m_Normal; }
    const Math::Vector2D& GetTangent() const { return m_Tangent; }
    const Math::Vector2D& GetReferencePosition1() const { return m_ReferencePosition1; }
    const Math::Vector2D& GetReferencePosition2() const { return m_ReferencePosition2; }
    void SetReferencePosition1(const Math::Vector2D& position) { m_ReferencePosition1 = position; }
    void SetReferencePosition2(const Math::Vector2D& position) { m_ReferencePosition2 = position; }
    const Math::Vector2D& GetWorldAnchor1() const { return m_WorldAnchor1; }
    const Math::Vector2D& GetWorldAnchor2() const { return m_WorldAnchor2; }
    float GetPenetrationDepth() const { return m_PenetrationDepth; }
    void SetPenetrationDepth(float depth) { m_PenetrationDepth = depth; }
    float GetRestitution() const { return m_Restitution; }
    void SetRestitution(float restitution) { m_Restitution = restitution; }
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    std::uint8_t GetContactFlag() const { return m_ContactFlag; }

private:
    Math::Vector2D m_ContactPoint;
    Math::Vector2D m_Normal;
    Math::Vector2D m_Tangent;
    Math::Vector2D m_ReferencePosition1;
    Math::Vector2D m_ReferencePosition2;
    Math::Vector2D m_Displacement1;
    Math::Vector2D m_Displacement2;
    Math::Vector2D m_SeparationAtBuild;
    Math::Vector2D m_SeparationNow;
    Math::Vector2D m_Reserved;
    float m_ReservedWords[2];
    Math::Vector2D m_LocalAnchor1;
    Math::Vector2D m_LocalAnchor2;
    Math::Vector2D m_WorldAnchor1;
    Math::Vector2D m_WorldAnchor2;
    Math::Vector2D m_TransformedAnchor1;
    Math::Vector2D m_TransformedAnchor2;
    Math::Vector2D m_LeverArm1;
    Math::Vector2D m_LeverArm2;
    float m_PenetrationDepth;
    float m_Restitution;
    float m_Friction;
    std::uint8_t m_ContactFlag;
};

} // namespace Physics2D
