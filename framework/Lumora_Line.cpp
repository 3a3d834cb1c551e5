/*
 * Implements the one-segment line object. A constructor given points builds an Engine::Lines node
 * that holds one line and hangs it under the object's scene node. The point accessors read and
 * write segment 0 of that node, dropping z or adding z = 0. Save writes the game-object record and
 * then the start and end points; Load reads them back and replaces the node. Without a node, the
 * setters do nothing and the getters return the origin.
 */
#include "Lumora_Line.h"

#include "Core_File.h"
#include "Math_Vector3D.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Line, "Lumora::Line")

namespace Lumora
{

Line::Line()
{
}

Line::Line(const Math::Vector2D& start, const Math::Vector2D& end) : m_Lines(LUMORA_NEW Engine::Lines)
{
    m_Lines->AddLine(Math::Vector3D(start.x, start.y, 0.0f), Math::Vector3D(end.x, end.y, 0.0f));
    GetSceneNode()->AddChild(m_Lines.Get());
}

Line::Line(const Line& other) : GameObject(other)
{
    if (other.m_Lines)
    {
        // Clone returns Core::Object*, hence the static_cast; the copy is attached under this
        // object's own scene node, not the source's.
        m_Lines = static_cast<Engine::Lines*>(other.m_Lines->Clone());
        GetSceneNode()->AddChild(m_Lines.Get());
    }
}

Line::~Line()
{
}

Core::Object* Line::Clone() const
{
    return LUMORA_NEW Line(*this);
}

void Line::Save(Core::File* file)
{
    GameObject::Save(file);
    if (file)
        *file << GetStartPoint() << GetEndPoint();
}

void Line::Load(Core::File* file)
{
    GameObject::Load(file);
    if (!file)
        return;
    Math::Vector2D start;
    Math::Vector2D end;
    *file >> start >> end;
    // The old node is detached first, so loading twice leaves one line under the scene node, not
    // two.
    if (m_Lines)
        GetSceneNode()->RemoveChild(m_Lines.Get());
    m_Lines = LUMORA_NEW Engine::Lines;
    m_Lines->AddLine(Math::Vector3D(start.x, start.y, 0.0f), Math::Vector3D(end.x, end.y, 0.0f));
    GetSceneNode()->AddChild(m_Lines.Get());
    // Applies the loaded visibility again so that the new node follows it too.
    SetVisible(GetVisible());
}

void Line::ApplyColor(float /*dt*/)
{
    if (!m_Lines)
        return;
    m_Lines->SetOpacity(GetOpacity());
    m_Lines->SetColor(GetModulationColor());
}

void Line::SetStartPoint(const Math::Vector2D& point)
{
    if (m_Lines)
        m_Lines->SetStartPoint(0, Math::Vector3D(point.x, point.y, 0.0f));
}

Math::Vector2D Line::GetStartPoint() const
{
    if (!m_Lines)
        return Math::Vector2D(0.0f, 0.0f);
    const Math::Vector3D point = m_Lines->GetStartPoint(0);
    return Math::Vector2D(point.x, point.y);
}

void Line::SetEndPoint(const Math::Vector2D& point)
{
    if (m_Lines)
        m_Lines->SetEndPoint(0, Math::Vector3D(point.x, point.y, 0.0f));
}

Math::Vector2D Line::GetEndPoint() const
{
    if (!m_Lines)
        return Math::Vector2D(0.0f, 0.0f);
    const Math::Vector3D point = m_Lines->GetEndPoint(0);
    return Math::Vector2D(point.x, point.y);
}

} // namespace Lumora
