/*
 * Turns one contact into two solver rows and tracks how deep the bodies still overlap. Initialize
 * records how far each body has moved from its reference position since detection. BuildRows
 * shifts the contact point by those displacements to get each body's anchor, fills the normal and
 * tangent Jacobians, and picks the normal target from the process-wide position-correction flag.
 * UpdatePenetration later carries the stored local anchors along with the bodies.
 */
#include "Physics_Contact.h"

#include <cmath>

#include "Math_Matrix3x3.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(Contact, "Physics2D::Contact")

Contact::Contact()
    : m_ReservedWords{0.0f, 0.0f}, m_PenetrationDepth(0.0f), m_Restitution(0.0f), m_Friction(0.0f), m_ContactFlag(0)
{
}

Contact::Contact(const Math::Vector2D& contactPoint, const Math::Vector2D& normal,
                 const Math::Vector2D& referencePosition1, const Math::Vector2D& referencePosition2,
                 float penetrationDepth, float restitution, float friction, std::uint8_t contactFlag)
    : m_ContactPoint(contactPoint), m_Normal(normal), m_ReferencePosition1(referencePosition1),
      m_ReferencePosition2(referencePosition2), m_ReservedWords{0.0f, 0.0f}, m_PenetrationDepth(penetrationDepth),
      m_Restitution(restitution), m_Friction(friction), m_ContactFlag(contactFlag)
{
    // A contact always gives the solver two rows: row 0 on the normal, row 1 on the tangent for
    // friction.
    m_Type = ContactType;
    m_RowCount = 2;
    m_JointFlag = 1;
    m_Normal.Normalize();
    // Left perpendicular of the normalised normal: normal (1, 0) gives tangent (0, 1), and normal
    // (0, 1) gives (-1, 0).
    m_Tangent = Math::Vector2D(-m_Normal.y, m_Normal.x);
}

void Contact::Initialize()
{
    if (!m_Body1 || !m_Body2)
        return;
    // Example: a body now at (3, 2) whose reference position was (3, 1.5) gets displacement (0,
    // 0.5), so its anchor sits 0.5 above the contact point.
    m_Displacement1 = m_Body1->GetPosition() - m_ReferencePosition1;
    m_Displacement2 = m_Body2->GetPosition() - m_ReferencePosition2;
}

void Contact::BuildRows()
{
    RigidBody* body1 = m_Body1.Get();
    RigidBody* body2 = m_Body2.Get();
    if (!body1 || !body2)
        return;
    m_WorldAnchor1 = m_ContactPoint + m_Displacement1;
    m_WorldAnchor2 = m_ContactPoint + m_Displacement2;
    // Lever arms give the angular Jacobian entries; the local anchors are what UpdatePenetration
    // later moves with each body's matrix.
    m_LeverArm1 = m_WorldAnchor1 - body1->GetCenterOfMass();
    m_LeverArm2 = m_WorldAnchor2 - body2->GetCenterOfMass();
    m_LocalAnchor1 = body1->GetInverseMatrix() * m_WorldAnchor1;
    m_LocalAnchor2 = body2->GetInverseMatrix() * m_WorldAnchor2;

    const Math::Vector2D& n = m_Normal;
    const Math::Vector2D& t = m_Tangent;
    const Math::Vector2D& r1 = m_LeverArm1;
    const Math::Vector2D& r2 = m_LeverArm2;
    const float n1 = Math::Cross(r1, n);
    const float n2 = -Math::Cross(r2, n);
    // Body 2 gets the negated linear entries and the negated cross product, so each row measures
    // the two bodies' relative motion along the normal or the tangent.
    SetJacobian(0, n.x, n.y, n1, -n.x, -n.y, n2);
    SetJacobian(1, t.x, t.y, Math::Cross(r1, t), -t.x, -t.y, -Math::Cross(r2, t));

    // Relative normal velocity, angular velocities through degrees.
    const float w1 = body1->GetAngularVelocity() * JointDegreesToRadians;
    const float w2 = body2->GetAngularVelocity() * JointDegreesToRadians;
    const Math::Vector2D& v1 = body1->GetVelocity();
    const Math::Vector2D& v2 = body2->GetVelocity();
    const float normalVelocity = n.x * v1.x + n.y * v1.y + n1 * w1 + -n.x * v2.x + -n.y * v2.y + n2 * w2;

    // Position step: depth over step length, so depth 0.01 with a 0.02 s step (inverse 50) asks
    // for 0.5; velocity step: minus restitution times the current normal velocity, so restitution
    // 0 asks for none.
    const float normalTarget =
        g_PositionCorrection ? g_SimulationInverseStep * m_PenetrationDepth : -m_Restitution * normalVelocity;
    SetRow(0, normalTarget, 0.0f, 0.0f, g_PlusInfinity);
    SetRow(1, 0.0f, 0.0f, -m_Friction, m_Friction);
    // Linked to row 0, the friction row's bounds become plus and minus |friction| times the normal
    // multiplier during the sweeps; fabs keeps the pair ordered for a negative coefficient.
    SetRowLink(1, 0, std::fabs(m_Friction));
}

