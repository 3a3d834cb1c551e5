/*
 * Gives the shared texture-unit fields their defaults and a reset that spares two of them. It then
 * defines eight unit classes, 0 to 7, that differ only in which renderer call they forward to.
 * Clone copies the concrete class, so the clone's typeid matches the original's, which
 * Technique::BuildRestoreStates relies on to keep one restore state per unit. Apply hands the
 * state to the renderer's setter for its unit; Fetch lets the renderer's getter fill it.
 */
#include "Renderer_TexturingState.h"
#include "Renderer_IRenderer.h"

Renderer::TexturingState::TexturingState()
    : environmentMode(1), filter(0), wrapS(0), wrapT(0), enabled(false), coordinateGeneration(0),
      oneDimensional(false)
{
}

// Because coordinate generation and the one-dimensional flag are kept, a restore state cloned from
// a pass keeps that pass's target and generation mode.
void Renderer::TexturingState::ResetToDefaults()
{
    environmentMode = 1;
    filter = 0;
    wrapS = 0;
    wrapT = 0;
    enabled = false;
}

Core::Object* Renderer::TextureUnit0State::Clone() const
{
    // Copy-constructs, so all seven fields, including the two a reset spares, carry over.
    return LUMORA_NEW TextureUnit0State(*this);
}

void Renderer::TextureUnit0State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit0State(*this);
}

void Renderer::TextureUnit0State::Fetch(IRenderer& renderer)
{
    // The renderer writes unit 0's current values into this object through the reference.
    renderer.GetTextureUnit0State(*this);
}

Core::Object* Renderer::TextureUnit1State::Clone() const
{
    return LUMORA_NEW TextureUnit1State(*this);
}

void Renderer::TextureUnit1State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit1State(*this);
}

void Renderer::TextureUnit1State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit1State(*this);
}

Core::Object* Renderer::TextureUnit2State::Clone() const
{
    return LUMORA_NEW TextureUnit2State(*this);
}

void Renderer::TextureUnit2State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit2State(*this);
}

void Renderer::TextureUnit2State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit2State(*this);
}

Core::Object* Renderer::TextureUnit3State::Clone() const
{
    return LUMORA_NEW TextureUnit3State(*this);
}

void Renderer::TextureUnit3State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit3State(*this);
}

void Renderer::TextureUnit3State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit3State(*this);
}

Core::Object* Renderer::TextureUnit4State::Clone() const
{
    return LUMORA_NEW TextureUnit4State(*this);
}

void Renderer::TextureUnit4State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit4State(*this);
}

void Renderer::TextureUnit4State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit4State(*this);
}

Core::Object* Renderer::TextureUnit5State::Clone() const
{
    return LUMORA_NEW TextureUnit5State(*this);
}

void Renderer::TextureUnit5State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit5State(*this);
}

void Renderer::TextureUnit5State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit5State(*this);
}

Core::Object* Renderer::TextureUnit6State::Clone() const
{
    return LUMORA_NEW TextureUnit6State(*this);
}

void Renderer::TextureUnit6State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit6State(*this);
}

void Renderer::TextureUnit6State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit6State(*this);
}

Core::Object* Renderer::TextureUnit7State::Clone() const
{
    return LUMORA_NEW TextureUnit7State(*this);
}

void Renderer::TextureUnit7State::Apply(IRenderer& renderer)
{
    renderer.SetTextureUnit7State(*this);
}

void Renderer::TextureUnit7State::Fetch(IRenderer& renderer)
{
    renderer.GetTextureUnit7State(*this);
}
