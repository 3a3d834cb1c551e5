/*
 * Everything rests on Dot and Cross over the double pair P: PointSegmentDistance clamps a
 * projection, and SegmentSegmentDistance returns zero when SegmentsCross holds, else the least of
 * four end-point distances.
 */
#pragma once
// Exact reference geometry for the collision property tests, in double
// precision: points, distances between points and segments, segment
// crossings, and points inside convex polygons.

#include <algorithm>
#include <cmath>
#include <vector>

namespace CollisionTest
{
namespace Reference
{

struct P
{
    double x, y;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
inline double Length(P a) { return std::sqrt(Dot(a, a)); }

inline double PointSegmentDistance(P p, P a, P b)
{
    const P d = b - a;
    const double l2 = Dot(d, d);
    // A zero-length segment gives t = 0, the distance to a; for p = (5,5), a = (0,0), b = (10,0),
    // t = 0.5 and the result is 5.
    double t = l2 > 0 ? Dot(p - a, d) / l2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return Length(p - (a + d * t));
}

inline bool SegmentsCross(P a, P b, P c, P d)
{
    const double d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const double d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    // A zero cross product counts as touching; an all-zero, collinear pair counts only if every
    // end lies on the other segment, so (0,0)-(1,0) and (2,0)-(3,0) do not cross.
    return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
           !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0 &&
             std::max({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                       PointSegmentDistance(d, a, b)}) > 0);
}

inline double SegmentSegmentDistance(P a, P b, P c, P d)
{
    if (SegmentsCross(a, b, c, d))
        return 0.0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

// Convex polygon given clockwise (y up).
inline bool InsideClockwise(const std::vector<P>& polygon, P p)
{
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const P a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // A positive cross puts p left of a clockwise edge, outside; points on an edge count as
        // inside.
        if (Cross(b - a, p - a) > 0)
            return false;
    }
    return true;
}

} // namespace Reference
} // namespace CollisionTest
