// Level eight, world layers: five sounds, the two backgrounds, the heavy and
// float blocks, the two gates with their switches, the two zones, the moving
// platform and its still twin, six falling spikes with their covers, three
// spike strips, the spike triggers, the camera and sound zones, the door, the
// player and the death overlay.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{

ContentSlot Kind12Whitebox;

} // namespace Duskvale

namespace
{

using namespace Duskvale;

// A visible one-frame picture with a bounding-rectangle collision object
// (type 0, no update on idle).
constexpr SpriteRow Picture(const char* name, SpriteClass objectClass, AnimationList animations, float x, float y,
                            std::int32_t actor)
{
    return Sprite(name, objectClass, animations, ContentPoint{x, y}, ActorIndex{actor}).Collision(0, false);
}

// A solid object with a rigid body that no gravity acts on until the level
// hands it gravity.
constexpr SpriteRow Solid(const char* name, SpriteClass objectClass, AnimationList animations, float x, float y,
                          std::int32_t actor, bool updateOnIdle)
{
    return Sprite(name, objectClass, animations, ContentPoint{x, y}, ActorIndex{actor})
        .Collision(1, updateOnIdle)
        .Body(1, false);
}

// A numbered block: a solid updated when idle, with a skin 6 units thick.
constexpr SpriteRow Block(const char* name, SpriteClass objectClass, AnimationList animations, float x, float y,
                          std::int32_t actor)
{
    return Solid(name, objectClass, animations, x, y, actor, true).Thickness(6);
}

constexpr AnimationRow BackWestAnimations[] = {Animation("LEVEL8_0", 1, 1, 1.0f)};
constexpr AnimationRow BackEastAnimations[] = {Animation("LEVEL8_1", 1, 1, 1.0f)};
constexpr AnimationRow SmallBlockAnimations[] = {Animation("BLOCKHEAVY", 1, 1, 1.0f)};
constexpr AnimationRow BigBlockAnimations[] = {Animation("BIGBLOCKHEAVY", 1, 1, 1.0f)};
constexpr AnimationRow ZoneAnimations[] = {Animation("ZONETRIGGER", 1, 1, 1.0f)};
constexpr AnimationRow FirstGateAnimations[] = {Animation("GATE8_1", 1, 1, 1.0f)};
constexpr AnimationRow SecondGateAnimations[] = {Animation("GATE8_2", 1, 1, 1.0f)};
constexpr AnimationRow SwitchAnimations[] = {Animation("MANTRIGGER8", 1, 1, 1.0f),
                                             Animation("MANTRIGGER8_ON", 1, 1, 1.0f)};
constexpr AnimationRow FallingSpikeAnimations[] = {Animation("SPIKE_FALLING", 1, 1, 1.0f)};
constexpr AnimationRow CoverAnimations[] = {Animation("FALLING_SPIKECOVER", 1, 1, 1.0f)};
constexpr AnimationRow LowSpikeAnimations[] = {Animation("SPIKE8_1", 1, 1, 1.0f)};
constexpr AnimationRow MiddleSpikeAnimations[] = {Animation("SPIKE8_2", 1, 1, 1.0f)};
constexpr AnimationRow HighSpikeAnimations[] = {Animation("SPIKE8_3", 1, 1, 1.0f)};
constexpr AnimationRow ThinTriggerAnimations[] = {Animation("SPIKE_TRIGGER_THIN", 1, 1, 1.0f)};
constexpr AnimationRow WideTriggerAnimations[] = {Animation("SPIKE_TRIGGER", 1, 1, 1.0f)};

// A falling spike's cover: hidden, yet solid.
constexpr SpriteRow Cover(const char* name, float x, float y)
{
    return Sprite(name, SpriteClass::Sprite, ListOf(CoverAnimations), ContentPoint{x, y}, ActorIndex{98})
        .Hidden()
        .Collision(1, false)
        .Body(1, false);
}

constexpr SpriteRow Falling(const char* name, float x, float y)
{
    return Solid(name, SpriteClass::FallingSpike, ListOf(FallingSpikeAnimations), x, y, 97, false);
}

constexpr SpriteRow ThinTrigger(const char* name, float x, float y)
{
    return Picture(name, SpriteClass::FallingSpikeTrigger, ListOf(ThinTriggerAnimations), x, y, 102);
}

constexpr SpriteRow WideTrigger(const char* name, float x, float y)
{
    return Picture(name, SpriteClass::FallingSpikeTrigger, ListOf(WideTriggerAnimations), x, y, 103);
}

constexpr const char* Unit = "Duskvale_MyLevelFactory_12_1";
constexpr ContentRow Layer1Rows[] = {
    // Sounds, rows 1 to 5.
    ListenerSound("door_opening", "wood_door_open110.wav", 71, 291),
    ListenerSound("death", "Music_HorrorStrings1200.wav", -44, -109),
    ListenerSound("failure", "failure_short3.wav", 69, 291),
    ListenerSound("gate_closing", "gate_closing1.wav", -12, -407),
    ListenerSound("gate_opening", "gate_opening1.wav", -12, -407),
    // Blocks, gates, zones and platforms, rows 6 to 23. The unnumbered
    // blocks and the still platform never receive gravity.
    Solid("heavyblock", SpriteClass::HeavyBlock, ListOf(SmallBlockAnimations), 72, -867, 67, true),
    Solid("floatblock", SpriteClass::FloatBlock, ListOf(SmallBlockAnimations), -70, -868, 67, true),
    Picture("bg_0", SpriteClass::Sprite, ListOf(BackWestAnimations), 16, 130, 91),
    Block("heavyblock8_1", SpriteClass::HeavyBlock, ListOf(SmallBlockAnimations), -407, 258, 67),
    Block("floatblock8_1", SpriteClass::FloatBlock, ListOf(SmallBlockAnimations), -407, 647, 67),
    Block("floatblock8_2", SpriteClass::FloatBlock, ListOf(BigBlockAnimations), -306, 627, 92),
    Block("heavyblock8_2", SpriteClass::HeavyBlock, ListOf(BigBlockAnimations), -306, 278, 92),
    Sprite("zoneTrigger8_1", SpriteClass::Sprite, ListOf(ZoneAnimations), ContentPoint{-806, 126}, ActorIndex{49})
        .Hidden()
        .Collision(0, false),
    Block("floatblock8_3", SpriteClass::FloatBlock, ListOf(BigBlockAnimations), -104, 408, 92),
    Block("heavyblock8_3", SpriteClass::HeavyBlock, ListOf(BigBlockAnimations), -104, 487, 92),
    // The first gate has a body; the player meets it as an immovable one.
    Solid("gate8_1", SpriteClass::Sprite, ListOf(FirstGateAnimations), 826, 218, 93, false),
    Picture("manTrigger8_1", SpriteClass::Sprite, ListOf(SwitchAnimations), 905, 373, 94),
    Sprite("zoneTrigger8_2", SpriteClass::Sprite, ListOf(ZoneAnimations), ContentPoint{1095, 269}, ActorIndex{49})
        .Hidden()
        .Collision(0, false),
    Picture("bg_1", SpriteClass::Sprite, ListOf(BackEastAnimations), 1475, 350, 95),
    Picture("manTrigger8_2", SpriteClass::Sprite, ListOf(SwitchAnimations), 1965, 298, 94),
    // The second gate is fixed scenery: solid, without a body.
    Picture("gate8_2", SpriteClass::Sprite, ListOf(SecondGateAnimations), 1490, 438, 96).Collision(1, false),
    Solid("platform8_1", SpriteClass::MovingPlatform, ListOf(MovingBlockAnimations), 1596, 368, 32, true),
    Solid("platform", SpriteClass::Sprite, ListOf(MovingBlockAnimations), -192, -867, 32, true),
    // Falling spikes, their covers and the spike strips, rows 24 to 45.
    Falling("falling_spikes1", 180, 689),
    Falling("falling_spikes2", 348, 689),
    Falling("falling_spikes3", 516, 689),
    Cover("falling_spikes1_cover1", 179, 670),
    Cover("falling_spikes1_cover2", 179, 234),
    Cover("falling_spikes2_cover1", 348, 670),
    Cover("falling_spikes2_cover2", 348, 234),
    Cover("falling_spikes3_cover2", 516, 234),
    Cover("falling_spikes3_cover1", 516, 670),
    Cover("falling_spikes_cover", 193, -875),
    Picture("spikes", SpriteClass::Sprite, ListOf(LowSpikeAnimations), 936, -139, 99),
    Falling("falling_spikes4", 1600, 511),
    Cover("falling_spikes4_cover1", 1599, 492),
    Cover("falling_spikes4_cover2", 1599, 247),
    Falling("falling_spikes5", 1704, 511),
    Cover("falling_spikes5_cover1", 1703, 492),
    Cover("falling_spikes5_cover2", 1703, 247),
    Falling("falling_spikes6", 1816, 511),
    Cover("falling_spikes6_cover1", 1815, 492),
    Cover("falling_spikes6_cover2", 1815, 247),
    Picture("spikes", SpriteClass::Sprite, ListOf(MiddleSpikeAnimations), 1199, 375, 100),
    Picture("spikes", SpriteClass::Sprite, ListOf(HighSpikeAnimations), 1241, 684, 101),
    // Triggers, door and player, rows 46 to 56.
    Picture("sound_trigger1", SpriteClass::SoundTrigger, ListOf(SoundTriggerAnimations), 1897, 469, 37)
        .Scale(0.667f, 0.226f),
    ThinTrigger("fallingspikeTrigger_4", 1599, 324),
    ThinTrigger("fallingspikeTrigger_5", 1703, 324),
    ThinTrigger("fallingspikeTrigger_6", 1815, 324),
    WideTrigger("fallingspikeTrigger_1", 179, 451),
    WideTrigger("fallingspikeTrigger_2", 348, 451),
    WideTrigger("fallingspikeTrigger_3", 516, 451),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{810, 451},
           ActorIndex{20})
        .Hidden()
        .Scale(2.0238094f, 2.5595238f),
    Picture("door", SpriteClass::Sprite, ListOf(DoorAnimations), 1327, 561, 17).ZOrder(1),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-807, -388}, ActorIndex{12})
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
static_assert(std::size(Layer1Rows) == 56, "five sounds and 51 objects");
static_assert(SpriteRowIndex(Layer1Rows, "whitebox") == std::size(Layer1Rows) - 1, "the death overlay is created last");

} // namespace

DUSKVALE_WORLD_UNIT_WITH_WHITEBOX(12, RecenteredBody)
