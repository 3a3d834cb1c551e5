// Level two, world layers: door sound, background, door, triggers and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

// Name of this content unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_3_1";
// The background takes z order -1 and the player z order 2, so every other row at the default z
// order draws between them. The player's Body(1, false) differs from level one's Body(1, true).
// Caption triggers share actor 18 and camera triggers share actor 20. All of them are hidden, and
// their Scale sets the area each covers. gui_trigger2 and cam_trigger2 nearly overlap at about (9
// to 109, -395), so one step there can meet both. The player is created last.
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open1.wav", 1060, 8),
    Sprite("bg_0", SpriteClass::Sprite, ListOf(Level2BackAnimations), ContentPoint{0, 0}, ActorIndex{23})
        .ZOrder(-1)
        .Collision(0, false),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{104, -58}, ActorIndex{17})
        .Collision(0, false),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{114, 406},
           ActorIndex{18})
        .Hidden()
        .Scale(5.429f, 1.214f),
    Sprite("gui_trigger2", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{9, -394},
           ActorIndex{18})
        .Hidden()
        .Scale(4.214f, 1.256f),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{473, 165},
           ActorIndex{20})
        .Hidden()
        .Scale(1.25f, 3.893f),
    Sprite("gui_trigger3", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-474, -400},
           ActorIndex{18})
        .Hidden()
        .Scale(1.232f, 1.113f),
    Sprite("cam_trigger2", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{109, -396},
           ActorIndex{20})
        .Hidden()
        .Scale(2.839f, 1.19f),
    Sprite("cam_trigger3", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-230, -397},
           ActorIndex{20})
        .Hidden()
        .Scale(1.173f, 1.19f),
    Sprite("cam_trigger4", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-464, 246},
           ActorIndex{20})
        .Hidden()
        .Scale(1.524f, 1.185f),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-468, -461}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};

} // namespace

// Registers level 3's world rows in the Plain form.
DUSKVALE_WORLD_UNIT(3, Plain)
