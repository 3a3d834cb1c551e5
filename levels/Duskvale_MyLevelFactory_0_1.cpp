// Splash screen, world layers: the three logos, stacked and fully transparent.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

// Name of this content unit, which matches the file name.
constexpr const char* Unit = "Duskvale_MyLevelFactory_0_1";
// The three logos are stacked at the origin with opacity 0, so none shows until its opacity is
// raised. Actors 0 to 2 follow row order.
constexpr ContentRow Layer1Rows[] = {
    Sprite("corvantis", SpriteClass::Sprite, ListOf(CorvantisAnimations), ContentPoint{0, 0}, ActorIndex{0})
        .Opacity(0)
        .Collision(0, false),
    Sprite("lumora", SpriteClass::Sprite, ListOf(LumoraAnimations), ContentPoint{0, 0}, ActorIndex{1})
        .Opacity(0)
        .Collision(0, false),
    Sprite("pelbrook", SpriteClass::Sprite, ListOf(PelbrookAnimations), ContentPoint{0, 0}, ActorIndex{2})
        .Opacity(0)
        .Collision(0, false),
};

} // namespace

// Registers level 0's world rows in the Plain form, the same form its HUD layer uses.
DUSKVALE_WORLD_UNIT(0, Plain)
