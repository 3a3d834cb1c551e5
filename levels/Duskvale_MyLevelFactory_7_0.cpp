// Level six, HUD layer: the later play levels' HUD with level six's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_7_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 1, true});
ContentSlot Layer0Slots[PlayHudBaseCount];
const ContentTable Layer0Table(7, 0, RowsOf(Layer0Rows, Unit));

} // namespace

void MyLevelFactory::BuildKind7Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit), Layer0Slots, LayerContext(0));
    LoadKind7Layer0Collision();
}

void MyLevelFactory::LoadKind7Layer0Collision()
{
    LoadLayerCollision(7, 0);
}
