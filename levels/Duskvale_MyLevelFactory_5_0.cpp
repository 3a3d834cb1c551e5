// Level four, HUD layer: the later play levels' HUD with level four's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_5_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{false, 0, false});
ContentSlot Layer0Slots[PlayHudBaseCount];
const ContentTable Layer0Table(5, 0, RowsOf(Layer0Rows, Unit));

} // namespace

void MyLevelFactory::BuildKind5Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit), Layer0Slots, LayerContext(0));
    LoadKind5Layer0Collision();
}

void MyLevelFactory::LoadKind5Layer0Collision()
{
    LoadLayerCollision(5, 0);
}
