// Splash screen, HUD layer: the hidden debug text and the caption the splash types.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_0_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "debug", "DEBUG", "Font0", ContentPoint{-356, 270}, 0, false, 1),
    Text(TextClass::GUICaption, "caption", "Wake up...", "Monologue", ContentPoint{-152, 0}, 0, false, 1)
        .Color(0.8f, 0, 0.4f, 1),
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
const ContentTable Layer0Table(0, 0, RowsOf(Layer0Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind0Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, RecipeForm::Plain, Unit), Layer0Slots, LayerContext(0));
    LoadKind0Layer0Collision();
}

void MyLevelFactory::LoadKind0Layer0Collision()
{
    LoadLayerCollision(0, 0);
}
