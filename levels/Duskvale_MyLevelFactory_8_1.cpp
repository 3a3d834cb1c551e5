// Level seven, world layers: eight sounds, the rooms along the route, the
// two pressure plates, twenty spike strips between the gates, switch, blocks
// and platforms, the late back room, the caption, camera, sound, checkpoint
// and music zones, the death overlay and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{

// Declared outside the anonymous namespace so it has external linkage. The 8 matches the macro
// call at the end of the file, which passes HudFlagLast where kinds 4 to 7 pass RecenteredBody.
ContentSlot Kind8Whitebox;

} // namespace Duskvale

namespace
{

using namespace Duskvale;

// HeavyBlockAnimations serves both HeavyBlockRow blocks and the bare "heavyblock" row.
// PushBlockAnimations serves heavyblock_interact2_4_1 and the inert heavyblock_interact row.
constexpr AnimationRow HeavyBlockAnimations[] = {Animation("BLOCKHEAVY", 1, 1, 1.0f)};
constexpr AnimationRow PushBlockAnimations[] = {Animation("PUSHING_BLOCK", 1, 1, 1.0f)};
constexpr AnimationRow ZoneAnimations[] = {Animation("ZONETRIGGER", 1, 1, 1.0f)};
// The only list in this file with two animations. It feeds the switch manTrigger2_3.
constexpr AnimationRow SwitchAnimations[] = {Animation("GATETRIGGER", 1, 1, 1.0f),
                                             Animation("GATETRIGGER_ON", 1, 1, 1.0f)};
// One list per plate and per gate. LowerPlate goes to Trigger2_4 and UpperPlate to Trigger2_7.
// FirstGate, SecondGate and LastGate go to gate2_3, gate2_4 and gate2_7.
constexpr AnimationRow LowerPlateAnimations[] = {Animation("GATETRIGGER_9_4", 1, 1, 1.0f)};
constexpr AnimationRow UpperPlateAnimations[] = {Animation("GATETRIGGER9_7", 1, 1, 1.0f)};
constexpr AnimationRow FirstGateAnimations[] = {Animation("GATE_9_3", 1, 1, 1.0f)};
constexpr AnimationRow SecondGateAnimations[] = {Animation("GATE9_4", 1, 1, 1.0f)};
constexpr AnimationRow LastGateAnimations[] = {Animation("GATE9_7", 1, 1, 1.0f)};
// Room0 feeds bg_0 and Room1 to Room3 feed bg_1 to bg_3. ShaftAnimations feeds bg_4. Room4 to
// Room7 then feed bg_5 to bg_8, so from the shaft on, each list's number is one below its row's bg
// number.
constexpr AnimationRow Room0Animations[] = {Animation("LEVEL_9_0", 1, 1, 1.0f)};
constexpr AnimationRow Room1Animations[] = {Animation("LEVEL_9_1", 1, 1, 1.0f)};
constexpr AnimationRow Room2Animations[] = {Animation("LEVEL_9_2", 1, 1, 1.0f)};
constexpr AnimationRow Room3Animations[] = {Animation("LEVEL_9_3", 1, 1, 1.0f)};
constexpr AnimationRow ShaftAnimations[] = {Animation("LEVEL_9_SHAFT", 1, 1, 1.0f)};
constexpr AnimationRow Room4Animations[] = {Animation("LEVEL_9_4", 1, 1, 1.0f)};
constexpr AnimationRow Room5Animations[] = {Animation("LEVEL_9_5", 1, 1, 1.0f)};
constexpr AnimationRow Room6Animations[] = {Animation("LEVEL_9_6", 1, 1, 1.0f)};
constexpr AnimationRow Room7Animations[] = {Animation("LEVEL_9_7", 1, 1, 1.0f)};
// Spikes3Animations and StaticSpikeAnimations each serve three strips, and Spikes1Animations two.
// Every other list serves one strip. Strips on the same list share one actor index: 71, 72 and 79.
constexpr AnimationRow Spikes1Animations[] = {Animation("SPIKES9_1", 1, 1, 1.0f)};
constexpr AnimationRow Spikes2Animations[] = {Animation("SPIKES9_2", 1, 1, 1.0f)};
constexpr AnimationRow Spikes3Animations[] = {Animation("SPIKES9_3", 1, 1, 1.0f)};
constexpr AnimationRow Spikes4Animations[] = {Animation("SPIKES9_4", 1, 1, 1.0f)};
constexpr AnimationRow StaticSpikeAnimations[] = {Animation("SPIKE_STATIC", 1, 1, 1.0f)};
constexpr AnimationRow Spike5Animations[] = {Animation("SPIKE9_5", 1, 1, 1.0f)};
constexpr AnimationRow Spike6Animations[] = {Animation("SPIKE9_6", 1, 1, 1.0f)};
constexpr AnimationRow Spike7Animations[] = {Animation("SPIKE9_7", 1, 1, 1.0f)};
constexpr AnimationRow Spike8Animations[] = {Animation("SPIKE9_8", 1, 1, 1.0f)};
constexpr AnimationRow Spike9Animations[] = {Animation("SPIKE9_9", 1, 1, 1.0f)};
constexpr AnimationRow Spike10Animations[] = {Animation("SPIKE9_10", 1, 1, 1.0f)};
constexpr AnimationRow Spike11Animations[] = {Animation("SPIKE9_11", 1, 1, 1.0f)};
constexpr AnimationRow Spike12Animations[] = {Animation("SPIKE9_12", 1, 1, 1.0f)};
constexpr AnimationRow Spike13Animations[] = {Animation("SPIKE9_13", 1, 1, 1.0f)};
constexpr AnimationRow Spike14Animations[] = {Animation("SPIKE9_14", 1, 1, 1.0f)};

// A visible picture with a bounding-rectangle collision object (type 0, no
// update on idle): the plates, the switch, the door and the spikes.
constexpr SpriteRow Picture(const char* name, AnimationList animations, float x, float y, std::int32_t actor)
{
    // No ZOrder call, unlike Room. Gate and Spikes both build on this helper and inherit its
    // type-0 collision.
    return Sprite(name, SpriteClass::Sprite, animations, ContentPoint{x, y}, ActorIndex{actor}).Collision(0, false);
}

// A room picture behind everything, touching nothing.
constexpr SpriteRow Room(const char* name, AnimationList animations, float x, float y, float z, std::int32_t actor)
{
    // bg_1 to bg_8 pass z -1 and bg_0 passes 0, so bg_0 gets the higher value. No Collision call
    // is made.
    return Sprite(name, SpriteClass::Sprite, animations, ContentPoint{x, y}, ActorIndex{actor}).ZOrder(z);
}

// A gate: shape against shape with the player and the blocks.
constexpr SpriteRow Gate(const char* name, AnimationList animations, float x, float y, std::int32_t actor)
{
    // Picture followed by a second Collision call with type 1 and no idle update. The result is a
    // SpriteRow, so gate2_7 can chain Scale(1, 1.029f) onto it.
    return Picture(name, animations, x, y, actor).Collision(1, false);
}

// A body of mass 1 that meets the layer's segments shape against shape and
// takes part in pair tests while idle.
constexpr SpriteRow Solid(const char* name, SpriteClass objectClass, AnimationList animations, float x, float y,
                          std::int32_t actor)
{
    // The class is a parameter. Platform passes MovingPlatform. HeavyBlockRow and
    // heavyblock_interact2_4_1 pass HeavyBlock. The still "platform" row passes plain Sprite.
    return Sprite(name, objectClass, animations, ContentPoint{x, y}, ActorIndex{actor})
        .Collision(1, true)
        .Body(1, false);
}

constexpr SpriteRow Platform(const char* name, float x, float y)
{
    // Every platform shares actor index 32 and MovingBlockAnimations. Four of them (platform2_5_1,
    // 2_5_2, 2_6_2 and 2_6_3) chain Scale(1, -1).
    return Solid(name, SpriteClass::MovingPlatform, ListOf(MovingBlockAnimations), x, y, 32);
}

constexpr SpriteRow HeavyBlockRow(const char* name, float x, float y)
{
    // Thickness 7 and actor index 67. The pushable block built through Solid directly takes
    // Thickness 8 and actor index 46 instead.
    return Solid(name, SpriteClass::HeavyBlock, ListOf(HeavyBlockAnimations), x, y, 67).Thickness(7);
}

// A hidden zone that the level's rules test the player against.
constexpr SpriteRow GateZone(const char* name, float x, float y)
{
    // All four gate zones (zoneTrigger2_2, 2_4, 2_5 and 2_7) share actor index 49. Each is hidden
    // and carries a type-0 collision object.
    return Sprite(name, SpriteClass::Sprite, ListOf(ZoneAnimations), ContentPoint{x, y}, ActorIndex{49})
        .Hidden()
        .Collision(0, false);
}

constexpr SpriteRow Spikes(AnimationList animations, float x, float y, std::int32_t actor)
{
    // Fixes the name "spikes" for all twenty strips. They differ only by list, position, actor
    // index and any chained Scale.
    return Picture("spikes", animations, x, y, actor);
}

constexpr SpriteRow CaptionZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // Caption zones share actor index 18, are hidden and get no Collision call. gui_trigger2
    // passes scale (1, 1).
    return Sprite(name, SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{x, y},
                  ActorIndex{18})
        .Hidden()
        .Scale(scaleX, scaleY);
}

