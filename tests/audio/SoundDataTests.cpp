// Reading sound files: the container from the path, the RIFF chunk walk and
// the format table.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Sound_Data.h"

namespace
{
using AudioTest::Bytes;
using AudioTest::FormatPayload;
using AudioTest::RiffFile;
using AudioTest::WavFormat;
using Sound::SoundData;

// Returns `size` bytes all set to `value`; it fills chunks whose content the reader never
// inspects, and, with 0x5A, whole files that have no RIFF header at all.
Bytes Filler(std::size_t size, std::uint8_t value = 0x11)
{
    return Bytes(size, value);
}

// Sets only channels, bits and rate; every other field keeps WavFormat's own defaults, which the
// "no ..." cases below override by turning computeRates off.
WavFormat Plain(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = 22050)
{
    WavFormat format;
    format.channels = channels;
    format.bits = bits;
    format.rate = rate;
    return format;
}

// Tag 0xFFFE marks the extensible layout, whose fmt payload is 24 bytes longer than the plain one:
// the table expects data at 68 instead of 44.
WavFormat Extensible(std::uint16_t channels, std::uint32_t mask, std::uint16_t bits = 16)
{
    WavFormat format = Plain(channels, bits);
    format.tag = 0xFFFE;
    format.channelMask = mask;
    return format;
}

// A minimal file: RIFF header, fmt, then data. For a plain format the samples start at 12 + (8 +
// 16) + 8 = 44.
Bytes Wav(const WavFormat& format, std::size_t dataBytes)
{
    return RiffFile().Add("fmt ", FormatPayload(format)).Add("data", Filler(dataBytes)).GetBytes();
}

class SoundDataTest : public ::testing::Test
{
protected:
    // Expects the write to succeed but returns the path either way, so a failed write shows up as
    // a failed open in the case that used it.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_Files.File(name);
        EXPECT_TRUE(AudioTest::WriteFile(path, bytes));
        return path;
    }

    AudioTest::TempDirectory m_Files;
};

// code is 0 when the file opens and -2 when its content is refused; format, dataSize and
// dataOffset are checked only when code is 0.
struct RiffCase
{
    const char* name;
    std::function<Bytes()> file;
    std::int32_t code;
    const char* format;      // expected OpenAL format name on success
    std::uint32_t dataSize;  // on success
    std::uint32_t dataOffset;
};

