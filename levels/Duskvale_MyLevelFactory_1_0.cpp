// Title screen, HUD layer: corner texts, caption, prompt, flicker, rights picture, the main menu and its items, fade box.

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"

#include <iterator>

namespace
{

using namespace Duskvale;

// Unit name passed to RowsOf along with the rows.
constexpr const char* Unit = "Duskvale_MyLevelFactory_1_0";
constexpr ContentRow Layer0Rows[] = {
    Text(TextClass::Text, "escape", "Options - [ESC]", "Formal", ContentPoint{288, 269}).Opacity(0.5f),
    Text(TextClass::Text, "copyright", "(c) Pelbrook. All rights reserved.", "Formal", ContentPoint{-235, -295})
        .Opacity(0.5f),
    HudCaption.At(-176, -250),
    Text(TextClass::Text, "debug", "debug", "Font0", ContentPoint{-377, 140}).ZOrder(2).Hidden(),
    Text(TextClass::GUICaption, "menucaption", "Are you sure? \nPress <Enter> again to confirm.", "Monologue",
         ContentPoint{-157, 4})
        .ZOrder(4)
        .Hidden()
        .Color(1, 1, 0, 1),
    HudFlicker,
    Sprite("copyright", SpriteClass::Sprite, ListOf(CopyrightAnimations), ContentPoint{-153, -287}, ActorIndex{4})
        .Opacity(0.5f)
        .Collision(0, false),
    Sprite("pause", SpriteClass::GUIMainMenu, ListOf(OverlayAnimations), ContentPoint{0, 0}, ActorIndex{5})
        .ZOrder(1)
        .Hidden(),
    Sprite("quit", SpriteClass::GUIElement, ListOf(QuitAnimations), ContentPoint{0, -118}, ActorIndex{6})
        .ZOrder(2)
        .Hidden()
        .Collision(0, false),
    Sprite("fullscreen", SpriteClass::GUIElement, ListOf(FullScreenAnimations), ContentPoint{0, 125}, ActorIndex{7})
        .ZOrder(2)
        .Hidden(),
    Sprite("mute", SpriteClass::GUIElement, ListOf(MuteAnimations), ContentPoint{0, 33}, ActorIndex{8})
        .ZOrder(2)
        .Hidden(),
    Sprite("credits", SpriteClass::GUIElement, ListOf(CreditsItemAnimations), ContentPoint{0, -42}, ActorIndex{9})
        .ZOrder(2)
        .Hidden(),
    HudFadeBox.ZOrder(3),
};
// One slot per row. The size comes from the row array, so adding a row also adds its slot.
ContentSlot Layer0Slots[std::size(Layer0Rows)];
// Pairs the rows with the Plain recipe form and the unit name.
constexpr LayerRows Layer0 = RowsOf(Layer0Rows, RecipeForm::Plain, Unit);
// Table for level 1, layer 0.
const ContentTable Layer0Table(1, 0, Layer0);

} // namespace

// Layer members for level 1, layer 0, built from these rows and slots.
DUSKVALE_LAYER_MEMBERS(1, 0, Layer0, Layer0Slots, {})
