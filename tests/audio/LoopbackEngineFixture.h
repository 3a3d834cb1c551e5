#pragma once
// A sound engine initialised on a loopback device (mono 16-bit, 22,050 Hz)
// with a refill period so long that its thread sleeps after its first pass:
// the tests render output themselves and run refill passes between renders.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "Sound_Engine.h"

namespace AudioTest
{

class LoopbackEngineTest : public ::testing::Test
{
protected:
    static constexpr std::uint32_t Rate = 22050;
    static constexpr std::uint32_t LongPeriod = 3600 * 1000;

    void SetUp() override
    {
        ASSERT_FALSE(m_Files.GetPath().empty());
        m_Seam = std::make_unique<LoopbackSeam>(GetOptions());
        m_Engine = std::make_unique<Sound::SoundEngine>();
        ASSERT_TRUE(InitializeForOwnPasses(*m_Engine, LongPeriod));
    }

    void TearDown() override
    {
        m_Engine.reset();
        m_Seam.reset();
    }

    virtual LoopbackOptions GetOptions() const { return LoopbackOptions(); }

    Sound::SoundEngine& Engine() { return *m_Engine; }
    LoopbackSeam& Seam() { return *m_Seam; }

    // A mono 16-bit WAV file of tone blocks at the device's rate.
    std::string WriteToneWav(const std::string& name, int blocks, double blockSeconds = 0.5)
    {
        const std::string path = m_Files.File(name);
        WavFormat format;
        format.rate = Rate;
        EXPECT_TRUE(WriteWav(path, format, ToBytes(ToneBlocks(Rate, blocks, blockSeconds))));
        return path;
    }

    // Renders `seconds` of output in steps of `step` seconds, with a refill
    // pass after each step when asked.
    std::vector<std::int16_t> Render(double seconds, bool passes, double step = 0.1)
    {
        std::vector<std::int16_t> out;
        const std::uint32_t frames = static_cast<std::uint32_t>(Rate * step);
        const int steps = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < steps; ++i)
        {
            const std::vector<std::int16_t> part = m_Seam->Render(frames);
            out.insert(out.end(), part.begin(), part.end());
            if (passes)
                m_Engine->RefillPass();
        }
        return out;
    }

    // What was heard, blocks 0 to toneCount - 1 and -1 for silence.
    static std::vector<int> Heard(const std::vector<std::int16_t>& samples, int toneCount = 8)
    {
        return Collapse(DetectBlocks(samples, Rate, toneCount));
    }

    static ALint SourceInt(const Sound::SoundSource* source, ALenum property)
    {
        ALint value = -1;
        alGetSourcei(source->GetALSource(), property, &value);
        return value;
    }

    static ALint BufferSize(ALuint buffer)
    {
        ALint size = -1;
        alGetBufferi(buffer, AL_SIZE, &size);
        return size;
    }

    TempDirectory m_Files;

private:
    std::unique_ptr<LoopbackSeam> m_Seam;
    std::unique_ptr<Sound::SoundEngine> m_Engine;
};

} // namespace AudioTest
