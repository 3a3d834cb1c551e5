#pragma once
// The rig of the sound object's and the jukebox's tests: a sound engine on a
// loopback device (mono, 16-bit, 24,000 Hz, so a frame of 1/60 s is 400
// whole samples) placed in the engine access, with the game's distance model
// and a refill period so long that the thread sleeps after its first pass.
// One test frame renders dt of output, runs one refill pass, then the test
// steps its objects.
//
// Fixtures are tones written by the test: into a temporary folder, or into
// the program's own "Resources" folder where a saved object looks its files
// up (removed again at the end of the test).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Sound_Engine.h"

namespace SoundTest
{

typedef std::vector<std::int16_t> Samples;

class SoundRig : public ::testing::Test
{
public:
    static constexpr std::uint32_t Rate = 24000;
    static constexpr float Dt = 1.0f / 60.0f;
    static constexpr std::uint32_t FrameSamples = Rate / 60;

protected:
    void SetUp() override;
    void TearDown() override;

    Sound::SoundEngine& Engine() { return *m_Engine; }

    // A mono 16-bit WAV of a sine of this frequency, amplitude 8000, in the
    // temporary folder; returns its engine path (backslash before the name).
    std::string WriteTone(const std::string& name, double frequency, double seconds);
    // Tone blocks (AudioTest::ToneBlocks: block k at 300 + 100 k Hz) in the
    // temporary folder; returns the engine path.
    std::string WriteBlocks(const std::string& name, int blocks, double blockSeconds);
    // A tone in the program's "\Resources\<folder>\" (the name made unique
    // to this test); returns the engine path. The file goes at TearDown.
    std::string WriteResourceTone(const std::string& folder, const std::string& name, double frequency,
                                  double seconds);
    std::string WriteResourceBlocks(const std::string& folder, const std::string& name, int blocks,
                                    double blockSeconds);
    // The host path of a file of the program's "Resources" folder (made
    // unique to this test), to be removed at TearDown.
    std::string ResourceFile(const std::string& folder, const std::string& name);
    // The name WriteResourceTone gives the file.
    std::string ResourceName(const std::string& name) const;

    // What was heard, blocks 0 to toneCount - 1 and -1 for silence.
    static std::vector<int> Heard(const Samples& samples, int toneCount);

    // Renders `frames` sample frames of output.
    Samples Render(std::uint32_t frames);
    // dt of output, then one refill pass; returns the output.
    Samples Frame();
    // One test frame: Frame, then the fixture's objects step (StepObjects).
    Samples Step();
    // `count` test frames; returns their output.
    Samples Steps(int count);
    // What a fixture's objects do in a test frame after its refill pass;
    // nothing here.
    virtual void StepObjects() {}

    std::size_t SourceCount() const { return m_Engine->GetSources().size(); }

    AudioTest::TempDirectory m_Files;

private:
    std::unique_ptr<AudioTest::LoopbackSeam> m_Seam;
    std::unique_ptr<Sound::SoundEngine> m_Engine;
    std::vector<std::string> m_ResourceFiles;
};

// Root mean square of samples [begin, end).
double Rms(const Samples& samples, std::size_t begin, std::size_t end);
// The amplitude of one frequency in samples [begin, end): a sine of
// amplitude A there gives about A.
double ToneLevel(const Samples& samples, std::size_t begin, std::size_t end, double frequency);

} // namespace SoundTest
