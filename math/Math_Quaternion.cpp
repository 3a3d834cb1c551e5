/*
 * Quaternion arithmetic for rotations: an in-place Hamilton product, normalisation, conversion to
 * a 4x4 rotation matrix, and construction from an axis and an angle in degrees. FromAxisAngle
 * normalises both its axis and its result, so its output can go straight into ToMatrix.
 */
#include "Math_Quaternion.h"

#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"

#include <cmath>

namespace Math
{

Quaternion& Quaternion::operator*=(const Quaternion& o)
{
    // Both operands are read whole before anything is written, so q *= q works.
    const Quaternion a = *this;
    const Quaternion b = o;
    // The product is a·b with this on the left. For unit quaternions, rotating by q·r means
    // rotating by r first and then by q.
    w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return *this;
}

void Quaternion::Normalize()
{
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0f)
        return;
    w /= length;
    x /= length;
    y /= length;
    z /= length;
}

void Quaternion::ToMatrix(const Quaternion& q, float out[16])
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    // The rows of the usual rotation matrix go to offsets 0–2, 4–6 and 8–10, so out[1] is the row
    // 0, column 1 entry. operator*(Matrix4x4, Vector3D) forms x from m[0], m[4] and m[8], so a
    // vector multiplied by this matrix is turned by the transpose. For a unit quaternion that is
    // the inverse rotation. The translation stays zero.
    out[0] = 1.0f - 2.0f * (y * y + z * z);
    out[1] = 2.0f * (x * y - z * w);
    out[2] = 2.0f * (x * z + y * w);
    out[4] = 2.0f * (x * y + z * w);
    out[5] = 1.0f - 2.0f * (x * x + z * z);
    out[6] = 2.0f * (y * z - x * w);
    out[8] = 2.0f * (x * z - y * w);
    out[9] = 2.0f * (y * z + x * w);
    out[10] = 1.0f - 2.0f * (x * x + y * y);
    out[15] = 1.0f;
}

void Quaternion::ToMatrix(const Quaternion& q, Matrix4x4& out)
{
    ToMatrix(q, out.m);
}

Quaternion Quaternion::FromAxisAngle(Vector3D& axis, float degrees)
{
    axis.Normalize();
    // 0.008726646 is half of DegreesToRadians, so this gives the half angle in radians directly.
    // For example, 90 degrees about (0, 0, 1) gives c = s ≈ 0.7071 and the quaternion (0.7071, 0,
    // 0, 0.7071).
    const double half = degrees * 0.008726646f;
    const float c = static_cast<float>(std::cos(half));
    const float s = static_cast<float>(std::sin(half));
    Quaternion result(c, s * axis.x, s * axis.y, s * axis.z);
    // This absorbs rounding from sin and cos. A zero axis gives (c, 0, 0, 0), which becomes (1, 0,
    // 0, 0) or (−1, 0, 0, 0) depending on the sign of c.
    result.Normalize();
    return result;
}

} // namespace Math
