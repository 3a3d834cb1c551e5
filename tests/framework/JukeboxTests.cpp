// The jukebox heard through a loopback device: its timeline (repeats,
// cross-fades, volume fades, pauses) and its playlist rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Core_SmartPointer.h"
#include "Lumora_Jukebox.h"
#include "SoundTestRig.h"
#include "Sound_Source.h"

namespace
{

using Core::SmartPointer;
using Lumora::JukeBox;
using SoundTest::Samples;
using SoundTest::ToneLevel;

// Fixture for the timeline and playlist tests: each test builds its own jukebox with Make, and the
// rig's stepping hook below advances that jukebox by one frame as the samples are rendered, so
// Step and Steps move sound and jukebox together.
class Jukebox : public SoundTest::SoundRig
{
protected:
    // A jukebox over tones of the given frequencies and lengths.
    void Make(const std::vector<std::pair<double, double>>& tones)
    {
        Core::StringVector paths;
        // Each pair is (frequency, seconds), written as trackN.wav, so track index i plays the
        // i-th tone.
        for (std::size_t i = 0; i < tones.size(); ++i)
            paths.push_back(
                WriteTone("track" + std::to_string(i) + ".wav", tones[i].first, tones[i].second).c_str());
        jukebox = LUMORA_NEW JukeBox(paths);
        // Every file must load; otherwise the track indexes used by the tests would no longer
        // match the tones.
        ASSERT_EQ(tones.size(), jukebox->GetMusicFiles().size());
    }

    // Each step advances the jukebox by exactly Dt, the same frame length the tests use to count
    // frames.
    void StepObjects() override { jukebox->Update(Dt); }

    // The blocks heard, quiet windows (a fade from 0) left out.
    static std::vector<int> Loud(const Samples& samples, int toneCount)
    {
        std::vector<int> heard = Heard(samples, toneCount);
        // Heard gives one block index per window and -1 where no block is recognised; dropping
        // those leaves only the order in which blocks were heard.
        heard.erase(std::remove(heard.begin(), heard.end(), -1), heard.end());
        return heard;
    }

    // Dereferences the current playlist without a check, so it is only usable while one is
    // current, as "Default" is right after construction.
    Lumora::Playlist::TrackList& Tracks() { return jukebox->GetCurrentPlaylist()->GetTracks(); }

