#pragma once
// Small pieces shared by the 2D shape tests (segments, circles, rays, lines).
// Not part of the library's public face.

#include "Core_Memory.h"
#include "Math_Vector2D.h"

#include <algorithm>
#include <cmath>

struct lua_State;

namespace Math
{
    namespace Detail
    {
        inline bool InUnitRange(float t) { return t >= 0.0f && t <= 1.0f; }

        // Parameter of `point` along origin + s*direction, taken from the x
        // components unless |direction.x| < Epsilon, then from the y components.
        inline float ParameterAlong(const Vector2D& point, const Vector2D& origin, const Vector2D& direction)
        {
            if (std::fabs(direction.x) < Epsilon)
                return (point.y - origin.y) / direction.y;
            return (point.x - origin.x) / direction.x;
        }

        // Directions whose dot / cross product lies within [-Epsilon, Epsilon].
        inline bool PerpendicularDirections(const Vector2D& a, const Vector2D& b) { return IsWithin(Dot(a, b), 0.0f, Epsilon); }
        inline bool ParallelDirections(const Vector2D& a, const Vector2D& b) { return IsWithin(Cross(a, b), 0.0f, Epsilon); }

        // Same (> 0), opposite (< 0) or undecided (0) direction of two collinear
        // shapes: the sign of the dot product of their directions.
        inline int DirectionSign(const Vector2D& d1, const Vector2D& d2)
        {
            const float dot = Dot(d1, d2);
            return (dot > 0.0f) - (dot < 0.0f);
        }

        // |origin + s*direction - centre|^2 = radius^2 as a*s^2 + b*s + c = 0,
        // with its discriminant.
        struct CircleQuadratic
        {
            float a;
            float b;
            float discriminant;

            CircleQuadratic(const Vector2D& origin, const Vector2D& direction, const Vector2D& center, float radius)
            {
                a = Dot(direction, direction);
                b = 2.0f * (direction.x * (origin.x - center.x) + direction.y * (origin.y - center.y));
                const Vector2D offset = origin - center;
                const float c = Dot(offset, offset) - radius * radius;
                discriminant = b * b - 4.0f * a * c;
            }

            float Vertex() const { return -b / (2.0f * a); }
            float Low() const { return (-b - std::sqrt(discriminant)) / (2.0f * a); }
            float High() const { return (-b + std::sqrt(discriminant)) / (2.0f * a); }
            bool NearZero() const { return discriminant >= -Epsilon && discriminant <= Epsilon; }
        };

        // A new copy of `shape` handed to the script, which then owns it: the
        // script layer deletes it when the script collects the userdata.
        template <class Shape>
        void PushCopyToScript(lua_State* state, const Shape& shape)
        {
            if (!state)
                return;
            Shape* copy = LUMORA_NEW Shape(shape);
            copy->PushToScript(state);
            Core::Base::HandOverToScript(state);
        }

        // acos of cosine / lengths, clamped so rounding past +-1 gives 0 or pi
        // rather than NaN; 0 when a length product is 0 (no direction).
        inline float AngleFromCosine(float dot, float lengthProduct)
        {
            if (lengthProduct == 0.0f)
                return 0.0f;
            const float cosine = std::max(-1.0f, std::min(1.0f, dot / lengthProduct));
            return std::acos(cosine);
        }
    }
}
