#pragma once
// Shared helpers of the physics tests: a fixture that restores the
// process-wide physics values around every case, and stream round trips.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"

namespace PhysicsTest
{

// Scale, epsilon, step values, the position-correction flag and the shared
// angular velocity limit are process-wide: every case starts from the values
// a fresh process has and leaves them so.
class PhysicsFixture : public ::testing::Test
{
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore()
    {
        Physics2D::ResetEngineValues();
        Physics2D::RigidBody::MaxAngularVelocity = 6.2831855f;
    }
};

inline std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file)
{
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The bytes an object's own Save writes (no object-graph framing).
template <class T>
std::vector<std::uint8_t> SaveBytes(T& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    return Bytes(file);
}

// Writes the object as an object-graph reference and reads it back through
// the class registry.
template <class T>
Core::SmartPointer<T> RoundTrip(T* object, std::vector<std::uint8_t>* written = nullptr)
{
    Core::MemoryFile out;
    out.WriteObject(object);
    if (written)
        *written = Bytes(out);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    EXPECT_FALSE(in.HasError());
    return Core::SmartPointer<T>(dynamic_cast<T*>(read.Get()));
}

inline std::vector<std::uint8_t> GraphBytes(Core::Object* object)
{
    Core::MemoryFile out;
    out.WriteObject(object);
    return Bytes(out);
}

inline Physics2D::MassProperties Mass(float mass, float inertia = 0.0f, Math::Vector2D center = Math::Vector2D())
{
    return Physics2D::MassProperties(mass, inertia, center);
}

inline bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

} // namespace PhysicsTest
