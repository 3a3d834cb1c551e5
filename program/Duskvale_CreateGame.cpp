// The program's creation function: the game's display settings, its level
// factory and the game, which the engine's program body then runs.

#include <cstdio>
#include <new>

#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Engine_Run.h"

void CreateGame(Core::SmartPointer<Engine::Application>& application, const char*)
{
    // 800 by 600 at 85 Hz, no multisampling, full screen, vertical sync.
    const Engine::ApplicationSettings settings = {800, 600, 85, 0, true, true};
    try
    {
        // The game owns the factory from its construction on.
        Core::SmartPointer<Lumora::LevelFactory> factory(LUMORA_NEW MyLevelFactory);
        application = LUMORA_NEW MyGame(factory.Get(), settings, 0);
    }
    catch (const std::bad_alloc&)
    {
        // No game: the program body ends with a failure code.
        application = nullptr;
        std::fputs("Duskvale: the game could not be created: out of memory\n", stderr);
        std::fflush(stderr);
    }
}
