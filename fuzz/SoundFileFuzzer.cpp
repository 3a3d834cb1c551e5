// A sound file through every loader of the sound engine. The first byte
// picks the container (bit 0: ".wav" or ".ogg"), whether the whole-file
// sound is split at a loop point (bit 1) and whether sources loop (bit 2);
// the rest is the file. The header is read alone, then the file is loaded
// whole and as the game's stream (LoadSound above the threshold), both are
// played, and the output is rendered with refill passes between, so that
// streams refill, rewind and end.
//
// Ogg pages carry a checksum that almost every mutation breaks, and the
// decoder drops a page whose checksum is wrong; the harness puts right the
// checksum of every whole page of the input, so that mutations reach the
// Vorbis headers and packets.
//
// The engine is started once, on a loopback device that renders only when
// asked (mono, 16-bit, 22,050 Hz) and with a refill thread that sleeps after
// its first pass: every pass after it is the harness's own, so runs repeat.
#include "FuzzSupport.h"
#include "OggPages.h"

#include "Sound_Data.h"
#include "Sound_Device.h"
#include "Sound_Engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const ALCint kRate = 22050;
// One hour: the thread's first pass, then the harness's.
const std::uint32_t kRefillPeriod = 3600u * 1000u;

LPALCLOOPBACKOPENDEVICESOFT g_OpenLoopback = nullptr;
LPALCRENDERSAMPLESSOFT g_Render = nullptr;
ALCdevice* g_Device = nullptr;

using Fuzz::Check;

ALCdevice* OpenLoopback(const ALCchar*)
{
    g_Device = g_OpenLoopback(nullptr);
    return g_Device;
}

ALCcontext* CreateLoopbackContext(ALCdevice* device, const ALCint*)
{
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kRate, 0};
    return alcCreateContext(device, attributes);
}

Sound::SoundEngine& Engine()
{
    static std::unique_ptr<Sound::SoundEngine> engine;
    if (!engine)
    {
        g_OpenLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        g_Render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        Check(g_OpenLoopback && g_Render, "OpenAL has no loopback device");
        Sound::SetDeviceFunctions({nullptr, &OpenLoopback, &CreateLoopbackContext});
        engine.reset(new Sound::SoundEngine);
        Check(engine->Initialize(-1, kRefillPeriod), "the engine does not start on the loopback device");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine->GetPassCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        Check(engine->GetPassCount() != 0, "the refill thread never passed");
    }
    return *engine;
}

void Render(std::uint32_t frames)
{
    std::vector<std::int16_t> samples(frames);
    g_Render(g_Device, samples.data(), ALCsizei(frames));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    if (size == 0)
        return 0;
    Sound::SoundEngine& engine = Engine();
    const bool ogg = data[0] & 1;
    const bool split = data[0] & 2;
    const bool looping = data[0] & 4;
    std::vector<std::uint8_t> file(data + 1, data + size);
    if (ogg)
        AudioTest::FixOggChecksums(file);
    const Core::String path(Fuzz::WriteScratchFile(ogg ? "sound.ogg" : "sound.wav", file.data(), file.size()).c_str());

    {
        Sound::SoundData header;
        if (header.Open(path) == Sound::SoundData::Success)
            header.Close();
    }
    std::vector<Sound::SoundSource*> sources;
    for (Sound::SoundData* sound : {engine.LoadStaticSound(path, split ? 0.5f : 0.0f), engine.LoadSound(path, 0)})
    {
        if (sound == nullptr)
            continue;
        if (Sound::SoundSource* source = engine.CreateSource(sound, false, looping))
        {
            engine.PlaySource(source);
            sources.push_back(source);
        }
    }
    for (int pass = 0; pass < 6; ++pass)
    {
        Render(kRate / 4);
        engine.RefillPass();
    }
    for (Sound::SoundSource* source : sources)
        engine.StopSource(source);
    engine.ReleaseAll();
    Check(engine.GetSources().empty() && engine.GetLoadedData().empty() && engine.GetStaticCache().empty(),
          "the engine keeps sounds of an earlier input");
    return 0;
}
