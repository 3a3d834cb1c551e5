// Loading sounds into OpenAL: whole-file or streamed by size, stream buffer
// sizes, the split at a loop point, the static cache, and loaders that fail
// without leaving anything behind.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "LoopbackEngineFixture.h"

namespace
{
using AudioTest::Bytes;
using AudioTest::WavFormat;
using Sound::SoundData;
using Sound::SoundSource;

class SoundLoaderTest : public AudioTest::LoopbackEngineTest
{
protected:
    std::string WriteSilentWav(const std::string& name, std::uint16_t channels, std::uint32_t rate,
                               std::size_t bytes)
    {
        WavFormat format;
        format.channels = channels;
        format.rate = rate;
        const std::string path = m_Files.File(name);
        EXPECT_TRUE(AudioTest::WriteWav(path, format, Bytes(bytes, 0)));
        return path;
    }

    std::vector<ALint> BufferSizes(const SoundData* data)
    {
        std::vector<ALint> sizes;
        for (ALuint buffer : data->GetBuffers())
            sizes.push_back(BufferSize(buffer));
        return sizes;
    }

    std::int32_t KindOf(SoundData* data)
    {
        SoundSource* source = Engine().CreateSource(data, true, false);
        return source ? source->GetKind() : -1;
    }
};

TEST_F(SoundLoaderTest, WholeFileBelowTheThresholdOtherwiseTwoHalfSecondBuffers)
{
    struct Case
    {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::size_t bytes;
        std::vector<ALint> buffers;
        std::int32_t kind;
    };
    const std::vector<Case> cases = {
        {"mono 100,000 bytes", 1, 22050, 100000, {100000}, SoundSource::KindStatic},
        {"stereo 44,100 Hz 300,000 bytes", 2, 44100, 300000, {88200, 88200}, SoundSource::KindStream},
        {"just below the threshold", 1, 22050, 262142, {262142}, SoundSource::KindStatic},
        {"at the threshold", 1, 22050, 262144, {22050, 22050}, SoundSource::KindStream},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteSilentWav(std::string(c.name) + ".wav", c.channels, c.rate, c.bytes);
        SoundData* data = Engine().LoadSound(path, Sound::SoundEngine::StaticSoundThreshold);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(BufferSizes(data), c.buffers);
        EXPECT_EQ(KindOf(data), c.kind);
        // Whole-file PCM is in OpenAL now; a stream keeps its one chunk.
        EXPECT_EQ(data->GetPCM() != nullptr, c.kind == SoundSource::KindStream);
        // Only whole-file sounds are cached.
        EXPECT_EQ(Engine().FindStaticSound(path, 0.0f) == data, c.kind == SoundSource::KindStatic);
    }
}

TEST_F(SoundLoaderTest, StreamBufferSizeIsAWholeNumberOfFrames)
{
    struct Case
    {
        std::uint32_t rate;
        std::uint16_t channels;
        float seconds;
        std::uint32_t count;
        std::uint32_t expectedSize;
        std::uint32_t expectedBuffers;
    };
    const Case cases[] = {
        {22050, 1, 0.5f, 2, 22050, 2},  {11025, 1, 0.5f, 2, 11024, 2}, {44100, 2, 0.5f, 2, 88200, 2},
        {11025, 2, 0.25f, 3, 11024, 3}, {22050, 1, 0.5f, 1, 22050, 2}, {22050, 1, 0.5f, 0, 22050, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.seconds << " s, "
                                        << c.count << " buffers");
        const std::string path = WriteSilentWav("stream.wav", c.channels, c.rate, 400000);
        SoundData* data = Engine().CreateStream(path, c.seconds, c.count);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetStreamBufferSize(), c.expectedSize);
        EXPECT_EQ(data->GetBufferCount(), c.expectedBuffers);
        for (ALint size : BufferSizes(data))
            EXPECT_EQ(size, static_cast<ALint>(c.expectedSize));
    }

    // A file shorter than its buffers leaves the later ones empty.
    SoundData* shortStream = Engine().CreateStream(WriteSilentWav("short.wav", 1, 22050, 30000), 0.5f, 3);
    ASSERT_NE(shortStream, nullptr);
    EXPECT_EQ(BufferSizes(shortStream), (std::vector<ALint>{22050, 7950, 0}));
}

