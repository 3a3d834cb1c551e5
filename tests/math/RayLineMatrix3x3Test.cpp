// 2D ray, 2D line, 3x3 matrix and the projections onto them.

#include "Core_MemoryFile.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Matrix3x3.h"
#include "Math_Ray2D.h"
#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace Math;

namespace
{
    // Sentinel preset into every output slot before a call; a slot still equal to it afterwards
    // shows the call wrote nothing there, which is how the tests check that failing or partial
    // results leave the caller's values alone.
    const Vector2D kUntouched(99.0f, -99.0f);
    // Radius-5 circle at the origin shared by the ray, line and tangent tests below.
    const Circle2D kFive(Vector2D(0, 0), 5.0f);

    // Builds a ray from four floats, origin first, then direction; the direction is passed through
    // as given, unnormalised.
    Ray2D MakeRay(float ox, float oy, float dx, float dy)
    {
        return Ray2D(Vector2D(ox, oy), Vector2D(dx, dy));
    }
    // Builds a line from a point on it, then a direction; the direction is passed through as
    // given.
    Line2D MakeLine(float px, float py, float dx, float dy)
    {
        return Line2D(Vector2D(px, py), Vector2D(dx, dy));
    }
    // Builds a segment from end A, then end B; the order matters to tests that check which end an
    // overlap starts from.
    LineSegment2D Seg(float ax, float ay, float bx, float by)
    {
        return LineSegment2D(Vector2D(ax, ay), Vector2D(bx, by));
    }
}

// ---- circle tests of rays and lines ----------------------------------------

struct CircleHitCase
{
    // Case label; the same origin and direction feed both a Ray2D and a Line2D, so one row holds
    // expectations for both.
    const char* name;
    Vector2D origin, direction;
    Classification rayCode;
    // Number of leading slots the ray must fill; slots past this count must still hold kUntouched.
    int rayPoints;
    Vector2D rayFirst, raySecond;
    Classification lineCode;
    // Number of leading slots the line must fill; slots past this count must still hold
    // kUntouched.
    int linePoints;
    Vector2D lineFirst, lineSecond;
};

PRINT_CASE_BY_NAME(CircleHitCase)

class CircleHitTest : public ::testing::TestWithParam<CircleHitCase>
{
};

// A ray and a line built from the same data differ only where the circle lies behind the origin.
// For example, "from the centre" gives the ray OnePoint at (5,0), while the line gets both (-5,0)
// and (5,0).
TEST_P(CircleHitTest, RayAndLineAgainstCircle)
{
    const CircleHitCase& c = GetParam();
    // Both slots start as the sentinel, so any write beyond the expected count makes the Near
    // check fail.
    Vector2D points[2] = {kUntouched, kUntouched};
    EXPECT_EQ(Ray2D(c.origin, c.direction).ClassifyToCircle(kFive, points), c.rayCode);
    EXPECT_TRUE(Near(points[0], c.rayPoints >= 1 ? c.rayFirst : kUntouched));
    EXPECT_TRUE(Near(points[1], c.rayPoints >= 2 ? c.raySecond : kUntouched));

    Vector2D linePoints[2] = {kUntouched, kUntouched};
    // Fresh sentinels for the line, so leftovers from the ray call cannot mask a missing write.
    EXPECT_EQ(Line2D(c.origin, c.direction).ClassifyToCircle(kFive, linePoints), c.lineCode);
    EXPECT_TRUE(Near(linePoints[0], c.linePoints >= 1 ? c.lineFirst : kUntouched));
    EXPECT_TRUE(Near(linePoints[1], c.linePoints >= 2 ? c.lineSecond : kUntouched));
}

