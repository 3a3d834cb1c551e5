/*
 * Fills a Plane from equation coefficients or from a point and a normal, keeping equation, normal
 * and point consistent.
 */
#include "Math_Plane.h"

#include "Math_Vector2D.h"

#include <cmath>

namespace Math
{

void Plane::Set(float a_, float b_, float c_, float d_)
{
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    normal = Vector3D(a, b, c);
    // E.g. (0, 0, 2, -4) gives point (0, 0, 2), since 2*2 - 4 = 0.
    if (std::fabs(c) >= Epsilon)
        point = Vector3D(0.0f, 0.0f, -d / c);
    else if (std::fabs(b) >= Epsilon)
        point = Vector3D(0.0f, -d / b, 0.0f);
    else if (std::fabs(a) >= Epsilon)
        point = Vector3D(-d / a, 0.0f, 0.0f);
}

void Plane::Set(const Vector3D& point_, const Vector3D& normal_)
{
    point = point_;
    normal = normal_;
    a = normal.x;
    b = normal.y;
    c = normal.z;
    // d makes the equation zero at point; e.g. point (0, 0, 2) with normal (0, 0, 1) gives d = -2.
    d = -Dot(point, normal);
}

} // namespace Math
