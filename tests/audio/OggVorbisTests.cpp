// Ogg Vorbis sounds: the decoder table, the layouts taken, the 5.1 channel
// order OpenAL wants, streaming and the decoder's file callbacks.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LoopbackEngineFixture.h"
#include "OggPages.h"
#include "Sound_VorbisDecoder.h"

namespace
{
using AudioTest::Sine;
using AudioTest::ToneFrequency;
using Sound::SoundData;
using Sound::SoundSource;

constexpr std::uint32_t Rate = 22050;

// Channel k holds block k's tone.
std::vector<std::vector<float>> TonePerChannel(int channels, double seconds)
{
    std::vector<std::vector<float>> planar;
    for (int k = 0; k < channels; ++k)
        planar.push_back(Sine(Rate, ToneFrequency(k), static_cast<std::size_t>(Rate * seconds)));
    return planar;
}

// Mono blocks of tones 0, 1, 2 ... of half a second each.
std::vector<std::vector<float>> MonoBlocks(int blocks)
{
    std::vector<float> samples;
    for (int k = 0; k < blocks; ++k)
    {
        const std::vector<float> block = Sine(Rate, ToneFrequency(k), Rate / 2);
        samples.insert(samples.end(), block.begin(), block.end());
    }
    return {samples};
}

// The strongest tone (of `tones`) in one channel of interleaved samples.
int StrongestTone(const std::int16_t* interleaved, std::size_t frames, int channels, int channel, int tones)
{
    int strongest = -1;
    double best = 0.0;
    for (int k = 0; k < tones; ++k)
    {
        const double magnitude =
            AudioTest::GoertzelMagnitude(interleaved + channel, frames, channels, ToneFrequency(k), Rate);
        if (magnitude > best)
        {
            best = magnitude;
            strongest = k;
        }
    }
    return strongest;
}

class OggVorbisTest : public AudioTest::LoopbackEngineTest
{
protected:
    std::string WriteOgg(const std::string& name, const std::vector<std::vector<float>>& channels)
    {
        const std::string path = m_Files.File(name);
        EXPECT_TRUE(AudioTest::WriteOggVorbis(path, Rate, channels));
        return path;
    }
};

TEST_F(OggVorbisTest, HeaderFieldsOfAStereoFile)
{
    SoundData data;
    ASSERT_EQ(data.Open(WriteOgg("stereo.ogg", TonePerChannel(2, 1.5))), 0);
    EXPECT_EQ(data.GetContainer(), SoundData::ContainerOggVorbis);
    EXPECT_EQ(data.GetChannels(), 2);
    EXPECT_EQ(data.GetSampleRate(), Rate);
    EXPECT_EQ(data.GetBitsPerSample(), 16);
    EXPECT_EQ(data.GetBlockAlign(), 4);
    EXPECT_EQ(data.GetBytesPerSecond(), 4 * Rate);
    EXPECT_EQ(data.GetDataSize(), 4 * Rate * 3 / 2);
    EXPECT_NEAR(data.GetDuration(), 1.5, 1e-6);
    EXPECT_EQ(data.GetDataOffset(), 0u);
    EXPECT_EQ(data.GetALFormat(), alGetEnumValue("AL_FORMAT_STEREO16"));
}

TEST_F(OggVorbisTest, LayoutsOtherThanOneTwoFourOrSixChannelsAreRefused)
{
    struct Case
    {
        int channels;
        std::int32_t code;
        const char* format;
    };
    const Case cases[] = {
        {1, 0, "AL_FORMAT_MONO16"}, {2, 0, "AL_FORMAT_STEREO16"}, {3, -2, nullptr},
        {4, 0, "AL_FORMAT_QUAD16"}, {5, -2, nullptr},             {6, 0, "AL_FORMAT_51CHN16"},
        {8, -2, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels");
        SoundData data;
        EXPECT_EQ(data.Open(WriteOgg("layout.ogg", TonePerChannel(c.channels, 0.2))), c.code);
        EXPECT_EQ(data.IsOpen(), c.code == 0);
        if (c.format)
        {
            EXPECT_EQ(data.GetALFormat(), alGetEnumValue(c.format));
        }
    }

    SoundData data;
    ASSERT_TRUE(AudioTest::WriteFile(m_Files.File("noise.ogg"), AudioTest::Bytes(4000, 0x5A)));
    EXPECT_EQ(data.Open(m_Files.File("noise.ogg")), -2);
    EXPECT_EQ(data.Open(m_Files.File("missing.ogg")), -1);
}

// The header's rate sizes the decoder's blocks (a second of PCM at a time):
// a rate beyond any output makes the file malformed, so that a small file
// cannot ask for gigabytes.
TEST_F(OggVorbisTest, SampleRatesBeyondTheMaximumAreRefused)
{
    const std::string source = WriteOgg("rate.ogg", TonePerChannel(1, 0.2));
    std::FILE* in = std::fopen(source.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    AudioTest::Bytes bytes(8192);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    // The identification header opens the first page's first packet: type
    // 1, "vorbis", version, channels, then the rate.
    const std::size_t packet = 27 + bytes[26];
    ASSERT_EQ(0, std::memcmp(bytes.data() + packet, "\x01vorbis", 7));
    const std::size_t rateAt = packet + 12;

    struct Case
    {
        std::uint32_t rate;
        std::int32_t code;
    };
    const Case cases[] = {{SoundData::MaximumOggSampleRate, 0}, {SoundData::MaximumOggSampleRate + 1, -2},
                          {0x7FFFFFFFu, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        AudioTest::Bytes edited = bytes;
        for (int i = 0; i < 4; ++i)
            edited[rateAt + i] = std::uint8_t(c.rate >> (8 * i));
        AudioTest::FixOggChecksums(edited);
        const std::string path = m_Files.File("edited.ogg");
        ASSERT_TRUE(AudioTest::WriteFile(path, edited));
        SoundData data;
        EXPECT_EQ(data.Open(path), c.code);
        if (c.code == 0)
        {
            EXPECT_EQ(data.GetSampleRate(), c.rate);
        }
        else
        {
            EXPECT_EQ(Engine().LoadStaticSound(path, 0.0f), nullptr);
            EXPECT_EQ(Engine().LoadSound(path, 0), nullptr);
        }
    }
}

TEST_F(OggVorbisTest, UnboundDecoderTableRefusesOggVorbis)
{
    const std::string path = WriteOgg("mono.ogg", MonoBlocks(1));
    // The engine bound the table at construction.
    EXPECT_FALSE(Sound::BindVorbisDecoder());

    Sound::UnbindVorbisDecoder();
    SoundData data;
    EXPECT_EQ(data.Open(path), -16);
    EXPECT_EQ(data.DecodeAll(path), -16);
    EXPECT_EQ(Engine().LoadSound(path, Sound::SoundEngine::StaticSoundThreshold), nullptr);
    EXPECT_TRUE(Engine().GetLoadedData().empty());

    EXPECT_TRUE(Sound::BindVorbisDecoder());
    EXPECT_EQ(data.Open(path), 0);
}

// A decoder that failed (a setup it could not make, a broken link) is not
// read or moved again: a second read would decode with the half-made setup,
// which divides by zero on some damaged files.
TEST_F(OggVorbisTest, DecoderThatFailedIsNotReadAgain)
{
    static int s_Reads = 0;
    static long s_Answer = 0;
    struct Fake
    {
        static long Read(OggVorbis_File*, char*, int, int, int, int, int*)
        {
            ++s_Reads;
            return s_Answer;
        }
    };
    const std::string path = WriteOgg("mono.ogg", MonoBlocks(2));
    Sound::VorbisDecoder& table = Sound::g_VorbisDecoder;
    const auto realRead = table.ov_read;
    struct Case
    {
        long answer;
        bool failed;
    };
    // A hole is a gap in the data, not a fault: reading goes on after it.
    for (const Case& c : {Case{OV_EBADLINK, true}, Case{OV_EFAULT, true}, Case{OV_HOLE, false}})
    {
        SCOPED_TRACE(c.answer);
        SoundData* stream = Engine().CreateStream(path, 0.5f, 2);
        ASSERT_NE(stream, nullptr);
        s_Reads = 0;
        s_Answer = c.answer;
        table.ov_read = &Fake::Read;
        std::uint32_t bytes = 1;
        EXPECT_EQ(stream->ReadStream(bytes), 0);
        EXPECT_EQ(bytes, 0u);
        stream->ReadStream(bytes);
        EXPECT_EQ(stream->RewindDecoder(), c.failed ? -2 : 0);
        table.ov_read = realRead;
        EXPECT_EQ(s_Reads, c.failed ? 1 : 2);
        Engine().ReleaseAll();
    }
}

TEST_F(OggVorbisTest, SixChannelFramesComeOutInOpenALOrder)
{
    // Vorbis channel k carries tone k: front left, centre, front right, rear
    // left, rear right, LFE.
    const std::string path = WriteOgg("surround.ogg", TonePerChannel(6, 1.0));
    SoundData data;
    ASSERT_EQ(data.DecodeAll(path), 0);
    EXPECT_FALSE(data.IsOpen());
    ASSERT_EQ(data.GetDataSize(), 12 * Rate);
    // OpenAL's frame: front left, front right, centre, LFE, rear left, rear right.
    const int expected[6] = {0, 2, 1, 5, 3, 4};
    const std::int16_t* pcm = reinterpret_cast<const std::int16_t*>(data.GetPCM());
    for (int position = 0; position < 6; ++position)
    {
        SCOPED_TRACE(testing::Message() << "frame position " << position);
        EXPECT_EQ(StrongestTone(pcm + 6 * 4000, 1102, 6, position, 6), expected[position]);
    }
}

TEST_F(OggVorbisTest, ReorderingTouchesOnlyTheFramesDecoded)
{
    const std::string path = WriteOgg("short.ogg", TonePerChannel(6, 0.1));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    OggVorbis_File decoder;
    ASSERT_EQ(ov_open_callbacks(file, &decoder, nullptr, 0, Sound::g_VorbisDecoder.callbacks), 0);
    // Room for far more than the file holds, marked so that any write shows.
    std::vector<std::uint8_t> buffer(12 * Rate, 0xA5);
    const std::uint32_t decoded =
        Sound::ReadVorbis(&decoder, buffer.data(), static_cast<std::uint32_t>(buffer.size()), 6);
    EXPECT_EQ(decoded, 12u * (Rate / 10));
    for (std::size_t i = decoded; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xA5) << "byte " << i;
    ov_clear(&decoder);
}

TEST_F(OggVorbisTest, FileSeekMovesByTheWholeOffset)
{
    std::FILE* file = std::fopen(m_Files.File("seek.bin").c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    const ogg_int64_t beyond32Bits = 5000000000LL;
    EXPECT_EQ(Sound::FileSeek(file, beyond32Bits, SEEK_SET), 0);
    EXPECT_EQ(Sound::FileTell(file), beyond32Bits);
    EXPECT_EQ(Sound::FileSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(Sound::FileSeek(file, 10, SEEK_SET), 0);
    EXPECT_EQ(Sound::FileSeek(file, -4, SEEK_CUR), 0);
    EXPECT_EQ(Sound::FileTell(file), 6);
    EXPECT_EQ(Sound::FileClose(file), 0);
}

TEST_F(OggVorbisTest, StreamPlaysItsBlocksAndLoops)
{
    const std::string path = WriteOgg("blocks.ogg", MonoBlocks(3));
    for (bool looping : {false, true})
    {
        SCOPED_TRACE(looping ? "looping" : "once");
        SoundData* data = Engine().CreateStream(path, 0.5f, 2);
        ASSERT_NE(data, nullptr);
        SoundSource* source = Engine().CreateSource(data, true, looping);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->GetKind(), SoundSource::KindStream);
        ASSERT_TRUE(Engine().PlaySource(source));
        const std::vector<int> heard = Heard(Render(2.6, true), 3);
        if (looping)
        {
            EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 0, 1, 2}));
        }
        else
        {
            EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, -1}));
            EXPECT_FALSE(Engine().IsSourceActive(source));
        }
        Engine().ReleaseAll();
    }
}