// "long direction" uses (4,0) yet expects the same points as (1,0), so the points do not depend on
// direction length. "touching behind" starts at (10,5) heading +x; the touch point (0,5) is behind
// the ray's origin, so the ray reports NoIntersect while the line reports Tangent.
INSTANTIATE_TEST_SUITE_P(
    RayLine, CircleHitTest,
    ::testing::Values(
        CircleHitCase{"from outside", {-10, 0}, {1, 0}, TwoPoints, 2, {-5, 0}, {5, 0}, Intersect, 2, {-5, 0}, {5, 0}},
        CircleHitCase{"from the centre", {0, 0}, {1, 0}, OnePoint, 1, {5, 0}, {}, Intersect, 2, {-5, 0}, {5, 0}},
        CircleHitCase{"from beyond", {10, 0}, {1, 0}, NoIntersect, 0, {}, {}, Intersect, 2, {-5, 0}, {5, 0}},
        CircleHitCase{"touching", {-10, 5}, {1, 0}, OnePoint, 1, {0, 5}, {}, Math::Tangent, 1, {0, 5}, {}},
        CircleHitCase{"touching behind", {10, 5}, {1, 0}, NoIntersect, 0, {}, {}, Math::Tangent, 1, {0, 5}, {}},
        CircleHitCase{"missing", {-10, 6}, {1, 0}, NoIntersect, 0, {}, {}, NoIntersect, 0, {}, {}},
        CircleHitCase{"long direction", {-10, 0}, {4, 0}, TwoPoints, 2, {-5, 0}, {5, 0}, Intersect, 2, {-5, 0}, {5, 0}},
        // No direction: nothing is hit and no point is written.
        CircleHitCase{"no direction", {0, 0}, {0, 0}, NoIntersect, 0, {}, {}, NoIntersect, 0, {}, {}},
        CircleHitCase{"no direction outside", {-10, 0}, {0, 0}, NoIntersect, 0, {}, {}, NoIntersect, 0, {}, {}}));

// Tangent returns a bool and writes the touch point only when it returns true.
TEST(RayLine, TangentWithinTolerance)
{
    Vector2D P = kUntouched;
    EXPECT_TRUE(MakeRay(-10, 5, 1, 0).Tangent(kFive, P));
    EXPECT_TRUE(Near(P, Vector2D(0, 5)));
    P = kUntouched;
    // P is not checked after this false result; the next call overwrites it anyway.
    EXPECT_FALSE(MakeRay(10, 5, 1, 0).Tangent(kFive, P)); // touching point behind the origin
    EXPECT_TRUE(MakeLine(10, 5, 1, 0).Tangent(kFive, P)); // a line has no behind
    EXPECT_TRUE(Near(P, Vector2D(0, 5)));
    P = kUntouched;
    // The x axis passes through the centre and crosses the circle at two points, so it is not a
    // tangent.
    EXPECT_FALSE(MakeLine(0, 0, 1, 0).Tangent(kFive, P));
    // Zero-direction line and ray both report no tangent.
    EXPECT_FALSE(MakeLine(3, 3, 0, 0).Tangent(kFive, P));
    EXPECT_FALSE(MakeRay(3, 3, 0, 0).Tangent(kFive, P));
    // After the three false results P still holds the sentinel, so a failed Tangent leaves its
    // output untouched.
    EXPECT_EQ(P, kUntouched);
}

// ---- lines and rays against each other -------------------------------------

struct RayPairCase
{
    // Each case fills only the expected field that its code reads: point for Intersect, span for
    // CollinearFacing, ahead for CollinearSameDirection; the rest hold placeholders.
    const char* name;
    Ray2D self, other;
    Classification expected;
    Vector2D point;     // Intersect
    LineSegment2D span; // CollinearFacing
    Ray2D ahead;        // CollinearSameDirection
};

PRINT_CASE_BY_NAME(RayPairCase)

class RayPairTest : public ::testing::TestWithParam<RayPairCase>
{
};

// ClassifyToRay has three outputs, and each must be written only for its own code; the sentinels
// show any stray write.
TEST_P(RayPairTest, ClassifyToRay)
{
    const RayPairCase& c = GetParam();
    Vector2D P = kUntouched;
    // Only pointA and origin are compared in the else branches, so the sentinel in those members
    // is what detects a write.
    LineSegment2D S(kUntouched, kUntouched);
    Ray2D Q(kUntouched, kUntouched);
    EXPECT_EQ(c.self.ClassifyToRay(c.other, P, S, Q), c.expected);
    EXPECT_TRUE(Near(P, c.expected == Intersect ? c.point : kUntouched));
    if (c.expected == CollinearFacing)
    {
        EXPECT_TRUE(Near(S.pointA, c.span.pointA));
        EXPECT_TRUE(Near(S.pointB, c.span.pointB));
    }
    else
    {
        EXPECT_EQ(S.pointA, kUntouched);
    }
    if (c.expected == CollinearSameDirection)
    {
        EXPECT_TRUE(Near(Q.origin, c.ahead.origin));
        EXPECT_TRUE(Near(Q.direction, c.ahead.direction));
    }
    else
    {
        EXPECT_EQ(Q.origin, kUntouched);
    }
}

