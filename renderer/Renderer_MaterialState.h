#pragma once

#include "Renderer_State.h"

namespace Renderer
{
// Reflectances of the lit surface, for front and back faces alike. There
// is no default constructor: whoever makes a material chooses its colours.
class Material : public State
{
public:
    Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
             const Math::Color& emission, float shininess);

    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    // Ambient (0.2, 0.2, 0.2, 1), every other colour (0, 0, 0, 1), shininess 0.
    void ResetToDefaults() override;

    Math::Color ambient;
    Math::Color diffuse;
    Math::Color specular;
    Math::Color emission;
    float shininess;
};
} // namespace Renderer
