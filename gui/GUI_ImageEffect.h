#pragma once
// The effect of the GUI's image quads and text: the texture modulated by the
// quad's colour, clamped to its edges, alpha-blended over what is drawn, with
// fully transparent texels discarded and lighting off. Its filter (0 nearest,
// 1 linear) is a parameter that ApplyFilterMode pushes into the texture state.

#include "Core_SmartPointer.h"
#include "Renderer_Effect.h"
#include "Renderer_TexturingState.h"

#include <cstdint>

namespace GUI
{
class ImageEffect : public Renderer::Effect
{
public:
    // One technique of one pass holding, in this order: texture unit 0
    // (modulate, filter 0, clamp to edge), depth test less-than without
    // writes, blending source alpha over one minus source alpha, alpha test
    // not equal 0, lighting off with a local viewer and ambient 0.2.
    ImageEffect();
    ~ImageEffect() override;

    // The hook the effect runs before drawing: ApplyFilterMode.
    void UpdateStates() override;
    // Copies filterMode into the texture state's filter.
    void ApplyFilterMode();

    std::int32_t filterMode;
    Core::SmartPointer<Renderer::TextureUnit0State> textureState;
};
} // namespace GUI
