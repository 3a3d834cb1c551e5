/*
 * Declares a render state holding one flag; OGLRenderer keeps a record of it and switches
 * GL_NORMALIZE on or off from it.
 */
#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class NormalizeNormalsState : public State
{
public:
    NormalizeNormalsState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    bool enabled; // normals rescaled to unit length
};
} // namespace Renderer
