// Level three, world layers: two sounds, background, spikes, triggers, the
// flipped door, the player and the death overlay.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{
// Declared in Duskvale rather than in the anonymous namespace below, so it has external linkage
// and code outside this file can name it. The 4 matches the kind passed to the macro at the end.
ContentSlot Kind4Whitebox;
} // namespace Duskvale

namespace
{

using namespace Duskvale;

// Each list holds one animation and reaches a row only through ListOf. As namespace-scope
// constexpr arrays they have static storage, which lets the constant initializer of Layer1Rows
// refer to them.
constexpr AnimationRow BackAnimations[] = {Animation("LEVEL3_0", 1, 1, 1.0f)};
constexpr AnimationRow LongSpikeAnimations[] = {Animation("SPIKES3_1", 1, 1, 1.0f)};
constexpr AnimationRow MiddleSpikeAnimations[] = {Animation("SPIKES3_2", 1, 1, 1.0f)};
constexpr AnimationRow ShortSpikeAnimations[] = {Animation("SPIKE3_3", 1, 1, 1.0f)};

// Unit and Layer1Rows sit in an anonymous namespace, so each level file's objects of the same
// names stay separate at link time. Unit's text equals this file's name.
constexpr const char* Unit = "Duskvale_MyLevelFactory_4_1";
// The two listener sounds sit at (708, 480) and (10, -251). The background takes actor index 24
// and the spikes 25 to 27. Rows shared across levels keep fixed indices: 12 player, 17 door, 18
// caption, 20 camera, 28 checkpoint, 29 whitebox. checkpt_trigger1 lies 5 units in x and 4 in y
// from gui_trigger2.
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open10.wav", 708, 480),
    ListenerSound("death", "Music_HorrorStrings11.wav", 10, -251),
    Sprite("bg_0", SpriteClass::Sprite, ListOf(BackAnimations), ContentPoint{0, 0}, ActorIndex{24})
        .ZOrder(-1)
        .Collision(0, false),
    Sprite("spikes", SpriteClass::Sprite, ListOf(LongSpikeAnimations), ContentPoint{64, -381}, ActorIndex{25})
        .Collision(0, false),
    Sprite("spikes", SpriteClass::Sprite, ListOf(MiddleSpikeAnimations), ContentPoint{189, 98}, ActorIndex{26})
        .Collision(0, false),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-739, 302},
           ActorIndex{20})
        .Hidden()
        .Scale(1.607f, 1.274f),
    Sprite("spikes", SpriteClass::Sprite, ListOf(ShortSpikeAnimations), ContentPoint{811, -321}, ActorIndex{27})
        .Collision(0, false),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-550, -49},
           ActorIndex{18})
        .Hidden()
        .Scale(1.232f, 1.113f),
    Sprite("gui_trigger2", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{421, -114},
           ActorIndex{18})
        .Hidden()
        .Scale(1.232f, 1.113f),
    Sprite("checkpt_trigger1", SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{416, -118},
           ActorIndex{28})
        .Collision(0, false)
        .Scale(1, 3.86f),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{919, -122}, ActorIndex{17})
        .ZOrder(1)
        .Collision(0, false)
        .Flip(false, true),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-913, 275}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{0, 0}, ActorIndex{29})
        .ZOrder(2)
        .Opacity(0)
        .Still()
        .Scale(26, 19),
};

} // namespace

// The 4 matches Kind4Whitebox and the HUD layer's ContentTable(4, 0, ...). Kinds 4 to 7 all pass
// RecenteredBody here, while kind 8 passes HudFlagLast.
DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(4, RecenteredBody)