    SmartPointer<JukeBox> jukebox;
};

// --- the timeline ----------------------------------------------------------------

TEST_F(Jukebox, OneTrackWithRepeatReplaysThroughANewSourceAtTheMusicVolumeAtOnce)
{
    // The game's set-up: repeat on, no fade. 0.5 s is 30 frames.
    Make({{440.0, 0.5}});
    jukebox->SetRepeat(true);
    // With shuffle off, an index of -1 falls back to the first track.
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    // Ids, not addresses: a new source may take the place of a released one.
    const int firstId = jukebox->GetCurrentSource()->GetId();

    Samples out;
    int replayedAt = -1;
    // Stops at the first frame whose source is gone or has another id; 0.5 s at Dt is 30 frames,
    // so the replay is expected on frame 30.
    for (int frame = 1; frame <= 40 && replayedAt < 0; ++frame)
    {
        const Samples part = Step();
        out.insert(out.end(), part.begin(), part.end());
        if (!jukebox->GetCurrentSource() || jukebox->GetCurrentSource()->GetId() != firstId)
            replayedAt = frame;
    }
    EXPECT_EQ(30, replayedAt);
    ASSERT_NE(nullptr, jukebox->GetCurrentSource());
    EXPECT_NE(firstId, jukebox->GetCurrentSource()->GetId());
    // The replay starts at full music volume at once rather than fading in from 0.
    EXPECT_EQ(1.0f, jukebox->GetCurrentSource()->GetGain());
    EXPECT_EQ(0, jukebox->GetCurrentTrack());

    const Samples after = Steps(10);
    out.insert(out.end(), after.begin(), after.end());
    // No gap at the seam: the next frame already plays the track again.
    const std::size_t seam = 30 * FrameSamples;
    // Looks from one frame before the seam to two frames after it; a silent run of 50 samples or
    // more there would mean a gap between plays.
    EXPECT_LT(AudioTest::LongestQuietRun(out, seam - FrameSamples, seam + 2 * FrameSamples), 50u);
    EXPECT_GT(ToneLevel(after, 0, after.size(), 440.0), 7000.0);
}

TEST_F(Jukebox, OneTrackWithoutRepeatPlaysOnceAndLeavesThePlayingFlagOn)
{
    Make({{440.0, 0.5}});
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    const Samples out = Steps(40);
    EXPECT_EQ(nullptr, jukebox->GetCurrentSource());
    // The source is released at the track's end, but the music stays "on", so IsPlaying and
    // IsMusicOn differ here.
    EXPECT_FALSE(jukebox->IsPlaying());
    EXPECT_TRUE(jukebox->IsMusicOn());
    EXPECT_EQ(0, jukebox->GetCurrentTrack());
    // Frames 5 to 25 lie well inside the 30-frame track, and frame 32 onward lies after it.
    EXPECT_GT(ToneLevel(out, 5 * FrameSamples, 25 * FrameSamples, 440.0), 7000.0);
    EXPECT_LT(SoundTest::Rms(out, 32 * FrameSamples, out.size()), 1.0);
    EXPECT_EQ(1u, SourceCount()) << "only the engine's probe is left";
}

TEST_F(Jukebox, ATrackWithARepeatCountOfTwoPlaysThreeTimesBeforeTheCrossFade)
{
    // 0.25 s tracks (15 frames); a fade of 0.11 s would cross-fade 6 frames
    // before each end if the repetitions did not hold it back.
    Make({{440.0, 0.25}, {660.0, 0.25}});
    jukebox->SetFadeTime(0.11f);
    Tracks()[0].repeatCount = 2;
    ASSERT_TRUE(jukebox->PlayMusic(0));
    Sound::SoundSource* source = jukebox->GetCurrentSource();

    std::vector<int> counters;
    int nextAt = -1;
    for (int frame = 1; frame <= 50 && nextAt < 0; ++frame)
    {
        Step();
        if (jukebox->GetCurrentTrack() == 1)
        {
            nextAt = frame;
            break;
        }
        // Repetitions reuse the same source with no fade-out source, unlike the playlist repeat in
        // the first test, which starts a new one.
        EXPECT_EQ(source, jukebox->GetCurrentSource()) << frame;
        EXPECT_EQ(nullptr, jukebox->GetFadingOutSource()) << frame;
        if (counters.empty() || counters.back() != jukebox->GetRepeatCounter())
            counters.push_back(jukebox->GetRepeatCounter());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2}), counters);
    // Two whole plays, then the third cross-fades with 0.11 s or less left.
    EXPECT_EQ(30 + 9, nextAt);
    EXPECT_EQ(source, jukebox->GetFadingOutSource());
}

