// The refill pass, run by the test between renders of a loopback device:
// streams refilled in order and without gaps, looped, ended and restarted;
// intros turned into loops; finished static sounds noticed; every source of a
// mixed list serviced in one pass; and sources that play out between two of
// the pass's reads (the device rendered in that window through the read
// seam) neither played again nor left behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackEngineFixture.h"
#include "SourceReadSeam.h"

namespace
{
using AudioTest::LongestQuietRun;
using Sound::SoundData;
using Sound::SoundSource;

// A sine of amplitude 8,000 at these rates stays under the quiet threshold
// for a few samples around each zero crossing; a gap in playback is hundreds.
constexpr std::size_t NoGap = 8;

class RefillPassTest : public AudioTest::LoopbackEngineTest
{
protected:
    SoundSource* Stream(int blocks, bool looping, float seconds = 0.5f, const std::string& name = "stream.wav")
    {
        SoundData* data = Engine().CreateStream(WriteToneWav(name, blocks), seconds, 2);
        EXPECT_NE(data, nullptr);
        SoundSource* source = Engine().CreateSource(data, true, looping);
        EXPECT_NE(source, nullptr);
        return source;
    }

    SoundSource* Whole(const std::string& name, int blocks, double blockSeconds, float loopPoint, bool looping)
    {
        SoundData* data = Engine().LoadStaticSound(WriteToneWav(name, blocks, blockSeconds), loopPoint);
        EXPECT_NE(data, nullptr);
        SoundSource* source = Engine().CreateSource(data, true, looping);
        EXPECT_NE(source, nullptr);
        return source;
    }

    static void Append(std::vector<std::int16_t>& all, const std::vector<std::int16_t>& part)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
};

TEST_F(RefillPassTest, StreamPlaysEveryBlockInOrderWithoutAGap)
{
    SoundSource* source = Stream(6, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    const std::vector<std::int16_t> out = Render(3.4, true);
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    EXPECT_LE(LongestQuietRun(out, 100, 3 * Rate - 100), NoGap);
}

TEST_F(RefillPassTest, LoopingStreamWrapsToItsFirstBlock)
{
    SoundSource* source = Stream(6, true);
    ASSERT_TRUE(Engine().PlaySource(source));
    // Passes off the block grid: a wrap that waited for the queue to run dry
    // would leave a gap.
    const std::vector<std::int16_t> out = Render(4.2, true, 0.07);
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2}));
    EXPECT_LE(LongestQuietRun(out, 100, out.size()), NoGap);
    EXPECT_TRUE(Engine().IsSourceActive(source));
}

TEST_F(RefillPassTest, StreamAtItsEndStopsAtItsStartReadyToReplay)
{
    SoundSource* source = Stream(6, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    Render(2.9, true);
    EXPECT_TRUE(Engine().IsSourceActive(source));
    // The last buffer plays out in the next step; the pass after it ends the
    // stream.
    Render(0.1, true);
    EXPECT_FALSE(Engine().IsSourceActive(source));
    EXPECT_FALSE(Engine().IsSourcePlaying(source));
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0);

    ASSERT_TRUE(Engine().PlaySource(source));
    EXPECT_EQ(Heard(Render(0.7, true)), (std::vector<int>{0, 1}));
}

TEST_F(RefillPassTest, StreamThatRanDryIsRestartedByTheNextPass)
{
    SoundSource* source = Stream(6, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    // Longer than both queued buffers, with no pass: OpenAL stops it.
    std::vector<std::int16_t> out = Render(1.5, false);
    EXPECT_FALSE(Engine().IsSourcePlaying(source));
    EXPECT_TRUE(Engine().IsSourceActive(source));

    ASSERT_TRUE(Engine().RefillPass());
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
    Append(out, Render(1.0, true));
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1, -1, 2, 3}));
}

