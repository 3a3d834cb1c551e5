// Cutscene, world layers: the closing picture, fully transparent at first.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_10_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("ending", SpriteClass::Sprite, ListOf(EndingAnimations), ContentPoint{0, 0}, ActorIndex{89}).Opacity(0),
};

} // namespace

DUSKVALE_WORLD_UNIT(10, Plain)