TEST_F(Jukebox, TwoTracksCrossFadeLinearlyOverTheFadeTime)
{
    // 5 s tracks, a 2 s fade: the first fades in to 1 over 2 s, then, 2 s
    // before its end, falls to 0 while the second rises from 0.
    Make({{300.0, 5.0}, {500.0, 5.0}});
    jukebox->SetFadeTime(2.0f);
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    Sound::SoundSource* first = jukebox->GetCurrentSource();

    // The frame whose elapsed time leaves 2 s or less, counted as the
    // jukebox counts.
    int expectedCross = 0;
    // Accumulates Dt in float exactly as the jukebox does, so the expected frame matches its
    // rounding, about 180 frames (3 s) in.
    float elapsed = 0.0f;
    do
    {
        ++expectedCross;
        elapsed += Dt;
    } while (2.0f < 5.0f - elapsed);
    // What is left of the first track when the fade begins.
    const float remaining = 5.0f - elapsed;

    int crossAt = -1;
    for (int frame = 1; frame <= 300 && crossAt < 0; ++frame)
    {
        Step();
        if (jukebox->GetCurrentTrack() == 1)
            crossAt = frame;
        else
            EXPECT_NEAR(std::min(1.0f, frame * Dt * 0.5f), first->GetGain(), 1e-4f) << frame;
    }
    ASSERT_EQ(expectedCross, crossAt);
    ASSERT_EQ(first, jukebox->GetFadingOutSource());
    Sound::SoundSource* second = jukebox->GetCurrentSource();
    // The fade-out spans exactly what is left of the track, so the gain reaches 0 at its end; with
    // about 2 s left the rate is about -0.5.
    const float firstRate = -1.0f / remaining;
    EXPECT_FLOAT_EQ(firstRate, jukebox->GetFadeOutRate());
    EXPECT_FLOAT_EQ(0.5f, jukebox->GetFadeInRate());

    Samples middle;
    int releasedAt = -1;
    for (int k = 1; k <= 130 && releasedAt < 0; ++k)
    {
        // The gain is checked before the step, so the crossing frame already counts as the first
        // frame of the fade-in: at k = 1 the gain is Dt * 0.5.
        EXPECT_NEAR(std::min(1.0f, k * Dt * 0.5f), second->GetGain(), 1e-4f) << k;
        if (jukebox->GetFadingOutSource())
        {
            EXPECT_NEAR(1.0f + k * Dt * firstRate, first->GetGain(), 1e-4f) << k;
        }
        const Samples part = Step();
        // Frames 56 to 65 of the fade lie about 1 s into the 2 s cross-fade, where both gains are
        // near 0.5.
        if (k > 55 && k <= 65)
            middle.insert(middle.end(), part.begin(), part.end());
        if (!jukebox->GetFadingOutSource())
            releasedAt = k;
    }
    // Released as its gain reaches 0, at the end of the track.
    EXPECT_NEAR(remaining / Dt, releasedAt, 1.0);
    // Half way, each tone is heard at about half its level.
    EXPECT_NEAR(4000.0, ToneLevel(middle, 0, middle.size(), 300.0), 400.0);
    EXPECT_NEAR(4000.0, ToneLevel(middle, 0, middle.size(), 500.0), 400.0);
}

TEST_F(Jukebox, MusicVolumeFadesToZeroInOneSecondAndTheNextTrackStaysSilent)
{
    Make({{440.0, 1.5}, {660.0, 1.0}});
    ASSERT_TRUE(jukebox->PlayMusic(0));
    Step();
    ASSERT_EQ(1.0f, jukebox->GetCurrentGain());
    jukebox->SetMusicVolume(0.0f, 1.0f);
    // The rate is (target - current) / time = (0 - 1) / 1 = -1 per second.
    EXPECT_EQ(-1.0f, jukebox->GetFadeInRate());

    for (int frame = 1; frame <= 59; ++frame)
    {
        Step();
        // After n frames the gain is 1 - n/60; after 59 frames it is 1/60, so the two further
        // frames below reach 0, where it is clamped.
        EXPECT_NEAR(1.0f - frame * Dt, jukebox->GetCurrentGain(), 1e-4f) << frame;
    }
    Steps(2);
    EXPECT_EQ(0.0f, jukebox->GetCurrentGain());
    Steps(20);
    EXPECT_EQ(0.0f, jukebox->GetCurrentGain()) << "held";

    // The second track starts at the music volume, 0.
    const Samples out = Steps(20);
    // The first track is 1.5 s (90 frames); after 102 frames in all, the second track is current
    // and was started at volume 0.
    ASSERT_EQ(1, jukebox->GetCurrentTrack());
    EXPECT_EQ(0.0f, jukebox->GetCurrentGain());
    // The window covers frames 83 to 102, so from offset 10 it checks frames 93 onward, all inside
    // the silent second track.
    EXPECT_LT(SoundTest::Rms(out, 10 * FrameSamples, out.size()), 1.0);
}

