// Writes the seeds of the harnesses over the real game that start on play
// levels, from what the game itself saves and records:
//   fuzz_game_seeds <corpus folder>     (normally fuzz/corpus; needs a display)
// For levels one, four, seven and eight it writes
//   saved_game/levels/<level>: the game saved after some frames of the
//     level with the walking and jumping keys held;
//   replay_data/levels/<level>-run: a recording of him walking, jumping and
//     turning gravity, followed by the save it starts from (the replay
//     harness's input form, see ReplayDataFuzzer.cpp).
// Existing seeds of the same names are replaced. The keys come from an input
// source of its own and the clock is the harness's, which the game's sound
// follows too (see HearTheFrame), with no second thread (see
// EndTheRefillThread), so every run writes the same bytes; the program's
// folder in the saves is written as ".".
#include "AudioTestSupport.h"
#include "FakeInputSource.h"
#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "Lumora_Engines.h"
#include "Sound_Engine.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int VkSpace = 0x20;
constexpr int VkLeft = 0x25;
constexpr int VkUp = 0x26;
constexpr int VkRight = 0x27;
constexpr int VkDown = 0x28;

// The play levels the seeds start on: the factory's index and the name.
struct PlayLevel
{
    std::uint32_t index;
    const char* name;
};
const PlayLevel kLevels[] = {{2, "level1"}, {5, "level4"}, {8, "level7"}, {12, "level8"}};

// Keys held for a number of frames; a key of 0 holds none.
struct Hold
{
    int key;
    int frames;
};

// Into the level: the fade in, a walk and a jump.
const Hold kIntoTheLevel[] = {{0, 40}, {VkRight, 30}, {VkSpace, 6}, {0, 20}};
// The recorded run, within the harness's 24 frames of playback.
const Hold kRecordedRun[] = {{VkRight, 6}, {VkSpace, 3}, {0, 3}, {VkUp, 2}, {0, 4}, {VkDown, 2}, {VkLeft, 3}};

InputTest::FakeInputSource g_Keys;
std::filesystem::path g_Root;

// The game's sound device: a loopback device of which every frame renders
// exactly the frame's time, at a rate that makes it whole samples.
constexpr ALCint SoundRate = 25000;
constexpr std::uint32_t FrameSamples = std::uint32_t(SoundRate * FuzzGame::FrameMilliseconds / 1000.0);
static_assert(FrameSamples * 1000.0 == SoundRate * FuzzGame::FrameMilliseconds, "a frame is whole samples");
AudioTest::LoopbackSeam* g_Sound = nullptr;

// Saves hold what the jukebox and the sound objects read from their sources
// (a track's elapsed time counts only in frames its source plays; a track
// ends when its source has played out), so the sources play as far as the
// frames went and never as far as the machine's clock went: on a device of
// the system a starved machine runs a stream dry for a frame or plays a track
// out while its frames are still to come. And only this thread touches them:
// the game's refill thread is ended as soon as the game has made its engine,
// since a pass of its own that straddled a frame's sound would see the device
// play on between two of its reads, at a point that the scheduler chooses.
void EndTheRefillThread()
{
    Sound::SoundEngine* engine = Lumora::Engines::GetSoundEngine();
    Fuzz::Check(engine && AudioTest::EndRefillThread(*engine), "the game's refill thread did not end");
}

// After every frame: the frame's sound, then the refill pass, which queues
// again what that sound used up.
void HearTheFrame()
{
    g_Sound->Render(FrameSamples);
    if (Sound::SoundEngine* engine = Lumora::Engines::GetSoundEngine())
        engine->RefillPass();
}

template <std::size_t N>
void Play(const Hold (&holds)[N])
{
    for (const Hold& hold : holds)
        for (int frame = 0; frame < hold.frames; ++frame)
        {
            g_Keys.ReleaseAll();
            if (hold.key != 0)
                g_Keys.SetKey(hold.key, true);
            FuzzGame::Tick();
        }
    g_Keys.ReleaseAll();
}

Fuzz::Bytes BytesOf(const std::string& text)
{
    return Fuzz::Bytes(text.begin(), text.end());
}

void Write(const char* harness, const std::string& name, const Fuzz::Bytes& bytes)
{
    const std::filesystem::path folder = g_Root / harness / "levels";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteLevelSeeds(const PlayLevel& level)
{
    Lumora::Game& game = FuzzGame::Get();
    game.GoToLevel(level.index);
    FuzzGame::Tick();
    Fuzz::Check(game.GetCurrentLevelIndex() == level.index, "the game did not go to the level");
    Play(kIntoTheLevel);

    const std::string save = FuzzGame::FileName(level.name);
    Fuzz::Check(game.SaveGame(save.c_str()), "the level could not be saved");
    FuzzGame::Settle();
    Write("saved_game", level.name, Fuzz::WithPortableProgramFolder(BytesOf(FuzzGame::ReadSave(save))));

    const std::string run = FuzzGame::FileName((std::string(level.name) + "-run").c_str());
    game.ReplayRecordingStart(run.c_str());
    Play(kRecordedRun);
    game.ReplayRecordingStop();
    FuzzGame::Settle();
    Fuzz::Bytes seed = BytesOf(FuzzGame::ReadSave(run + "_replayData"));
    Fuzz::Check(seed.size() > 4, "the game wrote no replay");
    const Fuzz::Bytes start = Fuzz::WithPortableProgramFolder(BytesOf(FuzzGame::ReadSave(run + "_gameSaved")));
    Fuzz::Check(!start.empty(), "the game wrote no start of the replay");
    seed.insert(seed.end(), start.begin(), start.end());
    Write("replay_data", std::string(level.name) + "-run", seed);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_game_seeds <corpus folder>\n");
        return 2;
    }
    g_Root = argv[1];
    Fuzz::Begin();
    PAL::SetInputSource(&g_Keys);
    // Made before the game's engine and gone after it: the game ends when
    // the process exits, before the objects made before it.
    AudioTest::LoopbackOptions sound;
    sound.frequency = SoundRate;
    static AudioTest::LoopbackSeam seam(sound);
    g_Sound = &seam;
    FuzzGame::SetAfterMade(&EndTheRefillThread);
    FuzzGame::SetAfterFrame(&HearTheFrame);
    FuzzGame::Get();
    for (const PlayLevel& level : kLevels)
        WriteLevelSeeds(level);
    return 0;
}
