/*
 * Point-size state with a default of one pixel, handed to and read back from the renderer through
 * its point-state setter and getter.
 */
#include "Renderer_PointState.h"
#include "Renderer_IRenderer.h"

Renderer::PointState::PointState()
    : size(1.0f)
{
}

Core::Object* Renderer::PointState::Clone() const
{
    return LUMORA_NEW PointState(*this);
}

void Renderer::PointState::Apply(IRenderer& renderer)
{
    renderer.SetPointState(*this);
}

void Renderer::PointState::Fetch(IRenderer& renderer)
{
    renderer.GetPointState(*this);
}

void Renderer::PointState::ResetToDefaults()
{
    size = 1.0f;
}