TEST_F(Jukebox, APausedTrackKeepsItsElapsedTimeWhileTheFadesGoOn)
{
    Make({{300.0, 3.0}, {500.0, 3.0}});
    jukebox->SetFadeTime(2.0f);
    ASSERT_TRUE(jukebox->PlayMusic(0));
    // The 3 s tracks with a 2 s fade cross at about 1 s (60 frames), well inside the 120-frame
    // limit.
    for (int frame = 0; frame < 120 && jukebox->GetCurrentTrack() == 0; ++frame)
        Step();
    ASSERT_EQ(1, jukebox->GetCurrentTrack());
    Sound::SoundSource* fading = jukebox->GetFadingOutSource();
    Sound::SoundSource* rising = jukebox->GetCurrentSource();
    ASSERT_NE(nullptr, fading);
    Steps(10);

    // Pausing freezes the elapsed time of the track, but the cross-fade gains below keep changing
    // every frame.
    jukebox->PauseMusic();
    const float elapsed = jukebox->GetElapsed();
    float fadingGain = fading->GetGain();
    float risingGain = rising->GetGain();
    for (int frame = 1; frame <= 20; ++frame)
    {
        Step();
        EXPECT_EQ(elapsed, jukebox->GetElapsed()) << frame;
        EXPECT_LT(fading->GetGain(), fadingGain) << frame;
        EXPECT_GT(rising->GetGain(), risingGain) << frame;
        fadingGain = fading->GetGain();
        risingGain = rising->GetGain();
    }
    EXPECT_EQ(1, jukebox->GetCurrentTrack());
    EXPECT_EQ(rising, jukebox->GetCurrentSource());
}

// The streamed track (above 262,144 bytes) restarted by PlayMusic, then
// cross-faded into itself by repeat: each time the old source goes at once
// and the new one plays the stream from its start.
TEST_F(Jukebox, OneSoundDataNeverFeedsTwoSources)
{
    // Twelve blocks of 0.5 s (300 to 1,400 Hz): 6 s, 288,000 bytes.
    const Core::String path = WriteBlocks("long.wav", 12, 0.5).c_str();
    jukebox = LUMORA_NEW JukeBox(Core::StringVector{path});
    ASSERT_EQ(1u, jukebox->GetMusicFiles().size());
    // A non-zero stream buffer size marks the data as streamed rather than fully loaded.
    ASSERT_NE(0u, jukebox->GetMusicFiles()[0]->GetStreamBufferSize()) << "streamed";
    jukebox->SetRepeat(true);
    jukebox->SetFadeTime(1.0f);

    ASSERT_TRUE(jukebox->PlayMusic(0));
    // 75 frames is 1.25 s, which covers blocks 0, 1 and 2 of 0.5 s each.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Loud(Steps(75), 12));
    const int first = jukebox->GetCurrentSource()->GetId();
    // Restarting the track while it plays drops the old source at once, even with a 1 s fade time,
    // so there is no fade-out source and only the probe and the new source exist.
    ASSERT_TRUE(jukebox->PlayMusic(0));
    EXPECT_EQ(nullptr, jukebox->GetFadingOutSource());
    EXPECT_NE(first, jukebox->GetCurrentSource()->GetId());
    EXPECT_EQ(2u, SourceCount()) << "the probe and the new source";

    // 1 s before its end the track cross-fades into itself.
    const int second = jukebox->GetCurrentSource()->GetId();
    Samples out;
    int crossAt = -1;
    for (int frame = 1; frame <= 330; ++frame)
    {
        const Samples part = Step();
        out.insert(out.end(), part.begin(), part.end());
        // The new source replaces the old one directly, with no fade-out source, because both
        // would read from the same streamed data.
        if (crossAt < 0 && jukebox->GetCurrentSource()->GetId() != second)
        {
            crossAt = frame;
            EXPECT_EQ(nullptr, jukebox->GetFadingOutSource());
        }
    }
    // The 6 s track with a 1 s fade crosses at 5 s, which is 300 frames.
    EXPECT_NEAR(300, crossAt, 1);
    // The old source is dropped at 5 s, so blocks 10 and 11 are never heard; block 0 plays again
    // in the last 30 frames.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), Loud(out, 12));
}

