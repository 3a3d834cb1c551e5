/*
 * Fog state that defaults to linear mode, a range of 0 to 100, density 0 and off. Construction
 * sets the colour to g_DefaultColor, but a reset leaves the colour as it is.
 */
#include "Renderer_FogState.h"
#include "Renderer_IRenderer.h"

Renderer::FogState::FogState()
    : mode(0), color(g_DefaultColor), start(0.0f), end(100.0f), density(0.0f), enabled(false)
{
}

Core::Object* Renderer::FogState::Clone() const
{
    return LUMORA_NEW FogState(*this);
}

void Renderer::FogState::Apply(IRenderer& renderer)
{
    renderer.SetFogState(*this);
}

void Renderer::FogState::Fetch(IRenderer& renderer)
{
    renderer.GetFogState(*this);
}

void Renderer::FogState::ResetToDefaults()
{
    // The colour is the owner's choice and survives a reset.
    mode = 0;
    start = 0.0f;
    end = 100.0f;
    density = 0.0f;
    enabled = false;
}
