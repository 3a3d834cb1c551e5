#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class AlphaBlendingState : public State
{
public:
    AlphaBlendingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t source;      // blend factor code of the source (6: source alpha)
    std::int32_t destination; // blend factor code of the destination (7: one minus source alpha)
    bool enabled;             // blending on
};
} // namespace Renderer
