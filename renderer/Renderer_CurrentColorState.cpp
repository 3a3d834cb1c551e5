/*
 * Unlike most states, this one passes only its colour value through the renderer's SetColor and
 * GetColor; construction and reset both use g_DefaultColor.
 */
#include "Renderer_CurrentColorState.h"
#include "Renderer_IRenderer.h"

Renderer::CurrentColorState::CurrentColorState()
    : color(g_DefaultColor)
{
}

Core::Object* Renderer::CurrentColorState::Clone() const
{
    return LUMORA_NEW CurrentColorState(*this);
}

void Renderer::CurrentColorState::Apply(IRenderer& renderer)
{
    renderer.SetColor(color);
}

void Renderer::CurrentColorState::Fetch(IRenderer& renderer)
{
    color = renderer.GetColor();
}

void Renderer::CurrentColorState::ResetToDefaults()
{
    color = g_DefaultColor;
}