// Offsets are sums of 12 for the RIFF header and 8 plus payload for each chunk before data. For
// example, the LIST case gives 12 + 24 (fmt) + 34 (LIST header and 26 bytes) + 8 = 78. In the odd
// case, a 3-byte chunk takes 8 + 3 + 1 pad = 12.
TEST_F(SoundDataTest, ChunkWalkAndFormatTable)
{
    const WavFormat mono16 = Plain(1, 16);
    const std::vector<RiffCase> cases = {
        {"list chunk between fmt and data",
         [&] { return RiffFile().Add("fmt ", FormatPayload(mono16)).Add("LIST", Filler(26)).Add("data", Filler(100)).GetBytes(); },
         0, "AL_FORMAT_MONO16", 100, 12 + 24 + 34 + 8},
        {"odd-sized foreign chunk before data (pad byte skipped)",
         [&] { return RiffFile().Add("fmt ", FormatPayload(mono16)).Add("junk", Filler(3)).Add("data", Filler(100)).GetBytes(); },
         0, "AL_FORMAT_MONO16", 100, 12 + 24 + 12 + 8},
        {"odd-sized data chunk",
         [&] { return RiffFile().Add("fmt ", FormatPayload(Plain(1, 8))).Add("data", Filler(101)).GetBytes(); },
         0, "AL_FORMAT_MONO8", 101, 12 + 24 + 8},
        {"data before fmt",
         [&] { return RiffFile().Add("data", Filler(100)).Add("fmt ", FormatPayload(mono16)).GetBytes(); },
         0, "AL_FORMAT_MONO16", 100, 12 + 8},
        {"identifiers in any case",
         [&] { return RiffFile().Add("FMT ", FormatPayload(mono16)).Add("Data", Filler(100)).GetBytes(); },
         0, "AL_FORMAT_MONO16", 100, 12 + 24 + 8},
        {"fmt payload of 46 bytes is not a format",
         [&] {
             // The 40-byte extensible payload, zero-padded to 46, must be refused even though it
             // holds a whole extensible format.
             Bytes payload = FormatPayload(Extensible(2, 3));
             payload.resize(46, 0);
             return RiffFile().Add("fmt ", payload).Add("data", Filler(100)).GetBytes();
         },
         -2, nullptr, 0, 0},
        {"format tag 3 (float)",
         [&] {
             // Tag 3 at 32 bits has to be refused; only the plain and extensible tags are accepted
             // in this table.
             WavFormat format = Plain(1, 32);
             format.tag = 3;
             return Wav(format, 100);
         },
         -2, nullptr, 0, 0},
        {"no data chunk",
         [&] { return RiffFile().Add("fmt ", FormatPayload(mono16)).Add("LIST", Filler(4)).GetBytes(); },
         -2, nullptr, 0, 0},
        {"no fmt chunk", [&] { return RiffFile().Add("data", Filler(100)).GetBytes(); }, -2, nullptr, 0, 0},
        {"not RIFF",
         [&] {
             // Byte 0 is the first letter of the RIFF identifier.
             Bytes bytes = Wav(mono16, 100);
             bytes[0] = 'X';
             return bytes;
         },
         -2, nullptr, 0, 0},
        {"not WAVE",
         [&] {
             // Byte 8 follows the 4-byte identifier and the 4-byte size, so it is the first letter
             // of the WAVE form type.
             Bytes bytes = Wav(mono16, 100);
             bytes[8] = 'A';
             return bytes;
         },
         -2, nullptr, 0, 0},
        {"shorter than the RIFF header", [&] { return Bytes{'R', 'I', 'F', 'F', 4, 0}; }, -2, nullptr, 0, 0},
        {"file ends inside the fmt payload",
         [&] { return RiffFile().AddRaw("fmt ", 16, Filler(6)).GetBytes(); }, -2, nullptr, 0, 0},
        {"extensible payload ending before the mask",
         [&] {
             // Twenty bytes keep the plain fields but stop before the channel mask that the
             // extensible layout needs.
             Bytes payload = FormatPayload(Extensible(2, 3));
             payload.resize(20);
             return RiffFile().Add("fmt ", payload).Add("data", Filler(100)).GetBytes();
         },
         -2, nullptr, 0, 0},
        {"plain 8-bit mono", [&] { return Wav(Plain(1, 8), 100); }, 0, "AL_FORMAT_MONO8", 100, 44},
        {"plain 8-bit stereo", [&] { return Wav(Plain(2, 8), 100); }, 0, "AL_FORMAT_STEREO8", 100, 44},
        {"plain 16-bit stereo", [&] { return Wav(Plain(2, 16), 100); }, 0, "AL_FORMAT_STEREO16", 100, 44},
        {"plain 16-bit quad", [&] { return Wav(Plain(4, 16), 96); }, 0, "AL_FORMAT_QUAD16", 96, 44},
        {"plain 8-bit quad", [&] { return Wav(Plain(4, 8), 100); }, -2, nullptr, 0, 0},
        {"plain six channels", [&] { return Wav(Plain(6, 16), 96); }, -2, nullptr, 0, 0},
        {"plain 24-bit mono", [&] { return Wav(Plain(1, 24), 99); }, -2, nullptr, 0, 0},
        {"mask 4", [&] { return Wav(Extensible(1, 4), 100); }, 0, "AL_FORMAT_MONO16", 100, 68},
        {"mask 4, 8-bit", [&] { return Wav(Extensible(1, 4, 8), 100); }, 0, "AL_FORMAT_MONO8", 100, 68},
        {"mask 3", [&] { return Wav(Extensible(2, 3), 100); }, 0, "AL_FORMAT_STEREO16", 100, 68},
        {"mask 48", [&] { return Wav(Extensible(2, 48), 100); }, 0, "AL_FORMAT_REAR16", 100, 68},
        {"mask 48, 8-bit", [&] { return Wav(Extensible(2, 48, 8), 100); }, -2, nullptr, 0, 0},
        {"mask 51", [&] { return Wav(Extensible(4, 51), 96); }, 0, "AL_FORMAT_QUAD16", 96, 68},
        {"mask 63", [&] { return Wav(Extensible(6, 63), 96); }, 0, "AL_FORMAT_51CHN16", 96, 68},
        {"mask 319", [&] { return Wav(Extensible(7, 319), 98); }, 0, "AL_FORMAT_61CHN16", 98, 68},
        {"mask 1599", [&] { return Wav(Extensible(8, 1599), 96); }, 0, "AL_FORMAT_71CHN16", 96, 68},
        {"stereo with a centre mask", [&] { return Wav(Extensible(2, 4), 100); }, -2, nullptr, 0, 0},
        {"no channels",
         [&] {
             // With computeRates off, blockAlign and bytesPerSecond are taken as written, so each
             // of these three cases zeroes exactly one of channels, block align or bytes per
             // second while the others stay consistent.
             WavFormat format = Plain(0, 16);
             format.computeRates = false;
             format.blockAlign = 2;
             format.bytesPerSecond = 44100;
             return Wav(format, 100);
         },
         -2, nullptr, 0, 0},
        {"no block align",
         [&] {
             WavFormat format = Plain(1, 16);
             format.computeRates = false;
             format.bytesPerSecond = 44100;
             return Wav(format, 100);
         },
         -2, nullptr, 0, 0},
        {"no bytes per second",
         [&] {
             WavFormat format = Plain(1, 16);
             format.computeRates = false;
             format.blockAlign = 2;
             return Wav(format, 100);
         },
         -2, nullptr, 0, 0},
    };

    // Every case overwrites the same case.wav. A refused file must leave the SoundData closed with
    // an empty path, so nothing from a failed open is kept.
    for (const RiffCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write("case.wav", c.file());
        SoundData data;
        EXPECT_EQ(data.Open(path), c.code);
        if (c.code != 0)
        {
            EXPECT_FALSE(data.IsOpen());
            EXPECT_TRUE(data.GetPath().empty());
            continue;
        }
        EXPECT_TRUE(data.IsOpen());
        EXPECT_EQ(data.GetPath().ToStdString(), path);
        EXPECT_EQ(data.GetContainer(), SoundData::ContainerWav);
        EXPECT_EQ(data.GetALFormat(), alGetEnumValue(c.format));
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetDataOffset(), c.dataOffset);
        // Taken after the walk, whatever the chunk order.
        EXPECT_DOUBLE_EQ(data.GetDuration(), static_cast<double>(c.dataSize) / data.GetBytesPerSecond());
    }
}

