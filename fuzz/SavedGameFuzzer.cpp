// A whole saved game read by the real game (see FuzzGame.h): the bytes are
// loaded as a save through LoadGame over the level the game has, a frame
// runs, the game saves, and that save is loaded again and runs a frame. A
// load that fails leaves no level, which the next frame builds again
// through the factory: the game must have a level after it. The save the
// game wrote of whatever it loaded must load back to a level.
#include "FuzzGame.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Lumora::Game& game = FuzzGame::Get();

    static const std::string name = FuzzGame::FileName("save");
    FuzzGame::WriteSave(name, data, size);
    game.LoadGame(name.c_str());
    FuzzGame::Settle();
    FuzzGame::Tick();
    Fuzz::Check(game.SaveGame(name.c_str()), "a save was refused");
    FuzzGame::Settle();
    game.LoadGame(name.c_str());
    FuzzGame::Settle();
    FuzzGame::Tick();
    Fuzz::Check(game.GetCurrentLevel() != nullptr, "the game has no level a frame after a load");
    return 0;
}
