// Sources on a loopback device: kinds and looping from the attached data,
// play, pause, stop, rewind and release as heard in the rendered output, ids,
// and the per-source setters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackEngineFixture.h"

namespace
{
using Sound::SoundData;
using Sound::SoundSource;

class SoundSourceTest : public AudioTest::LoopbackEngineTest
{
protected:
    SoundSource* PlayStream(int blocks, bool looping = false)
    {
        SoundData* data = Engine().CreateStream(WriteToneWav("stream.wav", blocks), 0.5f, 2);
        EXPECT_NE(data, nullptr);
        SoundSource* source = Engine().CreateSource(data, true, looping);
        EXPECT_NE(source, nullptr);
        EXPECT_TRUE(Engine().PlaySource(source));
        return source;
    }

    std::vector<std::int16_t> Join(std::vector<std::vector<std::int16_t>> parts)
    {
        std::vector<std::int16_t> all;
        for (const std::vector<std::int16_t>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(SoundSourceTest, KindAndLoopingFollowTheAttachedData)
{
    const std::string path = WriteToneWav("two.wav", 2);
    SoundData* whole = Engine().LoadStaticSound(path, 0.0f);
    SoundData* split = Engine().LoadStaticSound(path, 0.5f);
    SoundData* stream = Engine().CreateStream(path, 0.5f, 2);
    struct Case
    {
        const char* name;
        SoundData* data;
        bool looping;
        std::int32_t kind;
        ALint alLooping;
    };
    const Case cases[] = {
        {"static, looping", whole, true, SoundSource::KindStatic, AL_TRUE},
        {"static", whole, false, SoundSource::KindStatic, AL_FALSE},
        {"intro and loop, looping", split, true, SoundSource::KindIntroAndLoop, AL_FALSE},
        {"stream, looping", stream, true, SoundSource::KindStream, AL_FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoundSource* source = Engine().CreateSource(c.data, true, c.looping);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetKind(), c.kind);
        EXPECT_EQ(source->GetData(), c.data);
        EXPECT_EQ(source->IsLooping(), c.looping);
        EXPECT_FALSE(Engine().IsSourceActive(source));
        EXPECT_EQ(SourceInt(source, AL_LOOPING), c.alLooping);
        EXPECT_EQ(SourceInt(source, AL_SOURCE_RELATIVE), AL_TRUE);
        // Changing the wish later reaches OpenAL for a static source only.
        EXPECT_TRUE(source->SetLooping(!c.looping));
        EXPECT_EQ(source->IsLooping(), !c.looping);
        const ALint expected = c.kind == SoundSource::KindStatic ? (c.looping ? AL_FALSE : AL_TRUE) : AL_FALSE;
        EXPECT_EQ(SourceInt(source, AL_LOOPING), expected);
    }
}

TEST_F(SoundSourceTest, PlayPauseAndResume)
{
    SoundSource* source = Engine().CreateSource(Engine().LoadStaticSound(WriteToneWav("pause.wav", 2), 0.0f), true,
                                                false);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(Engine().PlaySource(source));
    EXPECT_FALSE(Engine().PlaySource(source)); // already playing
    EXPECT_TRUE(Engine().IsSourcePlaying(source));
    const std::vector<std::int16_t> before = Render(0.3, false);

    EXPECT_TRUE(Engine().PauseSource(source));
    EXPECT_FALSE(Engine().IsSourcePlaying(source));
    EXPECT_TRUE(Engine().IsSourceActive(source));
    const std::vector<std::int16_t> paused = Render(0.3, false);

    EXPECT_TRUE(Engine().PlaySource(source));
    const std::vector<std::int16_t> after = Render(0.5, false);
    // Block 0 resumes where it paused and block 1 follows: 0.3 + 0.2 + 0.5 s.
    EXPECT_EQ(Heard(Join({before, paused, after})), (std::vector<int>{0, -1, 0, 1}));
}

TEST_F(SoundSourceTest, StoppedStreamStandsAtItsStartWithBuffersFilled)
{
    SoundSource* source = PlayStream(6);
    const std::vector<std::int16_t> first = Render(0.8, true);
    EXPECT_TRUE(Engine().StopSource(source));
    EXPECT_FALSE(Engine().IsSourceActive(source));
    EXPECT_FALSE(Engine().IsSourcePlaying(source));
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(Heard(Render(0.2, true)), (std::vector<int>{-1}));

    // Played again without waiting for a pass: from block 0.
    EXPECT_TRUE(Engine().PlaySource(source));
    EXPECT_TRUE(Engine().IsSourceActive(source));
    EXPECT_EQ(Heard(Join({first, Render(1.2, true)})), (std::vector<int>{0, 1, 0, 1, 2}));
}

TEST_F(SoundSourceTest, RewindKeepsPlayingFromTheStart)
{
    SoundSource* stream = PlayStream(6);
    const std::vector<std::int16_t> first = Render(1.2, true);
    EXPECT_TRUE(Engine().RewindSource(stream));
    EXPECT_TRUE(Engine().IsSourcePlaying(stream));
    EXPECT_TRUE(Engine().IsSourceActive(stream));
    EXPECT_EQ(Heard(Join({first, Render(0.7, true)})), (std::vector<int>{0, 1, 2, 0, 1}));
    Engine().ReleaseAll();

    // A static sound rewinds in OpenAL and keeps playing too; a stopped one
    // stays stopped.
    SoundSource* single = Engine().CreateSource(Engine().LoadStaticSound(WriteToneWav("single.wav", 2), 0.0f),
                                                true, false);
    ASSERT_TRUE(Engine().PlaySource(single));
    const std::vector<std::int16_t> played = Render(0.7, false);
    EXPECT_TRUE(Engine().RewindSource(single));
    EXPECT_TRUE(Engine().IsSourcePlaying(single));
    EXPECT_EQ(Heard(Join({played, Render(0.3, false)})), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(Engine().StopSource(single));
    EXPECT_TRUE(Engine().RewindSource(single));
    EXPECT_FALSE(Engine().IsSourcePlaying(single));
}

TEST_F(SoundSourceTest, ReleaseOnlyWhatIsInTheList)
{
    SoundSource* source = PlayStream(2);
    SoundData* data = source->GetData();
    EXPECT_TRUE(Engine().ReleaseSource(source));
    EXPECT_FALSE(Engine().ReleaseSource(source));
    EXPECT_EQ(Engine().GetSources().size(), 1u); // the probe
    // The data stays loaded for other sources.
    ASSERT_EQ(Engine().GetLoadedData().size(), 1u);
    SoundSource* again = Engine().CreateSource(data, true, false);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Engine().PlaySource(again));
    EXPECT_EQ(Heard(Render(0.4, true)), (std::vector<int>{0}));

    SoundSource stranger;
    EXPECT_FALSE(Engine().ReleaseSource(&stranger));
    EXPECT_EQ(Engine().GetSources().size(), 2u);
}

TEST_F(SoundSourceTest, NullSourcesAreRefused)
{
    EXPECT_FALSE(Engine().PlaySource(nullptr));
    EXPECT_FALSE(Engine().PauseSource(nullptr));
    EXPECT_FALSE(Engine().StopSource(nullptr));
    EXPECT_FALSE(Engine().RewindSource(nullptr));
    EXPECT_FALSE(Engine().ReleaseSource(nullptr));
    EXPECT_FALSE(Engine().IsSourcePlaying(nullptr));
    EXPECT_FALSE(Engine().IsSourceActive(nullptr));
}

TEST_F(SoundSourceTest, IdsRiseByOneAndAreNeverReused)
{
    ASSERT_EQ(Engine().GetSources().size(), 1u);
    const std::int32_t probe = Engine().GetSources().front()->GetId();
    EXPECT_GE(probe, 1);
    SoundData* data = Engine().LoadStaticSound(WriteToneWav("ids.wav", 1), 0.0f);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Engine().CreateSource(data, false, false)->GetId());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{probe + 1, probe + 2, probe + 3}));
    EXPECT_TRUE(Engine().ReleaseSource(Engine().GetSources().back()));
    EXPECT_EQ(Engine().CreateSource(data, false, false)->GetId(), probe + 4);
    Engine().ReleaseAll();
    data = Engine().LoadStaticSound(WriteToneWav("ids.wav", 1), 0.0f);
    EXPECT_EQ(Engine().CreateSource(data, false, false)->GetId(), probe + 5);
}

TEST_F(SoundSourceTest, SettersStoreWhatOpenALTook)
{
    SoundSource* source =
        Engine().CreateSource(Engine().LoadStaticSound(WriteToneWav("set.wav", 1), 0.0f), false, false);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->GetGain(), 1.0f);
    EXPECT_FLOAT_EQ(source->GetPitch(), 1.0f);
    EXPECT_FALSE(source->IsRelative());

