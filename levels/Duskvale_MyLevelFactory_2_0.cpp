// Level one, HUD layer: the play levels' HUD set.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_2_0";
constexpr ContentRow Layer0Rows[] = {
    HudDebug, HudCaption, HudMenuCaption, HudFlicker, HudPause,   HudResume,     HudQuit,
    HudRestart, HudOptions, HudOptionsBox, HudFadeBox, HudResume2, HudFullScreen, HudMute,
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
const ContentTable Layer0Table(2, 0, RowsOf(Layer0Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind2Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, RecipeForm::Plain, Unit), Layer0Slots, LayerContext(0));
    LoadKind2Layer0Collision();
}

void MyLevelFactory::LoadKind2Layer0Collision()
{
    LoadLayerCollision(2, 0);
}
