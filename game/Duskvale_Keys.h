#pragma once
// The game's one way to the keyboard: the running game's own keyboard (the
// one its frame step updates and its replays feed), asked by the engine's
// key names.

#include "Input_KeyTable.h"

namespace Input
{
class Keyboard;
} // namespace Input

namespace Duskvale
{

// The running game's keyboard; null without a game or keyboard.
const Input::Keyboard* GetGameKeyboard();

// Whether the key is held / went down in this frame on the game's keyboard;
// false without one.
bool IsKeyHeld(Input::KeyCode key);
bool IsNewlyPressed(Input::KeyCode key);

} // namespace Duskvale