// --- fades without time ------------------------------------------------------------

// Each way a fade-out can start with no time for it: the source is released
// at the next fades step, and its rate stays a finite number.
TEST_F(Jukebox, AFadeOutWithoutTimeReleasesTheSourceAtTheNextFadesStep)
{
    const std::vector<const char*> ways = {"switch", "stop", "late"};
    for (const char* way : ways)
    {
        SCOPED_TRACE(way);
        // A fresh jukebox is built for each way.
        Make({{440.0, 0.5}, {660.0, 0.5}});
        ASSERT_TRUE(jukebox->PlayMusic(0));
        // One step with no fade time brings the source to full gain.
        Step();
        Sound::SoundSource* old = jukebox->GetCurrentSource();
        ASSERT_EQ(1.0f, old->GetGain());

        if (std::string(way) == "switch")
        {
            ASSERT_TRUE(jukebox->PlayMusic(1));
        }
        else if (std::string(way) == "stop")
        {
            jukebox->StopMusic();
        }
        else
        {
            // A frame that ends past the track's end: nothing of it remains.
            Frame();
            // An update of 1 s goes past the end of the 0.5 s track. The old source is released
            // within this update, and the rate must stay finite although the time left is zero or
            // negative.
            jukebox->Update(1.0f);
            EXPECT_EQ(nullptr, jukebox->GetFadingOutSource());
            EXPECT_EQ(1, jukebox->GetCurrentTrack());
            EXPECT_TRUE(std::isfinite(jukebox->GetFadeOutRate()));
            continue;
        }
        EXPECT_EQ(old, jukebox->GetFadingOutSource());
        // With no fade time the rate is 0 and the gain stays unchanged until the next step
        // releases the source.
        EXPECT_EQ(0.0f, jukebox->GetFadeOutRate());
        EXPECT_EQ(1.0f, old->GetGain());
        Step();
        EXPECT_EQ(nullptr, jukebox->GetFadingOutSource());
        const Sound::SoundEngine::SourceList& sources = Engine().GetSources();
        // Released means removed from the engine's source list, not only unlinked from the
        // jukebox.
        EXPECT_EQ(sources.end(), std::find(sources.begin(), sources.end(), old));
        // Stops and steps so that nothing is left playing before the next way builds a new
        // jukebox.
        jukebox->StopMusic();
        Step();
    }
}

// --- playlist rules ----------------------------------------------------------------

TEST_F(Jukebox, MusicFilesThatFailToLoadAreLeftOut)
{
    const Core::String first = WriteTone("a.wav", 440.0, 0.25).c_str();
    const Core::String second = WriteTone("b.wav", 660.0, 0.25).c_str();
    const Core::String missing = (m_Files.GetPath() + "\\missing.wav").c_str();
    jukebox = LUMORA_NEW JukeBox(Core::StringVector{first, missing, second});
    // The missing file is skipped, so the second tone becomes music file 1 and track 1.
    ASSERT_EQ(2u, jukebox->GetMusicFiles().size());
    ASSERT_EQ(1u, jukebox->GetPlaylists().size());
    Lumora::Playlist* playlist = jukebox->FindPlaylist("Default");
    // The "Default" playlist built by the constructor is current from the start, though no track
    // is playing yet.
    ASSERT_EQ(playlist, jukebox->GetCurrentPlaylist());
    ASSERT_EQ(2u, playlist->GetTracks().size());
    EXPECT_EQ(first, playlist->GetTracks()[0].path);
    EXPECT_EQ(jukebox->GetMusicFiles()[0], playlist->GetTracks()[0].data);
    EXPECT_EQ(second, playlist->GetTracks()[1].path);
    EXPECT_EQ(jukebox->GetMusicFiles()[1], playlist->GetTracks()[1].data);
    EXPECT_FALSE(jukebox->IsMusicOn());
    EXPECT_EQ(-1, jukebox->GetCurrentTrack());

    // A new playlist is not current while one is; an empty one counts as
    // played through.
    Lumora::Playlist* calm = jukebox->AddPlaylist("Calm");
    EXPECT_EQ(playlist, jukebox->GetCurrentPlaylist());
    EXPECT_EQ(calm, jukebox->FindPlaylist("Calm"));
    EXPECT_EQ(jukebox.Get(), calm->GetOwner());
    EXPECT_TRUE(calm->AllPlayed());
    // Playlist names are matched with case.
    EXPECT_EQ(nullptr, jukebox->FindPlaylist("calm"));
    ASSERT_TRUE(jukebox->SetCurrentPlaylist("Calm"));
    EXPECT_FALSE(jukebox->PlayMusic(-1)) << "no tracks";
}

