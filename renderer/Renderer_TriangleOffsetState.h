/*
 * Declares the triangle offset state: two floats and a flag, zero and off when built or reset.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class TriangleOffsetState : public State
{
public:
    TriangleOffsetState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    float factor;
    float units;
    bool enabled; // offset of filled polygons on
};
} // namespace Renderer
