#pragma once
// How a rigid body resists acceleration: mass, moment of inertia, centre of
// mass in body coordinates, and the two inverses the integrators and the
// constraint solver multiply by. A mass or inertia of exactly 0 means
// immovable in that sense: its inverse is 0.

#include "Core_Object.h"
#include "Math_Vector2D.h"

namespace Core
{
class File;
}

namespace Physics2D
{

class MassProperties : public Core::Base
{
public:
    MassProperties();
    MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass);
    // Copies mass, inertia and centre of mass; the inverses are recomputed
    // from the copied values, never taken from the source.
    MassProperties(const MassProperties& other);
    // Assignment copies every field as stored, inverses included (a body's
    // SetMassProperties takes them as they stand).
    MassProperties& operator=(const MassProperties& other) = default;

    // A userdata holding the object's address, metatable "MassProperties".
    void PushToScript(lua_State* state) override;

    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InverseMass; }
    float GetInertia() const { return m_Inertia; }
    float GetInverseInertia() const { return m_InverseInertia; }
    const Math::Vector2D& GetCenterOfMass() const { return m_CenterOfMass; }

    void SetMass(float mass);
    void SetInertia(float inertia);
    void SetCenterOfMass(const Math::Vector2D& centerOfMass) { m_CenterOfMass = centerOfMass; }

    // 24 bytes: mass, inverse mass, inertia, inverse inertia, centre x, y.
    // Load takes the stored inverses as they stand.
    void Save(Core::File* file) const;
    void Load(Core::File* file);

    // 0 stays 0 (exact comparison); anything else gives its reciprocal.
    static float Inverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

private:
    float m_Mass;
    float m_InverseMass;
    float m_Inertia;
    float m_InverseInertia;
    Math::Vector2D m_CenterOfMass;
};

} // namespace Physics2D
