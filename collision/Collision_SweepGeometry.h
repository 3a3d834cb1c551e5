#pragma once
// Small geometric steps shared by the swept tests of moving objects, against
// static shapes and against each other. Internal to the collision library.
//
// A direction shorter than the library's tolerance is what normalisation
// leaves unchanged: there is no motion (or no segment) to cast a ray along,
// and the helpers report that instead of classifying a zero-direction ray.

#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "Math_Vector2D.h"

namespace Collision2D
{
namespace SweepGeometry
{

using Math::Vector2D;

constexpr float Epsilon = Math::Epsilon;
// "Not found yet" for travel distances of the end-point rules.
constexpr float Far = 2000000.0f;
// Returned instead of a classification when a ray is not cast.
constexpr Math::Classification NoRay = Math::Classification(-1);

inline Vector2D Normalised(Vector2D v)
{
    v.Normalize();
    return v;
}

// The left perpendicular (-d.y, d.x): the front of a directed segment.
inline Vector2D LeftNormal(const Vector2D& direction)
{
    return Vector2D(-direction.y, direction.x);
}

inline bool HasDirection(const Vector2D& direction)
{
    return direction.Length() >= Epsilon;
}

inline float AtLeastZero(float value)
{
    return value < 0.0f ? 0.0f : value;
}

// Distance from q to the infinite line through p along direction d (to p
// itself when d is zero).
inline float DistanceToLine(const Vector2D& q, const Vector2D& p, const Vector2D& d)
{
    if (Math::Dot(d, d) == 0.0f)
        return (q - p).Length();
    Vector2D foot = p;
    return q.ProjectOntoLine(p, d, foot);
}

// A ray from origin along direction against a segment; not cast without a
// direction. X receives the crossing point of code 0 (the origin otherwise).
inline Math::Classification RayToSegment(const Math::LineSegment2D& segment, const Vector2D& origin,
                                         const Vector2D& direction, Vector2D& X)
{
    X = origin;
    if (!HasDirection(direction))
        return NoRay;
    Math::LineSegment2D overlap;
    return segment.ClassifyToRay(Math::Ray2D(origin, direction), X, overlap);
}

// A ray against a circle; not cast without a direction. points[0] receives
// the first point the ray reports (the origin otherwise).
inline Math::Classification RayToCircle(const Vector2D& origin, const Vector2D& direction,
                                        const Math::Circle2D& circle, Vector2D points[2])
{
    points[0] = points[1] = origin;
    if (!HasDirection(direction))
        return NoRay;
    return Math::Ray2D(origin, direction).ClassifyToCircle(circle, points);
}

// The point of a circle nearest to p inside it (the circle's centre for p at
// the centre, where no direction exists).
inline Vector2D NearestCirclePoint(const Math::Circle2D& circle, const Vector2D& p)
{
    return circle.center + Normalised(p - circle.center) * circle.radius;
}

// Whether a point lies inside a circle, judged along a path leaving it in
// `direction`: the ray must leave the circle in exactly one point, which goes
// to `exit`. A point without a direction is inside when nearer the centre
// than the radius; it leaves at the nearest point of the circle.
inline bool LeavesCircle(const Vector2D& p, const Vector2D& direction, const Math::Circle2D& circle, Vector2D& exit)
{
    if (HasDirection(direction))
    {
        Vector2D points[2];
        const bool inside = RayToCircle(p, direction, circle, points) == Math::OnePoint;
        exit = points[0];
        return inside;
    }
    exit = NearestCirclePoint(circle, p);
    return (p - circle.center).Length() < circle.radius;
}

} // namespace SweepGeometry
} // namespace Collision2D