TEST_F(RefillPassTest, IntroPlaysOnceThenTheLoopPartRepeats)
{
    // Block 0 is the intro, block 1 the loop part.
    SoundSource* source = Whole("intro.wav", 2, 0.5, 0.5f, true);
    ASSERT_EQ(source->GetKind(), SoundSource::KindIntroAndLoop);
    ASSERT_TRUE(Engine().PlaySource(source));
    const std::vector<std::int16_t> out = Render(2.0, true);
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1}));
    EXPECT_LE(LongestQuietRun(out, 100, out.size()), NoGap);
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
}

TEST_F(RefillPassTest, IntroAndLoopBothPlayedBeforeThePass)
{
    SoundSource* source = Whole("intro.wav", 2, 0.5, 0.5f, true);
    ASSERT_TRUE(Engine().PlaySource(source));
    std::vector<std::int16_t> out = Render(1.2, false);
    ASSERT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 2);

    ASSERT_TRUE(Engine().RefillPass());
    EXPECT_TRUE(Engine().IsSourceActive(source));
    Append(out, Render(1.2, true));
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1, -1, 1}));
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
}

TEST_F(RefillPassTest, IntroAndLoopWithoutTheLoopingWishPlaysOnce)
{
    SoundSource* source = Whole("intro.wav", 2, 0.5, 0.5f, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    EXPECT_EQ(Heard(Render(1.5, true)), (std::vector<int>{0, 1, -1}));
    // It stays active until it is stopped or released.
    EXPECT_TRUE(Engine().IsSourceActive(source));
}

TEST_F(RefillPassTest, FinishedStaticSoundBecomesInactiveButAPausedOneIsUntouched)
{
    SoundSource* finished = Whole("short.wav", 1, 0.2, 0.0f, false);
    SoundSource* paused = Whole("paused.wav", 1, 0.2, 0.0f, false);
    SoundSource* looping = Whole("looping.wav", 1, 0.2, 0.0f, true);
    for (SoundSource* source : {finished, paused, looping})
        ASSERT_TRUE(Engine().PlaySource(source));
    ASSERT_TRUE(Engine().PauseSource(paused));

    Render(0.3, false);
    // Only a pass tells the owners that the sound has ended.
    EXPECT_TRUE(Engine().IsSourceActive(finished));
    ASSERT_TRUE(Engine().RefillPass());
    EXPECT_FALSE(Engine().IsSourceActive(finished));
    EXPECT_TRUE(Engine().IsSourceActive(paused));
    EXPECT_EQ(SourceInt(paused, AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_TRUE(Engine().IsSourceActive(looping));
    EXPECT_TRUE(Engine().IsSourcePlaying(looping));
}

TEST_F(RefillPassTest, EverySourceOfAMixedListIsServicedInOnePass)
{
    // In list order: sources that need nothing first, then one of each kind
    // that needs the pass.
    SoundSource* idle = Whole("idle.wav", 1, 0.2, 0.0f, false);
    SoundSource* paused = Whole("paused.wav", 1, 0.2, 0.0f, false);
    SoundSource* finished = Whole("finished.wav", 1, 0.2, 0.0f, false);
    SoundSource* introDone = Whole("intro.wav", 2, 0.25, 0.5f, true);
    SoundSource* stream = Stream(6, false);
    SoundSource* dryStream = Stream(12, true, 0.25f, "dry.wav");
    for (SoundSource* source : {paused, finished, introDone, stream, dryStream})
        ASSERT_TRUE(Engine().PlaySource(source));
    ASSERT_TRUE(Engine().PauseSource(paused));
    Render(0.6, false);
    ASSERT_EQ(SourceInt(stream, AL_BUFFERS_PROCESSED), 1);
    ASSERT_FALSE(Engine().IsSourcePlaying(dryStream));

    ASSERT_TRUE(Engine().RefillPass());
    EXPECT_FALSE(Engine().IsSourceActive(idle));
    EXPECT_TRUE(Engine().IsSourceActive(paused));
    EXPECT_FALSE(Engine().IsSourceActive(finished));
    EXPECT_TRUE(Engine().IsSourcePlaying(introDone));
    EXPECT_EQ(SourceInt(introDone, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(stream, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(SourceInt(stream, AL_BUFFERS_QUEUED), 2);
    EXPECT_TRUE(Engine().IsSourcePlaying(dryStream));
    EXPECT_EQ(SourceInt(dryStream, AL_BUFFERS_QUEUED), 2);
}

// A source that plays out while a pass runs: the device renders `window`
// seconds right after the pass reads one property of the stream, as a device
// mixing on its own thread may at any point of a pass.
struct PlayedOutCase
{
    const char* name;
    int blocks;
    bool looping;
    ALenum readBefore; // the read after which the device plays on
    double window;
    double after; // rendered with passes once that pass is done
    std::vector<int> heard;
    bool activeAfterThePass;
};

TEST_F(RefillPassTest, AStreamThatPlaysOutDuringAPassIsNeverPlayedFromItsPlayedBuffers)
{
    const PlayedOutCase cases[] = {
        // The last block plays out after the count was read: the stream ends
        // in that pass, once.
        {"the last block, after the count", 3, false, AL_BUFFERS_PROCESSED, 0.5, 1.0, {0, 1, 2, -1}, false},
        // It runs dry after the count: the next chunks follow the gap.
        {"a dry run, after the count", 6, false, AL_BUFFERS_PROCESSED, 1.0, 1.5, {0, 1, 2, 3, -1, 4, 5, -1}, true},
        // It runs dry before the count, which is then whole: the chunks the
        // pass read play in it, none lost.
        {"a dry run, before the count", 6, false, AL_SOURCE_STATE, 1.0, 1.5, {0, 1, 2, 3, -1, 4, 5, -1}, true},
        // A looping stream runs dry across its wrap and still wraps.
        {"a looping wrap, after the count", 3, true, AL_BUFFERS_PROCESSED, 1.0, 1.5, {0, 1, 2, 0, -1, 1, 2, 0}, true},
    };
    for (const PlayedOutCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        SoundSource* source = Stream(row.blocks, row.looping);
        ASSERT_TRUE(Engine().PlaySource(source));
        // Into the third block with the passes on time: it plays in one
        // buffer, the next block (if any) waits in the other.
        std::vector<std::int16_t> out = Render(1.2, true);

        AudioTest::AfterNextRead(source->GetALSource(), row.readBefore,
                                 [&] { Append(out, Seam().Render(static_cast<std::uint32_t>(Rate * row.window))); });
        ASSERT_TRUE(Engine().RefillPass());
        ASSERT_TRUE(AudioTest::AfterReadRan());
        EXPECT_EQ(Engine().IsSourceActive(source), row.activeAfterThePass);
        if (!row.activeAfterThePass)
        {
            // Ended: stopped at its start, both buffers filled.
            EXPECT_FALSE(Engine().IsSourcePlaying(source));
            EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
            EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0);
        }
        Append(out, Render(row.after, true));
        EXPECT_EQ(Heard(out), row.heard);
        ASSERT_TRUE(Engine().ReleaseSource(source));
    }
}

TEST_F(RefillPassTest, AnIntroAndLoopWhoseLoopPartPlaysOutDuringThePassLoops)
{
    // The intro (block 0) has played; the loop part (block 1) plays out right
    // after the pass counted the intro. Looping, the source counts no
    // buffer processed: a later pass would never see it again.
    SoundSource* source = Whole("intro.wav", 2, 0.5, 0.5f, true);
    ASSERT_TRUE(Engine().PlaySource(source));
    std::vector<std::int16_t> out = Render(0.7, false);
    ASSERT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 1);

    AudioTest::AfterNextRead(source->GetALSource(), AL_BUFFERS_PROCESSED,
                             [&] { Append(out, Seam().Render(static_cast<std::uint32_t>(Rate * 0.5))); });
    ASSERT_TRUE(Engine().RefillPass());
    ASSERT_TRUE(AudioTest::AfterReadRan());
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
    Append(out, Render(1.2, true));
    EXPECT_EQ(Heard(out), (std::vector<int>{0, 1, -1, 1}));
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
}

} // namespace
