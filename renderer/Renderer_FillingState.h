#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class FillingState : public State
{
public:
    FillingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t mode; // 0: points, 1: lines, any other value: filled; front and back faces
};
} // namespace Renderer
