/*
 * Implements the tests of an infinite 2D line against other lines, rays and circles; each returns
 * a Classification code and writes the meeting point to an out-parameter only for the codes that
 * name one. Crossings are solved with 2D cross products, and the circle tests rest on
 * Detail::CircleQuadratic. Directions are not normalised, so the Epsilon test on a cross product
 * scales with their lengths.
 */
#include "Math_Line2D.h"

#include "Math_Circle2D.h"
#include "Math_Ray2D.h"
#include "Math_Shape2DDetail.h"

#include <cmath>

namespace Math
{

namespace
{
    // Coincident when `otherPoint` lies exactly on the line through `point`
    // along `direction`, ParallelApart otherwise (for directions already
    // found parallel).
    Classification ParallelOrCoincident(const Vector2D& point, const Vector2D& direction, const Vector2D& otherPoint)
    {
        // This is the negated cross product of direction with otherPoint - point, and it is zero
        // only when otherPoint is on the line; no tolerance applies here, although the parallel
        // test before it used Epsilon.
        const float offset = direction.y * (otherPoint.x - point.x) - direction.x * (otherPoint.y - point.y);
        return offset != 0.0f ? ParallelApart : Coincident;
    }
}

float AngleBetweenDirections(const Vector2D& a, const Vector2D& b)
{
    const Vector2D ua = Normalized(a);
    const Vector2D ub = Normalized(b);
    // Normalising first makes the length product 1, or 0 when a direction is zero; unlike
    // LineSegment2D::AngleBetween, which returns AngleFromCosine's value as it is, this scales it
    // by a constant factor.
    return Detail::AngleFromCosine(Dot(ua, ub), ua.Length() * ub.Length()) * 57.29578f;
}

Classification Line2D::ClassifyToLine(const Line2D& other, Vector2D& P) const
{
    const float c = Cross(direction, other.direction);
    if (std::fabs(c) <= Epsilon)
        return ParallelOrCoincident(point, direction, other.point);
    // s solves point + direction*s = other.point + other.direction*u; e.g. point (0,0) along (1,0)
    // against (2,-1) along (0,1): c = 1, s = 2, P = (2,0).
    const float s = Cross(other.point - point, other.direction) / c;
    P = point + direction * s;
    return Intersect;
}

Classification Line2D::ClassifyToCircle(const Circle2D& circle, Vector2D points[2]) const
{
    const Detail::CircleQuadratic q(point, direction, circle.center, circle.radius);
    // Without a direction the quadratic degenerates (0 = 0) and would report
    // a tangent at a point that is not a number.
    if (q.a == 0.0f || q.discriminant < 0.0f)
        return NoIntersect;
    if (q.discriminant > 0.0f)
    {
        points[0] = point + direction * q.Low();
        points[1] = point + direction * q.High();
        return Intersect;
    }
    points[0] = point + direction * q.Vertex();
    return Math::Tangent;
}

bool Line2D::Tangent(const Circle2D& circle, Vector2D& P) const
{
    const Detail::CircleQuadratic q(point, direction, circle.center, circle.radius);
    // ClassifyToCircle reports Tangent only for an exactly zero discriminant, while this accepts
    // whatever q.NearZero accepts, so the two can disagree for a nearly touching line.
    if (q.a == 0.0f || !q.NearZero())
        return false;
    P = point + direction * q.Vertex();
    return true;
}

Classification Line2D::ClassifyToRay(const Ray2D& ray, Vector2D& P) const
{
    const float c = Cross(direction, ray.direction);
    if (std::fabs(c) <= Epsilon)
        return ParallelOrCoincident(point, direction, ray.origin);
    // s is the parameter along the ray (origin + ray.direction*s), so the sign test rejects a
    // crossing behind the ray's origin; the line itself is unbounded.
    const float s = Cross(ray.origin - point, direction) / c;
    if (s < 0.0f)
        return NoIntersect;
    P = ray.origin + ray.direction * s;
    return Intersect;
}

bool Line2D::Perpendicular(const Line2D& other) const
{
    return Detail::PerpendicularDirections(direction, other.direction);
}

bool Line2D::Parallel(const Line2D& other) const
{
    return Detail::ParallelDirections(direction, other.direction);
}

float Line2D::AngleBetween(const Line2D& other) const
{
    return AngleBetweenDirections(direction, other.direction);
}

float Line2D::AngleBetween(const Ray2D& other) const
{
    return AngleBetweenDirections(direction, other.direction);
}

void Line2D::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Line2D");
}

} // namespace Math
