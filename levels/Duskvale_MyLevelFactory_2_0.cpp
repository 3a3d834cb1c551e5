// Level one, HUD layer: the play levels' HUD set.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_2_0";
// The fourteen shared HUD rows, unchanged and in this order. Level two lists the same rows and
// changes a few.
constexpr ContentRow Layer0Rows[] = {
    HudDebug, HudCaption, HudMenuCaption, HudFlicker, HudPause,   HudResume,     HudQuit,
    HudRestart, HudOptions, HudOptionsBox, HudFadeBox, HudResume2, HudFullScreen, HudMute,
};
// Sized from the row array, one slot per row.
ContentSlot Layer0Slots[std::size(Layer0Rows)];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, RecipeForm::Plain, Unit);
// Table for level 2, layer 0.
const ContentTable Layer0Table(2, 0, Layer0);

} // namespace

// Layer members for level 2, layer 0.
DUSKVALE_LAYER_MEMBERS(2, 0, Layer0, Layer0Slots, {})