TEST_F(Jukebox, AnIndexOutOfRangePlaysTheFirstTrackOrARandomOneWithShuffle)
{
    Make({{440.0, 0.25}, {660.0, 0.25}});
    // A seed whose first draw is the second track.
    unsigned seed = 1;
    // Searches for the first seed whose first rand() % 2 is 1; the shuffled rows below expect the
    // jukebox's pick to follow that draw and choose track 1.
    for (;; ++seed)
    {
        std::srand(seed);
        if (std::rand() % 2 == 1)
            break;
    }
    struct Row
    {
        std::int32_t index;
        bool shuffle;
        std::int32_t track;
    };
    // Without shuffle, any index outside 0..1 (5, -1, or 2, equal to the size) plays track 0. With
    // shuffle, an out-of-range index draws a track, while a valid index is still played as given.
    for (const Row& row : {Row{5, false, 0}, Row{-1, false, 0}, Row{1, false, 1}, Row{2, false, 0},
                           Row{5, true, 1}, Row{-1, true, 1}, Row{0, true, 0}})
    {
        SCOPED_TRACE(::testing::Message() << row.index << (row.shuffle ? " shuffled" : ""));
        jukebox->StopMusic();
        jukebox->SetShuffle(row.shuffle);
        // Reseeding before each call makes every shuffled pick the same draw.
        std::srand(seed);
        ASSERT_TRUE(jukebox->PlayMusic(row.index));
        EXPECT_EQ(row.track, jukebox->GetCurrentTrack());
        EXPECT_EQ(jukebox->GetMusicFiles()[row.track], jukebox->GetCurrentSource()->GetData());
    }
}

TEST_F(Jukebox, ShuffleAndRepeatPlayEveryTrackOncePerPass)
{
    // 0.1 s tracks: 6 frames each.
    Make({{440.0, 0.1}, {550.0, 0.1}, {660.0, 0.1}});
    jukebox->SetShuffle(true);
    jukebox->SetRepeat(true);
    std::srand(7);
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    std::vector<int> order{jukebox->GetCurrentTrack()};
    int source = jukebox->GetCurrentSource()->GetId();
    // Three 6-frame tracks over five passes need 90 frames to collect 15 starts.
    for (int frame = 0; frame < 6 * 3 * 5 && order.size() < 15; ++frame)
    {
        Step();
        ASSERT_NE(nullptr, jukebox->GetCurrentSource()) << frame;
        if (jukebox->GetCurrentSource()->GetId() != source)
        {
            source = jukebox->GetCurrentSource()->GetId();
            order.push_back(jukebox->GetCurrentTrack());
        }
    }
    ASSERT_EQ(15u, order.size());
    bool inOrder = true;
    for (std::size_t pass = 0; pass < 5; ++pass)
    {
        // Each group of three starts must be a permutation of all tracks: no track repeats within
        // a pass.
        const std::set<int> tracks(order.begin() + 3 * pass, order.begin() + 3 * pass + 3);
        EXPECT_EQ((std::set<int>{0, 1, 2}), tracks) << "pass " << pass;
        // The result is true only if every pass starts with 0 then 1; with seed 7 at least one
        // pass must differ.
        inOrder = inOrder && order[3 * pass] == 0 && order[3 * pass + 1] == 1;
    }
    EXPECT_FALSE(inOrder) << "shuffled";
}

