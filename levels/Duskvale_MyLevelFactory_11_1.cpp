// Credits screen, world layers: the credits sheet, a body that the screen moves.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_11_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("credits", SpriteClass::Sprite, ListOf(CreditsSheetAnimations), ContentPoint{0, -1304}, 0, true, 1, 90)
        .Body(1, false),
};
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(11, 1, RowsOf(Layer1Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind11Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::Plain, Unit), Layer1Slots, LayerContext(1));
    LoadKind11Layer1Collision();
}

void MyLevelFactory::LoadKind11Layer1Collision()
{
    LoadLayerCollision(11, 1);
}

void MyLevelFactory::BuildKind11Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind11Layer2Collision();
}

void MyLevelFactory::LoadKind11Layer2Collision()
{
    LoadLayerCollision(11, 2);
}
