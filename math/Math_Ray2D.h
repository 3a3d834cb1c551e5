#pragma once
// 2D half-line: origin + s*direction for s >= 0; the direction need not be
// normalised. Default: both vectors (0, 0).

#include "Core_Base.h"
#include "Math_Classification.h"
#include "Math_Vector2D.h"

namespace Math
{
    class Circle2D;
    class LineSegment2D;

    class Ray2D : public Core::Base
    {
    public:
        Vector2D origin;
        Vector2D direction;

        Ray2D() = default;
        Ray2D(const Vector2D& origin_, const Vector2D& direction_) : origin(origin_), direction(direction_) {}
        Ray2D(const Ray2D&) = default;
        Ray2D& operator=(const Ray2D&) = default;

        // NoIntersect, OnePoint (a touching ray too) or TwoPoints; points not
        // named by the code keep their values.
        Classification ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const;
        // True when the ray's line touches the circle (within Epsilon) at s >= 0; point in P.
        bool Tangent(const Circle2D& circle, Vector2D& P) const;

        // Intersect (P), NoIntersect, ParallelApart, CollinearApart (pointing
        // away from each other; or touching origins give Intersect at that
        // origin), CollinearFacing (S = origin to origin) or
        // CollinearSameDirection (Q = the ray whose origin lies ahead).
        Classification ClassifyToRay(const Ray2D& other, Vector2D& P, LineSegment2D& S, Ray2D& Q) const;

        bool Perpendicular(const Ray2D& other) const;
        bool Parallel(const Ray2D& other) const;
        // Degrees.
        float AngleBetween(const Ray2D& other) const;

        // A userdata holding this object's address, metatable "Ray2D".
        void PushToScript(lua_State* state) override;
        // Pushes a new ray equal to `ray`; the script holds the copy.
        static void PushCopyToScript(lua_State* state, const Ray2D& ray);
    };
}
