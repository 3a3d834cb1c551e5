/*
 * Lines adds segment-level access on top of LineSet's point list. Each segment is two consecutive
 * points, and a copy keeps only the points.
 */
#include "Engine_Lines.h"
#include "Renderer_State.h"

Engine::Lines::Lines()
{
}

Engine::Lines::Lines(const Lines& other) : LineSet(other)
{
    // A copy takes the points only.
    m_Color = Renderer::g_DefaultColor;
    m_Opacity = 1.0f;
}

Engine::Lines::~Lines()
{
}

Core::Object* Engine::Lines::Clone() const
{
    return LUMORA_NEW Lines(*this);
}

void Engine::Lines::AddLine(const Math::Vector3D& start, const Math::Vector3D& end)
{
    m_Points.push_back(start);
    m_Points.push_back(end);
}

void Engine::Lines::SetStartPoint(int i, const Math::Vector3D& point)
{
    // Segment i owns points 2i and 2i + 1, so i = 1 writes point 2. HasSegment uses size / 2, so
    // with 5 points only i = 0 and 1 pass and the lone fifth point is never touched.
    if (HasSegment(i))
        m_Points[std::size_t(2 * i)] = point;
}

Math::Vector3D Engine::Lines::GetStartPoint(int i) const
{
    return HasSegment(i) ? m_Points[std::size_t(2 * i)] : Math::Vector3D();
}

void Engine::Lines::SetEndPoint(int i, const Math::Vector3D& point)
{
    if (HasSegment(i))
        m_Points[std::size_t(2 * i + 1)] = point;
}

Math::Vector3D Engine::Lines::GetEndPoint(int i) const
{
    return HasSegment(i) ? m_Points[std::size_t(2 * i + 1)] : Math::Vector3D();
}
