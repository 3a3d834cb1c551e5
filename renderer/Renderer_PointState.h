/*
 * Declares the point-size render state; its constructor and ResetToDefaults both give a size of
 * 1.0.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class PointState : public State
{
public:
    PointState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    float size; // point size in pixels
};
} // namespace Renderer
