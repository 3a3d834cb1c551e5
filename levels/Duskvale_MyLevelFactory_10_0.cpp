// Cutscene, HUD layer: the hidden debug text, the report caption and the skip hint.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_10_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "debug", "DEBUG", "Font0", ContentPoint{-356, 270}, 0, false, 1),
    Text(TextClass::GUICaption, "caption", "FILE", "Monologue", ContentPoint{-347, 201}, 0, false, 1),
    Text(TextClass::Text, "skip", "Skip - [ESC]", "Formal", ContentPoint{298, 269}, 0, true, 0.5f),
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
const ContentTable Layer0Table(10, 0, RowsOf(Layer0Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind10Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, RecipeForm::Plain, Unit), Layer0Slots, LayerContext(0));
    LoadKind10Layer0Collision();
}

void MyLevelFactory::LoadKind10Layer0Collision()
{
    LoadLayerCollision(10, 0);
}
