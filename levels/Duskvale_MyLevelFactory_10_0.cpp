// Cutscene, HUD layer: the hidden debug text, the report caption and the skip hint.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_10_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "debug", "DEBUG", "Font0", ContentPoint{-356, 270}).Hidden(),
    Text(TextClass::GUICaption, "caption", "FILE", "Monologue", ContentPoint{-347, 201}).Hidden(),
    Text(TextClass::Text, "skip", "Skip - [ESC]", "Formal", ContentPoint{298, 269}).Opacity(0.5f),
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, RecipeForm::Plain, Unit);
const ContentTable Layer0Table(10, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(10, 0, Layer0, Layer0Slots, {})
