/*
 * Each update rebuilds the world matrix from the parent and the local transformation before the
 * box and children update. Rendering draws only the optional debug box. Streaming appends three
 * matrices after the group form, and Load reads them back in the same order.
 */
#include "Engine_TransformationGroup.h"
#include "Core_File.h"
#include "Renderer_EffectFactories.h"

LUMORA_IMPLEMENT_CLASS(Engine::TransformationGroup, "Engine::TransformationGroup")

Engine::TransformationGroup::TransformationGroup() : m_Effect(Renderer::CreateDefaultEffect())
{
}

Engine::TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other), m_LocalTransformation(other.m_LocalTransformation), m_Effect(Renderer::CreateDefaultEffect())
{
}

Engine::TransformationGroup::~TransformationGroup()
{
}

Core::Object* Engine::TransformationGroup::Clone() const
{
    return LUMORA_NEW TransformationGroup(*this);
}

void Engine::TransformationGroup::Save(Core::File* file)
{
    Group::Save(file);
    *file << m_LocalTransformation << m_SecondMatrix << m_ThirdMatrix;
}

void Engine::TransformationGroup::Load(Core::File* file)
{
    Group::Load(file);
    *file >> m_LocalTransformation >> m_SecondMatrix >> m_ThirdMatrix;
}

std::int32_t Engine::TransformationGroup::GetNodeType() const
{
    return NodeTypeTransformationGroup;
}

Math::Matrix4x4 Engine::TransformationGroup::GetWorldTransformation() const
{
    // Uses the parent's stored world matrix, so down a chain each level multiplies its parent's
    // world matrix by its own local transformation.
    return m_Parent ? m_Parent->GetWorldMatrix() * m_LocalTransformation : m_LocalTransformation;
}

void Engine::TransformationGroup::Hook()
{
}

void Engine::TransformationGroup::Update(float seconds)
{
    // The callback and controllers run first so that any transformation they set reaches the world
    // matrix computed next; the children then update against that matrix.
    RunUpdateCallback(seconds);
    UpdateControllers(seconds);
    m_WorldTransformation = GetWorldTransformation();
    UpdateBoxAndChildren(seconds);
}

void Engine::TransformationGroup::Render()
{
    if (m_BoundingVolumeShown)
        SubmitBoundingVolume(m_Effect);
}
