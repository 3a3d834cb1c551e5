/*
 * Declares the colour-write mask: four channel flags that a renderer applies or reads back through
 * the State interface.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class ColorMaskState : public State
{
public:
    ColorMaskState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    bool red;
    bool green;
    bool blue;
    bool alpha;
};
} // namespace Renderer
