#pragma once

#include "Renderer_State.h"

namespace Renderer
{
// The current vertex colour; applied through SetColor, fetched through GetColor.
class CurrentColorState : public State
{
public:
    CurrentColorState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    Math::Color color;
};
} // namespace Renderer
