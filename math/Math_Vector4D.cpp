/*
 * Setters for the homogeneous four-float vector, and its full product with a column-major 4x4
 * matrix.
 */
#include "Math_Vector4D.h"

#include "Math_Matrix4x4.h"

namespace Math
{

Vector4D& Vector4D::SetZero()
{
    x = y = z = w = 0.0f;
    return *this;
}

void Vector4D::Set(float x_, float y_, float z_, float w_)
{
    x = x_;
    y = y_;
    z = z_;
    w = w_;
}

Vector4D& Vector4D::Assign(const Vector4D& other)
{
    // Assign returns *this so calls can be chained. The array overload reads exactly four floats.
    Set(other.x, other.y, other.z, other.w);
    return *this;
}

Vector4D& Vector4D::Assign(const float values[4])
{
    Set(values[0], values[1], values[2], values[3]);
    return *this;
}

Vector4D operator*(const Matrix4x4& M, const Vector4D& v)
{
    const float* m = M.m;
    Vector4D result;
    // Every component of result is written, so its default w of 1 never leaks through. With the
    // identity matrix, (x, y, z, w) comes back unchanged.
    result.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w;
    result.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w;
    result.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w;
    result.w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w;
    return result;
}

} // namespace Math
