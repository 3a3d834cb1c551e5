#pragma once
// What the game's three menus share: their keys, their items found by name
// each frame, the selection that wraps at both ends, the question asked over
// the fade box in the caption "menucaption", the rules by which Escape opens
// and closes a menu in front of the player, and the game's volume and screen
// switches the items act on.

#include <cstddef>
#include <cstdint>

#include "Duskvale_Keys.h"

class BaseLevel;

namespace Lumora
{
class Sprite;
}

namespace Duskvale
{

// A menu item: the name of its element in the level, and the stem of its two
// animations ("QUIT" for "QUIT_0", not selected, and "QUIT_1", selected).
struct MenuItem
{
    const char* name;
    const char* animation;
};

// Shows each item that exists, or puts it away with its Hide.
void ShowMenuItems(const MenuItem* items, std::size_t count, bool show);

// Up moves the selection one back, else Down one on, wrapping at both ends;
// then every item shows its "_0" animation and the selected one its "_1".
void UpdateMenuSelection(std::int16_t& selection, const MenuItem* items, std::size_t count);

// The selection rule of a menu whose item `quitItem` asks before it quits:
// moving off that item withdraws the question and clears `confirmQuit`.
void UpdateQuittingMenuSelection(std::int16_t& selection, const MenuItem* items, std::size_t count,
                                 std::int16_t quitItem, bool& confirmQuit);

// When both "menucaption" and "fadebox" exist: the caption shows the text
// typed afresh over the fade box at opacity 0.5, inside the panel of the menu
// that asks: centred across it, between its middle two items at the same
// height above the panel's middle on every level, and set smaller when its
// widest line, with the typing cursor after it, would reach past the panel's
// inner frame. Nothing otherwise.
void AskMenuQuestion(const Lumora::Sprite& panel, const char* text);
// When both exist: the caption is hidden and emptied and the fade box is
// hidden at opacity 0. Nothing otherwise.
void WithdrawMenuQuestion();

// The current level as a level of the game's base class; null without a
// level or for a level of another class.
BaseLevel* GetCurrentBaseLevel();
// Whether the current level has ended; a level that is not a BaseLevel
// never ends this way.
bool IsCurrentLevelEnded();

// The player "man", when it exists, frozen or let go.
void FreezePlayer(bool frozen);
// Escape opens a menu only while the player stands idle on no object and the
// level goes on; the key is asked last.
bool IsMenuOpenRequested();
// In its first 15 frames a menu closes by itself when the player leaves
// "IDLE" or the level ends; after that Escape closes it.
bool IsMenuCloseRequested(std::int32_t shownFrames);

// The game's master volume, and the switch between full screen and window;
// nothing without a game.
float GetMasterVolume();
void SetMasterVolume(float volume);
void ToggleFullScreen();

} // namespace Duskvale
