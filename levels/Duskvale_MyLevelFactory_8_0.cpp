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
const ContentTable Layer0Table(8, 0, RowsOf(Layer0Rows, Unit, RecipeForm::HudFlagLast));

} // namespace

void MyLevelFactory::BuildKind8Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, Unit, RecipeForm::HudFlagLast), Layer0Slots, LayerContext(0));
    LoadKind8Layer0Collision();
}

void MyLevelFactory::LoadKind8Layer0Collision()
{
    LoadLayerCollision(8, 0);
}
