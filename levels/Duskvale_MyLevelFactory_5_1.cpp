// Level four, world layers: three sounds, the two background halves, spike
// rows above and below, the still platform and four moving ones, triggers,
// the death overlay, the flipped door and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{
// Declared outside the anonymous namespace so it has external linkage. The 5 matches the macro
// call at the end of the file.
ContentSlot Kind5Whitebox;
} // namespace Duskvale

namespace
{

using namespace Duskvale;

// FrontAnimations feeds bg_0 at x 0 and BackAnimations feeds bg_1 at x 1999, the two background
// halves.
constexpr AnimationRow FrontAnimations[] = {Animation("LEVEL4_0", 1, 1, 1.0f)};
constexpr AnimationRow BackAnimations[] = {Animation("LEVEL4_1", 1, 1, 1.0f)};
// The Low lists serve the strips at y -395 and the High lists those at y 367. Each of the two rows
// ends with its End variant: the low row at x 1977 and the high row at x 1616.
constexpr AnimationRow LowSpikeAnimations[] = {Animation("SPIKE4_1", 1, 1, 1.0f)};
constexpr AnimationRow LowEndSpikeAnimations[] = {Animation("SPIKE4_2", 1, 1, 1.0f)};
constexpr AnimationRow HighSpikeAnimations[] = {Animation("SPIKES4_3", 1, 1, 1.0f)};
constexpr AnimationRow HighEndSpikeAnimations[] = {Animation("SPIKES4_4", 1, 1, 1.0f)};

// Fixes the name "spikes", the plain Sprite class and a type-0 collision without idle updates.
// Only the list, position and actor index vary, because each spike picture carries its own index:
// 31, 34, 35 or 36.
constexpr SpriteRow Spikes(const AnimationList& animations, float x, float y, std::int32_t actor)
{
    return Sprite("spikes", SpriteClass::Sprite, animations, ContentPoint{x, y}, ActorIndex{actor}).Collision(0, false);
}
constexpr SpriteRow MovingPlatform(const char* name, float x, float y)
{
    // Every moving platform shares actor index 32 and MovingBlockAnimations with the still
    // "platform" row. Each one carries collision type 1 with idle updates and a mass-1 body, like
    // the player. The return is a SpriteRow, so a caller can chain more setters, as platform4_2
    // does with Scale(1, -1).
    return Sprite(name, SpriteClass::MovingPlatform, ListOf(MovingBlockAnimations), ContentPoint{x, y}, ActorIndex{32})
        .Collision(1, true)
        .Body(1, false);
}
constexpr SpriteRow SoundZone(const char* name, float x, float y, float sx, float sy)
{
    // Sound zones share actor index 37, are hidden and get a type-0 collision object. Only the
    // name, position and scale differ between calls.
    return Sprite(name, SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), ContentPoint{x, y}, ActorIndex{37})
        .Hidden()
        .Collision(0, false)
        .Scale(sx, sy);
}
constexpr SpriteRow CameraZone(const char* name, float x, float y, float sx, float sy)
{
    // Camera zones are hidden and share actor index 20. Unlike SoundZone, they never get a
    // Collision call.
    return Sprite(name, SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{x, y},
                  ActorIndex{20})
        .Hidden()
        .Scale(sx, sy);
}
constexpr SpriteRow CheckPoint(const char* name, float x, float y)
{
    // The scale is fixed at (2.48, 3.86) rather than passed in, so both checkpoints come out the
    // same size.
    return Sprite(name, SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{x, y},
                  ActorIndex{28})
        .Collision(0, false)
        .Scale(2.48f, 3.86f);
}

// Kept in the anonymous namespace like the rows, so this Unit does not clash with the same name in
// the other level files.
constexpr const char* Unit = "Duskvale_MyLevelFactory_5_1";
// Rows run in this order: sounds, bg_0 with its features, bg_1 with its features, then zones, the
// whitebox, the door and the player. The whitebox and the door both get ZOrder 1 and the player 2.
// The "death" and "failure" sounds sit at (0, 0), while "door_opening" sits at (800, 802).
constexpr ContentRow Layer1Rows[] = {
    // The files stand under the sounds folder by their bare names.
    ListenerSound("door_opening", "wood_door_open11.wav", 800, 802),
    ListenerSound("death", "Music_HorrorStrings1.wav", 0, 0),
    ListenerSound("failure", "failure_short.wav", 0, 0),
    Sprite("bg_0", SpriteClass::Sprite, ListOf(FrontAnimations), ContentPoint{0, 0}, ActorIndex{30})
        .ZOrder(-1)
        .Collision(0, false),
    Spikes(ListOf(LowSpikeAnimations), -234, -395, 31),
    // A still platform: a body that nothing moves.
    Sprite("platform", SpriteClass::Sprite, ListOf(MovingBlockAnimations), ContentPoint{-301, 879}, ActorIndex{32})
        .Collision(0, false)
        .Body(1, false),
    MovingPlatform("platform4_1", -543, -181),
    Sprite("bg_1", SpriteClass::Sprite, ListOf(BackAnimations), ContentPoint{1999, 0}, ActorIndex{33})
        .Collision(0, false),
    Spikes(ListOf(LowSpikeAnimations), 902, -395, 31),
    Spikes(ListOf(LowEndSpikeAnimations), 1977, -395, 34),
    MovingPlatform("platform4_2", 730, 279).Scale(1, -1),
    MovingPlatform("platform4_3", 1552, -149),
    MovingPlatform("platform4_4", 2431, -149),
    CameraZone("cam_trigger1", 522, 199, 5.518f, 1.048f),
    CameraZone("cam_trigger2", 1313, -3, 3.155f, 2.238f),
    Spikes(ListOf(HighSpikeAnimations), -297, 367, 35),
    Spikes(ListOf(HighSpikeAnimations), 712, 367, 35),
    Spikes(ListOf(HighEndSpikeAnimations), 1616, 367, 36),
    SoundZone("sound_trigger1", -651, 153, 1.774f, 0.262f),
    SoundZone("sound_trigger3", 963, -87, 1.94f, 0.357f),
    SoundZone("sound_trigger4", 2370, -53, 1.381f, 1.762f),
    CameraZone("cam_trigger3", -908, 349, 1.179f, 2),
    CheckPoint("checkpt_trigger1", 888, 217),
    CheckPoint("checkpt_trigger2", 150, -82),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{0, 0}, ActorIndex{29})
        .ZOrder(1)
        .Opacity(0)
        .Still()
        .Scale(26, 19),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{2907, 353}, ActorIndex{17})
        .ZOrder(1)
        .Collision(0, false)
        .Flip(false, true),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-916, 454}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};

} // namespace

// Same form as the kind-4 call. The 5 matches Kind5Whitebox and the HUD layer's ContentTable(5, 0,
// ...).
DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(5, RecenteredBody)
