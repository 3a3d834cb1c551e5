#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class LightingState : public State
{
public:
    LightingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    Math::Color ambient; // global ambient light
    bool localViewer;    // specular highlights seen from the eye, not from infinity
    bool enabled;        // lighting on
};
} // namespace Renderer
