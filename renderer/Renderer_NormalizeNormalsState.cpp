/*
 * Normalize-normals switch, off by default: Apply and Fetch hand the record to the renderer's
 * matching Set and Get, and Clone returns a new copy.
 */
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_IRenderer.h"

Renderer::NormalizeNormalsState::NormalizeNormalsState()
    : enabled(false)
{
}

Core::Object* Renderer::NormalizeNormalsState::Clone() const
{
    return LUMORA_NEW NormalizeNormalsState(*this);
}

void Renderer::NormalizeNormalsState::Apply(IRenderer& renderer)
{
    renderer.SetNormalizeNormalsState(*this);
}

void Renderer::NormalizeNormalsState::Fetch(IRenderer& renderer)
{
    renderer.GetNormalizeNormalsState(*this);
}

void Renderer::NormalizeNormalsState::ResetToDefaults()
{
    enabled = false;
}
