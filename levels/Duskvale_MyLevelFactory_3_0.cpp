// Level two, HUD layer: the play levels' HUD set with level two's differences.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_3_0";
constexpr ContentRow Layer0Rows[] = {
    HudDebug.At(0, 250), HudCaption, HudMenuCaption, HudFlicker.WithoutCollision(), HudPause.ZOrder(0),
    HudResume,           HudQuit,    HudRestart,     HudOptions,                    HudOptionsBox,
    HudFadeBox,          HudResume2, HudFullScreen,  HudMute,
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
const ContentTable Layer0Table(3, 0, RowsOf(Layer0Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind3Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, RecipeForm::Plain, Unit), Layer0Slots, LayerContext(0));
    LoadKind3Layer0Collision();
}

void MyLevelFactory::LoadKind3Layer0Collision()
{
    LoadLayerCollision(3, 0);
}