TEST_F(SoundLoaderTest, LoopPointSplitsOnAFrameBoundary)
{
    // 1,000 bytes of 16-bit stereo: four bytes a frame.
    const std::string path = WriteSilentWav("split.wav", 2, 22050, 1000);
    struct Case
    {
        float loopPoint;
        std::vector<ALint> buffers;
        float storedLoopPoint;
        std::int32_t kind;
    };
    const Case cases[] = {
        {0.5f, {500, 500}, 0.5f, SoundSource::KindIntroAndLoop},
        {0.25f, {248, 752}, 0.25f, SoundSource::KindIntroAndLoop},
        {1.5f, {1000, 0}, 1.0f, SoundSource::KindIntroAndLoop},
        {0.0f, {1000}, 0.0f, SoundSource::KindStatic},
        // A negative loop point (or one that is not a number) splits nothing.
        {-0.5f, {1000}, 0.0f, SoundSource::KindStatic},
        {std::numeric_limits<float>::quiet_NaN(), {1000}, 0.0f, SoundSource::KindStatic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop point " << c.loopPoint);
        SoundData* data = Engine().LoadStaticSound(path, c.loopPoint);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(BufferSizes(data), c.buffers);
        EXPECT_EQ(data->GetLoopPoint(), c.storedLoopPoint);
        EXPECT_EQ(KindOf(data), c.kind);
        // Cached under the loop point it was stored with.
        EXPECT_EQ(Engine().FindStaticSound(path, c.storedLoopPoint), data);
        Engine().ReleaseAll();
    }
}

TEST_F(SoundLoaderTest, StaticCacheByExactPathAndLoopPoint)
{
    const std::string path = WriteToneWav("cached.wav", 1);
    SoundData* split = Engine().LoadStaticSound(path, 0.5f);
    SoundData* whole = Engine().LoadStaticSound(path, 0.0f);
    ASSERT_NE(split, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(split, whole);
    EXPECT_EQ(Engine().FindStaticSound(path, 0.5f), split);
    EXPECT_EQ(Engine().FindStaticSound(path, 0.0f), whole);
    EXPECT_EQ(Engine().FindStaticSound(path, 0.25f), nullptr);
    EXPECT_EQ(Engine().FindStaticSound(m_Files.File("Cached.wav"), 0.5f), nullptr);
    EXPECT_EQ(Engine().GetLoadedData().size(), 2u);

    // Streams are never cached.
    SoundData* stream = Engine().CreateStream(path, 0.5f, 2);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Engine().GetStaticCache().size(), 2u);
    EXPECT_EQ(Engine().GetLoadedData().size(), 3u);
}

TEST_F(SoundLoaderTest, ReleaseAllEmptiesEverythingAndTheFileIsReadAgain)
{
    const std::string path = m_Files.File("again.wav");
    WavFormat format;
    ASSERT_TRUE(AudioTest::WriteWav(path, format, AudioTest::ToBytes(AudioTest::ToneBlocks(Rate, 1))));
    SoundData* first = Engine().LoadStaticSound(path, 0.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Engine().CreateSource(first, true, false), nullptr);
    ASSERT_EQ(Engine().GetSources().size(), 2u); // with the probe of Initialize

    Engine().ReleaseAll();
    EXPECT_TRUE(Engine().GetSources().empty());
    EXPECT_TRUE(Engine().GetLoadedData().empty());
    EXPECT_TRUE(Engine().GetStaticCache().empty());
    EXPECT_EQ(Engine().FindStaticSound(path, 0.0f), nullptr);

    // The same path now holds block 3's tone: loading reads the new file.
    std::vector<std::int16_t> other = AudioTest::ToneBlocks(Rate, 4);
    other.erase(other.begin(), other.begin() + 3 * Rate / 2);
    ASSERT_TRUE(AudioTest::WriteWav(path, format, AudioTest::ToBytes(other)));
    SoundData* second = Engine().LoadStaticSound(path, 0.0f);
    ASSERT_NE(second, nullptr);
    SoundSource* source = Engine().CreateSource(second, true, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    EXPECT_EQ(Heard(Render(0.4, false)), (std::vector<int>{3}));
}

TEST_F(SoundLoaderTest, ReadsNeverPassTheDataChunk)
{
    // 1,000 bytes of sound, then a chunk of loud bytes that is not sound.
    const std::string path = m_Files.File("trailer.wav");
    std::vector<std::int16_t> tone = AudioTest::ToneBlocks(Rate, 1);
    tone.resize(500);
    WavFormat format;
    ASSERT_TRUE(AudioTest::RiffFile()
                    .Add("fmt ", AudioTest::FormatPayload(format))
                    .Add("data", AudioTest::ToBytes(tone))
                    .Add("junk", Bytes(20000, 0x7F))
                    .Write(path));

    SoundData* whole = Engine().LoadStaticSound(path, 0.0f);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(BufferSizes(whole), (std::vector<ALint>{1000}));

    SoundData* stream = Engine().CreateStream(path, 0.5f, 2);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(BufferSizes(stream), (std::vector<ALint>{1000, 0}));
    SoundSource* source = Engine().CreateSource(stream, true, false);
    ASSERT_TRUE(Engine().PlaySource(source));
    const std::vector<std::int16_t> out = Render(0.3, true);
    // The 500 samples of tone, then nothing of the loud trailer.
    EXPECT_GT(AudioTest::LongestQuietRun(out, 0, 500), 0u);
    EXPECT_EQ(AudioTest::LongestQuietRun(out, 600, out.size()), out.size() - 600);
}

// A stream's chunk is sized from the byte rate, which a file may claim far
// beyond its data: the chunk never holds more than the data the file has,
// and reads the same bytes as the larger one would.
TEST_F(SoundLoaderTest, StreamChunkIsNoLargerThanTheDataTheFileHolds)
{
    WavFormat format;
    format.blockAlign = 2;
    format.bytesPerSecond = 0xFFFFFFF0u; // half a second: a block of 2 GB
    std::vector<std::int16_t> tone = AudioTest::ToneBlocks(Rate, 1);
    tone.resize(500);
    const std::string claimed = m_Files.File("claimed rate.wav");
    ASSERT_TRUE(AudioTest::WriteWav(claimed, format, AudioTest::ToBytes(tone)));
    // The data chunk also claims more than the file holds.
    const std::string truncated = m_Files.File("claimed rate and size.wav");
    ASSERT_TRUE(AudioTest::RiffFile()
                    .Add("fmt ", AudioTest::FormatPayload(format))
                    .AddRaw("data", 0xFFFFFF00u, AudioTest::ToBytes(tone))
                    .Write(truncated));

    for (const std::string& path : {claimed, truncated})
    {
        SCOPED_TRACE(path);
        SoundData* stream = Engine().LoadSound(path, 0);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetStreamBufferSize(), 1000u);
        EXPECT_EQ(BufferSizes(stream), (std::vector<ALint>{1000, 0}));
    }
}

TEST_F(SoundLoaderTest, FailedLoadsLeaveNothingBehind)
{
    WavFormat format;
    const std::string missing = m_Files.File("missing.wav");
    const std::string notSound = m_Files.File("text.wav");
    ASSERT_TRUE(AudioTest::WriteFile(notSound, Bytes{'h', 'e', 'l', 'l', 'o'}));
    // A data chunk that claims more than the file holds.
    const std::string truncated = m_Files.File("truncated.wav");
    ASSERT_TRUE(AudioTest::RiffFile()
                    .Add("fmt ", AudioTest::FormatPayload(format))
                    .AddRaw("data", 0xFFFFFF00u, Bytes(100, 1))
                    .Write(truncated));
    // 16-bit samples in an odd number of bytes: OpenAL refuses the buffer.
    const std::string oddBytes = m_Files.File("odd.wav");
    ASSERT_TRUE(AudioTest::WriteWav(oddBytes, format, Bytes(1001, 1)));

    for (const std::string& path : {missing, notSound, truncated, oddBytes})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(Engine().LoadStaticSound(path, 0.0f), nullptr);
        EXPECT_EQ(Engine().LoadStaticSound(path, 0.5f), nullptr);
        if (path != truncated)
        {
            EXPECT_EQ(Engine().LoadSound(path, Sound::SoundEngine::StaticSoundThreshold), nullptr);
        }
    }
    EXPECT_EQ(Engine().CreateStream(missing, 0.5f, 2), nullptr);
    EXPECT_EQ(Engine().CreateStream(notSound, 0.5f, 2), nullptr);
    EXPECT_TRUE(Engine().GetLoadedData().empty());
    EXPECT_TRUE(Engine().GetStaticCache().empty());
    EXPECT_EQ(Engine().CreateSource(nullptr, true, false), nullptr);
    EXPECT_EQ(Engine().GetSources().size(), 1u);
}

