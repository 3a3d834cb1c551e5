/*
 * Keeps a particle effect's two blend factors and pushes them into one linked alpha-blending
 * state; copies and clones relink to the matching state inside their own passes.
 */
#include "Renderer_ParticleEffect.h"

// Codes 6 and 7 are source alpha and one minus source alpha, the usual transparency blend.
Renderer::ParticleEffect::ParticleEffect() : sourceFactor(6), destinationFactor(7)
{
}

Renderer::ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Effect(other), sourceFactor(other.sourceFactor), destinationFactor(other.destinationFactor)
{
    if (!other.m_BlendingState)
        return;
    // Find where the source's linked state sits and link the state at the
    // same technique, pass and index of this copy.
    for (int t = 0; t < other.GetTechniqueCount(); ++t)
    {
        // If no pass holds the source's linked state, the loops end and the copy stays unlinked.
        Core::SmartPointer<Technique> sourceTechnique = other.GetTechnique(t);
        if (!sourceTechnique)
            continue;
        for (int p = 0; p < sourceTechnique->GetPassCount(); ++p)
        {
            Core::SmartPointer<Pass> sourcePass = sourceTechnique->GetPass(p);
            if (!sourcePass)
                continue;
            for (int s = 0; s < sourcePass->GetStateCount(); ++s)
            {
                // Matched by object identity, not by class, so only the exact state linked in the
                // source counts; the lookup relies on the copied effect keeping techniques, passes
                // and states at the same indices.
                if (sourcePass->GetState(s).Get() != other.m_BlendingState.Get())
                    continue;
                Core::SmartPointer<State> copy = GetTechnique(t)->GetPass(p)->GetState(s);
                m_BlendingState = dynamic_cast<AlphaBlendingState*>(copy.Get());
                return;
            }
        }
    }
}

Renderer::ParticleEffect::~ParticleEffect()
{
}

Core::Object* Renderer::ParticleEffect::Clone() const
{
    // Going through the copy constructor gives each clone a link to its own state.
    return LUMORA_NEW ParticleEffect(*this);
}

void Renderer::ParticleEffect::UpdateStates()
{
    if (!m_BlendingState)
        return;
    m_BlendingState->source = sourceFactor;
    m_BlendingState->destination = destinationFactor;
}

void Renderer::ParticleEffect::SetBlendingState(const Core::SmartPointer<AlphaBlendingState>& state)
{
    m_BlendingState = state;
}

Core::SmartPointer<Renderer::AlphaBlendingState> Renderer::ParticleEffect::GetBlendingState() const
{
    return m_BlendingState;
}
