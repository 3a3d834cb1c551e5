#pragma once
// 3x3 matrix of 2D transforms (physics bodies and joints, rotated collision
// rectangles). Row-major m00 m01 m02 / m10 m11 m12 / m20 m21 m22; an affine 2D
// transform keeps its translation in m02, m12 and the bottom row (0, 0, 1).

#include "Math_Vector2D.h"

namespace Core
{
    class File;
}

namespace Math
{
    class Matrix3x3
    {
    public:
        float m00, m01, m02;
        float m10, m11, m12;
        float m20, m21, m22;

        // Identity.
        Matrix3x3();
        Matrix3x3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21, float a22);

        void SetIdentity();

        // this * other.
        Matrix3x3 operator*(const Matrix3x3& other) const;

        bool operator==(const Matrix3x3& o) const;
        bool operator!=(const Matrix3x3& o) const { return !(*this == o); }

        static Matrix3x3 Translation(float tx, float ty);
        static Matrix3x3 Translation(const Vector2D& t);
        // Counter-clockwise for positive degrees.
        static Matrix3x3 Rotation(float degrees);

        // destination = inverse of source when |determinant| >= Epsilon;
        // otherwise destination is left as it was. source and destination may
        // be the same matrix.
        static void Invert(const Matrix3x3& source, Matrix3x3& destination);

        float Determinant() const;

        // The nine floats in storage order, 4 bytes each (36 bytes).
        void Write(Core::File& file) const;
        void Read(Core::File& file);
    };

    // Transforms a point: (m00*x + m01*y + m02, m10*x + m11*y + m12).
    Vector2D operator*(const Matrix3x3& matrix, const Vector2D& point);
    // Transforms a direction: the translation does not act.
    Vector2D TransformVector(const Matrix3x3& matrix, const Vector2D& vector);

    Matrix3x3 operator*(const Matrix3x3& matrix, float s);
    Matrix3x3 operator*(float s, const Matrix3x3& matrix);
}
