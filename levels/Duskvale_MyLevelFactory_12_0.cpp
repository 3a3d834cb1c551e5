// Level eight, HUD layer: the later play levels' HUD with the menu group two
// units to the right, the pause overlay on the buttons' z order, the captions
// moved and "resume2" created last.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr PlayHudDifferences LevelEightHud = [] {
    PlayHudDifferences differences{true, 1, false};
    differences.menuShiftX = 2;
    differences.captionsMoved = true;
    differences.captionAt = ContentPoint{-249, -248};
    differences.menuCaptionAt = ContentPoint{-106, -19};
    differences.resume2Last = true;
    return differences;
}();

constexpr const char* Unit = "Duskvale_MyLevelFactory_12_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(LevelEightHud);
ContentSlot Layer0Slots[PlayHudBaseCount];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, Unit);
const ContentTable Layer0Table(12, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(12, 0, Layer0, Layer0Slots, {})
