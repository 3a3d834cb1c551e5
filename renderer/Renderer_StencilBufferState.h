#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class StencilBufferState : public State
{
public:
    StencilBufferState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t function;           // comparison code (7: always)
    std::int32_t failOperation;      // stencil operation when the stencil test fails
    std::int32_t depthFailOperation; // when the stencil test passes and the depth test fails
    std::int32_t depthPassOperation; // when both pass
    std::int32_t reference;
    std::uint32_t compareMask;
    std::uint32_t writeMask;
    bool enabled; // stencil test on
};
} // namespace Renderer
