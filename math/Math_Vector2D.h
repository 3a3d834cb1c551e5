#pragma once
// Two-float vector: every 2D position, direction, velocity, size and scale of
// the engine. A plain value type (no virtual operations); the y axis points up.

#include "Math_Classification.h"

namespace Core
{
    class File;
}

namespace Math
{
    class Circle2D;
    class Line2D;
    class Ray2D;

    // The library's general tolerance: normalisation, determinant guards,
    // plane set-up and the parallel, perpendicular and tangent tests.
    constexpr float Epsilon = 0.0005f;

    // Degrees to radians in single precision; every angle at an interface is in degrees.
    constexpr float DegreesToRadians = 0.017453292f;

    class Vector2D
    {
    public:
        float x;
        float y;

        Vector2D() : x(0.0f), y(0.0f) {}
        Vector2D(float x_, float y_) : x(x_), y(y_) {}

        Vector2D operator-() const { return Vector2D(-x, -y); }
        Vector2D operator+(const Vector2D& o) const { return Vector2D(x + o.x, y + o.y); }
        Vector2D operator-(const Vector2D& o) const { return Vector2D(x - o.x, y - o.y); }
        Vector2D operator*(float s) const { return Vector2D(x * s, y * s); }
        Vector2D& operator+=(const Vector2D& o) { x += o.x; y += o.y; return *this; }
        Vector2D& operator-=(const Vector2D& o) { x -= o.x; y -= o.y; return *this; }

        // Exact comparisons; a NaN component makes two vectors differ.
        bool operator==(const Vector2D& o) const { return x == o.x && y == o.y; }
        bool operator!=(const Vector2D& o) const { return !(*this == o); }

        float Dot(const Vector2D& o) const { return x * o.x + y * o.y; }
        float Length() const;

        // Divides by the length only when it is at least Epsilon; a shorter
        // vector (the zero vector included) stays as it is.
        void Normalize();
        void SetZero() { x = 0.0f; y = 0.0f; }

        // Foot of the perpendicular from this point onto the line through P
        // with direction D (D must not be zero) written to F; returns the
        // distance from this point to F.
        float ProjectOntoLine(const Vector2D& P, const Vector2D& D, Vector2D& F) const;

        // The same onto a line or ray; F keeps its value when the direction is
        // zero, and the distance to that value is returned.
        float ProjectOntoLine2D(const Line2D& line, Vector2D& F) const;
        float ProjectOntoLine2D(const Ray2D& ray, Vector2D& F) const;

        // Outside when the distance to the centre exceeds the radius, Inside when
        // it is below, Intersect when equal (exact comparison).
        Classification ClassifyToCircle(const Circle2D& circle) const;

        // x then y, one 4-byte float each.
        void Write(Core::File& file) const;
        void Read(Core::File& file);
    };

    inline Vector2D operator*(float s, const Vector2D& v) { return Vector2D(v.x * s, v.y * s); }
    // No check for a zero divisor.
    inline Vector2D operator/(const Vector2D& v, float s) { return Vector2D(v.x / s, v.y / s); }

    inline float Dot(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }
    // The z component of the 3D cross product: a.x*b.y - a.y*b.x.
    inline float Cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

    // The argument divided by its length; (0, 0) only when the length is exactly 0.
    Vector2D Normalized(const Vector2D& v);

    // b - tolerance <= a <= b + tolerance (closed range); false for NaN.
    inline bool IsWithin(float a, float b, float tolerance) { return b - tolerance <= a && a <= b + tolerance; }

    Core::File& operator<<(Core::File& file, const Vector2D& v);
    Core::File& operator>>(Core::File& file, Vector2D& v);
}
