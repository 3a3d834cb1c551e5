/*
 * Holds a triangle offset setting (factor, units and an on flag) that Apply hands to a renderer
 * and Fetch fills from one; construction and ResetToDefaults both give zero and off.
 */
#include "Renderer_TriangleOffsetState.h"
#include "Renderer_IRenderer.h"

Renderer::TriangleOffsetState::TriangleOffsetState()
    : factor(0.0f), units(0.0f), enabled(false)
{
}

Core::Object* Renderer::TriangleOffsetState::Clone() const
{
    return LUMORA_NEW TriangleOffsetState(*this);
}

void Renderer::TriangleOffsetState::Apply(IRenderer& renderer)
{
    renderer.SetTriangleOffsetState(*this);
}

void Renderer::TriangleOffsetState::Fetch(IRenderer& renderer)
{
    renderer.GetTriangleOffsetState(*this);
}

void Renderer::TriangleOffsetState::ResetToDefaults()
{
    factor = 0.0f;
    units = 0.0f;
    enabled = false;
}
