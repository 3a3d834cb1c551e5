// Title screen, HUD layer: corner texts, caption, prompt, flicker, rights picture, the main menu and its items, fade box.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

constexpr const char* Unit = "Duskvale_MyLevelFactory_1_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "escape", "Options - [ESC]", "Formal", ContentPoint{288, 269}, 0, true, 0.5f),
    Text(TextClass::Text, "copyright", "(c) Pelbrook. All rights reserved.", "Formal", ContentPoint{-235, -295}, 0,
         true, 0.5f),
    HudCaption.At(-176, -250),
    Text(TextClass::Text, "debug", "debug", "Font0", ContentPoint{-377, 140}, 2, false, 1),
    Text(TextClass::GUICaption, "menucaption", "Are you sure? \nPress <Enter> again to confirm.", "Monologue",
         ContentPoint{-157, 4}, 4, false, 1)
        .Color(1, 1, 0, 1),
    HudFlicker,
    Sprite("copyright", SpriteClass::Sprite, ListOf(CopyrightAnimations), ContentPoint{-153, -287}, 0, true, 0.5f, 4)
        .Collision(0, false),
    Sprite("pause", SpriteClass::GUIMainMenu, ListOf(OverlayAnimations), ContentPoint{0, 0}, 1, false, 1, 5),
    Sprite("quit", SpriteClass::GUIElement, ListOf(QuitAnimations), ContentPoint{0, -118}, 2, false, 1, 6)
        .Collision(0, false),
    Sprite("fullscreen", SpriteClass::GUIElement, ListOf(FullScreenAnimations), ContentPoint{0, 125}, 2, false, 1, 7),
    Sprite("mute", SpriteClass::GUIElement, ListOf(MuteAnimations), ContentPoint{0, 33}, 2, false, 1, 8),
    Sprite("credits", SpriteClass::GUIElement, ListOf(CreditsItemAnimations), ContentPoint{0, -42}, 2, false, 1, 9),
    HudFadeBox.ZOrder(3),
};
ContentSlot Layer0Slots[std::size(Layer0Rows)];
const ContentTable Layer0Table(1, 0, RowsOf(Layer0Rows, RecipeForm::Plain, Unit));

} // namespace

void MyLevelFactory::BuildKind1Layer0()
{
    Duskvale::CreateLayerObjects(RowsOf(Layer0Rows, RecipeForm::Plain, Unit), Layer0Slots, LayerContext(0));
    LoadKind1Layer0Collision();
}

void MyLevelFactory::LoadKind1Layer0Collision()
{
    LoadLayerCollision(1, 0);
}
