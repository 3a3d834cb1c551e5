#pragma once
// An effect whose blend factors change per batch: the render queue writes the
// batch's factors into sourceFactor and destinationFactor and calls
// UpdateStates, which copies them into the blending state of the effect's
// pass. Renderer::CreateParticleEffect builds one and links that state.
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_Effect.h"
#include <cstdint>

namespace Renderer
{
class ParticleEffect : public Effect
{
public:
    // As an effect; no linked blending state; factors 6 and 7.
    ParticleEffect();
    // As an effect's copy, with both factors. The copy is linked to the
    // blending state at the same place in its own cloned techniques, so
    // its factor updates reach its own pass and never the source's.
    ParticleEffect(const ParticleEffect& other);
    ~ParticleEffect() override;

    Core::Object* Clone() const override;

    // Writes both factors into the linked blending state; without a link
    // the factors are kept and nothing else happens.
    void UpdateStates() override;

    void SetBlendingState(const Core::SmartPointer<AlphaBlendingState>& state);
    Core::SmartPointer<AlphaBlendingState> GetBlendingState() const;

    std::int32_t sourceFactor;      // blend factor code, 6: source alpha
    std::int32_t destinationFactor; // blend factor code, 7: one minus source alpha

private:
    Core::SmartPointer<AlphaBlendingState> m_BlendingState;
};
} // namespace Renderer
