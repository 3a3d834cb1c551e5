// Replay data: read as frame records, written again and read back, then
// played back by the real game (see FuzzGame.h) for at most 24 frames,
// after which the state from before the playback comes back. An input is
// the replay data file, optionally followed by the saved game the playback
// starts from (the replay's "_gameSaved" file): the bytes after the last
// frame record the data file names, when it reads whole. Without them the
// playback starts from the game's start save (the splash screen).
#include "FuzzGame.h"
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    // Where the replay data ends: the whole input unless it reads whole and
    // leaves bytes over.
    size_t replaySize = size;
    {
        Lumora::Game::ReplayFrameList frames;
        Core::MemoryFile in(data, uint32_t(size));
        if (Lumora::Game::ReadReplayFrames(in, frames))
        {
            replaySize = in.GetBuffer().readPosition;
            // The frame a recording stops in is not written.
            Core::MemoryFile out;
            Lumora::Game::WriteReplayFrames(out, frames);
            Lumora::Game::ReplayFrameList again;
            Core::MemoryFile back(out.GetData(), out.GetSize());
            Fuzz::Check(Lumora::Game::ReadReplayFrames(back, again), "written replay data does not read back");
            Fuzz::Check(again.size() == (frames.empty() ? 0 : frames.size() - 1), "frames lost on the way back");
        }
    }

    Lumora::Game& game = FuzzGame::Get();
    static const std::string name = FuzzGame::FileName("replay");
    if (replaySize < size)
        FuzzGame::WriteSave(name + "_gameSaved", data + replaySize, size - replaySize);
    else
    {
        const std::string& start = FuzzGame::StartBytes();
        FuzzGame::WriteSave(name + "_gameSaved", reinterpret_cast<const uint8_t*>(start.data()), start.size());
    }
    FuzzGame::WriteSave(name + "_replayData", data, replaySize);
    game.ReplayStart(name.c_str());
    for (int frame = 0; frame < 24; ++frame)
    {
        FuzzGame::Tick();
        if (!game.IsPlayingBack())
            break;
    }
    game.ReplayStop();
    FuzzGame::Settle();
    FuzzGame::Tick();
    Fuzz::Check(!game.IsPlayingBack(), "a playback that was stopped goes on");
    Fuzz::Check(game.GetCurrentLevel() != nullptr, "the game has no level after a playback");
    return 0;
}
