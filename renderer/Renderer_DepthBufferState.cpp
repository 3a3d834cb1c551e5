/*
 * Depth-buffer state whose construction and reset give the same values: comparison code 1 (less),
 * with the test and writes on. Apply and Fetch hand the object to the renderer's depth setter and
 * getter.
 */
#include "Renderer_DepthBufferState.h"
#include "Renderer_IRenderer.h"

Renderer::DepthBufferState::DepthBufferState()
    : function(1), testEnabled(true), writeEnabled(true)
{
}

Core::Object* Renderer::DepthBufferState::Clone() const
{
    return LUMORA_NEW DepthBufferState(*this);
}

void Renderer::DepthBufferState::Apply(IRenderer& renderer)
{
    renderer.SetDepthBufferState(*this);
}

void Renderer::DepthBufferState::Fetch(IRenderer& renderer)
{
    renderer.GetDepthBufferState(*this);
}

void Renderer::DepthBufferState::ResetToDefaults()
{
    function = 1;
    testEnabled = true;
    writeEnabled = true;
}
