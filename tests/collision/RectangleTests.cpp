// Rectangles: overlap, intersection, union, rotated bounds and the stream form.

#include "CollisionTestSupport.h"

#include "Collision_Utilities.h"
#include "Math_Matrix3x3.h"

#include <cmath>

using namespace Collision2D;
using namespace CollisionTest;

// One row per pair: whether the two rectangles overlap, what IntersectRectangles returns, and the
// rectangle it writes. Per these rows, the return is 1 only when the written intersection spans at
// least one unit across; a shared edge or a 0.9999-wide strip overlaps but returns 0.
struct PairCase
{
    const char* name;
    LumRect a;
    LumRect b;
    bool overlap;
    int intersect;
    // Taken edge by edge as the smaller top and right and the larger left and bottom. For
    // "disjoint" that gives (10, 30, 10, 20), whose left lies past its right.
    LumRect intersection;
};

class RectanglePairTest : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(RectanglePairTest, OverlapAndIntersection)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(c.overlap, RectanglesOverlap(c.a, c.b)) << c.name;
    // Preset to -1 so that a row only passes if the call overwrote every field.
    LumRect out(-1, -1, -1, -1);
    EXPECT_EQ(c.intersect, IntersectRectangles(c.a, c.b, out)) << c.name;
    EXPECT_EQ(c.intersection, out) << c.name << ": out is written whether or not they meet";
}

// LumRect(top, left, right, bottom)
INSTANTIATE_TEST_SUITE_P(
    Rows, RectanglePairTest,
    ::testing::Values(
        PairCase{"shared edge", LumRect(10, 0, 10, 0), LumRect(10, 10, 20, 0), true, 0, LumRect(10, 10, 10, 0)},
        PairCase{"shared corner", LumRect(10, 0, 10, 0), LumRect(20, 10, 20, 10), true, 0, LumRect(10, 10, 10, 10)},
        PairCase{"half a unit in x", LumRect(10, 0, 10, 0), LumRect(10, 9.5f, 20, 0), true, 0,
                 LumRect(10, 9.5f, 10, 0)},
        PairCase{"just under a unit", LumRect(10, 0, 10, 0), LumRect(10, 9.0001f, 20, 0), true, 0,
                 LumRect(10, 9.0001f, 10, 0)},
        PairCase{"exactly one unit", LumRect(10, 0, 10, 0), LumRect(11, 9, 20, 9), true, 1, LumRect(10, 9, 10, 9)},
        PairCase{"one and a half units", LumRect(10, 0, 10, 0), LumRect(11.5f, 8.5f, 20, 8.5f), true, 1,
                 LumRect(10, 8.5f, 10, 8.5f)},
        PairCase{"disjoint", LumRect(10, 0, 10, 0), LumRect(40, 30, 50, 20), false, 0, LumRect(10, 30, 10, 20)},
        PairCase{"inside", LumRect(5, 4, 6, 3), LumRect(10, 0, 10, 0), true, 1, LumRect(5, 4, 6, 3)},
        PairCase{"inside, other way", LumRect(10, 0, 10, 0), LumRect(5, 4, 6, 3), true, 1, LumRect(5, 4, 6, 3)}));

TEST(RectangleTest, OnlyTheThirdCaseOfEachAxisFindsAContainedRectangle)
{
    // a lies inside b: neither of b's edges lies within a's range.
    const LumRect a(5, 4, 6, 3);
    // b spans ±100 on both axes, so a lies wholly within it.
    const LumRect b(100, -100, 100, -100);
    EXPECT_TRUE(RectanglesOverlap(a, b));
    // a wider than b only on x: b's x edges lie in a, a's y range in b's.
    EXPECT_TRUE(RectanglesOverlap(LumRect(5, -200, 200, 3), b));
    // Apart on y only.
    EXPECT_FALSE(RectanglesOverlap(LumRect(300, 4, 6, 200), b));
}

TEST(RectangleTest, UnionTakesTheOuterBounds)
{
    LumRect out;
    // Each edge takes the outer value: top max(10, 4) = 10, left min(0, -3) = -3, right max(5, 2)
    // = 5, bottom min(2, -1) = -1.
    UniteRectangles(LumRect(10, 0, 5, 2), LumRect(4, -3, 2, -1), out);
    EXPECT_EQ(LumRect(10, -3, 5, -1), out);
}

struct RotateCase
{
    const char* name;
    float degrees;
    LumRect expected;
};

class RotateBoundingRectangleTest : public ::testing::TestWithParam<RotateCase>
{
};

