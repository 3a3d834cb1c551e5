// Level one, world layers: sounds, backgrounds, door, lady, triggers and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

// Name of this content unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_2_1";
// The door is flipped vertically by Scale(1, -1) and has a body of type 0. The lady is mirrored
// horizontally by Scale(-1, 1), so she faces the other way. Every caption trigger shares actor 18
// and stays hidden. Its Scale stretches it into a zone; for example, gui_trigger3 at 2.631 by
// 2.512 covers the door at (642, 155). The player starts far west at x -2963 with Body(1, true),
// next to gui_trigger1 at -2908, which is created after the player. The failure chant sits near
// that start, at x -3072.
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open.wav", 0, 0),
    ListenerSound("failure2", "failure_chant.wav", -3072, 0),
    Sprite("background1_1", SpriteClass::Sprite, ListOf(Level1BackAnimations), ContentPoint{-1, 0}, ActorIndex{16})
        .Collision(0, false),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{642, 155}, ActorIndex{17})
        .Scale(1, -1)
        .Collision(0, false)
        .Body(0, false),
    Sprite("gui_trigger2", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-444, -71},
           ActorIndex{18})
        .Hidden(),
    Sprite("gui_trigger3", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{677, 9},
           ActorIndex{18})
        .Hidden()
        .Scale(2.631f, 2.512f),
    Sprite("lady", SpriteClass::LadyBehavior, ListOf(LadyAnimations), ContentPoint{926, -120}, ActorIndex{19})
        .Scale(-1, 1)
        .Collision(0, false),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{650, 168},
           ActorIndex{20})
        .Hidden()
        .Scale(3.929f, 0.929f),
    Sprite("background1_0", SpriteClass::Sprite, ListOf(Level1FrontAnimations), ContentPoint{-2000, -111},
           ActorIndex{21})
        .Collision(0, false),
    Sprite("bgm_trigger1", SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), ContentPoint{582, -53},
           ActorIndex{22})
        .Scale(3.262f, 1.19f)
        .Collision(0, false),
    Sprite("gui_trigger4", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-2263, -58},
           ActorIndex{18})
        .ZOrder(1)
        .Hidden()
        .Scale(1.071f, 1.31f),
    Sprite("gui_trigger5", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-2062, -107},
           ActorIndex{18})
        .ZOrder(1)
        .Hidden()
        .Scale(0.542f, 0.679f),
    Sprite("gui_trigger6", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-1327, -43},
           ActorIndex{18})
        .ZOrder(1)
        .Hidden()
        .Scale(2.696f, 1.31f),
    Sprite("gui_trigger7", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-1081, -260},
           ActorIndex{18})
        .ZOrder(1)
        .Hidden()
        .Scale(4.292f, 0.762f),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-2963, -118}, ActorIndex{12})
        .ZOrder(1)
        .Collision(1, true)
        .Body(1, true)
        .StartAnimation(PlayerIdleAnimation),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-2908, -75},
           ActorIndex{18})
        .ZOrder(1)
        .Hidden(),
};

} // namespace

// Registers level 2's world rows in the Plain form.
DUSKVALE_WORLD_UNIT(2, Plain)
