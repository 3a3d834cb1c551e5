// Level five, world layers: six sounds, the two background halves, seven
// spike strips, nine trigger zones, the door, the death overlay and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{

// Declared outside the anonymous namespace so it has external linkage. The 6 matches the macro
// call at the end of the file.
ContentSlot Kind6Whitebox;

} // namespace Duskvale

namespace
{

using namespace Duskvale;

// A one-frame picture with a bounding-rectangle collision object (type 0,
// no update on idle), the form of most of the layer's objects.
constexpr SpriteRow Picture(const char* name, SpriteClass objectClass, AnimationList animations, float x, float y,
                            float z, std::int32_t actor)
{
    // Every row built through Picture sets z explicitly: 0 for each, except 1 for the door.
    // Picture never calls Hidden. So, unlike the camera and caption rows built with Sprite
    // directly, the sound and music triggers made through it are not hidden.
    return Sprite(name, objectClass, animations, ContentPoint{x, y}, ActorIndex{actor}).ZOrder(z).Collision(0, false);
}

// These two lists feed bg_0 at x 0 and bg_1 at x 1762, the two background halves.
constexpr AnimationRow BackLeftAnimations[] = {Animation("LEVEL5_0", 1, 1, 1.0f)};
constexpr AnimationRow BackRightAnimations[] = {Animation("LEVEL5_1", 1, 1, 1.0f)};
// PitSpikeAnimations serves the single strip at (-680, 354). The Ceiling lists serve the three
// strips at y -338 and the Floor lists the three at y 424. The Long variant goes on the last strip
// of each row, at x 1974 and 2226.
constexpr AnimationRow PitSpikeAnimations[] = {Animation("SPIKES5_1", 1, 1, 1.0f)};
constexpr AnimationRow CeilingSpikeAnimations[] = {Animation("SPIKE5_2", 1, 1, 1.0f)};
constexpr AnimationRow LongCeilingSpikeAnimations[] = {Animation("SPIKE5_3", 1, 1, 1.0f)};
constexpr AnimationRow FloorSpikeAnimations[] = {Animation("SPIKE5_4", 1, 1, 1.0f)};
constexpr AnimationRow LongFloorSpikeAnimations[] = {Animation("SPIKE5_5", 1, 1, 1.0f)};

// Anonymous-namespace name, separate from each other level file's Unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_6_1";
// The table opens with six listener sounds. Strips that share a list share an actor index: both
// CeilingSpike strips use 41 and both FloorSpike strips use 43. The zones reuse the common
// indices: 20 camera, 18 caption, 37 sound, 28 checkpoint, 22 music. bgm_trigger1 leaves Picture's
// scale as it is. bgm_trigger2 and bgm_trigger3 are scaled, and bgm_trigger3 is also rotated by
// -0.071. The whitebox and the player share ZOrder 2, above the door's 1.
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open111.wav", 800, 433),
    ListenerSound("death", "Music_HorrorStrings10.wav", 0, -394),
    ListenerSound("failure", "failure_short0.wav", 7, -394),
    ListenerSound("failure2", "failure_chant0.wav", 0, 0),
    ListenerSound("success0", "success0_.wav", 0, 0),
    ListenerSound("success1", "success1_.wav", 0, 0),
    Picture("bg_0", SpriteClass::Sprite, ListOf(BackLeftAnimations), 0, 0, 0, 38),
    Picture("bg_1", SpriteClass::Sprite, ListOf(BackRightAnimations), 1762, 0, 0, 39),
    Picture("spikes", SpriteClass::Sprite, ListOf(PitSpikeAnimations), -680, 354, 0, 40),
    Picture("spikes", SpriteClass::Sprite, ListOf(CeilingSpikeAnimations), 29, -338, 0, 41),
    Picture("spikes", SpriteClass::Sprite, ListOf(CeilingSpikeAnimations), 1164, -338, 0, 41),
    Picture("spikes", SpriteClass::Sprite, ListOf(LongCeilingSpikeAnimations), 1974, -338, 0, 42),
    Picture("spikes", SpriteClass::Sprite, ListOf(FloorSpikeAnimations), 8, 424, 0, 43),
    Picture("spikes", SpriteClass::Sprite, ListOf(FloorSpikeAnimations), 1292, 424, 0, 43),
    Picture("spikes", SpriteClass::Sprite, ListOf(LongFloorSpikeAnimations), 2226, 424, 0, 44),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-636, -24},
           ActorIndex{20})
        .Hidden()
        .Scale(1.137f, 0.982f),
    Picture("sound_trigger1", SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), -574, -238, 0, 37)
        .Scale(0.5f, 0.833f),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-567, -283},
           ActorIndex{18})
        .Hidden()
        .Scale(1.232f, 1.113f),
    Picture("sound_trigger2", SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), -599, 83, 0, 37)
        .Scale(0.369f, 0.393f),
    Sprite("checkpt_trigger1", SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{-234, 103},
           ActorIndex{28})
        .Scale(1.48f, 0.54f),
    Picture("bgm_trigger1", SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), -118, 146, 0, 22),
    Picture("bgm_trigger2", SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), 693, 81, 0, 22)
        .Scale(5.339f, 3.554f),
    Picture("bgm_trigger3", SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), 2063, -690, 0, 22)
        .Rotation(-0.071f)
        .Scale(2.024f, 1.589f),
    Sprite("checkpt_trigger2", SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{1638, 33},
           ActorIndex{28})
        .Scale(5.1f, 1.22f),
    Picture("door", SpriteClass::Sprite, ListOf(DoorAnimations), 2413, 134, 1, 17),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{0, 0}, ActorIndex{29})
        .ZOrder(2)
        .Opacity(0)
        .Still()
        .Scale(26, 19),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-895, -273}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};

} // namespace

// The 6 matches Kind6Whitebox and the HUD layer's ContentTable(6, 0, Layer0). RecenteredBody is
// the same form kinds 4, 5 and 7 pass.
DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(6, RecenteredBody)
