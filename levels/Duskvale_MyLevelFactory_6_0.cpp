// Level five, HUD layer: the later play levels' HUD with level five's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_6_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 1, false});
ContentSlot Layer0Slots[PlayHudBaseCount];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, Unit);
const ContentTable Layer0Table(6, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(6, 0, Layer0, Layer0Slots, {})
