/*
 * Out-of-line Vector2D operations: length and normalisation, projection onto lines and rays,
 * point-against-circle classification, and binary file I/O in x-then-y order. The line and ray
 * projection overloads share one helper that guards against a zero direction.
 */
#include "Math_Vector2D.h"

#include "Core_File.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

#include <cmath>

namespace Math
{

float Vector2D::Length() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2D::Normalize()
{
    const float length = Length();
    // A vector shorter than Epsilon is left alone. For example, (0.0001, 0) stays as it is, while
    // Normalized would return (1, 0).
    if (length >= Epsilon)
    {
        x /= length;
        y /= length;
    }
}

float Vector2D::ProjectOntoLine(const Vector2D& P, const Vector2D& D, Vector2D& F) const
{
    // Dividing by D·D lets D have any length. For example, point (3, 4), P (0, 0) and D (2, 0)
    // give D·(this − P) = 6 and D·D = 4, so F = (3, 0) and the distance is 4.
    F = P + D * (D.Dot(*this - P) / D.Dot(D));
    return (*this - F).Length();
}

namespace
{
    // Foot of the perpendicular onto the line through P along D; F keeps its
    // value for a zero direction.
    float ProjectOntoDirection(const Vector2D& self, const Vector2D& P, const Vector2D& D, Vector2D& F)
    {
        const float dd = D.Dot(D);
        if (dd != 0.0f)
            F = P + D * (D.Dot(self - P) / dd);
        return (self - F).Length();
    }
}

float Vector2D::ProjectOntoLine2D(const Line2D& line, Vector2D& F) const
{
    return ProjectOntoDirection(*this, line.point, line.direction, F);
}

float Vector2D::ProjectOntoLine2D(const Ray2D& ray, Vector2D& F) const
{
    return ProjectOntoDirection(*this, ray.origin, ray.direction, F);
}

Classification Vector2D::ClassifyToCircle(const Circle2D& circle) const
{
    const float distance = (*this - circle.center).Length();
    // With an exact comparison, only a distance exactly equal to the radius falls through to
    // Intersect.
    if (circle.radius < distance)
        return Outside;
    if (circle.radius > distance)
        return Inside;
    return Intersect;
}

// Read must take the fields in the same order that Write stores them.
void Vector2D::Write(Core::File& file) const
{
    file.WriteValue(x);
    file.WriteValue(y);
}

void Vector2D::Read(Core::File& file)
{
    file.ReadValue(x);
    file.ReadValue(y);
}

Core::File& operator<<(Core::File& file, const Vector2D& v)
{
    v.Write(file);
    return file;
}

Core::File& operator>>(Core::File& file, Vector2D& v)
{
    v.Read(file);
    return file;
}

Vector2D Normalized(const Vector2D& v)
{
    const float length = v.Length();
    if (length == 0.0f)
        return Vector2D();
    return Vector2D(v.x / length, v.y / length);
}

} // namespace Math
