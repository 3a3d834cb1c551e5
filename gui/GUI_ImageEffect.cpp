/*
 * Builds the one-technique, one-pass effect that draws GUI quads and keeps its texture state as a
 * member. UpdateStates and ApplyFilterMode both copy filterMode into that kept texture state, so
 * the texture filter can change between draws without the pass being rebuilt.
 */
#include "GUI_ImageEffect.h"

#include "Core_Memory.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

namespace GUI
{
namespace
{
// Renderer codes (Renderer_State.h).
const std::int32_t EnvironmentModulate = 2;
const std::int32_t WrapClampToEdge = 2;
const std::int32_t CompareLess = 1;
const std::int32_t CompareNotEqual = 6;
const std::int32_t FactorSourceAlpha = 6;
const std::int32_t FactorOneMinusSourceAlpha = 7;
} // namespace

ImageEffect::ImageEffect() : filterMode(0), textureState(LUMORA_NEW Renderer::TextureUnit0State)
{
    textureState->enabled = true;
    textureState->oneDimensional = false;
    textureState->environmentMode = EnvironmentModulate;
    // Starts from filterMode, which is 0 here, so the parameter and the texture state agree from
    // construction on.
    textureState->filter = filterMode;
    textureState->wrapS = WrapClampToEdge;
    textureState->wrapT = WrapClampToEdge;
    textureState->coordinateGeneration = 0;

    Core::SmartPointer<Renderer::DepthBufferState> depth(LUMORA_NEW Renderer::DepthBufferState);
    depth->function = CompareLess;
    depth->testEnabled = true;
    // Quads are tested against depth but never write it, so a quad drawn later is never rejected
    // by the depth of an earlier GUI quad.
    depth->writeEnabled = false;

    Core::SmartPointer<Renderer::AlphaBlendingState> blending(LUMORA_NEW Renderer::AlphaBlendingState);
    blending->enabled = true;
    blending->source = FactorSourceAlpha;
    blending->destination = FactorOneMinusSourceAlpha;

    Core::SmartPointer<Renderer::AlphaTestingState> alphaTest(LUMORA_NEW Renderer::AlphaTestingState);
    alphaTest->enabled = true;
    alphaTest->function = CompareNotEqual;
    // With a not-equal test against 0, every texel passes unless its alpha is exactly 0.
    alphaTest->reference = 0.0f;

    Core::SmartPointer<Renderer::LightingState> lighting(LUMORA_NEW Renderer::LightingState);
    lighting->enabled = false;
    lighting->localViewer = true;
    lighting->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);

    Core::SmartPointer<Renderer::Pass> pass(LUMORA_NEW Renderer::Pass);
    // The texture state goes in as the member's pointer, so later filter changes reach the state
    // this pass uses.
    pass->SetState(textureState.Get());
    pass->SetState(depth.Get());
    pass->SetState(blending.Get());
    pass->SetState(alphaTest.Get());
    pass->SetState(lighting.Get());

    Core::SmartPointer<Renderer::Technique> technique(LUMORA_NEW Renderer::Technique);
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    AddTechnique(technique);
}

ImageEffect::~ImageEffect()
{
}

// Because this hook reapplies the filter, a filterMode written directly still takes effect at the
// next draw.
void ImageEffect::UpdateStates()
{
    ApplyFilterMode();
}

void ImageEffect::ApplyFilterMode()
{
    textureState->filter = filterMode;
}
} // namespace GUI
