// Level six, HUD layer: the later play levels' HUD with level six's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_7_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 1, true});
ContentSlot Layer0Slots[PlayHudBaseCount];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, Unit);
const ContentTable Layer0Table(7, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(7, 0, Layer0, Layer0Slots, {})
