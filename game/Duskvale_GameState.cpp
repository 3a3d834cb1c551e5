/*
 * Gives the running game as MyGame, or null otherwise.
 */
#include "Duskvale_GameState.h"

#include "Duskvale_MyGame.h"

MyGame* GetMyGame()
{
    return dynamic_cast<MyGame*>(Lumora::GetGame());
}
