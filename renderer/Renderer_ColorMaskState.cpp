/*
 * Holds which colour channels drawing may write, all four on after construction or reset; Apply
 * hands the whole object to the renderer's setter, and Fetch lets the renderer fill it.
 */
#include "Renderer_ColorMaskState.h"
#include "Renderer_IRenderer.h"

Renderer::ColorMaskState::ColorMaskState()
    : red(true), green(true), blue(true), alpha(true)
{
}

Core::Object* Renderer::ColorMaskState::Clone() const
{
    return LUMORA_NEW ColorMaskState(*this);
}

void Renderer::ColorMaskState::Apply(IRenderer& renderer)
{
    renderer.SetColorMaskState(*this);
}

void Renderer::ColorMaskState::Fetch(IRenderer& renderer)
{
    renderer.GetColorMaskState(*this);
}

void Renderer::ColorMaskState::ResetToDefaults()
{
    red = true;
    green = true;
    blue = true;
    alpha = true;
}
