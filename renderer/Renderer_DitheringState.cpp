/*
 * Dithering state that is on after construction and after reset; Apply and Fetch pass the object
 * to the renderer's dithering setter and getter.
 */
#include "Renderer_DitheringState.h"
#include "Renderer_IRenderer.h"

Renderer::DitheringState::DitheringState()
    : enabled(true)
{
}

Core::Object* Renderer::DitheringState::Clone() const
{
    return LUMORA_NEW DitheringState(*this);
}

void Renderer::DitheringState::Apply(IRenderer& renderer)
{
    renderer.SetDitheringState(*this);
}

void Renderer::DitheringState::Fetch(IRenderer& renderer)
{
    renderer.GetDitheringState(*this);
}

void Renderer::DitheringState::ResetToDefaults()
{
    enabled = true;
}
