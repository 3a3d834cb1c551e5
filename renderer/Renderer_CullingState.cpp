/*
 * Culling state that defaults to culling on with face 0 (back faces); Apply and Fetch pass the
 * whole object to the renderer's culling setter and getter.
 */
#include "Renderer_CullingState.h"
#include "Renderer_IRenderer.h"

Renderer::CullingState::CullingState()
    : face(0), enabled(true)
{
}

Core::Object* Renderer::CullingState::Clone() const
{
    return LUMORA_NEW CullingState(*this);
}

void Renderer::CullingState::Apply(IRenderer& renderer)
{
    renderer.SetCullingState(*this);
}

void Renderer::CullingState::Fetch(IRenderer& renderer)
{
    renderer.GetCullingState(*this);
}

void Renderer::CullingState::ResetToDefaults()
{
    face = 0;
    enabled = true;
}