// Six 16-bit channels give a block align of 6 × 2 = 12 and 12 × 22050 bytes per second. With no
// separate value written, the valid bits equal the sample bits.
TEST_F(SoundDataTest, ExtensibleFieldsAreTaken)
{
    SoundData data;
    ASSERT_EQ(data.Open(Write("ext.wav", Wav(Extensible(6, 63), 120))), 0);
    EXPECT_EQ(data.GetFormatKind(), SoundData::FormatExtensible);
    EXPECT_EQ(data.GetFormatTag(), 0xFFFE);
    EXPECT_EQ(data.GetChannels(), 6);
    EXPECT_EQ(data.GetSampleRate(), 22050u);
    EXPECT_EQ(data.GetBlockAlign(), 12);
    EXPECT_EQ(data.GetBytesPerSecond(), 12u * 22050u);
    EXPECT_EQ(data.GetBitsPerSample(), 16);
    EXPECT_EQ(data.GetValidBits(), 16);
    EXPECT_EQ(data.GetChannelMask(), 63u);

    // Reopening as another file starts from a clean format.
    ASSERT_EQ(data.Open(Write("plain.wav", Wav(Plain(1, 8), 10))), 0);
    // A mask of 0 and the plain kind prove that the extensible fields from the first open were
    // cleared, not kept.
    EXPECT_EQ(data.GetFormatKind(), SoundData::FormatPlain);
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetChannels(), 1);
}

