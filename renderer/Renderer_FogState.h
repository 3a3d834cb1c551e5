#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class FogState : public State
{
public:
    FogState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t mode; // 0: linear, 1: exponential, any other value: exponential squared
    Math::Color color;
    float start;
    float end;
    float density;
    bool enabled; // fog on
};
} // namespace Renderer
