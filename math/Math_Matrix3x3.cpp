/*
 * Implements a row-major 3x3 matrix for 2D affine transforms: builders for identity, translation
 * and rotation, products with matrices, points, directions and scalars, the determinant, an
 * adjugate inverse and a nine-float file format. Points take the third column as translation while
 * TransformVector drops it, and neither reads the bottom row.
 */
#include "Math_Matrix3x3.h"

#include "Core_File.h"

#include <cmath>

namespace Math
{

Matrix3x3::Matrix3x3()
{
    // The default is the identity, so Translation only has to fill in m02 and m12.
    SetIdentity();
}

Matrix3x3::Matrix3x3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                     float a22)
    : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22)
{
}

void Matrix3x3::SetIdentity()
{
    *this = Matrix3x3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& o) const
{
    return Matrix3x3(m00 * o.m00 + m01 * o.m10 + m02 * o.m20, m00 * o.m01 + m01 * o.m11 + m02 * o.m21,
                     m00 * o.m02 + m01 * o.m12 + m02 * o.m22,

                     m10 * o.m00 + m11 * o.m10 + m12 * o.m20, m10 * o.m01 + m11 * o.m11 + m12 * o.m21,
                     m10 * o.m02 + m11 * o.m12 + m12 * o.m22,

                     m20 * o.m00 + m21 * o.m10 + m22 * o.m20, m20 * o.m01 + m21 * o.m11 + m22 * o.m21,
                     m20 * o.m02 + m21 * o.m12 + m22 * o.m22);
}

bool Matrix3x3::operator==(const Matrix3x3& o) const
{
    return m00 == o.m00 && m01 == o.m01 && m02 == o.m02 && m10 == o.m10 && m11 == o.m11 && m12 == o.m12 &&
           m20 == o.m20 && m21 == o.m21 && m22 == o.m22;
}

Matrix3x3 Matrix3x3::Translation(float tx, float ty)
{
    Matrix3x3 result;
    result.m02 = tx;
    result.m12 = ty;
    return result;
}

Matrix3x3 Matrix3x3::Translation(const Vector2D& t)
{
    return Translation(t.x, t.y);
}

Matrix3x3 Matrix3x3::Rotation(float degrees)
{
    const float a = degrees * DegreesToRadians;
    // cos and sin are taken in double and narrowed; e.g. 90 degrees gives c near 0 and s = 1, so
    // operator* turns (1, 0) into about (0, 1).
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    return Matrix3x3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

float Matrix3x3::Determinant() const
{
    return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
}

void Matrix3x3::Invert(const Matrix3x3& s, Matrix3x3& destination)
{
    const float det = s.Determinant();
    if (std::fabs(det) < Epsilon)
        return;
    // The adjugate is built in full from s into a local before destination is assigned, which is
    // what lets source and destination be one matrix.
    const Matrix3x3 adjugate(s.m11 * s.m22 - s.m12 * s.m21, s.m02 * s.m21 - s.m01 * s.m22,
                             s.m01 * s.m12 - s.m02 * s.m11,

                             s.m12 * s.m20 - s.m10 * s.m22, s.m00 * s.m22 - s.m02 * s.m20,
                             s.m02 * s.m10 - s.m00 * s.m12,

                             s.m10 * s.m21 - s.m11 * s.m20, s.m01 * s.m20 - s.m00 * s.m21,
                             s.m00 * s.m11 - s.m01 * s.m10);
    // Each adjugate entry is a transposed cofactor, so dividing by the determinant gives the
    // inverse; e.g. Translation(3, 4) has determinant 1 and inverts to Translation(-3, -4).
    destination = adjugate * (1.0f / det);
}

void Matrix3x3::Write(Core::File& file) const
{
    const float values[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (float value : values)
        file.WriteValue(value);
}

void Matrix3x3::Read(Core::File& file)
{
    // The fields are listed in the same order Write uses, so a written matrix reads back element
    // for element.
    float* const fields[9] = {&m00, &m01, &m02, &m10, &m11, &m12, &m20, &m21, &m22};
    for (float* field : fields)
        file.ReadValue(*field);
}

Vector2D operator*(const Matrix3x3& m, const Vector2D& p)
{
    // The bottom row is not read, so (0, 0, 1) is assumed there; e.g. Translation(3, 4) maps (1,
    // 1) to (4, 5).
    return Vector2D(m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12);
}

Vector2D TransformVector(const Matrix3x3& m, const Vector2D& v)
{
    // This is operator* without m02 and m12, so translation leaves directions unchanged.
    return Vector2D(m.m00 * v.x + m.m01 * v.y, m.m10 * v.x + m.m11 * v.y);
}

Matrix3x3 operator*(const Matrix3x3& m, float s)
{
    return Matrix3x3(m.m00 * s, m.m01 * s, m.m02 * s, m.m10 * s, m.m11 * s, m.m12 * s, m.m20 * s, m.m21 * s,
                     m.m22 * s);
}

Matrix3x3 operator*(float s, const Matrix3x3& m)
{
    return m * s;
}

} // namespace Math
