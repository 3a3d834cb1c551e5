// Level two, HUD layer: the play levels' HUD set with level two's differences.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

// Name of this content unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_3_0";
// The same fourteen rows as level one, in the same order. The differences are the debug text moved
// to (0, 250), the flicker without a collision object, and the pause overlay brought down to z
// order 0.
constexpr ContentRow Layer0Rows[] = {
    HudDebug.At(0, 250), HudCaption, HudMenuCaption, HudFlicker.WithoutCollision(), HudPause.ZOrder(0),
    HudResume,           HudQuit,    HudRestart,     HudOptions,                    HudOptionsBox,
    HudFadeBox,          HudResume2, HudFullScreen,  HudMute,
};
// One slot per row, sized from the array.
ContentSlot Layer0Slots[std::size(Layer0Rows)];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, RecipeForm::Plain, Unit);
// Table for level 3, layer 0.
const ContentTable Layer0Table(3, 0, Layer0);

} // namespace

// Layer members for level 3, layer 0.
DUSKVALE_LAYER_MEMBERS(3, 0, Layer0, Layer0Slots, {})
