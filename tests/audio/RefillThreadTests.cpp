// The real refill thread on OpenAL's null output, which mixes in real time:
// a stream's end noticed by the next passes, a looping stream kept going,
// OpenAL errors kept apart between the threads, and many start-ups and
// shut-downs. Waits are polls for what they check, with ceilings only a hang
// reaches.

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

    // Starts the engine with the given refill period and makes a stream of
    // `blocks` half-second tone blocks in `buffers` half-second buffers, not
    // yet playing; null on failure.
    SoundSource* StartWithStream(std::uint32_t period, const std::string& name, int blocks, bool looping,
                                 std::uint32_t buffers = 2)
    {
        if (!m_Engine.Initialize(-1, period))
            return nullptr;
        return m_Engine.CreateSource(m_Engine.CreateStream(WriteToneWav(name, blocks), 0.5f, buffers), true, looping);
    }

    AudioTest::TempDirectory m_Files;
    SoundEngine m_Engine;
};

TEST_F(RefillThreadTest, StreamEndIsNoticedWithinTwoPassesOfTheStop)
{
    // Its three buffers hold the whole sound, so the device stops it at its
    // end only. A stream that ran dry on the way would stop too, and the pass
    // that sees that stop plays it again: it would still be active two passes
    // later without a fault.
    SoundSource* source = StartWithStream(GamePeriod, "end.wav", 3, false, 3);
    ASSERT_NE(source, nullptr);

    // Counted in passes from the moment the device stopped the source, not
    // in seconds: a starved machine puts the thread off, but a pass that
    // reads the state after the stop ends the stream. A stop is taken only
    // when no pass ended between the two reads of the count around the state:
    // the pass running then may have read the state before the stop, and the
    // one after it begins after the stop. The flag is read once the count has
    // reached that pass, so the passes run while this thread was put off are
    // not counted. A test thread put off past the whole window takes the stop
    // late, or not at all, and finds the flag cleared.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(m_Engine.PlaySource(source));
    bool stopped = false;
    std::uint64_t passesAtStop = 0;
    while (!stopped && m_Engine.IsSourceActive(source) && SecondsSince(start) < 60.0)
    {
        passesAtStop = m_Engine.GetPassCount();
        ALint state = 0;
        alGetSourcei(source->GetALSource(), AL_SOURCE_STATE, &state);
        stopped = state != AL_PLAYING && m_Engine.GetPassCount() == passesAtStop;
        if (!stopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Taken when the stop or the cleared flag was seen: neither comes before
    // the sound has played out.
    const double elapsed = SecondsSince(start);
    if (stopped)
    {
        // The pass that was running when the device stopped, and the next.
        while (m_Engine.GetPassCount() < passesAtStop + 2 && SecondsSince(start) < 60.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(m_Engine.GetPassCount(), passesAtStop + 2);
    }
    EXPECT_FALSE(m_Engine.IsSourceActive(source));
    // 1.5 s of sound cannot play out sooner (the mixer may run a few
    // milliseconds ahead of the clock).
    EXPECT_GE(elapsed, 1.45);
    EXPECT_FALSE(m_Engine.IsSourcePlaying(source));
}

TEST_F(RefillThreadTest, LoopingStreamPlaysPastItsLength)
{
    SoundSource* source = StartWithStream(GamePeriod, "loop.wav", 2, true);
    ASSERT_NE(source, nullptr);

    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(m_Engine.PlaySource(source));
    // Twice its length, watched all along.
    while (SecondsSince(start) < 2.0)
    {
        ASSERT_TRUE(m_Engine.IsSourceActive(source)) << "after " << SecondsSince(start) << " s";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Playing, or about to play again: on a starved machine the stream may
    // have run dry until the next pass.
    const Clock::time_point playing = Clock::now();
    while (!m_Engine.IsSourcePlaying(source) && SecondsSince(playing) < 60.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(m_Engine.IsSourcePlaying(source));
    EXPECT_TRUE(m_Engine.StopSource(source));
    EXPECT_FALSE(m_Engine.IsSourceActive(source));
}

TEST_F(RefillThreadTest, ManyStartUpsAndShutDowns)
{
    const std::string path = WriteToneWav("cycle.wav", 1);
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(m_Engine.Initialize(-1, 1 + cycle % 3));
        // Every other cycle shuts down with a stream playing and serviced.
        if (cycle % 2 == 0)
        {
            SoundSource* source = m_Engine.CreateSource(m_Engine.CreateStream(path, 0.1f, 3), true, true);
            ASSERT_NE(source, nullptr);
            ASSERT_TRUE(m_Engine.PlaySource(source));
            const std::uint64_t passes = m_Engine.GetPassCount();
            const Clock::time_point start = Clock::now();
            while (m_Engine.GetPassCount() < passes + 2 && SecondsSince(start) < 10.0)
                std::this_thread::yield();
        }
        m_Engine.Shutdown();
        m_Engine.ReleaseAll();
        EXPECT_TRUE(m_Engine.GetSources().empty());
    }
}

TEST_F(RefillThreadTest, ErrorStateIsNotSharedBetweenTheThreads)
{
    // The refill thread passes as often as it can over a stream while this
    // thread keeps raising and testing OpenAL errors of its own.
    SoundSource* source = StartWithStream(1, "errors.wav", 3, false);
    ASSERT_NE(source, nullptr);

    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(m_Engine.PlaySource(source));
    int refusedTaken = 0;
    int validRefused = 0;
    while (m_Engine.IsSourceActive(source) && SecondsSince(start) < 10.0)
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
