#pragma once
// Shared by the collision tests: a fixture that puts the process-wide counters
// back to their start values, stream helpers over memory files, point
// comparisons and a few asset builders.

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Core_MemoryFile.h"
#include "Math_Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace Math
{
inline std::ostream& operator<<(std::ostream& out, const Vector2D& v)
{
    return out << "(" << v.x << ", " << v.y << ")";
}
} // namespace Math

namespace Collision2D
{
inline std::ostream& operator<<(std::ostream& out, const LumRect& r)
{
    return out << "{top " << r.top << ", left " << r.left << ", right " << r.right << ", bottom " << r.bottom << "}";
}
} // namespace Collision2D

namespace CollisionTest
{

using Bytes = std::vector<uint8_t>;

// The counters and the maximum interpolation value are process-wide and
// survive from test to test in one binary: every fixture starts from the
// start values.
void ResetProcessState();

class CollisionFixture : public ::testing::Test
{
protected:
    void SetUp() override { ResetProcessState(); }
    void TearDown() override { ResetProcessState(); }
};

inline Bytes BytesOf(const Core::MemoryFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// The bytes an object's Save writes.
template <class T>
Bytes SaveBytes(const T& object)
{
    Core::MemoryFile file;
    object.Save(file);
    return BytesOf(file);
}

inline Core::MemoryFile ReaderOf(const Bytes& bytes)
{
    return Core::MemoryFile(bytes.data(), uint32_t(bytes.size()));
}

// Reads little-endian values back out of a byte stream.
class ByteReader
{
public:
    explicit ByteReader(const Bytes& bytes) : m_Bytes(bytes) {}
    template <class T>
    T Next()
    {
        T value{};
        if (m_Position + sizeof(T) <= m_Bytes.size())
            std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return value;
    }
    size_t Position() const { return m_Position; }

private:
    const Bytes& m_Bytes;
    size_t m_Position = 0;
};

constexpr float kTolerance = 1e-4f;

inline ::testing::AssertionResult Near(const Math::Vector2D& actual, const Math::Vector2D& expected,
                                       float tolerance = kTolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

inline ::testing::AssertionResult Near(const Collision2D::LumRect& actual, const Collision2D::LumRect& expected,
                                       float tolerance = kTolerance)
{
    if (std::fabs(actual.top - expected.top) <= tolerance && std::fabs(actual.left - expected.left) <= tolerance &&
        std::fabs(actual.right - expected.right) <= tolerance &&
        std::fabs(actual.bottom - expected.bottom) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

// An actor of one animation and one frame; the frame gets the given
// rectangle (flip true) and no shapes. The caller adds shapes to the frame.
struct SingleFrameActor
{
    Collision2D::CollisionActor* actor = nullptr;
    Collision2D::CollisionFrame* frame = nullptr;

    explicit SingleFrameActor(const Collision2D::LumRect& rectangle);
    ~SingleFrameActor();
    SingleFrameActor(const SingleFrameActor&) = delete;
    SingleFrameActor& operator=(const SingleFrameActor&) = delete;
};

// Adds a closed box of four segments, wound clockwise (y up) so that the left
// normal of every segment faces out of the box. User ids 1 to 4: bottom,
// left, top, right.
void AddOutwardBox(Collision2D::CollisionFrame& frame, float left, float bottom, float right, float top,
                   bool flip = true);

// A moving object with an actor of its own (one animation, one frame). Shapes
// go into Frame() before Attach(), which sizes the world lists.
class Body
{
public:
    explicit Body(const Collision2D::LumRect& rectangle = Collision2D::LumRect(10, -10, 10, -10));
    Collision2D::CollisionFrame& Frame() { return *m_Actor.frame; }
    Collision2D::CollisionActor& Actor() { return *m_Actor.actor; }
    Collision2D::DynamicObject& Object() { return m_Object; }
    Collision2D::DynamicObject* operator->() { return &m_Object; }
    void Attach() { m_Object.AddCollisionData(m_Actor.actor, 0, 0); }
    // Sets the previous and the current pose (world positions), then runs the
    // step preparation.
    void Move(const Math::Vector2D& from, const Math::Vector2D& to, float fromDegrees = 0, float toDegrees = 0);

private:
    SingleFrameActor m_Actor; // outlives the object, which points into it
    Collision2D::DynamicObject m_Object;
};

// Actors for the moving objects of a test, deleted with the shelf; declare
// the shelf before the layers and engines that use its actors.
class ActorShelf
{
public:
    ActorShelf() = default;
    ActorShelf(const ActorShelf&) = delete;
    ActorShelf& operator=(const ActorShelf&) = delete;
    ~ActorShelf();
    // One frame: a box of outward segments (user ids 1 to 4) in its rectangle.
    Collision2D::CollisionActor* Box(float halfWidth, float halfHeight);
    // One frame: a circle at the origin (user id 1) in its rectangle.
    Collision2D::CollisionActor* Ball(float radius);

private:
    Collision2D::CollisionActor* Shelve(Collision2D::CollisionFrame* frame);
    std::vector<Collision2D::CollisionActor*> m_Actors;
};

std::unique_ptr<Collision2D::StaticCollisionLineSegment> MakeStaticSegment(const Math::Vector2D& a,
                                                                          const Math::Vector2D& b,
                                                                          int32_t userId = 0, uint8_t plane = 0);
std::unique_ptr<Collision2D::StaticCollisionCircle> MakeStaticCircle(const Math::Vector2D& centre, float radius,
                                                                    int32_t userId = 0, uint8_t plane = 0);

// The fraction of the step at which a record puts the object, read back from
// its contact position (translation only).
float FractionOf(const Collision2D::DynamicObject& object, const Collision2D::COLLISION_C& record);

// Every number of a point record is finite and its point count in 0..4.
::testing::AssertionResult RecordIsFinite(const Collision2D::ShapeContactRecord& record);

} // namespace CollisionTest
