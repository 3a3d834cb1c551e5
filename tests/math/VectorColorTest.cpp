// 2D vector, colour, classification codes and their stream forms.

#include "Core_MemoryFile.h"
#include "Math_Circle2D.h"
#include "Math_Classification.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Math;

TEST(Vector2D, NormalizeKeepsShortVectorsWhileNormalizedOnlySparesZero)
{
    // Normalize leaves a vector shorter than 0.0005 as it is, whereas the free Normalized divides
    // any non-zero vector and returns zero only for zero.
    Vector2D shortVector(0.0003f, 0.0f);
    shortVector.Normalize();
    EXPECT_EQ(shortVector, Vector2D(0.0003f, 0.0f));
    EXPECT_TRUE(Near(Normalized(Vector2D(0.0003f, 0.0f)), Vector2D(1.0f, 0.0f)));
    EXPECT_EQ(Normalized(Vector2D(0.0f, 0.0f)), Vector2D(0.0f, 0.0f));

    // At the threshold itself the vector is divided.
    Vector2D atThreshold(0.0005f, 0.0f);
    atThreshold.Normalize();
    EXPECT_TRUE(Near(atThreshold, Vector2D(1.0f, 0.0f)));

    // This is a 3-4-5 triangle: the length is 5, so normalising gives (0.6, 0.8).
    Vector2D v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector2D(0.6f, 0.8f)));
}

TEST(Vector2D, OperatorsAreComponentWise)
{
    const Vector2D a(1.0f, 2.0f), b(3.0f, -5.0f);
    EXPECT_EQ(a + b, Vector2D(4.0f, -3.0f));
    EXPECT_EQ(a - b, Vector2D(-2.0f, 7.0f));
    EXPECT_EQ(-a, Vector2D(-1.0f, -2.0f));
    EXPECT_EQ(a * 2.0f, Vector2D(2.0f, 4.0f));
    EXPECT_EQ(2.0f * a, Vector2D(2.0f, 4.0f));
    EXPECT_EQ(b / 2.0f, Vector2D(1.5f, -2.5f));
    EXPECT_FLOAT_EQ(a.Dot(b), -7.0f);
    EXPECT_FLOAT_EQ(Dot(a, b), -7.0f);
    Vector2D c = a;
    c += b;
    EXPECT_EQ(c, Vector2D(4.0f, -3.0f));
    c -= b;
    EXPECT_EQ(c, a);
    c.SetZero();
    EXPECT_EQ(c, Vector2D());
    // A NaN component makes vectors differ.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never compares equal, so two vectors holding the same NaN are unequal.
    EXPECT_TRUE(Vector2D(nan, 0.0f) != Vector2D(nan, 0.0f));
}

struct WithinCase
{
    float a, b, tolerance;
    bool expected;
};

class IsWithinTest : public ::testing::TestWithParam<WithinCase>
{
};

TEST_P(IsWithinTest, ClosedRange)
{
    const WithinCase& c = GetParam();
    // IsWithin includes both ends of the range: 1.5 and 0.5 lie exactly 0.5 from 1 and pass, 1.6
    // and 0.4 fail, and NaN fails every comparison.
    EXPECT_EQ(IsWithin(c.a, c.b, c.tolerance), c.expected) << c.a << " within " << c.b << " +- " << c.tolerance;
}

INSTANTIATE_TEST_SUITE_P(Vector2D, IsWithinTest,
                         ::testing::Values(WithinCase{1.5f, 1.0f, 0.5f, true}, WithinCase{1.6f, 1.0f, 0.5f, false},
                                           WithinCase{0.5f, 1.0f, 0.5f, true}, WithinCase{0.4f, 1.0f, 0.5f, false},
                                           WithinCase{std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f, false}));

TEST(Vector2D, ProjectOntoLineGivesFootAndDistance)
{
    Vector2D foot;
    // The first argument is a point on the line and the second its direction, which need not be a
    // unit vector. The line through (0, 1) along (2, 0) is y = 1, so (3, 4) has its foot at (3, 1)
    // and lies 3 away.
    const float distance = Vector2D(3.0f, 4.0f).ProjectOntoLine(Vector2D(0.0f, 1.0f), Vector2D(2.0f, 0.0f), foot);
    EXPECT_TRUE(Near(foot, Vector2D(3.0f, 1.0f)));
    EXPECT_FLOAT_EQ(distance, 3.0f);
}

struct PointCircleCase
{
    Vector2D point;
    Classification expected;
};