// Default-constructed placeholders for case fields that the expected code never reads.
const Ray2D kNoRay;
const LineSegment2D kNoSpan;

// "facing, other ahead": self at (5,0) heading -x and other at (0,0) heading +x give the span from
// self's origin to other's, (5,0)-(0,0). "crossing": (0,0)+t(1,1) meets (4,0)+s(-1,1) at t=s=2,
// giving (2,2). "crossing behind" reaches the same point only at s=-2 on the other ray, so the
// result is NoIntersect. In both same-way cases the ray returned is the one whose origin lies
// further along, with its own direction.
INSTANTIATE_TEST_SUITE_P(
    Ray, RayPairTest,
    ::testing::Values(
        RayPairCase{"facing", MakeRay(0, 0, 1, 0), MakeRay(5, 0, -1, 0), CollinearFacing, {}, Seg(0, 0, 5, 0), kNoRay},
        RayPairCase{"facing, other ahead", MakeRay(5, 0, -1, 0), MakeRay(0, 0, 3, 0), CollinearFacing, {},
                    Seg(5, 0, 0, 0), kNoRay},
        RayPairCase{"pointing away", MakeRay(0, 0, 1, 0), MakeRay(-5, 0, -1, 0), CollinearApart, {}, kNoSpan, kNoRay},
        RayPairCase{"crossing at the origins", MakeRay(0, 0, 1, 0), MakeRay(0, 0, 0, 1), Intersect, {0, 0}, kNoSpan,
                    kNoRay},
        RayPairCase{"crossing", MakeRay(0, 0, 1, 1), MakeRay(4, 0, -1, 1), Intersect, {2, 2}, kNoSpan, kNoRay},
        RayPairCase{"crossing behind", MakeRay(0, 0, 1, 1), MakeRay(4, 0, 1, -1), NoIntersect, {}, kNoSpan, kNoRay},
        RayPairCase{"parallel", MakeRay(0, 0, 1, 0), MakeRay(0, 1, 1, 0), ParallelApart, {}, kNoSpan, kNoRay},
        // Same way, directions not of unit length: decided by the dot product's sign.
        RayPairCase{"same way, other ahead", MakeRay(0, 0, 2, 0), MakeRay(5, 0, 1, 0), CollinearSameDirection, {},
                    kNoSpan, MakeRay(5, 0, 1, 0)},
        RayPairCase{"same way, this ahead", MakeRay(5, 0, 1, 0), MakeRay(0, 0, 2, 0), CollinearSameDirection, {},
                    kNoSpan, MakeRay(5, 0, 1, 0)},
        RayPairCase{"same way, vertical", MakeRay(0, 0, 0, 3), MakeRay(0, 5, 0, 0.5f), CollinearSameDirection, {},
                    kNoSpan, MakeRay(0, 5, 0, 0.5f)},
        RayPairCase{"touching origins", MakeRay(0, 0, 1, 0), MakeRay(0, 0, -1, 0), Intersect, {0, 0}, kNoSpan,
                    kNoRay},
        // No direction: the collinear parameters are not numbers; a listed code still comes back.
        RayPairCase{"this without direction", MakeRay(0, 0, 0, 0), MakeRay(5, 0, 1, 0), CollinearApart, {}, kNoSpan,
                    kNoRay},
        RayPairCase{"other without direction", MakeRay(5, 0, 1, 0), MakeRay(0, 0, 0, 0), CollinearApart, {}, kNoSpan,
                    kNoRay},
        RayPairCase{"ahead without direction", MakeRay(5, 0, 0, 0), MakeRay(0, 0, 1, 0), CollinearApart, {}, kNoSpan,
                    kNoRay},
        // A point off the other ray's line counts as on a line with it (its own
        // direction spans nothing): its parameter on the other ray is 0, yet it
        // does not touch that ray's origin.
        RayPairCase{"without direction, off the line", MakeRay(0, 5, 0, 0), MakeRay(0, 0, 1, 0), CollinearApart, {},
                    kNoSpan, kNoRay}));

