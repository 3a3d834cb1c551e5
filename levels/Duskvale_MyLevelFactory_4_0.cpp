// Level three, HUD layer: the later play levels' HUD with level three's differences.

#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayLevelHud.h"

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_4_0";
constexpr PlayHudRows Layer0Rows = PlayLevelHud(PlayHudDifferences{true, 0, false});
ContentSlot Layer0Slots[PlayHudBaseCount];
const ContentTable Layer0Table(4, 0, RowsOf(Layer0Rows, Unit));

} // namespace

void MyLevelFactory::BuildKind4Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit), Layer0Slots, LayerContext(0));
    LoadKind4Layer0Collision();
}

void MyLevelFactory::LoadKind4Layer0Collision()
{
    LoadLayerCollision(4, 0);
}
