/*
 * Declares the scissor state: a rectangle given as x, y, width and height, plus a flag that turns
 * the scissor test on.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class ScissorState : public State
{
public:
    ScissorState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    bool enabled; // scissor test on
};
} // namespace Renderer
