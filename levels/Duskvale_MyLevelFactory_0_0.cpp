// Splash screen, HUD layer: the hidden debug text and the caption the splash types.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_0_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "debug", "DEBUG", "Font0", ContentPoint{-356, 270}).Hidden(),
    Text(TextClass::GUICaption, "caption", "Wake up...", "Monologue", ContentPoint{-152, 0})
        .Hidden()
        .Color(0.8f, 0, 0.4f, 1),
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, RecipeForm::Plain, Unit);
const ContentTable Layer0Table(0, 0, Layer0);

} // namespace

DUSKVALE_LAYER_MEMBERS(0, 0, Layer0, Layer0Slots, {})