class SurroundLoopbackTest : public AudioTest::LoopbackEngineTest
{
protected:
    AudioTest::LoopbackOptions GetOptions() const override
    {
        AudioTest::LoopbackOptions options;
        options.channels = ALC_5POINT1_SOFT;
        return options;
    }
};

TEST_F(SurroundLoopbackTest, SixChannelOggReachesTheMatchingSpeakers)
{
    const std::string path = m_Files.File("surround.ogg");
    ASSERT_TRUE(AudioTest::WriteOggVorbis(path, Rate, TonePerChannel(6, 0.5)));
    SoundData* data = Engine().LoadSound(path, Sound::SoundEngine::StaticSoundThreshold);
    ASSERT_NE(data, nullptr);
    SoundSource* source = Engine().CreateSource(data, true, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    const std::vector<std::int16_t> out = Seam().Render(Rate / 5);
    // Output channels front left, front right, centre, LFE, rear left, rear
    // right. The centre tone is spread over the front pair by the mixer, so
    // the four corners and the LFE tell the order.
    struct Speaker
    {
        int channel;
        int tone;
    };
    for (const Speaker& speaker : {Speaker{0, 0}, Speaker{1, 2}, Speaker{3, 5}, Speaker{4, 3}, Speaker{5, 4}})
    {
        SCOPED_TRACE(testing::Message() << "output channel " << speaker.channel);
        EXPECT_EQ(StrongestTone(out.data() + 6 * 2000, 1102, 6, speaker.channel, 6), speaker.tone);
    }
}

} // namespace
