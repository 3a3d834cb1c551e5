/*
 * Stencil state whose defaults always pass, keep the buffer on every outcome, compare and write
 * all bits, and leave the test off; ResetToDefaults repeats the constructor's values, so the two
 * must change together.
 */
#include "Renderer_StencilBufferState.h"
#include "Renderer_IRenderer.h"

Renderer::StencilBufferState::StencilBufferState()
    : function(7), failOperation(0), depthFailOperation(0), depthPassOperation(0), reference(0), compareMask(0xFFFFFFFFu), writeMask(0xFFFFFFFFu), enabled(false)
{
}

Core::Object* Renderer::StencilBufferState::Clone() const
{
    return LUMORA_NEW StencilBufferState(*this);
}

void Renderer::StencilBufferState::Apply(IRenderer& renderer)
{
    renderer.SetStencilBufferState(*this);
}

void Renderer::StencilBufferState::Fetch(IRenderer& renderer)
{
    renderer.GetStencilBufferState(*this);
}

void Renderer::StencilBufferState::ResetToDefaults()
{
    function = 7;
    failOperation = 0;
    depthFailOperation = 0;
    depthPassOperation = 0;
    reference = 0;
    compareMask = 0xFFFFFFFFu;
    writeMask = 0xFFFFFFFFu;
    enabled = false;
}
