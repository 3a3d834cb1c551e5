// The final level, world layers: three sounds, the two chapel rooms and the
// white picture at the far end, the music and sound zones, and the player,
// who falls by a gravity force of his own.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr AnimationRow ChapelWestAnimations[] = {Animation("LEVELFINAL_0", 1, 1, 1.0f)};
constexpr AnimationRow ChapelEastAnimations[] = {Animation("LEVELFINAL_1", 1, 1, 1.0f)};
constexpr AnimationRow WhiteFadeAnimations[] = {Animation("WHITEFADE", 1, 1, 1.0f)};

constexpr const char* Unit = "Duskvale_MyLevelFactory_9_1";
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open1110.wav", 0, 0),
    ListenerSound("success2", "success2.wav", 0, 0),
    ListenerSound("failure", "failure_short00.wav", -3065, -325),
    Sprite("bg_0", SpriteClass::Sprite, ListOf(ChapelWestAnimations), ContentPoint{-2090, -42}, ActorIndex{86})
        .Collision(0, false),
    Sprite("bg_1", SpriteClass::Sprite, ListOf(ChapelEastAnimations), ContentPoint{-90, -42}, ActorIndex{87})
        .Collision(0, false),
    Sprite("fade", SpriteClass::Sprite, ListOf(WhiteFadeAnimations), ContentPoint{-139, -45}, ActorIndex{88})
        .Scale(1.74f, 1),
    Sprite("bgm_trigger1", SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), ContentPoint{-1737, -47},
           ActorIndex{22})
        .Collision(0, false)
        .Scale(14.423f, 1.333f),
    Sprite("sound_trigger1", SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), ContentPoint{-2929, -43},
           ActorIndex{37})
        .Collision(0, false)
        .Scale(0.363f, 1.405f),
    // The only row with a force: the player's own gravity, 9.8 straight down.
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-2964, -116}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, true)
        .StartAnimation(PlayerIdleAnimation),
};
static_assert(std::size(Layer1Rows) == 9, "the final level's world layer builds 9 objects");

} // namespace

DUSKVALE_WORLD_UNIT(9, HudFlagLast)
