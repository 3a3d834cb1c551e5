#pragma once
// Shared by the collision tests: a fixture that puts the process-wide counters
// back to their start values, stream helpers over memory files, point
// comparisons and a few asset builders.

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Core_MemoryFile.h"
#include "Math_Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

} // namespace CollisionTest
