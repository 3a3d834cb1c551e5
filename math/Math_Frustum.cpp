#include "Math_Frustum.h"

#include "Math_BoundingBox.h"
#include "Math_Vector4D.h"

#include <cmath>

namespace Math
{

namespace
{
    // Scales (a, b, c, d) so that (a, b, c) has unit length and stores it.
    void SetNormalised(Plane& plane, float a, float b, float c, float d)
    {
        const float length = std::sqrt(a * a + b * b + c * c);
        plane.Set(a / length, b / length, c / length, d / length);
    }
}

void Frustum::SetFromProjection(const Matrix4x4& M)
{
    matrix = M;
    const float* m = M.m;

    const float zFar = m[14] / (m[10] + 1.0f);
    const float zNear = m[14] / (m[10] - 1.0f);
    const float nw = zNear * (m[8] + 1.0f) / m[0];
    const float nh = zNear * (m[9] + 1.0f) / m[5];
    const float fw = nw * zFar / zNear;
    const float fh = nh * zFar / zNear;

    corners[0] = Vector3D(nw, nh, -zNear);
    corners[1] = Vector3D(-nw, nh, -zNear);
    corners[2] = Vector3D(-fw, fh, -zFar);
    corners[3] = Vector3D(fw, fh, -zFar);
    corners[4] = Vector3D(nw, -nh, -zNear);
    corners[5] = Vector3D(-nw, -nh, -zNear);
    corners[6] = Vector3D(-fw, -fh, -zFar);
    corners[7] = Vector3D(fw, -fh, -zFar);

    // Row r of the matrix is (m[r], m[4+r], m[8+r], m[12+r]).
    auto row = [m](int r, int k) { return m[k * 4 + r]; };
    struct Combination
    {
        int row;
        float sign;
    };
    // top, bottom, near, far, right, left: row3 -/+ row1, row3 +/- row2, row3 -/+ row0.
    const Combination combinations[6] = {{1, -1.0f}, {1, 1.0f}, {2, 1.0f}, {2, -1.0f}, {0, -1.0f}, {0, 1.0f}};
    for (int i = 0; i < 6; ++i)
    {
        const int r = combinations[i].row;
        const float s = combinations[i].sign;
        SetNormalised(planes[i], row(3, 0) + s * row(r, 0), row(3, 1) + s * row(r, 1), row(3, 2) + s * row(r, 2),
                      row(3, 3) + s * row(r, 3));
    }
}

void Frustum::Transform(const Matrix4x4& transform)
{
    // Planes go with the inverse-transpose so that they keep containing the
    // moved points.
    Matrix4x4 inverseTranspose = transform;
    inverseTranspose.Invert();
    inverseTranspose.Transpose();
    for (Plane& plane : planes)
    {
        const Vector4D moved = inverseTranspose * Vector4D(plane.a, plane.b, plane.c, plane.d);
        SetNormalised(plane, moved.x, moved.y, moved.z, moved.w);
    }
    for (Vector3D& corner : corners)
        corner = transform * corner;
}

Classification Frustum::ClassifyBox(const BoundingBox& box) const
{
    bool straddles = false;
    for (const Plane& plane : planes)
    {
        int behind = 0;
        for (const Vector3D& corner : box.corners)
            if (corner.ClassifyToPlane(plane) == Behind)
                ++behind;
        if (behind == 8)
            return Outside;
        if (behind > 0)
            straddles = true;
    }
    return straddles ? Intersect : Inside;
}

} // namespace Math