TEST_F(Jukebox, WithoutRepeatTheMusicRunsOutAfterOnePass)
{
    Make({{440.0, 0.1}, {550.0, 0.1}, {660.0, 0.1}});
    jukebox->SetShuffle(true);
    std::srand(3);
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    std::set<int> played{jukebox->GetCurrentTrack()};
    // 30 frames is more than the 18 frames needed for one pass, so the music has run out by the
    // end.
    for (int frame = 0; frame < 30; ++frame)
    {
        Step();
        if (jukebox->GetCurrentSource())
            played.insert(jukebox->GetCurrentTrack());
    }
    EXPECT_EQ((std::set<int>{0, 1, 2}), played);
    EXPECT_EQ(nullptr, jukebox->GetCurrentSource());
    EXPECT_TRUE(jukebox->IsMusicOn());
}

TEST_F(Jukebox, SwitchingPlaylistsStopsTheMusicAndAnUnknownNameChangesNothing)
{
    Make({{440.0, 1.0}, {660.0, 1.0}});
    // "Calm" holds a copy of the second track's entry.
    jukebox->AddPlaylist("Calm")->GetTracks().push_back(Tracks()[1]);
    ASSERT_TRUE(jukebox->PlayMusic(0));
    Step();
    Sound::SoundSource* source = jukebox->GetCurrentSource();

    EXPECT_FALSE(jukebox->SetCurrentPlaylist("none"));
    EXPECT_TRUE(jukebox->IsPlaying());
    EXPECT_EQ(source, jukebox->GetCurrentSource());
    EXPECT_EQ(0, jukebox->GetCurrentTrack());
    EXPECT_EQ("Default", jukebox->GetCurrentPlaylist()->GetName());

    // Switching releases nothing at once: the old source becomes the fading-out one, and the music
    // is off with no current track until the next PlayMusic.
    EXPECT_TRUE(jukebox->SetCurrentPlaylist("Calm"));
    EXPECT_EQ("Calm", jukebox->GetCurrentPlaylist()->GetName());
    EXPECT_EQ(nullptr, jukebox->GetCurrentSource());
    EXPECT_EQ(source, jukebox->GetFadingOutSource());
    EXPECT_FALSE(jukebox->IsMusicOn());
    EXPECT_EQ(-1, jukebox->GetCurrentTrack());
    ASSERT_TRUE(jukebox->PlayMusic(-1));
    EXPECT_EQ(jukebox->GetMusicFiles()[1], jukebox->GetCurrentSource()->GetData());
}

TEST_F(Jukebox, FadeTimesBelowZeroAreStoredAsZero)
{
    // An empty jukebox is enough, since only the stored fade time is checked.
    Make({});
    for (const std::pair<float, float>& row :
         {std::make_pair(-1.0f, 0.0f), std::make_pair(2.5f, 2.5f), std::make_pair(std::nanf(""), 0.0f)})
    {
        jukebox->SetFadeTime(row.first);
        EXPECT_EQ(row.second, jukebox->GetFadeTime()) << row.first;
    }
}

TEST_F(Jukebox, SetMusicVolumeBeforeAnyTrackDoesNothing)
{
    Make({{440.0, 0.5}});
    // With no track started yet, the call leaves the music volume at 1.
    jukebox->SetMusicVolume(0.3f, 0.0f);
    EXPECT_EQ(1.0f, jukebox->GetMusicVolume());
    ASSERT_TRUE(jukebox->PlayMusic(0));
    jukebox->SetMusicVolume(0.3f, 0.0f);
    Step();
    // With a time of 0, the new volume applies at the next step.
    EXPECT_EQ(0.3f, jukebox->GetCurrentGain());
}

} // namespace