// Only the last three characters count, in any case: "xWAV" is WAV, "a.wave" ends in "ave" and
// gets -2, and a path shorter than three characters gets -1.
TEST_F(SoundDataTest, ContainerFromTheLastThreeCharacters)
{
    struct Case
    {
        const char* path;
        std::int32_t code;
        std::int32_t container;
    };
    const Case cases[] = {
        {"x.Wav", 0, SoundData::ContainerWav},     {"x.wav", 0, SoundData::ContainerWav},
        {"xWAV", 0, SoundData::ContainerWav},      {"music.OGG", 0, SoundData::ContainerOggVorbis},
        {"ogg", 0, SoundData::ContainerOggVorbis}, {"a.mp3", -2, -1},
        {"a.wave", -2, -1},                        {"ab", -1, -1},
        {"", -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SoundData data;
        EXPECT_EQ(data.DetectContainer(c.path), c.code);
        if (c.code == 0)
        {
            EXPECT_EQ(data.GetContainer(), c.container);
        }
    }

    // A WAV path in any case opens; a path with another ending or a missing
    // file does not.
    const std::string wav = Write("Mixed.Wav", Wav(Plain(1, 16), 100));
    SoundData data;
    EXPECT_EQ(data.Open(wav), 0);
    // The content is a valid WAV, yet the .mp3 ending alone refuses it with -2. A missing file
    // with a .wav ending fails with -1 instead.
    EXPECT_EQ(data.Open(Write("a.mp3", Wav(Plain(1, 16), 100))), -2);
    EXPECT_EQ(data.Open(m_Files.File("missing.wav")), -1);
    EXPECT_EQ(data.Open("ab"), -1);
}

// A sound that does not open plays as silence; one line on standard error
// names the file and why, once however often it is opened. A sound that
// opens says nothing.
TEST_F(SoundDataTest, ASoundThatDoesNotOpenIsReportedOncePerFile)
{
    // The damaged and mp3 files share the same unreadable bytes, so only the path differs between
    // their expected lines.
    const std::string good = Write("good.wav", Wav(Plain(1, 16), 100));
    const std::string damaged = Write("damaged.wav", Filler(64, 0x5A));
    const std::string otherKind = Write("music.mp3", Filler(64, 0x5A));
    const std::string missing = m_Files.File("missing.wav");
    const std::string unplayable = " (a PCM .wav or an Ogg Vorbis .ogg file); it plays as silence";
    // line is the exact standard-error text expected over both opens together.
    const struct
    {
        std::string path;
        std::string line; // empty: none
    } rows[] = {
        {good, ""},
        {missing, "Lumora: " + missing + ": cannot be opened (No such file or directory); it plays as silence\n"},
        {damaged, "Lumora: " + damaged + ": not a sound the engine can play" + unplayable + "\n"},
        {otherKind, "Lumora: " + otherKind + ": not a sound the engine can play" + unplayable + "\n"},
    };
    for (const auto& row : rows)
    {
        ::testing::internal::CaptureStderr();
        // Each open uses a fresh SoundData, so the single line proves that the once-per-file
        // record outlives any one object.
        for (int i = 0; i < 2; ++i)
        {
            SoundData data;
            EXPECT_EQ(row.line.empty(), data.Open(row.path) == SoundData::Success) << row.path;
        }
        // The capture spans both opens: a second report, or any output for the good file, makes
        // the text differ.
        EXPECT_EQ(row.line, ::testing::internal::GetCapturedStderr());
    }
}

} // namespace
