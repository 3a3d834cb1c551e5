/*
 * Classifies a 2D segment against another segment, a ray, a line and a circle, writing crossing
 * points or overlap segments to out-parameters only for the codes that name them.
 * ClassifyToLineSegment and TestLineSegment both run the shared ClassifySegments routine, with
 * different parallel rules and with or without outputs. A point is pointA + Direction()*t and
 * counts as on the segment when Detail::InUnitRange accepts t; collinear cases compare parameters
 * from Detail::ParameterAlong. Write and Read must keep the same field order for a saved segment
 * to load back.
 */
#include "Math_LineSegment2D.h"

#include "Core_File.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"
#include "Math_Shape2DDetail.h"

#include <cmath>

namespace Math
{

using Detail::InUnitRange;
using Detail::ParameterAlong;

namespace
{
    // Parallel segments within the tolerance of 1 (ClassifyToLineSegment) or
    // exactly on one line (TestLineSegment).
    enum class ParallelRule
    {
        ToleranceOne,
        Exact
    };

    // The decision shared by ClassifyToLineSegment and TestLineSegment; P and
    // S may be null when the caller wants the code only.
    Classification ClassifySegments(const LineSegment2D& self, const LineSegment2D& other, ParallelRule rule,
                                    Vector2D* P, LineSegment2D* S)
    {
        const Vector2D& A1 = self.pointA;
        const Vector2D& B1 = self.pointB;
        const Vector2D& A2 = other.pointA;
        const Vector2D& B2 = other.pointB;
        const Vector2D d1 = B1 - A1;
        const Vector2D d2 = B2 - A2;
        const Vector2D between = A2 - A1;

        const float c = Cross(d1, d2);
        if (std::fabs(c) > Epsilon)
        {
            // t places the crossing on self and u on other, and both must pass InUnitRange; e.g.
            // (0,0)-(2,0) against (1,-1)-(1,1): c = 4, t = 0.5, u = 0.5, P = (1,0).
            const float t = Cross(between, d2) / c;
            const float u = Cross(between, d1) / c;
            if (!InUnitRange(t) || !InUnitRange(u))
                return NoIntersect;
            if (P)
                *P = A1 + d1 * t;
            return Intersect;
        }

        const float w = Cross(between, d1);
        // w is the cross product of the offset between the start points with d1, so it grows with
        // d1's length; the tolerance rule accepts |w| up to 1 as one line, the exact rule only 0.
        if (rule == ParallelRule::ToleranceOne ? (w < -1.0f || w > 1.0f) : (w != 0.0f))
            return ParallelApart;

        // Collinear: the end points of the shorter segment are placed on the
        // longer one. `ends` are the shorter's end points, `base` the longer's.
        const bool otherShorter = d2.Length() < d1.Length();
        // For equal lengths self is taken as the shorter. Because the longer one is at least as
        // long, a shorter segment with neither end inside cannot overlap it, and the !startIn &&
        // !endIn case relies on that.
        const LineSegment2D& shorter = otherShorter ? other : self;
        const LineSegment2D& longer = otherShorter ? self : other;
        const Vector2D longerDirection = longer.pointB - longer.pointA;
        const bool startIn = InUnitRange(ParameterAlong(shorter.pointA, longer.pointA, longerDirection));
        const bool endIn = InUnitRange(ParameterAlong(shorter.pointB, longer.pointA, longerDirection));

        if (startIn && endIn)
        {
            if (S)
                *S = shorter;
            return Coincident;
        }
        if (!startIn && !endIn)
            return CollinearApart;

        // The sign comes from the original d1 and d2; when it is 0, the one-end-inside case is
        // reported as apart with no overlap.
        const int direction = Detail::DirectionSign(d1, d2);
        if (direction == 0)
            return CollinearApart;
        if (S)
        {
            // The overlap runs from the end point inside the longer segment to
            // the longer segment's end point that lies in the shorter one.
            const Vector2D& inside = startIn ? shorter.pointA : shorter.pointB;
            // E.g. with direction > 0 and startIn, shorter.pointA lies inside and the overlap runs
            // to longer.pointB; flipping exactly one of the two conditions picks longer.pointA.
            const bool towardsLongerEnd = startIn == (direction > 0);
            *S = LineSegment2D(inside, towardsLongerEnd ? longer.pointB : longer.pointA);
        }
        return Coincident;
    }
}

Classification LineSegment2D::ClassifyToLineSegment(const LineSegment2D& other, Vector2D& P, LineSegment2D& S) const
{
    // Both out-parameters are passed, so the shared routine writes P for Intersect and S for
    // Coincident.
    return ClassifySegments(*this, other, ParallelRule::ToleranceOne, &P, &S);
}

Classification LineSegment2D::TestLineSegment(const LineSegment2D& other) const
{
    return ClassifySegments(*this, other, ParallelRule::Exact, nullptr, nullptr);
}

bool LineSegment2D::Perpendicular(const LineSegment2D& other) const
{
    return Detail::PerpendicularDirections(Direction(), other.Direction());
}

bool LineSegment2D::Parallel(const LineSegment2D& other) const
{
    return Detail::ParallelDirections(Direction(), other.Direction());
}

bool LineSegment2D::Alligned(const LineSegment2D& other) const
{
    const Vector2D d1 = Direction();
    // The second term is the negated cross product of this direction with other.pointA - pointA,
    // compared with exactly 0; only the Parallel part uses a tolerance.
    return Parallel(other) && d1.y * (other.pointA.x - pointA.x) - d1.x * (other.pointA.y - pointA.y) == 0.0f;
}

float LineSegment2D::AngleBetween(const LineSegment2D& other) const
{
    Vector2D d1 = Direction();
    Vector2D d2 = other.Direction();
    // Normalising makes the length product 1, or 0 for a zero-length segment; the result is
    // returned without the scaling that Line2D's version applies.
    d1.Normalize();
    d2.Normalize();
    return Detail::AngleFromCosine(Dot(d1, d2), d1.Length() * d2.Length());
}

Classification LineSegment2D::ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const
{
    const Vector2D d = Direction();
    const Detail::CircleQuadratic q(pointA, d, circle.center, circle.radius);
    if (q.discriminant < 0.0f)
        return NoIntersect;
    // Tangency here needs an exactly zero discriminant, while Tangent below accepts q.NearZero, so
    // the two can differ for a nearly touching segment.
    if (q.discriminant == 0.0f)
    {
        const float t = q.Vertex();
        if (!InUnitRange(t))
            return NoIntersect;
        points[0] = pointA + d * t;
        return Math::Tangent;
    }
    const float t1 = q.Low();
    const float t2 = q.High();
    // The Low root is tested first, so when both roots lie on the segment points[0] holds the Low
    // point; with Low outside and High inside, the result is OnePoint with the High point in
    // points[0].
    if (InUnitRange(t1))
    {
        points[0] = pointA + d * t1;
        if (!InUnitRange(t2))
            return OnePoint;
        points[1] = pointA + d * t2;
        return TwoPoints;
    }
    if (InUnitRange(t2))
    {
        points[0] = pointA + d * t2;
        return OnePoint;
    }
    return NoIntersect;
}

bool LineSegment2D::Tangent(const Circle2D& circle, Vector2D& P) const
{
    const Vector2D d = Direction();
    const Detail::CircleQuadratic q(pointA, d, circle.center, circle.radius);
    if (!q.NearZero())
        return false;
    const float t = q.Vertex();
    if (!InUnitRange(t))
        return false;
    P = pointA + d * t;
    return true;
}

Classification LineSegment2D::ClassifyToRay(const Ray2D& ray, Vector2D& P, LineSegment2D& S) const
{
    const Vector2D d = Direction();
    const Vector2D& O = ray.origin;
    const Vector2D& R = ray.direction;

    const float c = Cross(d, R);
    if (std::fabs(c) > Epsilon)
    {
        const Vector2D fromOrigin = pointA - O;
        // s is the parameter along the ray and t the parameter along the segment; s < 0 puts the
        // crossing behind the ray's origin.
        const float s = Cross(d, fromOrigin) / c;
        const float t = Cross(R, fromOrigin) / c;
        if (s < 0.0f || !InUnitRange(t))
            return NoIntersect;
        P = pointA + d * t;
        return Intersect;
    }
    // The cross product is exactly zero only when the ray's origin lies on the segment's line;
    // anything else is a parallel miss.
    if (Cross(d, O - pointA) != 0.0f)
        return ParallelApart;
    // A ray without direction is only a point: its parameters would be
    // infinite or not numbers and could pass for an overlap.
    if (R == Vector2D())
        return CollinearApart;

    // l and m place pointA and pointB along the ray from O; e.g. l = 2 and m = -1 means the origin
    // lies inside the segment, so the overlap runs from pointA to O.
    const float l = ParameterAlong(pointA, O, R);
    const float m = ParameterAlong(pointB, O, R);
    if (l > 0.0f && m >= 0.0f)
    {
        S = *this;
        return Coincident;
    }
    if (l > 0.0f && m < 0.0f)
    {
        S = LineSegment2D(pointA, O);
        return Coincident;
    }
    if (l <= 0.0f && m > 0.0f)
    {
        S = LineSegment2D(pointB, O);
        return Coincident;
    }
    // With the other end at or behind the origin, an end point at parameter exactly 0 is the
    // origin itself, so that single point is all that is shared.
    if (l == 0.0f && m <= 0.0f)
    {
        P = pointA;
        return Intersect;
    }
    if (l < 0.0f && m == 0.0f)
    {
        P = pointB;
        return Intersect;
    }
    // The segment lies behind the origin.
    return CollinearApart;
}

Classification LineSegment2D::ClassifyToLine(const Line2D& line, Vector2D& P) const
{
    const Vector2D d = Direction();
    const Vector2D& Q = line.point;
    const Vector2D& L = line.direction;

    const float c = Cross(d, L);
    if (std::fabs(c) <= Epsilon)
        return Cross(d, Q - pointA) != 0.0f ? ParallelApart : Coincident;
    const float t = Cross(Q - pointA, L) / c;
    // t is the parameter along the segment, so the crossing must fall within the segment; the line
    // has no bounds.
    if (!InUnitRange(t))
        return NoIntersect;
    P = pointA + d * t;
    return Intersect;
}

void LineSegment2D::Write(Core::File& file) const
{
    pointA.Write(file);
    pointB.Write(file);
}

void LineSegment2D::Read(Core::File& file)
{
    // This reads in the order Write writes, pointA then pointB.
    pointA.Read(file);
    pointB.Read(file);
}

void LineSegment2D::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LineSegment2D");
}

void LineSegment2D::PushCopyToScript(lua_State* state, const LineSegment2D& segment)
{
    Detail::PushCopyToScript(state, segment);
}

} // namespace Math
