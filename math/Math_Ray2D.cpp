#include "Math_Ray2D.h"

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Shape2DDetail.h"

#include <cmath>

namespace Math
{

Classification Ray2D::ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const
{
    const Detail::CircleQuadratic q(origin, direction, circle.center, circle.radius);
    if (q.discriminant < 0.0f)
        return NoIntersect;
    if (q.discriminant == 0.0f)
    {
        // A touching ray reports one point, not a tangent. A ray without
        // direction gives a parameter that is not a number: no contact.
        const float s = q.Vertex();
        if (!(s >= 0.0f))
            return NoIntersect;
        points[0] = origin + direction * s;
        return OnePoint;
    }
    const float s1 = q.Low();
    const float s2 = q.High();
    if (s1 >= 0.0f)
    {
        points[0] = origin + direction * s1;
        if (!(s2 >= 0.0f))
            return OnePoint;
        points[1] = origin + direction * s2;
        return TwoPoints;
    }
    if (s2 >= 0.0f)
    {
        points[0] = origin + direction * s2;
        return OnePoint;
    }
    return NoIntersect;
}

bool Ray2D::Tangent(const Circle2D& circle, Vector2D& P) const
{
    const Detail::CircleQuadratic q(origin, direction, circle.center, circle.radius);
    if (!q.NearZero())
        return false;
    const float s = q.Vertex();
    if (!(s >= 0.0f))
        return false;
    P = origin + direction * s;
    return true;
}

Classification Ray2D::ClassifyToRay(const Ray2D& other, Vector2D& P, LineSegment2D& S, Ray2D& Q) const
{
    const Vector2D& O1 = origin;
    const Vector2D& R1 = direction;
    const Vector2D& O2 = other.origin;
    const Vector2D& R2 = other.direction;
    const Vector2D between = O2 - O1;

    const float c = Cross(R1, R2);
    if (std::fabs(c) > Epsilon)
    {
        const float s = Cross(between, R2) / c;
        const float u = Cross(between, R1) / c;
        if (!(s >= 0.0f && u >= 0.0f))
            return NoIntersect;
        P = O1 + R1 * s;
        return Intersect;
    }
    if (between.x * R1.y - between.y * R1.x != 0.0f)
        return ParallelApart;
    // A ray without direction is only a point (and passes the test above
    // wherever it lies): its parameters would be infinite or not numbers and
    // could pass for touching origins.
    if (R1 == Vector2D() || R2 == Vector2D())
        return CollinearApart;

    // Collinear: where each origin lies on the other ray.
    const float l = Detail::ParameterAlong(O1, O2, R2);
    const float o = Detail::ParameterAlong(O2, O1, R1);
    const Ray2D* ahead = nullptr; // the ray whose origin lies on the other one
    if (l > 0.0f)
        ahead = this;
    else if (l <= 0.0f && o > 0.0f)
        ahead = &other;
    else if (l == 0.0f)
    {
        P = O1;
        return Intersect;
    }
    else if (l < 0.0f && o == 0.0f)
    {
        P = O2;
        return Intersect;
    }
    else
        return CollinearApart; // pointing away from each other

    const int sign = Detail::DirectionSign(R1, R2);
    if (sign > 0)
    {
        Q = *ahead;
        return CollinearSameDirection;
    }
    if (sign < 0)
    {
        S = LineSegment2D(O1, O2);
        return CollinearFacing;
    }
    return CollinearApart;
}

bool Ray2D::Perpendicular(const Ray2D& other) const
{
    return Detail::PerpendicularDirections(direction, other.direction);
}

bool Ray2D::Parallel(const Ray2D& other) const
{
    return Detail::ParallelDirections(direction, other.direction);
}

float Ray2D::AngleBetween(const Ray2D& other) const
{
    return AngleBetweenDirections(direction, other.direction);
}

void Ray2D::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Ray2D");
}

void Ray2D::PushCopyToScript(lua_State* state, const Ray2D& ray)
{
    Detail::PushCopyToScript(state, ray);
}

} // namespace Math
