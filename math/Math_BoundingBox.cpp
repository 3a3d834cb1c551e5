/*
 * Builds the axis-aligned box around a set of boxes. Every corner of every box is scanned for the
 * minimum and maximum on each axis. The centre is the midpoint, and the corners, pushed out by the
 * margin, are written in the header's order. Six face planes then follow from cross products of
 * corner edges. Merge runs two boxes through the same routine.
 */
#include "Math_BoundingBox.h"

#include "Math_Scratch.h"

#include <algorithm>

namespace Math
{

BoundingBox BoundingBox::Enclose(const BoundingBox* boxes, std::size_t count, float margin)
{
    BoundingBox result;
    if (count == 0)
        return result;
    if (margin < 0.0f)
        margin = 0.0f;

    // Starting from a real corner rather than from zero keeps a box far from the origin from
    // stretching back to include it.
    Vector3D low = boxes[0].corners[0];
    Vector3D high = low;
    for (std::size_t i = 0; i < count; ++i)
        for (const Vector3D& p : boxes[i].corners)
        {
            low = Vector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }

    // The margin is applied only after this, so the centre stays the midpoint of the corners; for
    // x spanning -1 to 3 with a margin of 0.5, the centre x is 1, l is -1.5 and r is 3.5.
    result.center = Vector3D((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);

    const float l = low.x - margin, r = high.x + margin;
    const float bottom = low.y - margin, top = high.y + margin;
    const float zFar = low.z - margin, zNear = high.z + margin;
    Vector3D* c = result.corners;
    c[0] = Vector3D(r, top, zNear);
    c[1] = Vector3D(l, top, zNear);
    c[2] = Vector3D(l, top, zFar);
    c[3] = Vector3D(r, top, zFar);
    c[4] = Vector3D(r, bottom, zNear);
    c[5] = Vector3D(l, bottom, zNear);
    c[6] = Vector3D(l, bottom, zFar);
    c[7] = Vector3D(r, bottom, zFar);

    // Each face: a corner and the cross product of two edges leaving it,
    // ordered so that the normal points out of the box.
    struct Face
    {
        int corner;
        int edgeTo1;
        int edgeTo2;
    };
    // Rows are in FaceIndex order: top, bottom, near, far, right, left. For the top face, corner 0
    // with edges to 3 and 1 gives (0,0,-depth) × (-width,0,0) = (0, width·depth, 0), pointing up.
    const Face faceTable[6] = {{0, 3, 1}, {4, 5, 7}, {4, 0, 5}, {6, 2, 7}, {4, 7, 0}, {5, 1, 6}};
    for (int i = 0; i < 6; ++i)
    {
        const Face& f = faceTable[i];
        const Vector3D& p = c[f.corner];
        result.faces[i].Set(p, Cross(c[f.edgeTo1] - p, c[f.edgeTo2] - p));
    }
    return result;
}

BoundingBox BoundingBox::Merge(const BoundingBox& a, const BoundingBox& b, float margin)
{
    // Uses the library's shared scratch boxes when they are available.
    BoundingBox* scratch = Detail::ScratchBoxes();
    if (!scratch)
    {
        // Outside the scratch storage's lifetime a local pair does the same job.
        const BoundingBox pair[2] = {a, b};
        return Enclose(pair, 2, margin);
    }
    scratch[0] = a;
    scratch[1] = b;
    return Enclose(scratch, 2, margin);
}

} // namespace Math
