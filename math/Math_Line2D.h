#pragma once
// Infinite 2D line through `point` along `direction` (not normalised).
// Default: both vectors (0, 0).

#include "Core_Base.h"
#include "Math_Classification.h"
#include "Math_Vector2D.h"

namespace Math
{
    class Circle2D;
    class Ray2D;

    class Line2D : public Core::Base
    {
    public:
        Vector2D point;
        Vector2D direction;

        Line2D() = default;
        Line2D(const Vector2D& point_, const Vector2D& direction_) : point(point_), direction(direction_) {}
        Line2D(const Line2D&) = default;
        Line2D& operator=(const Line2D&) = default;

        // Intersect (P), ParallelApart or Coincident.
        Classification ClassifyToLine(const Line2D& other, Vector2D& P) const;
        // NoIntersect, Intersect (two points) or Tangent (points[0]). A line
        // without direction gives NoIntersect.
        Classification ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const;
        // True when the line touches the circle within Epsilon; point in P.
        // A line without direction touches nothing.
        bool Tangent(const Circle2D& circle, Vector2D& P) const;
        // Intersect (P), NoIntersect (the crossing lies behind the ray's origin),
        // ParallelApart or Coincident.
        Classification ClassifyToRay(const Ray2D& ray, Vector2D& P) const;

        bool Perpendicular(const Line2D& other) const;
        bool Parallel(const Line2D& other) const;
        // Angle between the two directions in degrees (0 when one is zero).
        float AngleBetween(const Line2D& other) const;
        float AngleBetween(const Ray2D& other) const;

        // A userdata holding this object's address, metatable "Line2D".
        void PushToScript(lua_State* state) override;
    };

    // Shared by lines and rays (both a point and a direction): the angle in
    // degrees between two directions, 0 when either is zero.
    float AngleBetweenDirections(const Vector2D& a, const Vector2D& b);
}
