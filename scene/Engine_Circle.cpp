/*
 * Builds a circle outline as pairs of line-segment points by rotating a start point about z in
 * whole-degree steps.
 */
#include "Engine_Circle.h"
#include "Math_Matrix4x4.h"

Engine::Circle::Circle(float radius, std::int32_t step)
{
    SetRadius(radius, step);
}

Engine::Circle::Circle(const Circle& other) : LineSet(other)
{
}

Engine::Circle::~Circle()
{
}

Core::Object* Engine::Circle::Clone() const
{
    return LUMORA_NEW Circle(*this);
}

void Engine::Circle::SetRadius(float radius, std::int32_t step)
{
    m_Points.clear();
    // A step that does not advance would never reach 360 degrees.
    if (step <= 0)
        return;
    const Math::Vector3D start(radius, 0.0f, 0.0f);
    Math::Vector3D previous = start;
    // For example, a step of 90 gives angles 0, 90, 180, 270 and 360: five pairs and ten points.
    // The 64-bit angle keeps a huge step from overflowing.
    for (std::int64_t angle = 0; angle <= 360; angle += step)
    {
        const Math::Vector3D next = Math::Matrix4x4::RotationZ(float(angle)) * start;
        m_Points.push_back(previous);
        m_Points.push_back(next);
        previous = next;
    }
}
