/*
 * Line width state: Clone copies it, Apply and Fetch pass it to and from the renderer, and a reset
 * restores width 1.
 */
#include "Renderer_LineState.h"
#include "Renderer_IRenderer.h"

Renderer::LineState::LineState()
    : width(1.0f)
{
}

Core::Object* Renderer::LineState::Clone() const
{
    return LUMORA_NEW LineState(*this);
}

void Renderer::LineState::Apply(IRenderer& renderer)
{
    renderer.SetLineState(*this);
}

void Renderer::LineState::Fetch(IRenderer& renderer)
{
    renderer.GetLineState(*this);
}

void Renderer::LineState::ResetToDefaults()
{
    width = 1.0f;
}