// ---- segment against ray and line ------------------------------------------

struct SegmentRayCase
{
    const char* name;
    // The ray is tested against the fixed segment (0,0)-(10,0) in every row.
    Ray2D ray;
    Classification expected;
    Vector2D point;
    // Expected overlap, with the end order checked, for Coincident rows only.
    LineSegment2D overlap;
};

PRINT_CASE_BY_NAME(SegmentRayCase)

class SegmentRayTest : public ::testing::TestWithParam<SegmentRayCase>
{
};

// P must be written only for Intersect and S only for Coincident; the sentinels catch any other
// write.
TEST_P(SegmentRayTest, ClassifyToRay)
{
    const SegmentRayCase& c = GetParam();
    Vector2D P = kUntouched;
    LineSegment2D S(kUntouched, kUntouched);
    EXPECT_EQ(Seg(0, 0, 10, 0).ClassifyToRay(c.ray, P, S), c.expected);
    EXPECT_TRUE(Near(P, c.expected == Intersect ? c.point : kUntouched));
    if (c.expected == Coincident)
    {
        EXPECT_TRUE(Near(S.pointA, c.overlap.pointA));
        EXPECT_TRUE(Near(S.pointB, c.overlap.pointB));
    }
    else
    {
        EXPECT_EQ(S.pointA, kUntouched);
    }
}

// With the origin inside the segment, the overlap runs from the segment end ahead of the ray back
// to the origin: heading +x from (5,0) gives (10,0)-(5,0). A ray starting at an end and pointing
// away shares a single point, which is reported as Intersect at that end, not Coincident. A ray
// that has passed the segment, or that has no direction, gives CollinearApart.
INSTANTIATE_TEST_SUITE_P(
    Segment, SegmentRayTest,
    ::testing::Values(SegmentRayCase{"crossing", MakeRay(5, -5, 0, 1), Intersect, {5, 0}, kNoSpan},
                      SegmentRayCase{"pointing away", MakeRay(5, 5, 0, 1), NoIntersect, {}, kNoSpan},
                      SegmentRayCase{"beyond the end", MakeRay(15, -5, 0, 1), NoIntersect, {}, kNoSpan},
                      SegmentRayCase{"parallel", MakeRay(0, 1, 1, 0), ParallelApart, {}, kNoSpan},
                      SegmentRayCase{"segment ahead", MakeRay(-5, 0, 1, 0), Coincident, {}, Seg(0, 0, 10, 0)},
                      SegmentRayCase{"origin inside, forward", MakeRay(5, 0, 1, 0), Coincident, {}, Seg(10, 0, 5, 0)},
                      SegmentRayCase{"origin inside, backward", MakeRay(5, 0, -1, 0), Coincident, {}, Seg(0, 0, 5, 0)},
                      SegmentRayCase{"origin at A, pointing away", MakeRay(0, 0, -1, 0), Intersect, {0, 0}, kNoSpan},
                      SegmentRayCase{"origin at B, pointing away", MakeRay(10, 0, 1, 0), Intersect, {10, 0}, kNoSpan},
                      SegmentRayCase{"segment behind", MakeRay(20, 0, 1, 0), CollinearApart, {}, kNoSpan},
                      SegmentRayCase{"ray without direction", MakeRay(5, 0, 0, 0), CollinearApart, {}, kNoSpan}));

TEST(Segment, RayWithoutDirectionOnTheSegmentsLineOverlapsNothing)
{
    // On a slanted line the parameters of a point ray are infinite rather
    // than not numbers, and would pass for the whole segment lying ahead.
    for (const Ray2D& ray : {MakeRay(-5, -5, 0, 0), MakeRay(15, 15, 0, 0), MakeRay(5, 5, 0, 0)})
    {
        Vector2D P = kUntouched;
        LineSegment2D S(kUntouched, kUntouched);
        // Origins lie before A, beyond B and inside the segment on y=x. Each must give
        // CollinearApart with neither output written; the origin is streamed into the failure
        // message.
        EXPECT_EQ(CollinearApart, Seg(0, 0, 10, 10).ClassifyToRay(ray, P, S)) << ray.origin;
        EXPECT_EQ(P, kUntouched);
        EXPECT_EQ(S.pointA, kUntouched);
    }
}

