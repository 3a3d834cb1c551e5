#pragma once
// The audio test rig, for every test program that links the sound engine:
//  - a loopback seam: the engine enumerates chosen device names, and every
//    device it opens is an OpenAL loopback device whose output the test
//    renders itself, sample by sample, with no sound hardware and no clock;
//  - fixture writers: RIFF WAVE files chunk by chunk, and Ogg Vorbis files
//    through the system's encoder;
//  - tone blocks and their detection: fixtures are made of half-second blocks
//    of distinct tones (block k at 300 + 100 k Hz), and a Goertzel detector
//    turns rendered output back into the sequence of blocks heard;
//  - a temporary folder that removes itself.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sound
{
class SoundEngine;
}

namespace AudioTest
{

using Bytes = std::vector<std::uint8_t>;

// --- loopback seam -----------------------------------------------------------

struct LoopbackOptions
{
    // What the engine enumerates: the device names and the default's name.
    std::vector<std::string> names = {"Loopback"};
    std::string defaultName = "Loopback";
    // The name list query gives null instead of a list.
    bool nullNameList = false;
    // The opener or the context maker refuses.
    bool failOpen = false;
    bool failContext = false;
    // The output every device renders: channel layout (ALC_MONO_SOFT,
    // ALC_5POINT1_SOFT, ...) of 16-bit samples at this rate.
    ALCint channels = ALC_MONO_SOFT;
    ALCint frequency = 22050;
};

// Installs the engine's device functions for its lifetime: construct it
// before the engine and destroy it after. One at a time.
class LoopbackSeam
{
public:
    struct OpenRequest
    {
        bool named; // false: the implementation's default was asked for
        std::string name;
    };

    explicit LoopbackSeam(const LoopbackOptions& options = LoopbackOptions());
    ~LoopbackSeam();
    LoopbackSeam(const LoopbackSeam&) = delete;
    LoopbackSeam& operator=(const LoopbackSeam&) = delete;

    // Changes whether the opener and the context maker refuse from now on.
    void SetFailures(bool failOpen, bool failContext);
    // Every device the engine asked to open, in order.
    const std::vector<OpenRequest>& GetOpenRequests() const;
    // The device opened last (closed by the engine at its shut-down).
    ALCdevice* GetDevice() const;
    int GetChannelCount() const;
    // Renders frames sample frames of the open device (interleaved).
    std::vector<std::int16_t> Render(std::uint32_t frames);
};

// Initialises the engine (default device) with this refill period and waits,
// 20 s at most, until its thread's first pass is done: with a long period
// every later pass is then the caller's own. False when either fails.
bool InitializeForOwnPasses(Sound::SoundEngine& engine, std::uint32_t refillPeriod);

// Ends the engine's refill thread and waits, 20 s at most, until it has left
// (a pass it had begun is finished by then): from then on every pass is the
// caller's own, and no second thread touches a source. For an engine made by
// code the test does not write (a game's), whose period it cannot choose; the
// engine's shut-down finds the thread gone. False when it does not leave.
bool EndRefillThread(Sound::SoundEngine& engine);

// --- fixtures ------------------------------------------------------------------

// A "fmt " payload. Zero byte rate and block align are computed from the
// other fields; extensible records (tag 0xFFFE) are 40 bytes, plain ones 16.
struct WavFormat
{
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint32_t channelMask = 0;
    bool computeRates = true; // false keeps zero byte rate and block align
};
Bytes FormatPayload(const WavFormat& format);

// A RIFF WAVE file built chunk by chunk, in the order given; a chunk of odd
// size gets its pad byte.
class RiffFile
{
public:
    RiffFile& Add(const char* identifier, const Bytes& payload);
    // A chunk header claiming size bytes, followed by the given payload only.
    RiffFile& AddRaw(const char* identifier, std::uint32_t size, const Bytes& payload);
    Bytes GetBytes() const;
    bool Write(const std::string& path) const;

private:
    Bytes m_Body;
};

// The usual file: "fmt " then "data".
bool WriteWav(const std::string& path, const WavFormat& format, const Bytes& pcm);
bool WriteFile(const std::string& path, const Bytes& bytes);

// Block k's tone.
double ToneFrequency(int block);
// Mono 16-bit samples: `blocks` blocks of blockSeconds each, block k a sine
// at ToneFrequency(k).
std::vector<std::int16_t> ToneBlocks(std::uint32_t rate, int blocks, double blockSeconds = 0.5,
                                     double amplitude = 8000.0);
// One sine of frames samples.
std::vector<float> Sine(std::uint32_t rate, double frequency, std::size_t frames, double amplitude = 0.25);
Bytes ToBytes(const std::vector<std::int16_t>& samples);

// Encodes planar channels (each sample in -1..1) as an Ogg Vorbis file.
bool WriteOggVorbis(const std::string& path, std::uint32_t rate, const std::vector<std::vector<float>>& channels);

// --- detection -------------------------------------------------------------------

// The Goertzel magnitude of one frequency over frames samples, reading every
// stride-th sample.
double GoertzelMagnitude(const std::int16_t* samples, std::size_t frames, std::size_t stride, double frequency,
                         double rate);
// The block heard in each 50 ms window of one channel of interleaved output:
// the k < toneCount whose tone is strongest, or -1 for a window that is
// silent or nearly so (a tone block played at ToneBlocks' amplitude fills it).
std::vector<int> DetectBlocks(const std::vector<std::int16_t>& samples, std::uint32_t rate, int toneCount,
                              int channels = 1, int channel = 0);
// A window sequence with repeats merged: what was heard, in order.
std::vector<int> Collapse(const std::vector<int>& windows);
// The longest run of samples no louder than threshold in [begin, end) of
// mono output; a gap in playback shows up as a long run.
std::size_t LongestQuietRun(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end,
                            int threshold = 64);

// --- files -----------------------------------------------------------------------

// A fresh folder under the system's temporary folder, removed with its files.
class TempDirectory
{
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& GetPath() const { return m_Path; }
    // The path of a file in it.
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

} // namespace AudioTest
