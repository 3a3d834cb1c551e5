/*
 * Holds an effect's techniques in a pooled vector and its textures in a fixed array of 32 counted
 * slots. Copying clones each technique, so the copy's passes and states are its own, while the
 * textures are shared by reference.
 */
#include "Renderer_Effect.h"

Renderer::Effect::Effect() : transparent(false)
{
}

Renderer::Effect::Effect(const Effect& other) : Core::Object(other), transparent(other.transparent)
{
    m_Techniques.reserve(other.m_Techniques.size());
    for (const Core::SmartPointer<Technique>& technique : other.m_Techniques)
        m_Techniques.push_back(technique ? static_cast<Technique*>(technique->Clone()) : nullptr);
    for (int slot = 0; slot < TextureSlotCount; ++slot)
        m_Textures[slot] = other.m_Textures[slot];
}

Renderer::Effect::~Effect()
{
}

Core::Object* Renderer::Effect::Clone() const
{
    return LUMORA_NEW Effect(*this);
}

void Renderer::Effect::AddTechnique(const Core::SmartPointer<Technique>& technique)
{
    m_Techniques.push_back(technique);
}

int Renderer::Effect::GetTechniqueCount() const
{
    return int(m_Techniques.size());
}

Core::SmartPointer<Renderer::Technique> Renderer::Effect::GetTechnique(int index) const
{
    // A negative index or one at or past the end gives an empty reference, never an out-of-range
    // read.
    if (index < 0 || std::size_t(index) >= m_Techniques.size())
        return Core::SmartPointer<Technique>();
    return m_Techniques[std::size_t(index)];
}

void Renderer::Effect::SetTexture(int slot, const Core::SmartPointer<ITexture>& texture)
{
    // A slot outside 0 to 31 is ignored silently, so nothing is stored and nothing is released.
    if (slot < 0 || slot >= TextureSlotCount)
        return;
    m_Textures[slot] = texture;
}

Core::SmartPointer<Renderer::ITexture> Renderer::Effect::GetTexture(int slot) const
{
    if (slot < 0 || slot >= TextureSlotCount)
        return Core::SmartPointer<ITexture>();
    return m_Textures[slot];
}

void Renderer::Effect::UpdateStates()
{
}
