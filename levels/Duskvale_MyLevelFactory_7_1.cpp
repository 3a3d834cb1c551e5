// Level six, world layers: five sounds, the backgrounds, the two gates with
// their plate, zone and switch, eight spike strips, the camera, caption and
// checkpoint zones, the heavy block and its inert twin, the door, the death
// overlay and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{

// Declared outside the anonymous namespace so it has external linkage. The 7 matches the macro
// call at the end of the file.
ContentSlot Kind7Whitebox;

} // namespace Duskvale

namespace
{

using namespace Duskvale;

// A visible picture with a bounding-rectangle collision object (type 0, no
// update on idle), the form of most of the layer's objects.
constexpr SpriteRow Picture(const char* name, AnimationList animations, float x, float y, float z, std::int32_t actor)
{
    // The class is always Sprite here; the kind-6 Picture takes it as a parameter instead. z is
    // passed explicitly: 0 for every row, except 1 for trigger6_1 and the door.
    return Sprite(name, SpriteClass::Sprite, animations, ContentPoint{x, y}, ActorIndex{actor})
        .ZOrder(z)
        .Collision(0, false);
}

// A hidden camera zone without a collision object.
constexpr SpriteRow CameraZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // No Collision call is made. The result is a SpriteRow, so cam_trigger1 chains Center(1, -8)
    // onto it.
    return Sprite(name, SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{x, y},
                  ActorIndex{20})
        .Hidden()
        .Scale(scaleX, scaleY);
}

// bg_0 sits at (0, 2). bg_1 sits at (258, -1019), near the switch, the door, gate6_2 and the heavy
// block.
constexpr AnimationRow BackLowerAnimations[] = {Animation("LEVEL6_0", 1, 1, 1.0f)};
constexpr AnimationRow BackUpperAnimations[] = {Animation("LEVEL6_1", 1, 1, 1.0f)};
// Shared by the pushable heavy block and its inert twin, which also share actor index 47's
// neighbour 46.
constexpr AnimationRow BlockAnimations[] = {Animation("PUSHING_BLOCK", 1, 1, 1.0f)};
// The only list in this file with two animations. The row receives them in the order written.
constexpr AnimationRow PlateAnimations[] = {Animation("GATETRIGGER", 1, 1, 1.0f),
                                            Animation("GATETRIGGER_ON", 1, 1, 1.0f)};
constexpr AnimationRow FirstGateAnimations[] = {Animation("GATE6_1", 1, 1, 1.0f)};
constexpr AnimationRow ZoneAnimations[] = {Animation("ZONETRIGGER", 1, 1, 1.0f)};
// ShortSpikeAnimations serves five strips, MiddleSpikeAnimations two and LongSpikeAnimations one:
// the eight strips, with actor indices 50, 51 and 52.
constexpr AnimationRow ShortSpikeAnimations[] = {Animation("SPIKES6_1", 1, 1, 1.0f)};
constexpr AnimationRow MiddleSpikeAnimations[] = {Animation("SPIKES6_2", 1, 1, 1.0f)};
constexpr AnimationRow LongSpikeAnimations[] = {Animation("SPIKES6_3", 1, 1, 1.0f)};
constexpr AnimationRow SecondGateAnimations[] = {Animation("GATE6_2", 1, 1, 1.0f)};
constexpr AnimationRow SwitchAnimations[] = {Animation("TRIGGER6_1", 1, 1, 1.0f)};

// Anonymous-namespace name, separate from each other level file's Unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_7_1";
// Rows built through Picture get collision type 0. gate6_1 chains a second Collision call with
// type 1 and no idle update; gate6_2 chains type 1 with idle updates. Two short and one middle
// strip are mirrored with Scale(1, -1). checkpt_trigger1 shares x -509 with the plate
// manTrigger6_1 and sits 37 units from it in y. The heavy block gets ZOrder 2 and Thickness 7. The
// whitebox and the player share ZOrder 3.
constexpr ContentRow Layer1Rows[] = {
    ListenerSound("door_opening", "wood_door_open1100.wav", 809, 984),
    ListenerSound("failure", "failure_short1.wav", 113, 400),
    ListenerSound("death", "Music_HorrorStrings12.wav", 0, 0),
    ListenerSound("gate_opening", "gate_opening.wav", 0, 0),
    ListenerSound("gate_closing", "gate_closing.wav", 0, 0),
    Picture("bg_0", ListOf(BackLowerAnimations), 0, 2, 0, 45),
    // The block's inert twin: a body that touches nothing.
    Sprite("heavyblock_interact", SpriteClass::Sprite, ListOf(BlockAnimations), ContentPoint{155, 1269}, ActorIndex{46})
        .Body(1, false),
    Picture("manTrigger6_1", ListOf(PlateAnimations), -509, -198, 0, 47),
    Picture("gate6_1", ListOf(FirstGateAnimations), -631, -64, 0, 48).Collision(1, false),
    Sprite("zoneTrigger6_1", SpriteClass::Sprite, ListOf(ZoneAnimations), ContentPoint{-764, -368}, ActorIndex{49})
        .Hidden()
        .Collision(0, false),
    Picture("spikes", ListOf(ShortSpikeAnimations), -315, 446, 0, 50),
    Picture("spikes", ListOf(ShortSpikeAnimations), -7, 446, 0, 50),
    Picture("spikes", ListOf(ShortSpikeAnimations), 249, 446, 0, 50),
    Picture("spikes", ListOf(ShortSpikeAnimations), -370, -246, 0, 50),
    Picture("spikes", ListOf(ShortSpikeAnimations), -370, 118, 0, 50).Scale(1, -1),
    Picture("spikes", ListOf(MiddleSpikeAnimations), 64, -323, 0, 51),
    Picture("spikes", ListOf(MiddleSpikeAnimations), 69, 190, 0, 51).Scale(1, -1),
    Picture("spikes", ListOf(LongSpikeAnimations), -409, -943, 0, 52),
    Picture("gate6_2", ListOf(SecondGateAnimations), 338, -790, 0, 53).Collision(1, true),
    CameraZone("cam_trigger1", -4, 783, 10.589f, 0.976f).Center(1, -8),
    CameraZone("cam_trigger2", 726, 268, 1.923f, 1.56f),
    CameraZone("cam_trigger3", -772, -422, 1.244f, 0.881f),
    CameraZone("cam_trigger4", 157, -641, 5.369f, 0.881f),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-212, -760},
           ActorIndex{18})
        .Hidden()
        .Scale(0.482f, 1.827f),
    Sprite("checkpt_trigger1", SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{-509, -161},
           ActorIndex{28})
        .Collision(0, false)
        .Scale(1, 2.24f),
    Picture("bg_1", ListOf(BackUpperAnimations), 258, -1019, 0, 54),
    Picture("trigger6_1", ListOf(SwitchAnimations), 379, -1035, 1, 55),
    Picture("door", ListOf(DoorAnimations), 559, -864, 1, 17),
    Sprite("heavyblock_interact6_1", SpriteClass::HeavyBlock, ListOf(BlockAnimations), ContentPoint{-48, -893},
           ActorIndex{46})
        .ZOrder(2)
        .Collision(1, true)
        .Thickness(7)
        .Body(1, false),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{0, 0}, ActorIndex{29})
        .ZOrder(3)
        .Opacity(0)
        .Still()
        .Scale(26, 19),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-793, 509}, ActorIndex{12})
        .ZOrder(3)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};

} // namespace

// The 7 matches Kind7Whitebox and the HUD layer's ContentTable(7, 0, Layer0). RecenteredBody is
// the same form kinds 4 to 6 pass.
DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(7, RecenteredBody)
