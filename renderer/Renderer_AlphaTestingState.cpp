/*
 * Holds the alpha-test function code, the reference value and the on switch; Apply and Fetch hand
 * the whole state to the renderer, and ResetToDefaults restores the constructor's values.
 */
#include "Renderer_AlphaTestingState.h"
#include "Renderer_IRenderer.h"

Renderer::AlphaTestingState::AlphaTestingState()
    : function(7), reference(0.0f), enabled(false)
{
}

Core::Object* Renderer::AlphaTestingState::Clone() const
{
    return LUMORA_NEW AlphaTestingState(*this);
}

void Renderer::AlphaTestingState::Apply(IRenderer& renderer)
{
    renderer.SetAlphaTestingState(*this);
}

void Renderer::AlphaTestingState::Fetch(IRenderer& renderer)
{
    renderer.GetAlphaTestingState(*this);
}

void Renderer::AlphaTestingState::ResetToDefaults()
{
    function = 7;
    reference = 0.0f;
    enabled = false;
}
