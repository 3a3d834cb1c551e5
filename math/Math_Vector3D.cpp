/*
 * Out-of-line Vector3D operations: length, normalisation, classification of a point against a
 * plane, the cross product, and the affine transform of a point by a column-major 4x4 matrix.
 */
#include "Math_Vector3D.h"

#include "Math_Matrix4x4.h"
#include "Math_Plane.h"

#include <cmath>

namespace Math
{

float Vector3D::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3D::Normalize()
{
    const float length = Length();
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
}

Classification Vector3D::ClassifyToPlane(const Plane& plane) const
{
    // Points near the reference point count as on the plane, whatever side.
    const Vector3D v = *this - plane.point;
    if (v.Length() < 0.05f)
        return Intersect;
    // Only the sign is used, so the plane's normal need not be unit length.
    const float side = Dot(v, plane.normal);
    if (side > 0.0f)
        return InFront;
    if (side < 0.0f)
        return Behind;
    return Intersect;
}

Vector3D Cross(const Vector3D& a, const Vector3D& b)
{
    // Right-handed: (1, 0, 0) × (0, 1, 0) = (0, 0, 1).
    return Vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vector3D operator*(const Matrix4x4& M, const Vector3D& p)
{
    const float* m = M.m;
    // m[12], m[13] and m[14] hold the translation. The bottom row is never read.
    return Vector3D(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                    m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

} // namespace Math
