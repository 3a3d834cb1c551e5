/*
 * Sets up a loopback audio seam at Rate and a sound engine driven by explicit passes, and installs
 * that engine as the game's sound engine; TearDown undoes this in reverse and deletes every
 * resource file written. Helpers write 16-bit WAV files of a tone or of tone blocks, either into
 * the fixture's own folder or under the executable's Resources folder with a per-test prefixed
 * name, and return the backslash path that the engine is given. Frame renders one frame and then
 * refills, and Step also advances the game objects. Rms and ToneLevel measure the rendered
 * samples.
 */
#include "SoundTestRig.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Lumora_Engines.h"
#include "PAL_FileSystem.h"

namespace SoundTest
{

namespace
{
// The value is 3600 * 1000, passed as the period to InitializeForOwnPasses; the tests drive the
// refills themselves through Frame.
constexpr std::uint32_t LongPeriod = 3600 * 1000;

AudioTest::Bytes ToneBytes(std::uint32_t rate, double frequency, double seconds)
{
    // The sample count is rounded to the nearest whole number; at a rate of 8000, 0.5 s gives 4000
    // samples.
    const std::size_t count = static_cast<std::size_t>(rate * seconds + 0.5);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    return AudioTest::ToBytes(samples);
}
} // namespace

void SoundRig::SetUp()
{
    ASSERT_FALSE(m_Files.GetPath().empty());
    AudioTest::LoopbackOptions options;
    options.frequency = Rate;
    m_Seam = std::make_unique<AudioTest::LoopbackSeam>(options);
    m_Engine = std::make_unique<Sound::SoundEngine>();
    ASSERT_TRUE(AudioTest::InitializeForOwnPasses(*m_Engine, LongPeriod));
    // The game's distance model: inverse distance, clamped.
    ASSERT_TRUE(m_Engine->SetDistanceModel(2));
    Lumora::Engines::SetSoundEngine(m_Engine.get());
}

void SoundRig::TearDown()
{
    // The engine is uninstalled before it is destroyed, so the game is not left holding a pointer
    // to a freed engine.
    Lumora::Engines::SetSoundEngine(nullptr);
    m_Engine.reset();
    m_Seam.reset();
    // Only the files registered by ResourceFile are removed here.
    for (const std::string& file : m_ResourceFiles)
        std::remove(file.c_str());
}

std::string SoundRig::WriteTone(const std::string& name, double frequency, double seconds)
{
    AudioTest::WavFormat format;
    format.rate = Rate;
    EXPECT_TRUE(AudioTest::WriteWav(m_Files.File(name), format, ToneBytes(Rate, frequency, seconds)));
    return m_Files.GetPath() + "\\" + name;
}

std::string SoundRig::WriteBlocks(const std::string& name, int blocks, double blockSeconds)
{
    AudioTest::WavFormat format;
    format.rate = Rate;
    EXPECT_TRUE(AudioTest::WriteWav(m_Files.File(name), format,
                                    AudioTest::ToBytes(AudioTest::ToneBlocks(Rate, blocks, blockSeconds))));
    return m_Files.GetPath() + "\\" + name;
}

std::vector<int> SoundRig::Heard(const Samples& samples, int toneCount)
{
    return AudioTest::Collapse(AudioTest::DetectBlocks(samples, Rate, toneCount));
}

std::string SoundRig::ResourceName(const std::string& name) const
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Prefixes the suite and test name, for example "SoundStream.X.tone.wav", so that files from
    // different tests never share a name.
    return std::string(test->test_suite_name()) + "." + test->name() + "." + name;
}

std::string SoundRig::ResourceFile(const std::string& folder, const std::string& name)
{
    // The host path uses forward slashes for the file system calls, while EnginePath builds the
    // backslash form for the engine.
    const std::string host = std::string(PAL::GetExecutableDirectory()) + "/Resources/" + folder;
    std::error_code ignored;
    std::filesystem::create_directories(host, ignored);
    // Recorded so that TearDown deletes the file.
    m_ResourceFiles.push_back(host + "/" + ResourceName(name));
    return m_ResourceFiles.back();
}

namespace
{
std::string EnginePath(const std::string& folder, const std::string& name)
{
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + folder + "\\" + name;
}
} // namespace

std::string SoundRig::WriteResourceTone(const std::string& folder, const std::string& name, double frequency,
                                        double seconds)
{
    AudioTest::WavFormat format;
    format.rate = Rate;
    EXPECT_TRUE(AudioTest::WriteWav(ResourceFile(folder, name), format, ToneBytes(Rate, frequency, seconds)));
    return EnginePath(folder, ResourceName(name));
}

std::string SoundRig::WriteResourceBlocks(const std::string& folder, const std::string& name, int blocks,
                                          double blockSeconds)
{
    AudioTest::WavFormat format;
    format.rate = Rate;
    EXPECT_TRUE(AudioTest::WriteWav(ResourceFile(folder, name), format,
                                    AudioTest::ToBytes(AudioTest::ToneBlocks(Rate, blocks, blockSeconds))));
    return EnginePath(folder, ResourceName(name));
}

Samples SoundRig::Render(std::uint32_t frames)
{
    return m_Seam->Render(frames);
}

Samples SoundRig::Frame()
{
    Samples out = m_Seam->Render(FrameSamples);
    // Renders first and then refills, so each frame plays what the previous refill queued.
    m_Engine->RefillPass();
    return out;
}

Samples SoundRig::Step()
{
    Samples out = Frame();
    StepObjects();
    return out;
}

Samples SoundRig::Steps(int count)
{
    Samples out;
    for (int i = 0; i < count; ++i)
    {
        const Samples part = Step();
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

double Rms(const Samples& samples, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    // An empty range gives 0 rather than dividing by zero.
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

double ToneLevel(const Samples& samples, std::size_t begin, std::size_t end, double frequency)
{
    if (end <= begin)
        return 0.0;
    const std::size_t count = end - begin;
    // The Goertzel magnitude is scaled by 2 / count, so a full-amplitude sine at the frequency
    // reads as roughly its amplitude, about 8000 for ToneBytes.
    return 2.0 * AudioTest::GoertzelMagnitude(samples.data() + begin, count, 1, frequency, SoundRig::Rate) /
           double(count);
}

} // namespace SoundTest