float Contact::UpdatePenetration()
{
    if (!m_Body1 || !m_Body2)
        return 0.0f;
    m_TransformedAnchor1 = m_Body1->GetMatrix() * m_LocalAnchor1;
    m_TransformedAnchor2 = m_Body2->GetMatrix() * m_LocalAnchor2;
    m_SeparationNow = m_TransformedAnchor2 - m_TransformedAnchor1;
    m_SeparationAtBuild = m_WorldAnchor2 - m_WorldAnchor1;
    // A separation that has turned around since build time, or a NaN, fails the positive test and
    // counts as no penetration.
    if (!(Math::Dot(m_SeparationAtBuild, m_SeparationNow) > 0.0f))
        return 0.0f;
    const float depth = Math::Dot(m_SeparationNow, m_Normal);
    return depth >= 0.0f ? depth : 0.0f;
}

void Contact::Save(Core::File* file)
{
    // Load reads these fields in exactly this order after the base joint, so both lists must
    // change together.
    Joint::Save(file);
    for (const Math::Vector2D* v : {&m_ContactPoint, &m_Normal, &m_Tangent, &m_ReferencePosition1,
                                    &m_ReferencePosition2, &m_Displacement1, &m_Displacement2, &m_SeparationAtBuild,
                                    &m_SeparationNow, &m_Reserved})
        Stream::WriteVector(file, *v);
    Stream::WriteFloat(file, m_ReservedWords[0]);
    Stream::WriteFloat(file, m_ReservedWords[1]);
    for (const Math::Vector2D* v : {&m_LocalAnchor1, &m_LocalAnchor2, &m_WorldAnchor1, &m_WorldAnchor2,
                                    &m_TransformedAnchor1, &m_TransformedAnchor2, &m_LeverArm1, &m_LeverArm2})
        Stream::WriteVector(file, *v);
    Stream::WriteFloat(file, m_PenetrationDepth);
    Stream::WriteFloat(file, m_Restitution);
    Stream::WriteFloat(file, m_Friction);
    Stream::WriteByte(file, m_ContactFlag);
}

void Contact::Load(Core::File* file)
{
    Joint::Load(file);
    for (Math::Vector2D* v : {&m_ContactPoint, &m_Normal, &m_Tangent, &m_ReferencePosition1, &m_ReferencePosition2,
                              &m_Displacement1, &m_Displacement2, &m_SeparationAtBuild, &m_SeparationNow, &m_Reserved})
        *v = Stream::ReadVector(file);
    m_ReservedWords[0] = Stream::ReadFloat(file);
    m_ReservedWords[1] = Stream::ReadFloat(file);
    for (Math::Vector2D* v : {&m_LocalAnchor1, &m_LocalAnchor2, &m_WorldAnchor1, &m_WorldAnchor2,
                              &m_TransformedAnchor1, &m_TransformedAnchor2, &m_LeverArm1, &m_LeverArm2})
        *v = Stream::ReadVector(file);
    m_PenetrationDepth = Stream::ReadFloat(file);
    m_Restitution = Stream::ReadFloat(file);
    m_Friction = Stream::ReadFloat(file);
    m_ContactFlag = Stream::ReadByte(file);
}

} // namespace Physics2D
