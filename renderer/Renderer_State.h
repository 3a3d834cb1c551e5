#pragma once

// A render state holds the settings of one feature of the fixed-function
// pipeline. States hand themselves to the renderer (Apply), read the
// renderer's current values back (Fetch), copy themselves (Clone) and return
// to their class's defaults (ResetToDefaults). Every setting is one of the
// engine's own small integer codes; only the renderer translates them:
//
//   comparison   0 never, 1 less, 2 equal, 3 less or equal, 4 greater,
//                5 greater or equal, 6 not equal, 7 always; others never
//   blend factor 0 zero, 1 one, 2 source colour, 3 one minus source colour,
//                4 destination colour, 5 one minus destination colour,
//                6 source alpha, 7 one minus source alpha, 8 destination
//                alpha, 9 one minus destination alpha, 10 source alpha
//                saturate; others zero
//   stencil op   0 keep, 1 zero, 2 replace, 3 increment, 4 decrement,
//                5 invert; others keep
//   tex. env.    0 replace, 1 decal, 2 modulate; others blend
//   tex. filter  0 nearest, 1 linear (mipmapped when the texture has
//                levels); others nearest without mipmaps
//   tex. wrap    0 repeat, 1 clamp, 2 clamp to edge, 3 clamp to border;
//                others clamp

#include "Core_Object.h"
#include "Math_Color.h"

namespace Renderer
{
class IRenderer;

// The engine's default colour, opaque white: what sprites, texts, lines,
// render entries and the current-colour state start with.
extern const Math::Color g_DefaultColor;

class State : public Core::Object
{
public:
    // Calls the renderer's setter for this state's class with this state.
    virtual void Apply(IRenderer& renderer);
    // Calls the renderer's getter for this state's class into this state.
    virtual void Fetch(IRenderer& renderer);
    virtual void ResetToDefaults();
};
} // namespace Renderer
