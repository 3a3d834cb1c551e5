// Level three, world layers: two sounds, background, spikes, triggers, the
// flipped door, the player and the death overlay.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_ContentUnits.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace Duskvale
{
ContentSlot Kind4Whitebox;
} // namespace Duskvale

namespace
{

using namespace Duskvale;

constexpr AnimationRow BackAnimations[] = {Animation("LEVEL3_0", 1, 1, 1.0f)};
constexpr AnimationRow LongSpikeAnimations[] = {Animation("SPIKES3_1", 1, 1, 1.0f)};
constexpr AnimationRow MiddleSpikeAnimations[] = {Animation("SPIKES3_2", 1, 1, 1.0f)};
constexpr AnimationRow ShortSpikeAnimations[] = {Animation("SPIKE3_3", 1, 1, 1.0f)};

constexpr const char* Unit = "Duskvale_MyLevelFactory_4_1";
constexpr ContentRow Layer1Rows[] = {
    SoundRow{"door_opening", "wood_door_open10.wav", 0, 10, false, 0, false, 1, 1, ContentPoint{708, 480}},
    SoundRow{"death", "Music_HorrorStrings11.wav", 0, 10, false, 0, false, 1, 1, ContentPoint{10, -251}},
    Sprite("bg_0", SpriteClass::Sprite, ListOf(BackAnimations), ContentPoint{0, 0}, -1, true, 1, 24)
        .Collision(0, false),
    Sprite("spikes", SpriteClass::Sprite, ListOf(LongSpikeAnimations), ContentPoint{64, -381}, 0, true, 1, 25)
        .Collision(0, false),
    Sprite("spikes", SpriteClass::Sprite, ListOf(MiddleSpikeAnimations), ContentPoint{189, 98}, 0, true, 1, 26)
        .Collision(0, false),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-739, 302},
           0, false, 1, 20)
        .Scale(1.607f, 1.274f),
    Sprite("spikes", SpriteClass::Sprite, ListOf(ShortSpikeAnimations), ContentPoint{811, -321}, 0, true, 1, 27)
        .Collision(0, false),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-550, -49},
           0, false, 1, 18)
        .Scale(1.232f, 1.113f),
    Sprite("gui_trigger2", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{421, -114},
           0, false, 1, 18)
        .Scale(1.232f, 1.113f),
    Sprite("checkpt_trigger1", SpriteClass::CheckPointTrigger, ListOf(CheckPointAnimations), ContentPoint{416, -118}, 0,
           true, 1, 28)
        .Collision(0, false)
        .Scale(1, 3.86f),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{919, -122}, 1, true, 1, 17)
        .Collision(0, false)
        .Flip(false, true),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-913, 275}, 2, true, 1, 12)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
    Sprite("whitebox", SpriteClass::Sprite, ListOf(WhiteboxAnimations), ContentPoint{0, 0}, 2, true, 0, 29)
        .Still()
        .Scale(26, 19),
};
constexpr std::size_t WhiteboxRow = SpriteRowIndex(Layer1Rows, "whitebox");
static_assert(WhiteboxRow < std::size(Layer1Rows), "the level builder mounts the whitebox");
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(4, 1, RowsOf(Layer1Rows, RecipeForm::RecenteredBody, Unit));

} // namespace

void MyLevelFactory::BuildKind4Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::RecenteredBody, Unit), Layer1Slots, LayerContext(1));
    Duskvale::Kind4Whitebox = Layer1Slots[WhiteboxRow].Get();
    LoadKind4Layer1Collision();
}

void MyLevelFactory::LoadKind4Layer1Collision()
{
    LoadLayerCollision(4, 1);
}

void MyLevelFactory::BuildKind4Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind4Layer2Collision();
}

void MyLevelFactory::LoadKind4Layer2Collision()
{
    LoadLayerCollision(4, 2);
}
