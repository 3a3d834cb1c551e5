#pragma once
// Axis-aligned bounding box of drawables: centre, eight corners and six face
// planes whose (unnormalised) normals point away from the box.
//
// Corner order, shared with Math::Frustum (x right, y up, z towards the
// viewer, so "near" is the larger z):
//   0 right top near    1 left top near    2 left top far    3 right top far
//   4 right bottom near 5 left bottom near 6 left bottom far 7 right bottom far

#include "Math_Plane.h"
#include "Math_Vector3D.h"

#include <cstddef>

namespace Math
{
    class BoundingBox
    {
    public:
        enum FaceIndex
        {
            TopFace = 0,
            BottomFace = 1,
            NearFace = 2,
            FarFace = 3,
            RightFace = 4,
            LeftFace = 5
        };

        Vector3D center;
        Vector3D corners[8];
        Plane faces[6];

        // The box around every corner of `count` boxes, grown by `margin` on
        // each side (a negative margin counts as 0; the centre ignores it). No
        // boxes give a default box.
        static BoundingBox Enclose(const BoundingBox* boxes, std::size_t count, float margin);

        // The same over any contiguous container of boxes (data(), size()).
        template <class Boxes>
        static BoundingBox Enclose(const Boxes& boxes, float margin)
        {
            return Enclose(boxes.data(), boxes.size(), margin);
        }

        // Enclose of the two boxes, through the library's scratch storage.
        static BoundingBox Merge(const BoundingBox& a, const BoundingBox& b, float margin);
    };
}