// ---- crossing points: line/line, line/ray, segment/line ---------------------

struct CrossingCase
{
    const char* name;
    // Wraps any call with one point output, so line/line, line/ray and segment/line checks share
    // the same test body.
    std::function<Classification(Vector2D&)> classify;
    Classification expected;
    Vector2D point;
};

PRINT_CASE_BY_NAME(CrossingCase)

class CrossingTest : public ::testing::TestWithParam<CrossingCase>
{
};

// The point must be written for Intersect and left as the sentinel for every other code.
TEST_P(CrossingTest, CodeAndPoint)
{
    const CrossingCase& c = GetParam();
    Vector2D P = kUntouched;
    EXPECT_EQ(c.classify(P), c.expected);
    EXPECT_TRUE(Near(P, c.expected == Intersect ? c.point : kUntouched));
}

// The lambda captures both lines by value, so the case stays valid after the arguments go out of
// scope.
CrossingCase LineLine(const char* name, Line2D a, Line2D b, Classification expected, Vector2D point = {})
{
    return {name, [=](Vector2D& P) { return a.ClassifyToLine(b, P); }, expected, point};
}
// The line is fixed to the x axis; only the ray varies between rows.
CrossingCase LineRay(const char* name, Ray2D ray, Classification expected, Vector2D point = {})
{
    return {name, [=](Vector2D& P) { return MakeLine(0, 0, 1, 0).ClassifyToRay(ray, P); }, expected, point};
}
// The segment is fixed to (0,0)-(10,0); only the line varies between rows.
CrossingCase SegmentLine(const char* name, Line2D line, Classification expected, Vector2D point = {})
{
    return {name, [=](Vector2D& P) { return Seg(0, 0, 10, 0).ClassifyToLine(line, P); }, expected, point};
}

// "slanted ray": (0,4)+t(2,-1) reaches y=0 at t=4, giving (8,0). "lines crossing far out": the
// vertical line x=40 meets the x axis at (40,0). "line through the end" touches B at (10,0), which
// counts as Intersect. "line beyond the end" crosses the segment's line at x=15, outside it,
// giving NoIntersect.
INSTANTIATE_TEST_SUITE_P(
    RayLine, CrossingTest,
    ::testing::Values(LineLine("lines parallel apart", MakeLine(0, 0, 1, 0), MakeLine(0, 1, 2, 0), ParallelApart),
                      LineLine("lines on one line", MakeLine(0, 0, 1, 0), MakeLine(5, 0, -3, 0), Coincident),
                      LineLine("lines crossing", MakeLine(0, 0, 1, 1), MakeLine(0, 2, 1, -1), Intersect, {1, 1}),
                      LineLine("lines crossing far out", MakeLine(0, 0, 1, 0), MakeLine(40, 3, 0, 2), Intersect,
                               {40, 0}),
                      LineRay("ray down onto the line", MakeRay(3, 5, 0, -1), Intersect, {3, 0}),
                      LineRay("slanted ray", MakeRay(0, 4, 2, -1), Intersect, {8, 0}),
                      LineRay("ray pointing away", MakeRay(3, 5, 0, 1), NoIntersect),
                      LineRay("ray parallel", MakeRay(0, 2, 1, 0), ParallelApart),
                      LineRay("ray on the line", MakeRay(4, 0, -1, 0), Coincident),
                      SegmentLine("line crossing the segment", MakeLine(5, -5, 0, 1), Intersect, {5, 0}),
                      SegmentLine("line through the end", MakeLine(10, 3, 0, -2), Intersect, {10, 0}),
                      SegmentLine("line beyond the end", MakeLine(15, 0, 0, 1), NoIntersect),
                      SegmentLine("line parallel", MakeLine(0, 1, 1, 0), ParallelApart),
                      SegmentLine("segment on the line", MakeLine(3, 0, -2, 0), Coincident)));

// ---- angles, predicates and projections ------------------------------------

