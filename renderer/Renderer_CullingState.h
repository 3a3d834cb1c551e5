#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
class CullingState : public State
{
public:
    CullingState();

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    void ResetToDefaults() override;

    std::int32_t face; // 0: back faces, any other value: front faces
    bool enabled;      // culling on
};
} // namespace Renderer
