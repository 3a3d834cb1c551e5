#include "FuzzGame.h"

#include "FuzzSupport.h"

#include "Core_Clock.h"
#include "Core_SmartPointer.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Math_Scratch.h"
#include "PAL_FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace FuzzGame
{
namespace
{
double g_Now = 1000.0;
void (*g_AfterMade)() = nullptr;
void (*g_AfterFrame)() = nullptr;

double ManualNow()
{
    return g_Now;
}

std::string SavesFolder()
{
    return std::string(PAL::ToSystemPath(Lumora::Game::GetSavesDirectory()).c_str());
}

struct TheGame
{
    TheGame()
    {
        Core::SetClockSource(&ManualNow);
        Math::InitializeScratch();
        mkdir(SavesFolder().c_str(), 0755);
        // Windowed: full screen changes nothing a reader does.
        const Engine::ApplicationSettings settings = {800, 600, 60, 0, false, false};
        Core::SmartPointer<Lumora::LevelFactory> factory(LUMORA_NEW MyLevelFactory);
        game = LUMORA_NEW MyGame(factory.Get(), settings, 0);
        // The harness's clock stands still between frames: a frame limiter
        // would wait for ever.
        game->LockFrameRate(false);
        if (g_AfterMade)
            g_AfterMade();
        // The first level (the splash screen) is the cheapest to make again
        // after every input; a seed of level one brings the play levels'
        // classes in.
        for (int i = 0; i < 6; ++i)
            Tick();
        startName = FileName("start");
        Fuzz::Check(game->SaveGame(startName.c_str()), "the start state could not be saved");
        for (int i = 0; i < 4 && game->GetPendingRequest() != Lumora::Game::NoRequest; ++i)
            Tick();
        startBytes = ReadSave(startName);
        Fuzz::Check(!startBytes.empty(), "the game wrote no start save");
    }

    void Tick()
    {
        game->BeginFrame();
        game->Tick();
        game->EndFrame();
        g_Now += FrameMilliseconds;
        if (g_AfterFrame)
            g_AfterFrame();
    }

    // The game's orderly end, as the program's ends it: its engines go
    // (the sound engine's refill thread and OpenAL device among them) before
    // the libraries under them run their own exit code, and this process's
    // saves go with it.
    void End()
    {
        game->Shutdown();
        game = nullptr;
        Math::ShutdownScratch();
        const std::string prefix = FileName("");
        std::vector<std::filesystem::path> own;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(SavesFolder(), error))
            if (entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
                own.push_back(entry.path());
        for (const std::filesystem::path& path : own)
            std::filesystem::remove(path, error);
    }

    Core::SmartPointer<Lumora::Game> game;
    std::string startName;
    std::string startBytes;
};

TheGame* g_The = nullptr;

void EndTheGame()
{
    if (g_The)
        g_The->End();
    delete g_The;
    g_The = nullptr;
}

// Made once and ended at exit. The handler is registered after the core
// started (Fuzz::Begin comes first), so it runs before the core's end.
TheGame& The()
{
    if (!g_The)
    {
        g_The = new TheGame;
        std::atexit(&EndTheGame);
    }
    return *g_The;
}
} // namespace

void SetAfterMade(void (*afterMade)())
{
    g_AfterMade = afterMade;
}

void SetAfterFrame(void (*afterFrame)())
{
    g_AfterFrame = afterFrame;
}

Lumora::Game& Get()
{
    return *The().game;
}

void Tick()
{
    The().Tick();
}

void Settle()
{
    Lumora::Game& game = Get();
    for (int i = 0; i < 4 && (game.GetPendingRequest() != Lumora::Game::NoRequest || !game.GetCurrentLevel()); ++i)
        Tick();
}

const std::string& StartName()
{
    return The().startName;
}

const std::string& StartBytes()
{
    return The().startBytes;
}

std::string FileName(const char* what)
{
    return "fuzz-" + std::to_string(getpid()) + "-" + what;
}

void WriteSave(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(SavesFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string ReadSave(const std::string& name)
{
    std::ifstream in(SavesFolder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace FuzzGame

// The game is made before the first input of a harness that uses it (the
// fuzzer and the plain driver both call this): under the sanitizers and the
// fuzzer's tracing that takes longer than an input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::Begin();
    FuzzGame::Get();
    return 0;
}
