/*
 * Fetches the running game's keyboard and answers held and newly-pressed queries on it, returning
 * false whenever there is no game or no keyboard.
 */
#include "Duskvale_Keys.h"

#include "Input_Keyboard.h"
#include "Lumora_Game.h"

namespace Duskvale
{

const Input::Keyboard* GetGameKeyboard()
{
    const Lumora::Game* game = Lumora::GetGame();
    return game != nullptr ? game->GetKeyboard() : nullptr;
}

bool IsKeyHeld(Input::KeyCode key)
{
    const Input::Keyboard* keyboard = GetGameKeyboard();
    return keyboard != nullptr && keyboard->IsPressed(key);
}

bool IsNewlyPressed(Input::KeyCode key)
{
    const Input::Keyboard* keyboard = GetGameKeyboard();
    return keyboard != nullptr && keyboard->IsTriggered(key);
}

} // namespace Duskvale
