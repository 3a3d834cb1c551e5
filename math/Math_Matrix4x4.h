#pragma once
// 4x4 transformation matrix of the scene graph, cameras and renderer, laid out
// exactly as OpenGL takes it: column-major, element (row r, column c) is
// m[c*4 + r]; the translation of an affine matrix sits in m[12], m[13], m[14].

namespace Core
{
    class File;
}

namespace Math
{
    class Matrix4x4
    {
    public:
        float m[16];

        // Identity.
        Matrix4x4();

        void SetIdentity();

        float& operator[](int index) { return m[index]; }
        float operator[](int index) const { return m[index]; }
        float& At(int row, int column) { return m[column * 4 + row]; }
        float At(int row, int column) const { return m[column * 4 + row]; }
        const float* Data() const { return m; }

        // this * other.
        Matrix4x4 operator*(const Matrix4x4& other) const;

        void Transpose();
        float Determinant() const;

        // In place; gives up (matrix unchanged) only when the determinant is exactly 0.
        void Invert();
        // The inverse of source when |determinant| >= Epsilon, else an unchanged copy.
        static Matrix4x4 Inverse(const Matrix4x4& source);

        static Matrix4x4 Identity();
        static Matrix4x4 Scale(float sx, float sy, float sz);
        static Matrix4x4 Translation(float tx, float ty, float tz);
        // Counter-clockwise about +Z for positive degrees.
        static Matrix4x4 RotationZ(float degrees);
        static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
        // Near -1 and far 1 implied.
        static Matrix4x4 Orthographic(float left, float right, float bottom, float top);
    };

    // Every element scaled.
    Matrix4x4 operator*(const Matrix4x4& matrix, float s);

    // One 64-byte write / read of the 16 floats in storage order.
    Core::File& operator<<(Core::File& file, const Matrix4x4& matrix);
    Core::File& operator>>(Core::File& file, Matrix4x4& matrix);
}
