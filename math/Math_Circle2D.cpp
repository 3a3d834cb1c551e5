/*
 * Classifies one circle against another from the distance between centres and the two radii,
 * writing any contact points to the caller's array. Segment tests are handed to the segment's own
 * circle test. A circle is stored as its centre followed by its radius, and scripts see it as a
 * pointer userdata.
 */
#include "Math_Circle2D.h"

#include "Core_File.h"
#include "Math_LineSegment2D.h"

#include <algorithm>
#include <cmath>

namespace Math
{

Classification Circle2D::ClassifyToCircle(const Circle2D& other, Vector2D points[2]) const
{
    const float r1 = radius;
    const float r2 = other.radius;
    const Vector2D v = other.center - center;
    const float q = Dot(v, v);
    const float dist = std::sqrt(q);

    // The containment tests come before the coincidence test. For r1 = 5, r2 = 1 and dist = 3, 1 +
    // 3 < 5 gives Contains. Identical circles fail both strict tests and reach Coincident.
    if (r2 + dist < r1)
        return Contains;
    if (dist + r1 < r2)
        return Inside;
    if (center == other.center && r1 == r2)
        return Coincident;

    // Distance from this centre, along the line of centres, to the chord
    // through the crossing (or touching) points.
    const float k = (q + r1 * r1 - r2 * r2) / (2.0f * dist);
    const Vector2D towardsOther = Normalized(v);

    const float difference = r1 - r2;
    // Touching is reported only when the squared distance equals the squared difference or sum
    // exactly; values slightly off fall through to TwoPoints or Outside.
    if (q == difference * difference)
    {
        points[0] = center + towardsOther * k;
        return TouchInside;
    }
    const float sum = r1 + r2;
    if (q > sum * sum)
        return Outside;
    if (q == sum * sum)
    {
        points[0] = center + towardsOther * k;
        return TouchOutside;
    }

    // Near tangency rounding can make r1^2 - k^2 a tiny negative number.
    const float h = std::sqrt(std::max(0.0f, r1 * r1 - k * k));
    const Vector2D middle = center + towardsOther * k;
    // v turned a quarter turn, giving the chord's direction at right angles to the line of
    // centres.
    const Vector2D across = Normalized(Vector2D(-v.y, v.x));
    points[0] = middle + across * h;
    points[1] = middle - across * h;
    return TwoPoints;
}

Classification Circle2D::ClassifyToLineSegment(const LineSegment2D& segment, Vector2D points[2]) const
{
    return segment.ClassifyToCircle(*this, points);
}

void Circle2D::Write(Core::File& file) const
{
    center.Write(file);
    file.WriteValue(radius);
}

void Circle2D::Read(Core::File& file)
{
    center.Read(file);
    file.ReadValue(radius);
}

void Circle2D::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Circle2D");
}

} // namespace Math