class PointToCircleTest : public ::testing::TestWithParam<PointCircleCase>
{
};

TEST_P(PointToCircleTest, ComparesDistanceWithRadius)
{
    const Circle2D circle(Vector2D(0.0f, 0.0f), 5.0f);
    // A point exactly at the radius is Intersect, including (3, -4), whose distance from the
    // origin is 5; nearer points are Inside and farther ones Outside.
    EXPECT_EQ(GetParam().point.ClassifyToCircle(circle), GetParam().expected) << GetParam().point;
}

INSTANTIATE_TEST_SUITE_P(Vector2D, PointToCircleTest,
                         ::testing::Values(PointCircleCase{Vector2D(5.0f, 0.0f), Intersect},
                                           PointCircleCase{Vector2D(6.0f, 0.0f), Outside},
                                           PointCircleCase{Vector2D(1.0f, 0.0f), Inside},
                                           PointCircleCase{Vector2D(3.0f, -4.0f), Intersect}));

TEST(Classification, CodesKeepTheirNumbers)
{
    const int codes[] = {Intersect,  NoIntersect,   Outside,        Inside,          InFront,
                         Behind,     Math::Tangent, OnePoint,       TwoPoints,       Coincident,
                         ParallelApart, CollinearApart, CollinearFacing, CollinearSameDirection,
                         Contains,   TouchInside,   TouchOutside};
    const int expected[] = {0, 1, 2, 3, 8, 9, 13, 14, 15, 19, 20, 21, 22, 23, 26, 27, 28};
    // Matching sizes keeps the two lists the same length when a code is added; numbers absent from
    // the list are not checked here.
    ASSERT_EQ(sizeof(codes), sizeof(expected));
    for (size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i)
        EXPECT_EQ(codes[i], expected[i]) << "entry " << i;
    static_assert(sizeof(Classification) == 4, "scripts and collision tests take a 32-bit code");
}

// A stream that records the size of every Write call, to check the
// one-call-per-component form.
class RecordingFile : public Core::MemoryFile
{
public:
    std::vector<uint32_t> writes;
    std::vector<uint32_t> reads;
    // Each override records the byte count and then forwards to MemoryFile, so the data is still
    // stored and read.
    void Write(const void* bytes, uint32_t count) override
    {
        writes.push_back(count);
        MemoryFile::Write(bytes, count);
    }
    void Read(void* bytes, uint32_t count) override
    {
        reads.push_back(count);
        MemoryFile::Read(bytes, count);
    }
};

TEST(Vector2DStream, EightBytesLittleEndianOneWritePerComponent)
{
    RecordingFile file;
    const Vector2D written(1.0f, -2.5f);
    // The bytes are the components' float bit patterns, x then y, each written in its own 4-byte
    // call.
    file << written;
    ASSERT_EQ(file.GetSize(), 8u);
    EXPECT_EQ(file.writes, (std::vector<uint32_t>{4, 4}));
    // 1.0f = 0x3F800000, -2.5f = 0xC0200000, little-endian.
    const uint8_t expected[8] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0};
    EXPECT_EQ(std::memcmp(file.GetData(), expected, 8), 0);

    Vector2D read;
    // Reading starts from the beginning of what was written, so the same file gives back the
    // vector with one 4-byte read per component; the member Write and Read give the same round
    // trip.
    file >> read;
    EXPECT_EQ(read, written);
    EXPECT_EQ(file.reads, (std::vector<uint32_t>{4, 4}));
    EXPECT_FALSE(file.HasError());

    Core::MemoryFile members;
    written.Write(members);
    Vector2D viaMember;
    viaMember.Read(members);
    EXPECT_EQ(viaMember, written);
}

TEST(ColorStream, SixteenBytesInChannelOrder)
{
    RecordingFile file;
    const Color written(0.25f, 0.5f, 0.75f, 1.0f);
    // Channels go out as r, g, b, a in four 4-byte writes, so the first float of the data is red
    // (0.25) and the last is alpha (1.0).
    file << written;
    ASSERT_EQ(file.GetSize(), 16u);
    EXPECT_EQ(file.writes, (std::vector<uint32_t>{4, 4, 4, 4}));
    float channels[4];
    std::memcpy(channels, file.GetData(), 16);
    EXPECT_EQ(channels[0], 0.25f);
    EXPECT_EQ(channels[3], 1.0f);

    Color read;
    file >> read;
    EXPECT_EQ(read, written);
    EXPECT_EQ(file.reads, (std::vector<uint32_t>{4, 4, 4, 4}));
}
