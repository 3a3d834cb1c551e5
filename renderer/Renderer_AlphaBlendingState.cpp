/*
 * Holds the blend factor codes and the on switch, defaulting to source alpha over one minus source
 * alpha with blending off; Apply and Fetch hand the whole state to the renderer.
 */
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_IRenderer.h"

Renderer::AlphaBlendingState::AlphaBlendingState()
    : source(6), destination(7), enabled(false)
{
}

Core::Object* Renderer::AlphaBlendingState::Clone() const
{
    return LUMORA_NEW AlphaBlendingState(*this);
}

void Renderer::AlphaBlendingState::Apply(IRenderer& renderer)
{
    renderer.SetAlphaBlendingState(*this);
}

void Renderer::AlphaBlendingState::Fetch(IRenderer& renderer)
{
    renderer.GetAlphaBlendingState(*this);
}

void Renderer::AlphaBlendingState::ResetToDefaults()
{
    // Same values the constructor sets.
    source = 6;
    destination = 7;
    enabled = false;
}
