// Level two, world layers: door sound, background, door, triggers and the player.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_3_1";
constexpr ContentRow Layer1Rows[] = {
    SoundRow{"door_opening", "wood_door_open1.wav", 0, 10, false, 0, false, 1, 1, ContentPoint{1060, 8}},
    Sprite("bg_0", SpriteClass::Sprite, ListOf(Level2BackAnimations), ContentPoint{0, 0}, -1, true, 1, 23)
        .Collision(0, false),
    Sprite("door", SpriteClass::Sprite, ListOf(DoorAnimations), ContentPoint{104, -58}, 0, true, 1, 17)
        .Collision(0, false),
    Sprite("gui_trigger1", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{114, 406}, 0,
           false, 1, 18)
        .Scale(5.429f, 1.214f),
    Sprite("gui_trigger2", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{9, -394}, 0,
           false, 1, 18)
        .Scale(4.214f, 1.256f),
    Sprite("cam_trigger1", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{473, 165}, 0,
           false, 1, 20)
        .Scale(1.25f, 3.893f),
    Sprite("gui_trigger3", SpriteClass::GUICaptionTrigger, ListOf(CaptionTriggerAnimations), ContentPoint{-474, -400},
           0, false, 1, 18)
        .Scale(1.232f, 1.113f),
    Sprite("cam_trigger2", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{109, -396}, 0,
           false, 1, 20)
        .Scale(2.839f, 1.19f),
    Sprite("cam_trigger3", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-230, -397},
           0, false, 1, 20)
        .Scale(1.173f, 1.19f),
    Sprite("cam_trigger4", SpriteClass::GameCameraTrigger, ListOf(CameraTriggerAnimations), ContentPoint{-464, 246},
           0, false, 1, 20)
        .Scale(1.524f, 1.185f),
    Sprite("man", SpriteClass::PlayerBehavior, ListOf(PlayerAnimations), ContentPoint{-468, -461}, 2, true, 1, 12)
        .Collision(1, true)
        .Body(1, false)
        .StartAnimation(PlayerIdleAnimation),
};
ContentSlot Layer1Slots[std::size(Layer1Rows)];
const ContentTable Layer1Table(3, 1, RowsOf(Layer1Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind3Layer1()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer1Rows, RecipeForm::Plain, Unit), Layer1Slots, LayerContext(1));
    LoadKind3Layer1Collision();
}

void MyLevelFactory::LoadKind3Layer1Collision()
{
    LoadLayerCollision(3, 1);
}

void MyLevelFactory::BuildKind3Layer2()
{
    // No objects: only the layer's collision file.
    LoadKind3Layer2Collision();
}

void MyLevelFactory::LoadKind3Layer2Collision()
{
    LoadLayerCollision(3, 2);
}
