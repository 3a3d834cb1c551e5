/*
 * Scissor rectangle state defaulting to a disabled 640 by 480 box at the origin; constructor and
 * ResetToDefaults set the same values, and the renderer's scissor setter and getter do the rest.
 */
#include "Renderer_ScissorState.h"
#include "Renderer_IRenderer.h"

Renderer::ScissorState::ScissorState()
    : x(0), y(0), width(640), height(480), enabled(false)
{
}

Core::Object* Renderer::ScissorState::Clone() const
{
    return LUMORA_NEW ScissorState(*this);
}

void Renderer::ScissorState::Apply(IRenderer& renderer)
{
    renderer.SetScissorState(*this);
}

void Renderer::ScissorState::Fetch(IRenderer& renderer)
{
    renderer.GetScissorState(*this);
}

void Renderer::ScissorState::ResetToDefaults()
{
    x = 0;
    y = 0;
    width = 640;
    height = 480;
    enabled = false;
}
