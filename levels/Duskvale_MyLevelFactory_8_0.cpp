// Level seven, HUD layer: the later play levels' HUD with its own debug text,
// built with the HUD flag as each object's last step before its add.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_8_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 1, false, "debug", ContentPoint{-336, 220}});
ContentSlot Layer0Slots[PlayHudBaseCount];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, Unit, RecipeForm::HudFlagLast);
const ContentTable Layer0Table(8, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(8, 0, Layer0, Layer0Slots, {})