TEST(RayLine, AngleBetweenInDegreesWithoutNaN)
{
    // The result is in degrees and measures between directions, so signs matter: (-1,1) against
    // (1,0) gives 135, not 45.
    EXPECT_NEAR(MakeLine(0, 0, 1, 0).AngleBetween(MakeLine(3, 3, 0, 2)), 90.0f, 1e-3f);
    EXPECT_NEAR(MakeLine(0, 0, 1, 0).AngleBetween(MakeRay(3, 3, -1, 1)), 135.0f, 1e-3f);
    EXPECT_NEAR(MakeRay(0, 0, 1, 0).AngleBetween(MakeRay(3, 3, 0, -2)), 90.0f, 1e-3f);
    // Each direction has x = 0.1*i > 0, so none is zero. A line against itself and against its
    // reverse must give 0 and 180, never NaN, even if rounding pushes the cosine past 1.
    for (int i = 1; i < 200; ++i)
    {
        const Line2D line = MakeLine(0, 0, 0.1f * i, 0.37f * i - 3.0f);
        const float same = line.AngleBetween(line);
        ASSERT_FALSE(std::isnan(same)) << i;
        ASSERT_NEAR(same, 0.0f, 0.05f) << i;
        const float opposite = line.AngleBetween(MakeLine(0, 0, -line.direction.x, -line.direction.y));
        ASSERT_FALSE(std::isnan(opposite)) << i;
        ASSERT_NEAR(opposite, 180.0f, 0.05f) << i;
    }
    // A zero direction on either side gives exactly 0.
    EXPECT_EQ(MakeLine(0, 0, 1, 0).AngleBetween(MakeLine(0, 0, 0, 0)), 0.0f);
}

TEST(RayLine, PerpendicularAndParallel)
{
    EXPECT_TRUE(MakeRay(0, 0, 1, 0).Perpendicular(MakeRay(5, 5, 0, 3)));
    EXPECT_FALSE(MakeRay(0, 0, 1, 0).Parallel(MakeRay(5, 5, 0, 3)));
    // Opposite directions count as parallel, and the 0.0001 tilt on a length-4 direction stays
    // within the tolerance for both predicates.
    EXPECT_TRUE(MakeLine(0, 0, 1, 0).Parallel(MakeLine(5, 5, -4, 0.0001f)));
    EXPECT_FALSE(MakeLine(0, 0, 1, 0).Perpendicular(MakeLine(5, 5, -4, 0.0001f)));
}

TEST(Vector2D, ProjectOntoLine2DKeepsTheFootForAZeroDirection)
{
    Vector2D foot(1.0f, 1.0f);
    // With a zero direction the foot output is not written; the returned value is whatever the
    // test pins here.
    EXPECT_FLOAT_EQ(Vector2D(4.0f, 5.0f).ProjectOntoLine2D(MakeLine(0, 0, 0, 0), foot), 5.0f);
    EXPECT_EQ(foot, Vector2D(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Vector2D(4.0f, 5.0f).ProjectOntoLine2D(MakeRay(0, 0, 0, 0), foot), 5.0f);
    EXPECT_EQ(foot, Vector2D(1.0f, 1.0f));

    // Foot of (3,4) on the line y=1 is (3,1); the returned 3 equals the distance from the point to
    // that foot.
    EXPECT_FLOAT_EQ(Vector2D(3.0f, 4.0f).ProjectOntoLine2D(MakeLine(0, 1, 2, 0), foot), 3.0f);
    EXPECT_TRUE(Near(foot, Vector2D(3.0f, 1.0f)));
    // A ray projects onto its whole line, behind the origin too.
    EXPECT_FLOAT_EQ(Vector2D(-3.0f, 4.0f).ProjectOntoLine2D(MakeRay(0, 1, 2, 0), foot), 3.0f);
    EXPECT_TRUE(Near(foot, Vector2D(-3.0f, 1.0f)));
}

// ---- 3x3 matrix -------------------------------------------------------------

TEST(Matrix3x3, BuildersAndTransforms)
{
    // A default-constructed matrix is the identity.
    const Matrix3x3 identity;
    EXPECT_EQ(identity, Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1));
    // Rotation takes degrees and turns counter-clockwise: (1,0) goes to (0,1) at 90.
    EXPECT_TRUE(Near(Matrix3x3::Rotation(90.0f) * Vector2D(1, 0), Vector2D(0, 1)));
    const Matrix3x3 rotation = Matrix3x3::Rotation(30.0f);
    // Rotation fills only the upper-left 2x2 with the sine terms opposite in sign; the third row
    // and column stay those of the identity.
    EXPECT_EQ(rotation.m01, -rotation.m10);
    EXPECT_EQ(rotation.m22, 1.0f);
    EXPECT_EQ(rotation.m02, 0.0f);

    const Matrix3x3 translation = Matrix3x3::Translation(3, 4);
    EXPECT_EQ(translation, Matrix3x3::Translation(Vector2D(3, 4)));
    // Translation sits in the third column (m02, m12), so points multiply as column vectors with
    // an implied 1.
    EXPECT_EQ(translation.m02, 3.0f);
    EXPECT_EQ(translation.m12, 4.0f);
    EXPECT_EQ(translation * Vector2D(1, 1), Vector2D(4, 5));
    // TransformVector drops the translation, so a direction (1,1) comes back unchanged.
    EXPECT_EQ(TransformVector(translation, Vector2D(1, 1)), Vector2D(1, 1));
    // With the translation ignored, only the 90-degree rotation acts: (1,0) goes to (0,1).
    EXPECT_TRUE(Near(TransformVector(Matrix3x3::Rotation(90.0f) * translation, Vector2D(1, 0)), Vector2D(0, 1)));
}

