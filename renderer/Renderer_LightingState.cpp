/*
 * Lighting state defaults and its State hooks: Apply and Fetch hand the whole record to the
 * renderer's SetLightingState and GetLightingState, and Clone returns a new copy.
 */
#include "Renderer_LightingState.h"
#include "Renderer_IRenderer.h"

Renderer::LightingState::LightingState()
    : ambient(Math::Color(0.2f, 0.2f, 0.2f, 1.0f)), localViewer(true), enabled(false)
{
}

Core::Object* Renderer::LightingState::Clone() const
{
    return LUMORA_NEW LightingState(*this);
}

void Renderer::LightingState::Apply(IRenderer& renderer)
{
    renderer.SetLightingState(*this);
}

void Renderer::LightingState::Fetch(IRenderer& renderer)
{
    renderer.GetLightingState(*this);
}

void Renderer::LightingState::ResetToDefaults()
{
    // Must stay equal to the constructor's values.
    ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    localViewer = true;
    enabled = false;
}
