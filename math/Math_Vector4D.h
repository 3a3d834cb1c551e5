#pragma once
// Four-float homogeneous vector; the default is the point (0, 0, 0, 1).

namespace Math
{
    class Matrix4x4;

    class Vector4D
    {
    public:
        float x;
        float y;
        float z;
        float w;

        Vector4D() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
        Vector4D(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

        Vector4D& SetZero();
        void Set(float x_, float y_, float z_, float w_);
        // Copies another four-float record (x, y, z, w).
        Vector4D& Assign(const Vector4D& other);
        Vector4D& Assign(const float values[4]);
    };

    // All four rows: r = m[r]*x + m[4+r]*y + m[8+r]*z + m[12+r]*w.
    Vector4D operator*(const Matrix4x4& matrix, const Vector4D& v);
}
