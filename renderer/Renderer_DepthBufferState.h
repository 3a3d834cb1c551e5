#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class DepthBufferState : public State
{
public:
    DepthBufferState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t function; // comparison code (1: less)
    bool testEnabled;      // depth test on
    bool writeEnabled;     // depth writes on
};
} // namespace Renderer
