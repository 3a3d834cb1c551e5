/*
 * Polygon fill state whose constructor and reset both set mode 2, which the mode rule treats as
 * filled, for front and back faces; the renderer applies and reads it.
 */
#include "Renderer_FillingState.h"
#include "Renderer_IRenderer.h"

Renderer::FillingState::FillingState()
    : mode(2)
{
}

Core::Object* Renderer::FillingState::Clone() const
{
    return LUMORA_NEW FillingState(*this);
}

void Renderer::FillingState::Apply(IRenderer& renderer)
{
    renderer.SetFillingState(*this);
}

void Renderer::FillingState::Fetch(IRenderer& renderer)
{
    renderer.GetFillingState(*this);
}

void Renderer::FillingState::ResetToDefaults()
{
    mode = 2;
}
