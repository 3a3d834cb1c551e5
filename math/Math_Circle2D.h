#pragma once
// 2D circle; the default is the unit circle at the origin. The collision
// engine's static circles are built on it.

#include "Core_Base.h"
#include "Math_Classification.h"
#include "Math_Vector2D.h"

namespace Math
{
    class LineSegment2D;

    class Circle2D : public Core::Base
    {
    public:
        Vector2D center;
        float radius;

        Circle2D() : radius(1.0f) {}
        Circle2D(const Vector2D& center_, float radius_) : center(center_), radius(radius_) {}
        Circle2D(const Circle2D&) = default;
        Circle2D& operator=(const Circle2D&) = default;

        // Contains, Inside, Coincident, TouchInside (point in points[0]),
        // Outside, TouchOutside (points[0]) or TwoPoints (points[0], points[1]).
        // Points not named by the code keep their values.
        Classification ClassifyToCircle(const Circle2D& other, Vector2D points[2]) const;
        // The segment's ClassifyToCircle with this circle.
        Classification ClassifyToLineSegment(const LineSegment2D& segment, Vector2D points[2]) const;

        // The centre then the radius (12 bytes).
        void Write(Core::File& file) const;
        void Read(Core::File& file);

        // A userdata holding this object's address, metatable "Circle2D".
        void PushToScript(lua_State* state) override;
    };
}
