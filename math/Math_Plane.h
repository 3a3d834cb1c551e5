#pragma once
// Plane a*x + b*y + c*z + d = 0 with a reference point on it and its normal
// (a, b, c). Default: everything zero.

#include "Math_Vector3D.h"

namespace Math
{
    class Plane
    {
    public:
        Vector3D point;
        Vector3D normal;
        float a;
        float b;
        float c;
        float d;

        Plane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}

        // Stores the equation, normal (a, b, c) and a reference point on the
        // axis of the largest-indexed coefficient that is at least Epsilon
        // (z, then y, then x); with none, the reference point keeps its value.
        void Set(float a_, float b_, float c_, float d_);
        // Through `point_` with normal `normal_` (not normalised here).
        void Set(const Vector3D& point_, const Vector3D& normal_);
    };
}
