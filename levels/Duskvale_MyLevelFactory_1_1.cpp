// Title screen, world layers: the title picture and the player in front of it.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_1_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("title", SpriteClass::Sprite, ListOf(TitleScreenAnimations), ContentPoint{0, 0}, ActorIndex{11}),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-75, -162}, ActorIndex{12})
        .ZOrder(1)
        .Collision(1, true)
        .Body(1, true)
        .StartAnimation(PlayerIdleAnimation),
};

} // namespace

DUSKVALE_WORLD_UNIT(1, Plain)
