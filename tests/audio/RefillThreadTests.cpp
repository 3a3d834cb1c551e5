// The real refill thread on OpenAL's null output, which mixes in real time:
// a stream's end noticed in time, a looping stream kept going, OpenAL errors
// kept apart between the threads, and many start-ups and shut-downs. Waits
// are polls with deadlines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "Sound_Engine.h"

namespace
{
using Clock = std::chrono::steady_clock;
using Sound::SoundData;
using Sound::SoundEngine;
using Sound::SoundSource;

// OpenAL reads its output drivers at its first call; the null output needs
// no sound hardware. A driver list the caller set is kept.
const bool s_NullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

constexpr std::uint32_t Rate = 22050;
constexpr std::uint32_t GamePeriod = 30;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class RefillThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_NullOutput);
        ASSERT_FALSE(m_Files.GetPath().empty());
    }

    std::string WriteToneWav(const std::string& name, int blocks)
    {
        const std::string path = m_Files.File(name);
        AudioTest::WavFormat format;
        format.rate = Rate;
        EXPECT_TRUE(AudioTest::WriteWav(path, format, AudioTest::ToBytes(AudioTest::ToneBlocks(Rate, blocks))));
        return path;
    }

    AudioTest::TempDirectory m_Files;
};

TEST_F(RefillThreadTest, StreamEndIsNoticedWithinAPeriodOrSo)
{
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, GamePeriod));
    SoundData* data = engine.CreateStream(WriteToneWav("end.wav", 3), 0.5f, 2);
    ASSERT_NE(data, nullptr);
    SoundSource* source = engine.CreateSource(data, true, false);
    ASSERT_NE(source, nullptr);

    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(engine.PlaySource(source));
    while (engine.IsSourceActive(source) && SecondsSince(start) < 10.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double elapsed = SecondsSince(start);
    // 1.5 s of sound; the mixer may run a few milliseconds ahead of the clock.
    EXPECT_GE(elapsed, 1.45);
    EXPECT_LE(elapsed, 2.0);
    EXPECT_FALSE(engine.IsSourceActive(source));
    EXPECT_FALSE(engine.IsSourcePlaying(source));
}

TEST_F(RefillThreadTest, LoopingStreamPlaysPastItsLength)
{
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, GamePeriod));
    SoundData* data = engine.CreateStream(WriteToneWav("loop.wav", 2), 0.5f, 2);
    ASSERT_NE(data, nullptr);
    SoundSource* source = engine.CreateSource(data, true, true);
    ASSERT_NE(source, nullptr);

    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(engine.PlaySource(source));
    // Twice its length, watched all along.
    while (SecondsSince(start) < 2.0)
    {
        ASSERT_TRUE(engine.IsSourceActive(source)) << "after " << SecondsSince(start) << " s";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(engine.IsSourcePlaying(source));
    EXPECT_TRUE(engine.StopSource(source));
    EXPECT_FALSE(engine.IsSourceActive(source));
}

TEST_F(RefillThreadTest, ManyStartUpsAndShutDowns)
{
    const std::string path = WriteToneWav("cycle.wav", 1);
    SoundEngine engine;
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(engine.Initialize(-1, 1 + cycle % 3));
        // Every other cycle shuts down with a stream playing and serviced.
        if (cycle % 2 == 0)
        {
            SoundSource* source = engine.CreateSource(engine.CreateStream(path, 0.1f, 3), true, true);
            ASSERT_NE(source, nullptr);
            ASSERT_TRUE(engine.PlaySource(source));
            const std::uint64_t passes = engine.GetPassCount();
            const Clock::time_point start = Clock::now();
            while (engine.GetPassCount() < passes + 2 && SecondsSince(start) < 10.0)
                std::this_thread::yield();
        }
        engine.Shutdown();
        engine.ReleaseAll();
        EXPECT_TRUE(engine.GetSources().empty());
    }
}

TEST_F(RefillThreadTest, ErrorStateIsNotSharedBetweenTheThreads)
{
    // The refill thread passes as often as it can over a stream while this
    // thread keeps raising and testing OpenAL errors of its own.
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, 1));
    SoundData* data = engine.CreateStream(WriteToneWav("errors.wav", 3), 0.5f, 2);
    ASSERT_NE(data, nullptr);
    SoundSource* source = engine.CreateSource(data, true, false);
    ASSERT_NE(source, nullptr);

    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(engine.PlaySource(source));
    int refusedTaken = 0;
    int validRefused = 0;
    while (engine.IsSourceActive(source) && SecondsSince(start) < 10.0)
    {
        // A negative gain is refused; a valid one is taken.
        if (source->SetGain(-1.0f))
            ++refusedTaken;
        if (!source->SetGain(0.5f))
            ++validRefused;
    }
    const double elapsed = SecondsSince(start);
    EXPECT_EQ(refusedTaken, 0);
    EXPECT_EQ(validRefused, 0);
    // No buffer was left out of the queue by an error that was not its own:
    // all 1.5 s were played.
    EXPECT_GE(elapsed, 1.45);
}

} // namespace
