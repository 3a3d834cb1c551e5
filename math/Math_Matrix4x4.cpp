/*
 * Implements the column-major 4x4 matrix: products, transpose, a determinant and inverse built
 * from 3x3 cofactors, builders for scale, translation, Z rotation, perspective and orthographic
 * projection, and a fixed little-endian 64-byte file format. The formulas go through At(row,
 * column), so they read in row/column terms while storage stays column-major. The default
 * constructor yields the identity, so builders that need other elements zero start from Zero().
 */
#include "Math_Matrix4x4.h"

#include "Core_File.h"
#include "Math_Vector2D.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Math
{

namespace
{
    // Determinant of the 3x3 minor that leaves out row `skipRow` and column `skipColumn`.
    float Minor(const Matrix4x4& a, int skipRow, int skipColumn)
    {
        // rows and columns list the three kept indices in ascending order; e.g. skipping row 1
        // gives rows = {0, 2, 3}.
        int rows[3];
        int columns[3];
        for (int i = 0, r = 0; i < 4; ++i)
            if (i != skipRow)
                rows[r++] = i;
        for (int i = 0, c = 0; i < 4; ++i)
            if (i != skipColumn)
                columns[c++] = i;
        auto e = [&](int r, int c) { return a.At(rows[r], columns[c]); };
        return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1))
             - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
             + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
    }

    float Cofactor(const Matrix4x4& a, int row, int column)
    {
        const float minor = Minor(a, row, column);
        // The sign comes from the parity of row + column, so (0,0) keeps the minor and (0,1)
        // negates it.
        return ((row + column) & 1) ? -minor : minor;
    }

    // The transposed cofactor matrix.
    Matrix4x4 Adjugate(const Matrix4x4& a)
    {
        Matrix4x4 adjugate;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                adjugate.At(c, r) = Cofactor(a, r, c);
        return adjugate;
    }

    Matrix4x4 Zero()
    {
        Matrix4x4 zero;
        // Every element is overwritten, because the default constructor yields the identity.
        for (float& element : zero.m)
            element = 0.0f;
        return zero;
    }
}

Matrix4x4::Matrix4x4()
{
    SetIdentity();
}

void Matrix4x4::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const
{
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + r] * other.m[c * 4 + k];
            result.m[c * 4 + r] = sum;
        }
    return result;
}

void Matrix4x4::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
        {
            const float t = At(r, c);
            At(r, c) = At(c, r);
            At(c, r) = t;
        }
}

float Matrix4x4::Determinant() const
{
    // Expansion along the first row.
    float det = 0.0f;
    for (int c = 0; c < 4; ++c)
        det += At(0, c) * Cofactor(*this, 0, c);
    return det;
}

void Matrix4x4::Invert()
{
    const Matrix4x4 adjugate = Adjugate(*this);
    const float det = Determinant();
    // Only an exactly zero determinant stops here, while Inverse stops below Epsilon, so a
    // near-singular matrix is inverted in place but returned unchanged by Inverse.
    if (det == 0.0f)
        return;
    *this = adjugate * (1.0f / det);
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& source)
{
    const Matrix4x4 adjugate = Adjugate(source);
    const float det = source.Determinant();
    if (std::fabs(det) < Epsilon)
        return source;
    return adjugate * (1.0f / det);
}

Matrix4x4 Matrix4x4::Identity()
{
    return Matrix4x4();
}

Matrix4x4 Matrix4x4::Scale(float sx, float sy, float sz)
{
    Matrix4x4 result = Zero();
    result.m[0] = sx;
    result.m[5] = sy;
    result.m[10] = sz;
    result.m[15] = 1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Translation(float tx, float ty, float tz)
{
    Matrix4x4 result;
    result.m[12] = tx;
    result.m[13] = ty;
    result.m[14] = tz;
    return result;
}

Matrix4x4 Matrix4x4::RotationZ(float degrees)
{
    const float a = degrees * DegreesToRadians;
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    Matrix4x4 result = Zero();
    result.m[0] = c;
    result.m[1] = s;
    result.m[4] = -s;
    result.m[5] = c;
    result.m[10] = 1.0f;
    result.m[15] = 1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // The half angle is taken in double precision.
    const double pi = 3.14159265358979323846;
    // f = 1/tan(fovY/2); e.g. 90 degrees gives f = 1, and aspect 2 then gives m[0] = 0.5.
    const float f = static_cast<float>(1.0 / std::tan(fovYDegrees * 0.5 * pi / 180.0));
    Matrix4x4 result = Zero();
    result.m[0] = f / aspect;
    result.m[5] = f;
    result.m[10] = (zNear + zFar) / (zNear - zFar);
    // m[11] is At(3, 2), so w becomes -z; with zNear 1 and zFar 3, m[10] = -2 and m[14] = -3, so
    // after dividing by w z = -1 maps to -1 and z = -3 maps to 1.
    result.m[11] = -1.0f;
    result.m[14] = 2.0f * zNear * zFar / (zNear - zFar);
    return result;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top)
{
    Matrix4x4 result = Zero();
    // E.g. left 0 and right 800 give m[0] = 0.0025 and m[12] = -1, so x = 0 maps to -1 and x = 800
    // maps to 1.
    result.m[0] = 2.0f / (right - left);
    result.m[5] = 2.0f / (top - bottom);
    result.m[10] = -1.0f;
    result.m[12] = (right + left) / (left - right);
    result.m[13] = (top + bottom) / (bottom - top);
    result.m[15] = 1.0f;
    return result;
}

Matrix4x4 operator*(const Matrix4x4& matrix, float s)
{
    // This starts as the identity, but the loop overwrites every element.
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = matrix.m[i] * s;
    return result;
}

Core::File& operator<<(Core::File& file, const Matrix4x4& matrix)
{
    // One block of 64 bytes, each float little-endian.
    unsigned char bytes[64];
    for (int i = 0; i < 16; ++i)
    {
        std::uint32_t bits;
        // The float's bits are copied into an integer and split lowest byte first, so the bytes
        // written do not depend on the host's byte order.
        std::memcpy(&bits, &matrix.m[i], 4);
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + k] = static_cast<unsigned char>(bits >> (8 * k));
    }
    file.Write(bytes, sizeof(bytes));
    return file;
}

Core::File& operator>>(Core::File& file, Matrix4x4& matrix)
{
    unsigned char bytes[64];
    file.Read(bytes, sizeof(bytes));
    for (int i = 0; i < 16; ++i)
    {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k)
            bits |= static_cast<std::uint32_t>(bytes[i * 4 + k]) << (8 * k);
        std::memcpy(&matrix.m[i], &bits, 4);
    }
    return file;
}

} // namespace Math
