/*
 * Shading-model state defaulting to code 1, smooth; constructor and ResetToDefaults agree, and
 * Apply and Fetch go through the renderer's shading setter and getter.
 */
#include "Renderer_ShadingState.h"
#include "Renderer_IRenderer.h"

Renderer::ShadingState::ShadingState()
    : shading(1)
{
}

Core::Object* Renderer::ShadingState::Clone() const
{
    return LUMORA_NEW ShadingState(*this);
}

void Renderer::ShadingState::Apply(IRenderer& renderer)
{
    renderer.SetShadingState(*this);
}

void Renderer::ShadingState::Fetch(IRenderer& renderer)
{
    renderer.GetShadingState(*this);
}

void Renderer::ShadingState::ResetToDefaults()
{
    shading = 1;
}
