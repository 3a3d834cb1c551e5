// Splash screen, world layers: the three logos, stacked and fully transparent.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_0_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("corvantis", SpriteClass::Sprite, ListOf(CorvantisAnimations), ContentPoint{0, 0}, 0, true, 0, 0)
        .Collision(0, false),
    Sprite("lumora", SpriteClass::Sprite, ListOf(LumoraAnimations), ContentPoint{0, 0}, 0, true, 0, 1)
        .Collision(0, false),
    Sprite("pelbrook", SpriteClass::Sprite, ListOf(PelbrookAnimations), ContentPoint{0, 0}, 0, true, 0, 2)
        .Collision(0, false),
};
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(0, 1, RowsOf(Layer1Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind0Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::Plain, Unit), Layer1Slots, LayerContext(1));
    LoadKind0Layer1Collision();
}

void MyLevelFactory::LoadKind0Layer1Collision()
{
    LoadLayerCollision(0, 1);
}

void MyLevelFactory::BuildKind0Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind0Layer2Collision();
}

void MyLevelFactory::LoadKind0Layer2Collision()
{
    LoadLayerCollision(0, 2);
}