constexpr SpriteRow CameraZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // Eleven camera zones use this helper, all with actor index 20 and no Collision call.
    // cam_trigger5 and cam_trigger5_1 share the scale (1.226, 0.958).
    return Sprite(name, SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{x, y},
                  ActorIndex{20})
        .Hidden()
        .Scale(scaleX, scaleY);
}

constexpr SpriteRow SoundZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // Besides GateZone, this is the only hidden helper that adds a Collision call. All three sound
    // zones share actor index 37.
    return Sprite(name, SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), ContentPoint{x, y}, ActorIndex{37})
        .Hidden()
        .Collision(0, false)
        .Scale(scaleX, scaleY);
}

constexpr SpriteRow CheckPointZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // Checkpoints are neither hidden nor given a Collision call. They share actor index 28; only
    // position and scale vary, and three of the four use a y scale of 2.24.
    return Sprite(name, SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{x, y},
                  ActorIndex{28})
        .Scale(scaleX, scaleY);
}

constexpr SpriteRow MusicZone(const char* name, float x, float y, float scaleX, float scaleY)
{
    // Music zones stay visible and carry a type-0 collision object. All three share actor index
    // 22.
    return Sprite(name, SpriteClass::BGMTrigger, ListOf(MusicTriggerAnimations), ContentPoint{x, y}, ActorIndex{22})
        .Collision(0, false)
        .Scale(scaleX, scaleY);
}

