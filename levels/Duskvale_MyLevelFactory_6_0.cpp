// Level five, HUD layer: the later play levels' HUD with level five's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_6_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 1, false});
ContentSlot Layer0Slots[PlayHudBaseCount];
const ContentTable Layer0Table(6, 0, RowsOf(Layer0Rows, Unit));

} // namespace

void MyLevelFactory::BuildKind6Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit), Layer0Slots, LayerContext(0));
    LoadKind6Layer0Collision();
}

void MyLevelFactory::LoadKind6Layer0Collision()
{
    LoadLayerCollision(6, 0);
}
