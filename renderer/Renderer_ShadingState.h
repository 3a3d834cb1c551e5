/*
 * Declares the shading-model state, a single integer code the renderer reads as smooth or flat.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class ShadingState : public State
{
public:
    ShadingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t shading; // 1: smooth, any other value: flat
};
} // namespace Renderer