TEST_P(RotateBoundingRectangleTest, BoundsOfTheTurnedAndMovedRectangle)
{
    // Spans x -5..5 and y 0..10; the call moves it by 100 in x and 200 in y.
    const LumRect local(10, -5, 5, 0);
    LumRect out;
    RotateBoundingRectangle(local, out, 100, 200, GetParam().degrees);
    EXPECT_TRUE(Near(out, GetParam().expected)) << GetParam().name;
}

// At 0 the bounds only move: (0+200, -5+100, 5+100, 10+200). At 90, x -5..5 and y 0..10 become x
// -10..0 and y -5..5, so after the move left 90, right 100, bottom 195, top 205.
INSTANTIATE_TEST_SUITE_P(Rows, RotateBoundingRectangleTest,
                         ::testing::Values(RotateCase{"90", 90, LumRect(205, 90, 100, 195)},
                                           RotateCase{"0 skips", 0, LumRect(210, 95, 105, 200)},
                                           RotateCase{"360 skips", 360, LumRect(210, 95, 105, 200)},
                                           RotateCase{"180", 180, LumRect(200, 95, 105, 190)}));

TEST(RectangleTest, OnlyExactlyZeroAndThreeSixtySkipTheRotation)
{
    // An unrotated-looking angle takes the rotation path: its result carries
    // the single-precision error of cos and sin, not the exact copy.
    const LumRect local(10, -5, 5, 0);
    for (float degrees : {720.0f, -360.0f})
    {
        LumRect rotated;
        RotateBoundingRectangle(local, rotated, 0, 0, degrees);
        EXPECT_TRUE(Near(rotated, local, 1e-3f)) << degrees;
        const Math::Matrix3x3 m = Math::Matrix3x3::Rotation(degrees);
        // The result can equal local exactly only if the matrix's off-diagonal terms are exact
        // zeros; otherwise it must differ.
        const bool exact = m.m01 == 0.0f && m.m10 == 0.0f;
        if (!exact)
        {
            EXPECT_NE(local, rotated) << degrees << " must take the rotation path";
        }
    }
}

TEST(RectangleTest, RunningExtremesStartAtNinetyNineThousand)
{
    LumRect out;
    // All corners beyond x = 99999: the minimum x never drops below its start.
    RotateBoundingRectangle(LumRect(10, 200000, 200010, 0), out, 0, 0, 1e-3f);
    EXPECT_EQ(99999.0f, out.left);
    // Likewise every y lies below -99999, so the running maximum never rises and top stays -99999.
    RotateBoundingRectangle(LumRect(-200000, -5, 5, -200010), out, 0, 0, 1e-3f);
    EXPECT_EQ(-99999.0f, out.top);
}

TEST(RectangleTest, OutputMayBeTheInput)
{
    LumRect r(10, -5, 5, 0);
    RotateBoundingRectangle(r, r, 100, 200, 90);
    EXPECT_TRUE(Near(r, LumRect(205, 90, 100, 195)));
    LumRect a(10, 0, 10, 0);
    // The input is read before being overwritten, so a ends up as the inner rectangle.
    IntersectRectangles(a, LumRect(5, 4, 6, 3), a);
    EXPECT_EQ(LumRect(5, 4, 6, 3), a);
}

TEST(RectangleTest, IntersectionOfNaNOrHugeRectanglesIsEmptyWithoutFault)
{
    const float nan = std::nanf("");
    LumRect out;
    // A NaN top fails every comparison, so the call returns 0 rather than 1.
    EXPECT_EQ(0, IntersectRectangles(LumRect(nan, 0, 10, 0), LumRect(10, 0, 10, 0), out));
    // A width of 2e30 is still a finite float, so the huge pair counts as a full intersection.
    EXPECT_EQ(1, IntersectRectangles(LumRect(1e30f, -1e30f, 1e30f, -1e30f), LumRect(1e30f, -1e30f, 1e30f, -1e30f),
                                     out));
}

TEST(RectangleTest, StreamsSixteenBytesTopFirst)
{
    const LumRect r(1.5f, -2.25f, 3.125f, -4.0f);
    // Four floats, written top, left, right, bottom, make up the sixteen bytes.
    const Bytes bytes = SaveBytes(r);
    ASSERT_EQ(16u, bytes.size());
    ByteReader in(bytes);
    EXPECT_EQ(1.5f, in.Next<float>());
    EXPECT_EQ(-2.25f, in.Next<float>());
    EXPECT_EQ(3.125f, in.Next<float>());
    EXPECT_EQ(-4.0f, in.Next<float>());
    LumRect loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(r, loaded);
}