constexpr SoundRow LevelSound(const char* name, const char* file, float x, float y, float volume)
{
    // Builds the ordinary listener row, then overwrites only its volume. Assigning to a local in a
    // constexpr function is allowed from C++14. Every row passes 1, except success1 with 0.52.
    SoundRow row = ListenerSound(name, file, x, y);
    row.volume = volume;
    return row;
}

// Anonymous-namespace name, separate from each other level file's Unit.
constexpr const char* Unit = "Duskvale_MyLevelFactory_8_1";
// Room positions trace the route. bg_1 (-386, -498), bg_2 (1286, -89) and bg_3 (2822, -153) step
// right. The shaft bg_4 sits at (3956, 416). bg_5 (4084, 1557) through bg_8 (294, 1423) then step
// back left. The plates take ZOrder -0.1, between the rooms' -1 and bg_0's 0. Trigger2_4 gets idle
// updates; Trigger2_7 does not. bg_0 (-1262, -1894), the whitebox (-1267, -2046) and the player
// (-1268, -2517) share nearly one x. The whitebox here is also Hidden.
constexpr ContentRow Layer1Rows[] = {
    LevelSound("door_opening", "wood_door_open0.wav", 0, 0, 1),
    // Built for its name; nothing in this level plays it.
    LevelSound("success1", "success1_0.wav", 0, 0, 0.52f),
    LevelSound("failure", "failure_short2.wav", -676, 1043, 1),
    LevelSound("death", "Music_HorrorStrings120.wav", -789, 643, 1),
    LevelSound("failure2", "failure_chant1.wav", 0, 0, 1),
    LevelSound("success0", "success0_0.wav", 0, 0, 1),
    LevelSound("gate_closing", "gate_closing0.wav", -789, 643, 1),
    LevelSound("gate_opening", "gate_opening0.wav", -789, 643, 1),
    Room("bg_1", ListOf(Room1Animations), -386, -498, -1, 56),
    Room("bg_2", ListOf(Room2Animations), 1286, -89, -1, 57),
    Room("bg_3", ListOf(Room3Animations), 2822, -153, -1, 58),
    Room("bg_4", ListOf(ShaftAnimations), 3956, 416, -1, 59),
    Room("bg_5", ListOf(Room4Animations), 4084, 1557, -1, 60),
    Room("bg_6", ListOf(Room5Animations), 2813, 1621, -1, 61),
    Room("bg_7", ListOf(Room6Animations), 1444, 1569, -1, 62),
    Room("bg_8", ListOf(Room7Animations), 294, 1423, -1, 63),
    Sprite("Trigger2_4", SpriteClass::Sprite, ListOf(LowerPlateAnimations), ContentPoint{3766, 1239}, ActorIndex{64})
        .ZOrder(-0.1f)
        .Collision(0, true),
    Sprite("Trigger2_7", SpriteClass::Sprite, ListOf(UpperPlateAnimations), ContentPoint{1, 1307}, ActorIndex{65})
        .ZOrder(-0.1f)
        .Collision(0, false),
    Spikes(ListOf(Spikes2Animations), 2416, 35, 66),
    HeavyBlockRow("heavyblock2_5_1", 2373, 1397),
    Platform("platform2_3_1", 2285, -312),
    Platform("platform2_3_3", 3103, -312),
    Solid("heavyblock_interact2_4_1", SpriteClass::HeavyBlock, ListOf(PushBlockAnimations), 3901, 1236, 46)
        .Thickness(8),
    Gate("gate2_3", ListOf(FirstGateAnimations), 3008, -132, 68),
    Picture("manTrigger2_3", ListOf(SwitchAnimations), 2891, -294, 47),
    Spikes(ListOf(Spikes4Animations), 3981, 83, 69),
    Gate("gate2_4", ListOf(SecondGateAnimations), 3816, 1788, 70),
    Spikes(ListOf(Spikes3Animations), 2531, -350, 71),
    Spikes(ListOf(StaticSpikeAnimations), 3487, 1912, 72).Scale(1, -1),
    Spikes(ListOf(Spikes3Animations), 3020, 1911, 71).Scale(1, -1),
    Spikes(ListOf(Spike5Animations), 3122, 1649, 73),
    Spikes(ListOf(Spike6Animations), 2381, 1357, 74),
    Platform("platform2_3_2", 2772, -312),
    // The one platform without a path: named "platform" from the start.
    Solid("platform", SpriteClass::Sprite, ListOf(MovingBlockAnimations), 3238, 620, 32),
    Platform("platform2_5_1", 3282, 1880).Scale(1, -1),
    Platform("platform2_5_2", 2764, 1880).Scale(1, -1),
    GateZone("zoneTrigger2_2", 1927, -92),
    Spikes(ListOf(Spikes3Animations), 3348, -350, 71),
    Platform("platform2_6_1", 1772, 1377),
    Platform("platform2_6_4", 1344, 1381),
    Platform("platform2_6_2", 1802, 1727).Scale(1, -1),
    Platform("platform2_6_3", 1284, 1727).Scale(1, -1),
    Spikes(ListOf(Spike7Animations), 1487, 1342, 75),
    Spikes(ListOf(Spike8Animations), 1568, 1795, 76),
    Spikes(ListOf(Spike9Animations), 994, 1660, 77),
    Spikes(ListOf(StaticSpikeAnimations), 2081, -350, 72),
    Picture("door", ListOf(DoorAnimations), -131, 1550, 17),
    HeavyBlockRow("heavyblock2_7_1", 222, 1232),
    Platform("platform2_7_1", -3, 1396),
    Gate("gate2_7", ListOf(LastGateAnimations), -49, 1567, 78).Scale(1, 1.029f),
    Spikes(ListOf(Spikes1Animations), -1080, -275, 79),
    Spikes(ListOf(StaticSpikeAnimations), 2248, 1663, 72).Scale(1, -1),
    Spikes(ListOf(Spikes1Animations), -699, 60, 79).Scale(1, -1),
    Spikes(ListOf(Spike10Animations), 550, 145, 80),
    Spikes(ListOf(Spike11Animations), -268, -318, 81),
    Spikes(ListOf(Spike12Animations), 1488, -354, 82),
    Spikes(ListOf(Spike13Animations), 1834, -250, 83),
    Spikes(ListOf(Spike14Animations), 1536, -69, 84),
    Room("bg_0", ListOf(Room0Animations), -1262, -1894, 0, 85),
    CaptionZone("gui_trigger1", 4383, 1523, 1.274f, 1),
    CaptionZone("gui_trigger2", 2612, 1781, 1, 1),
    // Bodies that touch nothing: only the player's near-box test meets the
    // first of the two.
    Sprite("heavyblock_interact", SpriteClass::Sprite, ListOf(PushBlockAnimations), ContentPoint{3374, 629},
           ActorIndex{46})
        .Body(1, false),
    Sprite("heavyblock", SpriteClass::HeavyBlock, ListOf(HeavyBlockAnimations), ContentPoint{3103, 620}, ActorIndex{67})
        .Body(1, false),
    GateZone("zoneTrigger2_4", 4164, 368),
    GateZone("zoneTrigger2_5", 3637, 1795),
    GateZone("zoneTrigger2_7", 563, 1567),
    CameraZone("cam_trigger1", -861, 25, 5.827f, 1.089f),
    CameraZone("cam_trigger2", 664, -73, 2.024f, 3.095f),
    CameraZone("cam_trigger3", 1372, -42, 5.738f, 3.036f),
    CameraZone("cam_trigger4", 3337, 8, 3.827f, 0.607f),
    CameraZone("cam_trigger5", 4168, 965, 1.226f, 0.958f),
    CameraZone("cam_trigger6", 2562, 1772, 1.708f, 1.714f),
    CameraZone("cam_trigger7", 2144, 1512, 0.875f, 1.536f),
    CameraZone("cam_trigger8", 1491, 1720, 7.202f, 1.232f),
    CameraZone("cam_trigger5_1", 3656, 1791, 1.226f, 0.958f),
    CameraZone("cam_trigger9", 800, 1508, 1.435f, 1.524f),
    SoundZone("sound_trigger2", 1171, -515, 1, 1),
    SoundZone("sound_trigger3", 3572, -206, 1, 1),
    SoundZone("sound_trigger5", 901, 1604, 0.119f, 0.393f),
    CheckPointZone("checkpt_trigger1", 971, -45, 0.4f, 2.24f),
    CheckPointZone("checkpt_trigger2", 1997, -148, 0.68f, 3.38f),
    CheckPointZone("checkpt_trigger3", 3647, 1739, 2.24f, 2.24f),
    CheckPointZone("checkpt_trigger4", 2147, 1429, 1.46f, 2.24f),
    MusicZone("bgm_trigger1", 1174, -55, 2.226f, 1.786f),
    MusicZone("bgm_trigger2", 1734, -21, 1.667f, 2.179f),
    MusicZone("bgm_trigger3", 1831, 1467, 2.762f, 1),
    CameraZone("cam_trigger10", 293, 1560, 1.435f, 1.524f),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{-1267, -2046}, ActorIndex{29})
        .ZOrder(1)
        .Hidden()
        .Opacity(0)
        .Still()
        .Scale(26, 19),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-1268, -2517}, ActorIndex{12})
        .ZOrder(2)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};
// Stops the build whenever a row is added or removed without this count being changed to match.
// The 89 rows include the twenty spike strips and eleven camera zones.
static_assert(std::size(Layer1Rows) == 89, "level seven's world layer builds 89 objects");

} // namespace

// HudFlagLast here matches the RecipeForm::HudFlagLast that the HUD layer passes to RowsOf. Kinds
// 4 to 7 pass RecenteredBody instead.
DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(8, HudFlagLast)
