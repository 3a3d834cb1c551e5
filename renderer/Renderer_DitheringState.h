/*
 * Declares the dithering state: one on/off flag that a renderer applies or reads back through the
 * State interface.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class DitheringState : public State
{
public:
    DitheringState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    bool enabled; // dithering on
};
} // namespace Renderer
