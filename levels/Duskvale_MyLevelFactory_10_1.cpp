// Cutscene, world layers: the closing picture, fully transparent at first.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_10_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("ending", SpriteClass::Sprite, ListOf(EndingAnimations), ContentPoint{0, 0}, 0, true, 0, 89),
};
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(10, 1, RowsOf(Layer1Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind10Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::Plain, Unit), Layer1Slots, LayerContext(1));
    LoadKind10Layer1Collision();
}

void MyLevelFactory::LoadKind10Layer1Collision()
{
    LoadLayerCollision(10, 1);
}

void MyLevelFactory::BuildKind10Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind10Layer2Collision();
}

void MyLevelFactory::LoadKind10Layer2Collision()
{
    LoadLayerCollision(10, 2);
}