// A WAV whose header is whole but whose samples stop short of the size its
// data chunk gives plays as silence; one line on standard error names the
// file and says so, once however often the sound is asked for.
TEST_F(SoundLoaderTest, AWavCutShortIsReportedOnceByName)
{
    const std::string whole = WriteToneWav("whole.wav", 1, 0.1);
    // The RIFF header, a plain PCM "fmt " chunk and the data chunk's header.
    const std::uint64_t header = 44;
    const std::uint64_t size = std::filesystem::file_size(whole);
    const std::uint32_t claimed = static_cast<std::uint32_t>(size - header);
    const struct
    {
        const char* name;
        std::uint64_t keep; // bytes of the file kept
        std::string line;   // empty: none
    } rows[] = {
        {"whole.wav", size, ""},
        {"half.wav", header + claimed / 2,
         ": its sound data are cut short (" + std::to_string(claimed / 2) + " of " + std::to_string(claimed) +
             " bytes); it plays as silence\n"},
        {"headeronly.wav", header,
         ": its sound data are cut short (0 of " + std::to_string(claimed) + " bytes); it plays as silence\n"},
    };
    for (const auto& row : rows)
    {
        const std::string path = m_Files.File(row.name);
        if (path != whole)
            std::filesystem::copy_file(whole, path);
        std::filesystem::resize_file(path, row.keep);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i)
        {
            const bool plays = row.line.empty();
            EXPECT_EQ(plays, Engine().LoadStaticSound(path, 0.0f) != nullptr) << row.name;
            EXPECT_EQ(plays, Engine().LoadStaticSound(path, 0.5f) != nullptr) << row.name;
            EXPECT_EQ(plays, Engine().LoadSound(path, Sound::SoundEngine::StaticSoundThreshold) != nullptr) << row.name;
        }
        EXPECT_EQ(row.line.empty() ? "" : "Lumora: " + path + row.line, ::testing::internal::GetCapturedStderr());
    }
}

} // namespace
