/*
 * A circle outline game object: an engine circle node under its scene node. The node is absent
 * only for a registry-made object until Load, which is why every method that touches the node
 * checks it first. Load rebuilds the node from the loaded radius.
 */
#include "Lumora_Circle.h"

#include "Core_File.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Circle, "Lumora::Circle")

namespace Lumora
{

Circle::Circle() : m_Radius(0.0f)
{
}

Circle::Circle(float radius) : m_Circle(LUMORA_NEW Engine::Circle(radius, Step)), m_Radius(radius)
{
    GetSceneNode()->AddChild(m_Circle.Get());
}

Circle::Circle(const Circle& other) : GameObject(other), m_Radius(other.m_Radius)
{
    // A nodeless source gives a nodeless copy.
    if (other.m_Circle)
    {
        m_Circle = static_cast<Engine::Circle*>(other.m_Circle->Clone());
        GetSceneNode()->AddChild(m_Circle.Get());
    }
}

Circle::~Circle()
{
}

Core::Object* Circle::Clone() const
{
    return LUMORA_NEW Circle(*this);
}

void Circle::Save(Core::File* file)
{
    GameObject::Save(file);
    if (file)
        file->WriteValue(m_Radius);
}

void Circle::Load(Core::File* file)
{
    GameObject::Load(file);
    if (!file)
        return;
    file->ReadValue(m_Radius);
    // The old node is detached first, so the object never carries two outlines.
    if (m_Circle)
        GetSceneNode()->RemoveChild(m_Circle.Get());
    m_Circle = LUMORA_NEW Engine::Circle(m_Radius, Step);
    GetSceneNode()->AddChild(m_Circle.Get());
    SetVisible(GetVisible());
}

void Circle::ApplyColor(float /*dt*/)
{
    if (!m_Circle)
        return;
    m_Circle->SetOpacity(GetOpacity());
    m_Circle->SetColor(GetModulationColor());
}

void Circle::SetRadius(float radius)
{
    m_Radius = radius;
    // Without a node only the value changes.
    if (m_Circle)
        m_Circle->SetRadius(radius, Step);
}

} // namespace Lumora
