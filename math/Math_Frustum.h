#pragma once
// View frustum of a perspective camera: the projection it was built from, six
// bounding planes with normals pointing inside and eight corners in the order
// shared with Math::BoundingBox (see Math_BoundingBox.h).

#include "Math_Classification.h"
#include "Math_Matrix4x4.h"
#include "Math_Plane.h"
#include "Math_Vector3D.h"

namespace Math
{
    class BoundingBox;

    class Frustum
    {
    public:
        enum PlaneIndex
        {
            TopPlane = 0,
            BottomPlane = 1,
            NearPlane = 2,
            FarPlane = 3,
            RightPlane = 4,
            LeftPlane = 5
        };

        Matrix4x4 matrix;
        Plane planes[6];
        Vector3D corners[8];

        // Planes (top, bottom, near, far, right, left) and corners of the
        // perspective projection `projection` (column-major, as the builders make it).
        void SetFromProjection(const Matrix4x4& projection);

        // Moves planes and corners into the space `transform` maps to; the stored
        // projection matrix stays as it is.
        void Transform(const Matrix4x4& transform);

        // Outside as soon as all eight corners are behind one plane; Intersect
        // when some plane has corners on both sides; otherwise Inside.
        Classification ClassifyBox(const BoundingBox& box) const;
    };
}
