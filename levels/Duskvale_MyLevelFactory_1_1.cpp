// Title screen, world layers: the title picture and the player in front of it.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_1_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("title", SpriteClass::Sprite, ListOf(TitleScreenAnimations), ContentPoint{0, 0}, 0, true, 1, 11),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-75, -162}, 1, true, 1, 12)
        .Collision(1, true)
        .Body(1, true)
        .StartAnimation(PlayerIdleAnimation),
};
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(1, 1, RowsOf(Layer1Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind1Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::Plain, Unit), Layer1Slots, LayerContext(1));
    LoadKind1Layer1Collision();
}

void MyLevelFactory::LoadKind1Layer1Collision()
{
    LoadLayerCollision(1, 1);
}

void MyLevelFactory::BuildKind1Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind1Layer2Collision();
}

void MyLevelFactory::LoadKind1Layer2Collision()
{
    LoadLayerCollision(1, 2);
}
