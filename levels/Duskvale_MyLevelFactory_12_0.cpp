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
const ContentTable Layer0Table(12, 0, RowsOf(Layer0Rows, Unit));

} // namespace

void MyLevelFactory::BuildKind12Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit), Layer0Slots, LayerContext(0));
    LoadKind12Layer0Collision();
}

void MyLevelFactory::LoadKind12Layer0Collision()
{
    LoadLayerCollision(12, 0);
}