TEST(Matrix3x3, ProductIsRowMajorThisTimesOther)
{
    // Translate, then rotate: rotation * translation.
    const Matrix3x3 rt = Matrix3x3::Rotation(90.0f) * Matrix3x3::Translation(10, 0);
    // rt applies the translation first: (1,0) becomes (11,0), then the rotation gives (0,11).
    EXPECT_TRUE(Near(rt * Vector2D(1, 0), Vector2D(0, 11)));
    const Matrix3x3 tr = Matrix3x3::Translation(10, 0) * Matrix3x3::Rotation(90.0f);
    // tr rotates first: (1,0) becomes (0,1), then the translation gives (10,1).
    EXPECT_TRUE(Near(tr * Vector2D(1, 0), Vector2D(10, 1)));

    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9), b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    // First row of a*b: 1*9+2*6+3*3=30, 1*8+2*5+3*2=24, 1*7+2*4+3*1=18, which is row-times-column
    // with this matrix on the left.
    EXPECT_EQ(a * b, Matrix3x3(30, 24, 18, 84, 69, 54, 138, 114, 90));
    EXPECT_EQ(a * 2.0f, Matrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18));
    // Scalar multiplication is accepted on either side and gives the same result.
    EXPECT_EQ(2.0f * a, a * 2.0f);
}

TEST(Matrix3x3, InvertGuardsTheDeterminant)
{
    const Matrix3x3 nearlySingular(0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 1); // determinant 0.0001
    Matrix3x3 destination(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3x3 before = destination;
    // Invert is expected to reject this determinant and leave the destination exactly as it was.
    Matrix3x3::Invert(nearlySingular, destination);
    EXPECT_EQ(destination, before);

    const Matrix3x3 m = Matrix3x3::Translation(3, -4) * Matrix3x3::Rotation(25.0f);
    Matrix3x3 inverse;
    Matrix3x3::Invert(m, inverse);
    const Vector2D p(2.5f, -7.0f);
    // The inverse must undo m on a point, within tolerance.
    EXPECT_TRUE(Near(inverse * (m * p), p));

    // In place.
    Matrix3x3 same = m;
    // Source and destination are the same object; the result must still equal the out-of-place
    // inverse exactly.
    Matrix3x3::Invert(same, same);
    EXPECT_TRUE(Near(same * (m * p), p));
    EXPECT_EQ(same, inverse);
}

TEST(Matrix3x3, StreamOfNineFloatsInStorageOrder)
{
    Core::MemoryFile file;
    const Matrix3x3 written(1.5f, 2, 3, 4, 5.25f, 6, 7, 8, -9);
    written.Write(file);
    // 36 bytes is nine 4-byte floats with nothing around them.
    ASSERT_EQ(file.GetSize(), 36u);
    float stored[9];
    std::memcpy(stored, file.GetData(), sizeof(stored));
    // Storage order matches the constructor's argument order, row by row.
    const float expected[9] = {1.5f, 2, 3, 4, 5.25f, 6, 7, 8, -9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(stored[i], expected[i]) << "float " << i;
    Matrix3x3 read;
    // Reading from the same file object after the write must give back a matrix equal to the one
    // written.
    read.Read(file);
    EXPECT_EQ(read, written);
}