    EXPECT_TRUE(source->SetGain(0.25f));
    EXPECT_TRUE(source->SetPitch(1.5f));
    EXPECT_TRUE(source->SetReferenceDistance(40.0f));
    EXPECT_TRUE(source->SetPosition(Math::Vector3D(1.0f, 2.0f, 3.0f)));
    ALfloat value = 0.0f;
    alGetSourcef(source->GetALSource(), AL_GAIN, &value);
    EXPECT_FLOAT_EQ(value, 0.25f);
    alGetSourcef(source->GetALSource(), AL_PITCH, &value);
    EXPECT_FLOAT_EQ(value, 1.5f);
    alGetSourcef(source->GetALSource(), AL_REFERENCE_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 40.0f);
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(source->GetALSource(), AL_POSITION, &x, &y, &z);
    EXPECT_EQ(Math::Vector3D(x, y, z).y, 2.0f);
    EXPECT_EQ(source->GetPosition().z, 3.0f);

    // Values OpenAL refuses leave the stored ones as they were.
    EXPECT_FALSE(source->SetGain(-1.0f));
    EXPECT_FLOAT_EQ(source->GetGain(), 0.25f);
    EXPECT_FALSE(source->SetPitch(-1.0f));
    EXPECT_FLOAT_EQ(source->GetPitch(), 1.5f);
    EXPECT_FALSE(source->SetReferenceDistance(-5.0f));
    EXPECT_FLOAT_EQ(source->GetReferenceDistance(), 40.0f);
}

} // namespace
