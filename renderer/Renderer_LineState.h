/*
 * Declares the line width record that renderers copy in and out through SetLineState and
 * GetLineState.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class LineState : public State
{
public:
    LineState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    float width; // line width in pixels
};
} // namespace Renderer
