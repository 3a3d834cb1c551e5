// 2D line segment and circle: classification tests and stream forms.

#include "Core_MemoryFile.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace Math;

namespace
{
    // Sentinel preset into every output; equality afterwards shows the call did not write that
    // output.
    const Vector2D kUntouched(99.0f, -99.0f);

    LineSegment2D Seg(float ax, float ay, float bx, float by)
    {
        // End A first, then end B; several cases depend on this order.
        return LineSegment2D(Vector2D(ax, ay), Vector2D(bx, by));
    }

    // Segments compared as sets of two end points, within the tolerance.
    ::testing::AssertionResult SameEnds(const LineSegment2D& actual, const LineSegment2D& expected)
    {
        // Either pairing of ends is accepted, because the end order of an overlap depends on the
        // segments' directions.
        if ((Near(actual.pointA, expected.pointA) && Near(actual.pointB, expected.pointB)) ||
            (Near(actual.pointA, expected.pointB) && Near(actual.pointB, expected.pointA)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.pointA << "-" << actual.pointB << ", expected "
                                             << expected.pointA << "-" << expected.pointB;
    }
}

// ---- segment against segment ------------------------------------------------

struct SegmentPairCase
{
    const char* name;
    LineSegment2D self;
    // The segment passed to ClassifyToLineSegment and TestLineSegment.
    LineSegment2D other;
    Classification expected;
    Vector2D point;          // for Intersect
    LineSegment2D overlap;   // for Coincident, end points in this order
    // Expected code from TestLineSegment, which computes no points and can differ from expected in
    // tolerance cases.
    Classification expectedTest; // TestLineSegment
};

PRINT_CASE_BY_NAME(SegmentPairCase)

class SegmentPairTest : public ::testing::TestWithParam<SegmentPairCase>
{
};

// ClassifyToLineSegment writes P only for Intersect and S only for Coincident. The member and
// static TestLineSegment must agree with each other.
TEST_P(SegmentPairTest, ClassifyAndTest)
{
    const SegmentPairCase& c = GetParam();
    Vector2D P = kUntouched;
    LineSegment2D S(kUntouched, kUntouched);
    EXPECT_EQ(c.self.ClassifyToLineSegment(c.other, P, S), c.expected) << c.name;
    if (c.expected == Intersect)
    {
        EXPECT_TRUE(Near(P, c.point)) << c.name;
    }
    else
    {
        EXPECT_EQ(P, kUntouched) << c.name;
    }
    if (c.expected == Coincident)
    {
        EXPECT_TRUE(Near(S.pointA, c.overlap.pointA)) << c.name;
        EXPECT_TRUE(Near(S.pointB, c.overlap.pointB)) << c.name;
    }
    else
    {
        EXPECT_EQ(S.pointA, kUntouched) << c.name;
        EXPECT_EQ(S.pointB, kUntouched) << c.name;
    }
    EXPECT_EQ(c.self.TestLineSegment(c.other), c.expectedTest) << c.name;
    EXPECT_EQ(LineSegment2D::TestLineSegment(c.self, c.other), c.expectedTest) << c.name;
}

// The (0,0)-(10,0) segment is "self" in most rows; the predicate and angle tests reuse it.
const LineSegment2D kBase = Seg(0, 0, 10, 0);
// Default segment, with both ends at the origin, as a placeholder where no overlap is read.
const LineSegment2D kNone;

// "collinear end to end" shares only (10,0), and that counts as Coincident with a zero-length
// overlap (10,0)-(10,0). "partial same way" against (5,0)-(15,0) yields (10,0)-(5,0): this
// segment's B, then the other's A. Two identical single-point segments give 0/0 parameters and are
// reported CollinearApart.
INSTANTIATE_TEST_SUITE_P(
    Segment, SegmentPairTest,
    ::testing::Values(
        SegmentPairCase{"crossing", kBase, Seg(5, -5, 5, 5), Intersect, Vector2D(5, 0), kNone, Intersect},
        SegmentPairCase{"lines cross beyond the end", kBase, Seg(20, -5, 20, 5), NoIntersect, {}, kNone,
                        NoIntersect},
        SegmentPairCase{"touching end points", kBase, Seg(10, 0, 10, 5), Intersect, Vector2D(10, 0), kNone,
                        Intersect},
        // Parallel: the classification tolerates 1, the test nothing.
        SegmentPairCase{"parallel 0.5 apart", kBase, Seg(0, 0.5f, 10, 0.5f), ParallelApart, {}, kNone,
                        ParallelApart},
        SegmentPairCase{"parallel 0.05 apart", kBase, Seg(0, 0.05f, 10, 0.05f), Coincident, {}, Seg(0, 0, 10, 0),
                        ParallelApart},
        SegmentPairCase{"shorter inside", kBase, Seg(2, 0, 4, 0), Coincident, {}, Seg(2, 0, 4, 0), Coincident},
        SegmentPairCase{"collinear apart", kBase, Seg(12, 0, 14, 0), CollinearApart, {}, kNone, CollinearApart},
        // Partial overlaps under the sign of the directions' dot product;
        // equal lengths place this segment's ends on the other (B1, A2 / B1, B2).
        SegmentPairCase{"partial same way", kBase, Seg(5, 0, 15, 0), Coincident, {}, Seg(10, 0, 5, 0), Coincident},
        SegmentPairCase{"partial opposite", kBase, Seg(15, 0, 5, 0), Coincident, {}, Seg(10, 0, 5, 0), Coincident},
        // The other one shorter: its ends are placed on this one.
        SegmentPairCase{"shorter A2 in, same", kBase, Seg(8, 0, 12, 0), Coincident, {}, Seg(8, 0, 10, 0), Coincident},
        SegmentPairCase{"shorter A2 in, opposite", kBase, Seg(2, 0, -2, 0), Coincident, {}, Seg(2, 0, 0, 0),
                        Coincident},
        SegmentPairCase{"shorter B2 in, same", kBase, Seg(-2, 0, 2, 0), Coincident, {}, Seg(2, 0, 0, 0), Coincident},
        SegmentPairCase{"shorter B2 in, opposite", kBase, Seg(12, 0, 8, 0), Coincident, {}, Seg(8, 0, 10, 0),
                        Coincident},
        // This one shorter: A1 in.
        SegmentPairCase{"A1 in, same", Seg(8, 0, 12, 0), kBase, Coincident, {}, Seg(8, 0, 10, 0), Coincident},
        SegmentPairCase{"A1 in, opposite", Seg(8, 0, 12, 0), Seg(10, 0, 0, 0), Coincident, {}, Seg(8, 0, 10, 0),
                        Coincident},
        // Vertical segments take their parameters from y.
        SegmentPairCase{"vertical partial", Seg(0, 0, 0, 10), Seg(0, 8, 0, 12), Coincident, {}, Seg(0, 8, 0, 10),
                        Coincident},
        SegmentPairCase{"collinear end to end", kBase, Seg(10, 0, 20, 0), Coincident, {}, Seg(10, 0, 10, 0),
                        Coincident},
        SegmentPairCase{"two points, 0/0 parameters", Seg(3, 3, 3, 3), Seg(3, 3, 3, 3), CollinearApart, {}, kNone,
                        CollinearApart}));

// Collinear segments on random lines: the overlap reported is the true one,
// from either side, and the test without points agrees.
TEST(SegmentProperty, CollinearOverlapIsTheTrueOverlap)
{
    // A fixed seed makes every run draw the same cases; the label carries it so a failure can be
    // replayed.
    const unsigned seed = 20240611u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> small(-6, 6);
    std::uniform_int_distribution<int> parameter(-8, 8);
    for (int trial = 0; trial < 3000; ++trial)
    {
        const Vector2D base(float(small(random)), float(small(random)));
        Vector2D direction(float(small(random)), float(small(random)));
        // A zero direction would collapse both segments to points, so it is replaced by (1,0).
        if (direction == Vector2D())
            direction = Vector2D(1, 0);
        int a1 = parameter(random), b1 = parameter(random), a2 = parameter(random), b2 = parameter(random);
        // Equal parameters would give a zero-length segment; nudging b1 up and b2 down keeps both
        // segments real and makes their directions differ.
        if (a1 == b1)
            b1 = a1 + 1;
        if (a2 == b2)
            b2 = a2 - 1;
        auto at = [&](int t) { return base + direction * float(t); };
        const LineSegment2D s1(at(a1), at(b1)), s2(at(a2), at(b2));
        // Overlap of the two parameter intervals. For example, a1=-3, b1=4, a2=6, b2=2 gives
        // low=max(-3,2)=2 and high=min(4,6)=4, so the overlap is at(2)-at(4). When low==high, a
        // single shared point still counts as Coincident.
        const int low = std::max(std::min(a1, b1), std::min(a2, b2));
        const int high = std::min(std::max(a1, b1), std::max(a2, b2));
        const Classification expected = low <= high ? Coincident : CollinearApart;
        const std::string label = "seed " + std::to_string(seed) + " trial " + std::to_string(trial) + ": t " +
                                  std::to_string(a1) + ".." + std::to_string(b1) + " and " + std::to_string(a2) +
                                  ".." + std::to_string(b2) + " along (" + std::to_string(direction.x) + ", " +
                                  std::to_string(direction.y) + ")";
        // Each pair is classified from both sides; the result must not depend on which segment
        // calls.
        for (int side = 0; side < 2; ++side)
        {
            const LineSegment2D& self = side ? s2 : s1;
            const LineSegment2D& other = side ? s1 : s2;
            // P is not given a sentinel and is not checked here; only the code and the overlap are
            // checked.
            Vector2D P;
            LineSegment2D S(kUntouched, kUntouched);
            const Classification code = self.ClassifyToLineSegment(other, P, S);
            ASSERT_EQ(code, expected) << label;
            ASSERT_EQ(self.TestLineSegment(other), expected) << label;
            if (expected == Coincident)
            {
                ASSERT_TRUE(SameEnds(S, LineSegment2D(at(low), at(high)))) << label;
            }
        }
    }
}

struct SegmentPredicateCase
{
    LineSegment2D self, other;
    // Expected results of the three direction predicates for the pair.
    bool perpendicular, parallel, alligned;
};

class SegmentPredicateTest : public ::testing::TestWithParam<SegmentPredicateCase>
{
};

TEST_P(SegmentPredicateTest, DirectionPredicates)
{
    const SegmentPredicateCase& c = GetParam();
    EXPECT_EQ(c.self.Perpendicular(c.other), c.perpendicular);
    EXPECT_EQ(c.self.Parallel(c.other), c.parallel);
    EXPECT_EQ(c.self.Alligned(c.other), c.alligned);
}

// (0,1)-(10,1) is parallel but off kBase's line, so it is not alligned; (20,0)-(30,0) lies on
// kBase's line and is both parallel and alligned.
INSTANTIATE_TEST_SUITE_P(Segment, SegmentPredicateTest,
                         ::testing::Values(SegmentPredicateCase{kBase, Seg(5, -5, 5, 5), true, false, false},
                                           SegmentPredicateCase{kBase, Seg(0, 1, 10, 1), false, true, false},
                                           SegmentPredicateCase{kBase, Seg(20, 0, 30, 0), false, true, true},
                                           SegmentPredicateCase{kBase, Seg(0, 0, 10, 10), false, false, false}));

TEST(Segment, AngleBetweenInRadiansWithoutNaN)
{
    // The result is in radians, measured between directions: the reversed kBase gives pi, not 0.
    EXPECT_NEAR(kBase.AngleBetween(Seg(5, -5, 5, 5)), 1.5708f, 1e-4f);
    EXPECT_NEAR(kBase.AngleBetween(Seg(10, 0, 0, 0)), 3.14159f, 1e-4f);
    // A segment against itself: rounding can push the cosine past 1.
    for (int i = 1; i < 200; ++i)
    {
        const LineSegment2D s = Seg(0.1f * i, -3.7f, 1.3f, 0.37f * i);
        const float angle = s.AngleBetween(s);
        ASSERT_FALSE(std::isnan(angle)) << i;
        ASSERT_NEAR(angle, 0.0f, 1e-3f) << i;
        const float opposite = s.AngleBetween(LineSegment2D(s.pointB, s.pointA));
        ASSERT_FALSE(std::isnan(opposite)) << i;
        ASSERT_NEAR(opposite, 3.14159f, 1e-3f) << i;
    }
    // A zero-length segment gives exactly 0 rather than NaN.
    EXPECT_EQ(kBase.AngleBetween(Seg(1, 1, 1, 1)), 0.0f);
}

// ---- segment against circle -------------------------------------------------

struct SegmentCircleCase
{
    LineSegment2D segment;
    Classification expected;
    int points;
    Vector2D first, second;
};

// Google Test finds this function through the parameter type to print a case as its two end
// points.
void PrintTo(const SegmentCircleCase& c, std::ostream* out)
{
    *out << c.segment.pointA << "-" << c.segment.pointB;
}

class SegmentCircleTest : public ::testing::TestWithParam<SegmentCircleCase>
{
};

// Points come in order along the segment from A. For example, (10,0)-(-10,0) gives (5,0) first.
TEST_P(SegmentCircleTest, RootsInOrderAndUnwrittenPointsKept)
{
    const SegmentCircleCase& c = GetParam();
    const Circle2D circle(Vector2D(0, 0), 5.0f);
    Vector2D points[2] = {kUntouched, kUntouched};
    EXPECT_EQ(c.segment.ClassifyToCircle(circle, points), c.expected);
    EXPECT_TRUE(Near(points[0], c.points >= 1 ? c.first : kUntouched));
    EXPECT_TRUE(Near(points[1], c.points >= 2 ? c.second : kUntouched));

    // The circle's view of the same test.
    Vector2D again[2] = {kUntouched, kUntouched};
    EXPECT_EQ(circle.ClassifyToLineSegment(c.segment, again), c.expected);
    // The circle's own call must give bit-identical points, so exact equality is used here instead
    // of Near.
    EXPECT_EQ(again[0], points[0]);
    EXPECT_EQ(again[1], points[1]);
}

// A segment starting at the centre, (0,0)-(10,0), leaves the circle once at (5,0). (-1,0)-(1,0)
// lies wholly inside and touches nothing. (10,5)-(20,5) lies on the tangent line but does not
// reach (0,5). The zero-length (2,2)-(2,2) gives NoIntersect.
INSTANTIATE_TEST_SUITE_P(
    Segment, SegmentCircleTest,
    ::testing::Values(SegmentCircleCase{Seg(-10, 0, 10, 0), TwoPoints, 2, Vector2D(-5, 0), Vector2D(5, 0)},
                      SegmentCircleCase{Seg(10, 0, -10, 0), TwoPoints, 2, Vector2D(5, 0), Vector2D(-5, 0)},
                      SegmentCircleCase{Seg(0, -10, 0, 10), TwoPoints, 2, Vector2D(0, -5), Vector2D(0, 5)},
                      SegmentCircleCase{Seg(0, 0, 10, 0), OnePoint, 1, Vector2D(5, 0), {}},
                      SegmentCircleCase{Seg(-10, 0, 0, 0), OnePoint, 1, Vector2D(-5, 0), {}},
                      SegmentCircleCase{Seg(-1, 0, 1, 0), NoIntersect, 0, {}, {}},
                      SegmentCircleCase{Seg(6, 0, 10, 0), NoIntersect, 0, {}, {}},
                      SegmentCircleCase{Seg(-10, 5, 10, 5), Math::Tangent, 1, Vector2D(0, 5), {}},
                      SegmentCircleCase{Seg(10, 5, 20, 5), NoIntersect, 0, {}, {}},
                      SegmentCircleCase{Seg(2, 2, 2, 2), NoIntersect, 0, {}, {}}));

TEST(Segment, TangentWithinTolerance)
{
    const Circle2D circle(Vector2D(0, 0), 5.0f);
    Vector2D P = kUntouched;
    EXPECT_TRUE(Seg(-10, 5, 10, 5).Tangent(circle, P));
    EXPECT_TRUE(Near(P, Vector2D(0, 5)));
    P = kUntouched;
    EXPECT_FALSE(Seg(10, 5, 20, 5).Tangent(circle, P)); // touching point beyond the segment
    EXPECT_FALSE(Seg(-10, 6, 10, 6).Tangent(circle, P));
    // The segment crosses the circle at two points through the centre, which is not a tangent.
    EXPECT_FALSE(Seg(-10, 0, 10, 0).Tangent(circle, P));
    EXPECT_EQ(P, kUntouched);
}

// ---- circle against circle --------------------------------------------------

struct CirclePairCase
{
    const char* name;
    // Results are from self's side: Contains and Inside swap when the circles trade roles.
    Circle2D self, other;
    Classification expected;
    int points;
    Vector2D first, second;
};

PRINT_CASE_BY_NAME(CirclePairCase)

class CirclePairTest : public ::testing::TestWithParam<CirclePairCase>
{
};

TEST_P(CirclePairTest, Classify)
{
    const CirclePairCase& c = GetParam();
    Vector2D points[2] = {kUntouched, kUntouched};
    EXPECT_EQ(c.self.ClassifyToCircle(c.other, points), c.expected) << c.name;
    EXPECT_TRUE(Near(points[0], c.points >= 1 ? c.first : kUntouched)) << c.name;
    EXPECT_TRUE(Near(points[1], c.points >= 2 ? c.second : kUntouched)) << c.name;
}

// Radius-5 circle at the origin, the first circle in most pair cases.
const Circle2D kFive(Vector2D(0, 0), 5.0f);

// For "crossing" with centres 8 apart and radius 5, the common chord lies at x=4 with y=±3
// (16+9=25 from each centre), and (4,3) comes before (4,-3). In "touching inside", centre (2,0)
// plus radius 3 reaches (5,0), touching the radius-5 circle there.
INSTANTIATE_TEST_SUITE_P(
    Circle, CirclePairTest,
    ::testing::Values(
        CirclePairCase{"crossing", kFive, Circle2D(Vector2D(8, 0), 5), TwoPoints, 2, Vector2D(4, 3), Vector2D(4, -3)},
        CirclePairCase{"crossing above", kFive, Circle2D(Vector2D(0, 8), 5), TwoPoints, 2, Vector2D(-3, 4),
                       Vector2D(3, 4)},
        CirclePairCase{"touching outside", kFive, Circle2D(Vector2D(10, 0), 5), TouchOutside, 1, Vector2D(5, 0), {}},
        CirclePairCase{"same", kFive, kFive, Coincident, 0, {}, {}},
        CirclePairCase{"contains", kFive, Circle2D(Vector2D(1, 0), 1), Contains, 0, {}, {}},
        CirclePairCase{"inside", Circle2D(Vector2D(1, 0), 1), kFive, Inside, 0, {}, {}},
        CirclePairCase{"touching inside", kFive, Circle2D(Vector2D(2, 0), 3), TouchInside, 1, Vector2D(5, 0), {}},
        CirclePairCase{"apart", kFive, Circle2D(Vector2D(20, 0), 5), Outside, 0, {}, {}}));

TEST(Circle, NearTangencyNeverGivesNaNPoints)
{
    // Centres just inside touching distance: rounding can make r1^2 - k^2 a
    // tiny negative number.
    int crossings = 0;
    for (int i = 1; i <= 2000; ++i)
    {
        // Radii go from 0.37 up to about 740, so rounding in the intersection formula varies
        // widely across the loop.
        const float r = 0.37f * i;
        // Two equal circles touch when their centres are exactly the sum of their radii apart.
        const float gap = 2.0f * r;
        // The next float below the touching distance puts the circles just barely crossing.
        const float distance = std::nextafter(gap, 0.0f);
        // (0.6, 0.8) has unit length, so the centre distance equals distance up to rounding, in a
        // slanted direction.
        const Circle2D a(Vector2D(0, 0), r), b(Vector2D(distance * 0.6f, distance * 0.8f), r);
        Vector2D points[2] = {kUntouched, kUntouched};
        // Near-touching pairs may be classified as tangent or touching; only TwoPoints results are
        // checked for NaN.
        if (a.ClassifyToCircle(b, points) != TwoPoints)
            continue;
        ++crossings;
        ASSERT_FALSE(std::isnan(points[0].x) || std::isnan(points[0].y) || std::isnan(points[1].x) ||
                     std::isnan(points[1].y))
            << "radius " << r;
    }
    // Guarantees the NaN check actually ran at least once.
    EXPECT_GT(crossings, 0);
}

TEST(Circle, Defaults)
{
    // A default circle sits at the origin with radius 1.
    const Circle2D unit;
    EXPECT_EQ(unit.center, Vector2D(0, 0));
    EXPECT_EQ(unit.radius, 1.0f);
    const LineSegment2D segment;
    EXPECT_EQ(segment.pointA, Vector2D());
    EXPECT_EQ(segment.pointB, Vector2D());
}

// ---- stream forms -----------------------------------------------------------

TEST(ShapeStream, SegmentSixteenBytesCircleTwelve)
{
    Core::MemoryFile file;
    const LineSegment2D segment = Seg(1.5f, -2, 3, 4.25f);
    const Circle2D circle(Vector2D(-7, 8.5f), 2.75f);
    segment.Write(file);
    EXPECT_EQ(file.GetSize(), 16u);
    circle.Write(file);
    EXPECT_EQ(file.GetSize(), 28u);
    float values[7];
    std::memcpy(values, file.GetData(), sizeof(values));
    const float expected[7] = {1.5f, -2, 3, 4.25f, -7, 8.5f, 2.75f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[i], expected[i]) << "float " << i;

    LineSegment2D readSegment;
    Circle2D readCircle;
    // Read in the same order as written, so the segment's floats are consumed before the circle's.
    readSegment.Read(file);
    readCircle.Read(file);
    EXPECT_EQ(readSegment.pointA, segment.pointA);
    EXPECT_EQ(readSegment.pointB, segment.pointB);
    EXPECT_EQ(readCircle.center, circle.center);
    EXPECT_EQ(readCircle.radius, circle.radius);
    // Reading exactly the bytes written must leave the file without an error.
    EXPECT_FALSE(file.HasError());
}
