/*
 * Defines the default colour; the base state's three methods do nothing.
 */
#include "Renderer_State.h"

const Math::Color Renderer::g_DefaultColor(1.0f, 1.0f, 1.0f, 1.0f);

void Renderer::State::Apply(IRenderer&)
{
}

void Renderer::State::Fetch(IRenderer&)
{
}

void Renderer::State::ResetToDefaults()
{
}
