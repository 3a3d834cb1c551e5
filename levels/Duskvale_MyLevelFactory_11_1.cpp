// Credits screen, world layers: the credits sheet, a body that the screen moves.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_11_1";
constexpr ContentRow Layer1Rows[] = {
    Sprite("credits", SpriteClass::Sprite, ListOf(CreditsSheetAnimations), ContentPoint{0, -1304}, ActorIndex{90})
        .Body(1, false),
};

} // namespace

DUSKVALE_WORLD_UNIT(11, Plain)
