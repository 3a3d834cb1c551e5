#pragma once
// Result codes of every classification test of the math library (and of the
// 2D collision tests built on it). The numbers are seen by scripts as plain
// integers, so they never change; the gaps between them name no result.

#include <cstdint>

namespace Math
{
    enum Classification : int32_t
    {
        Intersect = 0,               // shapes cross, or a point lies exactly on the boundary
        NoIntersect = 1,             // no contact
        Outside = 2,                 // point outside a circle, box outside a frustum, circles apart
        Inside = 3,                  // point inside a circle, box inside a frustum, circle inside the other
        InFront = 8,                 // point on the normal's side of a plane
        Behind = 9,                  // point on the other side of a plane
        Tangent = 13,                // segment or line touches a circle in one point
        OnePoint = 14,               // segment or ray meets a circle in one point only
        TwoPoints = 15,              // two crossing points with a circle
        Coincident = 19,             // collinear and overlapping, same line, identical circles
        ParallelApart = 20,          // parallel on different lines
        CollinearApart = 21,         // one line, no overlap (rays: pointing away from each other)
        CollinearFacing = 22,        // two rays on one line pointing at each other
        CollinearSameDirection = 23, // two rays on one line pointing the same way
        Contains = 26,               // the other circle lies inside this one
        TouchInside = 27,            // circles touching from inside
        TouchOutside = 28            // circles touching from outside
    };
}
