#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class AlphaTestingState : public State
{
public:
    AlphaTestingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t function; // comparison code (7: always)
    float reference;       // reference alpha
    bool enabled;          // alpha test on
};
} // namespace Renderer
