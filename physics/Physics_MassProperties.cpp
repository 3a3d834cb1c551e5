/*
 * Holds a body's mass, moment of inertia and centre of mass, and keeps each inverse in step with
 * its value. The constructors and both setters derive the inverse through Inverse, so a value of 0
 * gives an inverse of 0 instead of a division by zero. Save and Load stream all five fields in one
 * fixed order, so a loaded object carries the inverses exactly as they were written.
 */
#include "Physics_MassProperties.h"

#include "Physics_StreamIO.h"

namespace Physics2D
{

// Zero mass and zero inertia at the origin, which Inverse turns into zero inverses: an immovable
// body.
MassProperties::MassProperties() : MassProperties(0.0f, 0.0f, Math::Vector2D()) {}

MassProperties::MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass)
    : m_Mass(mass), m_InverseMass(Inverse(mass)), m_Inertia(inertia), m_InverseInertia(Inverse(inertia)),
      m_CenterOfMass(centerOfMass)
{
}

MassProperties::MassProperties(const MassProperties& other)
    : Core::Base(other), m_Mass(other.m_Mass), m_InverseMass(Inverse(other.m_Mass)), m_Inertia(other.m_Inertia),
      m_InverseInertia(Inverse(other.m_Inertia)), m_CenterOfMass(other.m_CenterOfMass)
{
}

void MassProperties::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "MassProperties");
}

void MassProperties::SetMass(float mass)
{
    m_Mass = mass;
    // Setting the mass always refreshes its inverse, so the two never drift apart through this
    // path.
    m_InverseMass = Inverse(mass);
}

void MassProperties::SetInertia(float inertia)
{
    m_Inertia = inertia;
    m_InverseInertia = Inverse(inertia);
}

void MassProperties::Save(Core::File* file) const
{
    Stream::WriteFloat(file, m_Mass);
    Stream::WriteFloat(file, m_InverseMass);
    Stream::WriteFloat(file, m_Inertia);
    Stream::WriteFloat(file, m_InverseInertia);
    Stream::WriteVector(file, m_CenterOfMass);
}

void MassProperties::Load(Core::File* file)
{
    // Read in the order Save writes them; changing either order breaks every existing stream.
    m_Mass = Stream::ReadFloat(file);
    m_InverseMass = Stream::ReadFloat(file);
    m_Inertia = Stream::ReadFloat(file);
    m_InverseInertia = Stream::ReadFloat(file);
    m_CenterOfMass = Stream::ReadVector(file);
}

} // namespace Physics2D
