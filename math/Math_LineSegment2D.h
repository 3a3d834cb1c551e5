#pragma once
// 2D line segment from pointA to pointB; its direction is pointB - pointA and
// its points are pointA + t*direction with t in [0, 1]. The collision engine's
// static segments are built on it.

#include "Core_Base.h"
#include "Math_Classification.h"
#include "Math_Vector2D.h"

namespace Math
{
    class Circle2D;
    class Line2D;
    class Ray2D;

    class LineSegment2D : public Core::Base
    {
    public:
        Vector2D pointA;
        Vector2D pointB;

        LineSegment2D() = default;
        LineSegment2D(const Vector2D& a, const Vector2D& b) : pointA(a), pointB(b) {}
        LineSegment2D(const LineSegment2D&) = default;
        LineSegment2D& operator=(const LineSegment2D&) = default;

        Vector2D Direction() const { return pointB - pointA; }

        // Intersect (crossing point in P), NoIntersect, ParallelApart (parallel
        // lines more than 1 apart by the cross-product measure), Coincident
        // (collinear and overlapping; the overlap in S) or CollinearApart.
        // P and S are written only for the codes that name them.
        Classification ClassifyToLineSegment(const LineSegment2D& other, Vector2D& P, LineSegment2D& S) const;

        // The same decision without points; parallel segments count as apart
        // whenever they are not exactly on one line.
        Classification TestLineSegment(const LineSegment2D& other) const;
        static Classification TestLineSegment(const LineSegment2D& a, const LineSegment2D& b)
        {
            return a.TestLineSegment(b);
        }

        // Dot / cross product of the two directions within [-Epsilon, Epsilon].
        bool Perpendicular(const LineSegment2D& other) const;
        bool Parallel(const LineSegment2D& other) const;
        // Parallel, and other.pointA exactly on this segment's line.
        bool Alligned(const LineSegment2D& other) const;
        // Angle between the two directions in radians (0 for a zero-length segment).
        float AngleBetween(const LineSegment2D& other) const;

        // NoIntersect, Tangent, OnePoint or TwoPoints; crossing points in
        // points[0], points[1] (those not named by the code keep their values).
        Classification ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const;
        // True when the segment's supporting line touches the circle (within
        // Epsilon) at a point of the segment, written to P.
        bool Tangent(const Circle2D& circle, Vector2D& P) const;

        // Intersect (P), NoIntersect, ParallelApart, Coincident (overlap in S),
        // or CollinearApart.
        Classification ClassifyToRay(const Ray2D& ray, Vector2D& P, LineSegment2D& S) const;
        // Intersect (P), NoIntersect, ParallelApart or Coincident.
        Classification ClassifyToLine(const Line2D& line, Vector2D& P) const;

        // pointA then pointB (16 bytes).
        void Write(Core::File& file) const;
        void Read(Core::File& file);

        // A userdata holding this object's address, metatable "LineSegment2D".
        void PushToScript(lua_State* state) override;
        // Pushes a new segment equal to `segment`; the script holds the copy.
        static void PushCopyToScript(lua_State* state, const LineSegment2D& segment);
    };
}
