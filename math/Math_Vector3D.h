#pragma once
// Three-float vector of the 3D side of the library (scene visibility, the
// free camera); also a point with the matrix product below.

#include "Math_Classification.h"

namespace Math
{
    class Matrix4x4;
    class Plane;

    class Vector3D
    {
    public:
        float x;
        float y;
        float z;

        Vector3D() : x(0.0f), y(0.0f), z(0.0f) {}
        Vector3D(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

        Vector3D operator-(const Vector3D& o) const { return Vector3D(x - o.x, y - o.y, z - o.z); }
        Vector3D& operator+=(const Vector3D& o) { x += o.x; y += o.y; z += o.z; return *this; }
        Vector3D operator*(float s) const { return Vector3D(x * s, y * s, z * s); }

        bool operator==(const Vector3D& o) const { return x == o.x && y == o.y && z == o.z; }
        bool operator!=(const Vector3D& o) const { return !(*this == o); }

        float Length() const;
        // Divides by the length; unchanged only when the length is exactly 0.
        void Normalize();

        // Intersect within 0.05 of the plane's reference point; otherwise InFront,
        // Behind or (exactly on the plane) Intersect by the side of the normal.
        Classification ClassifyToPlane(const Plane& plane) const;
    };

    inline float Dot(const Vector3D& a, const Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    Vector3D Cross(const Vector3D& a, const Vector3D& b);

    // The point with w = 1, no division by w.
    Vector3D operator*(const Matrix4x4& matrix, const Vector3D& point);
}
