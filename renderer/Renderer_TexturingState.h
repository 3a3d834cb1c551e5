#pragma once

#include "Renderer_State.h"

#include <cstdint>

namespace Renderer
{
// How one texture unit samples its texture. The texture itself is not
// part of the state: it is bound to the unit separately (SetTexture), and
// the renderer passes a unit's state to the graphics library only while a
// texture is bound there.
class TexturingState : public State
{
public:
    TexturingState();

    Core::Object* Clone() const override = 0;
    void Apply(IRenderer& renderer) override = 0;
    void Fetch(IRenderer& renderer) override = 0;
    // Environment, filter, both wraps and enabled return to their
    // defaults; coordinate generation and the one-dimensional flag stay.
    void ResetToDefaults() override;

    // The unit this class addresses, 0 to 7.
    virtual int GetUnit() const = 0;

    std::int32_t environmentMode; // 1: decal
    std::int32_t filter;          // 0: nearest
    std::int32_t wrapS;           // 0: repeat
    std::int32_t wrapT;           // 0: repeat; not applied to one-dimensional textures
    bool enabled;
    std::uint8_t coordinateGeneration; // 1: coordinates generated from positions
    bool oneDimensional;               // the one-dimensional target instead of the 2D one
};

class TextureUnit0State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 0; }
};

class TextureUnit1State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 1; }
};

class TextureUnit2State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 2; }
};

class TextureUnit3State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 3; }
};

class TextureUnit4State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 4; }
};

class TextureUnit5State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 5; }
};

class TextureUnit6State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 6; }
};

class TextureUnit7State : public TexturingState
{
public:
    Core::Object* Clone() const override;
    void Apply(IRenderer& renderer) override;
    void Fetch(IRenderer& renderer) override;
    int GetUnit() const override { return 7; }
};
} // namespace Renderer
