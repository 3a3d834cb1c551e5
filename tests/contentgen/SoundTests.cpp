// The generated sounds: exactly the names the level content plays, RIFF WAVE
// files of 16-bit PCM that the sound engine loads into the class each needs
// (effects whole, music and the music zones' sounds streamed), loops without
// a click at the seam, and jukebox tracks on distinct fundamentals.
#include "AudioTestSupport.h"
#include "ContentTestSupport.h"
#include "Sound_Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace
{
    // Every ".wav" name the builders open, as they spell it.
    const char* const SoundNames[] = {
        "Sounds\\wood_door_open.wav",       "Sounds\\wood_door_open0.wav",      "Sounds\\wood_door_open1.wav",
        "Sounds\\wood_door_open10.wav",     "Sounds\\wood_door_open11.wav",     "Sounds\\wood_door_open110.wav",
        "Sounds\\wood_door_open1100.wav",   "Sounds\\wood_door_open111.wav",    "Sounds\\wood_door_open1110.wav",
        "Sounds\\Music_HorrorStrings1.wav", "Sounds\\Music_HorrorStrings10.wav", "Sounds\\Music_HorrorStrings11.wav",
        "Sounds\\Music_HorrorStrings12.wav", "Sounds\\Music_HorrorStrings120.wav",
        "Sounds\\Music_HorrorStrings1200.wav", "Sounds\\failure_short.wav",     "Sounds\\failure_short0.wav",
        "Sounds\\failure_short00.wav",      "Sounds\\failure_short1.wav",       "Sounds\\failure_short2.wav",
        "Sounds\\failure_short3.wav",       "Sounds\\failure_chant.wav",        "Sounds\\failure_chant0.wav",
        "Sounds\\failure_chant1.wav",       "Sounds\\success0_.wav",            "Sounds\\success0_0.wav",
        "Sounds\\success1_.wav",            "Sounds\\success1_0.wav",           "Sounds\\success2.wav",
        "Sounds\\gate_closing.wav",         "Sounds\\gate_closing0.wav",        "Sounds\\gate_closing1.wav",
        "Sounds\\gate_opening.wav",         "Sounds\\gate_opening0.wav",        "Sounds\\gate_opening1.wav",
        "JukeBoxes\\JukeBoxMenu\\title_bgm.wav",
        "JukeBoxes\\JukeBoxLevel1\\Amb_HauntingWindLoop1.wav",
        "JukeBoxes\\JukeBoxLevel2\\bgm0.wav",
        "JukeBoxes\\JukeBoxLevel3\\HauntingVoicesLoop1.wav",
        "JukeBoxes\\JukeBoxLevel4\\bgm2.wav",
        "JukeBoxes\\JukeBoxLevelCutscene\\heartbeat.wav",
    };

    bool StartsWith(const std::string& text, const std::string& prefix)
    {
        // compare takes at most prefix.size() characters from position 0, so a text shorter than
        // the prefix compares unequal and yields false.
        return text.compare(0, prefix.size(), prefix) == 0;
    }

    // Jukebox tracks and the music zones' sounds stream; all else loads whole.
    bool Streams(const std::string& name)
    {
        // The three prefixes mark which names must reach the engine's streaming threshold; every
        // other name must stay under it.
        return StartsWith(name, "JukeBoxes\\") || StartsWith(name, "Sounds\\failure_chant") ||
               StartsWith(name, "Sounds\\success");
    }

    // Holds the fields of the "fmt " chunk plus the decoded samples. formatFirst records whether
    // "fmt " came before "data".
    struct Wave
    {
        std::uint16_t tag = 0;
        std::uint16_t channels = 0;
        std::uint32_t rate = 0;
        std::uint16_t bits = 0;
        bool formatFirst = false;
        std::vector<std::int16_t> samples;
    };

    // Walks the RIFF chunk list. If the header is short or not RIFF/WAVE, it returns an
    // all-default Wave whose tag of 0 fails the format checks.
    Wave ReadWave(const ContentTest::Bytes& bytes)
    {
        Wave wave;
        if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
            std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
            return wave;
        bool formatSeen = false;
        // A chunk header needs 8 bytes (id and size), so the walk stops once fewer remain.
        for (std::size_t at = 12; at + 8 <= bytes.size();)
        {
            const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
            const std::uint32_t size = ContentTest::Little32(bytes, at + 4);
            if (id == "fmt ")
            {
                formatSeen = true;
                wave.tag = ContentTest::Little16(bytes, at + 8);
                wave.channels = ContentTest::Little16(bytes, at + 10);
                wave.rate = ContentTest::Little32(bytes, at + 12);
                // Bits per sample sit 14 bytes into the chunk body, after the tag, channels, rate,
                // byte rate and block alignment.
                wave.bits = ContentTest::Little16(bytes, at + 22);
            }
            else if (id == "data")
            {
                wave.formatFirst = formatSeen;
                // Reads little-endian pairs while both bytes lie inside the chunk size and inside
                // the file. A data chunk that runs past the file's end yields only the samples
                // present.
                for (std::size_t i = 0; i + 1 < size && at + 9 + i < bytes.size(); i += 2)
                    wave.samples.push_back(static_cast<std::int16_t>(ContentTest::Little16(bytes, at + 8 + i)));
            }
            // Chunks are padded to an even length, so a size of 5 advances 8 + 5 + 1 = 14 bytes.
            at += 8 + size + (size & 1);
        }
        return wave;
    }

    // The loopback seam is created before the engine and released after it, in reverse order, so
    // the engine never outlives it.
    class SoundFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Seam = std::make_unique<AudioTest::LoopbackSeam>();
            m_Engine = std::make_unique<Sound::SoundEngine>();
            // Engine start-up must succeed, or every test in this fixture stops here.
            ASSERT_TRUE(m_Engine->Initialize(-1, 3600 * 1000));
        }

        void TearDown() override
        {
            m_Engine.reset();
            m_Seam.reset();
        }

        std::unique_ptr<AudioTest::LoopbackSeam> m_Seam;
        std::unique_ptr<Sound::SoundEngine> m_Engine;
    };

    TEST_F(SoundFiles, EachNameLoadsIntoTheClassItIsPlayedIn)
    {
        for (const char* name : SoundNames)
        {
            SCOPED_TRACE(name);
            const ContentTest::Bytes bytes = ContentTest::ReadBytes(ContentTest::HostPath(name));
            // A missing generated file reads as no bytes and ends the test, naming the sound.
            ASSERT_FALSE(bytes.empty()) << "missing";
            const Wave wave = ReadWave(bytes);
            EXPECT_EQ(1, wave.tag);
            EXPECT_EQ(16, wave.bits);
            // The reader only trusts a "fmt " chunk seen before the data, so "data" must come
            // second.
            EXPECT_TRUE(wave.formatFirst) << "\"fmt \" must come before \"data\"";
            const std::size_t pcmBytes = wave.samples.size() * 2;
            // Two bytes per sample. Whether the size reaches
            // Sound::SoundEngine::StaticSoundThreshold must agree with Streams for the name, so
            // each sound loads into the class it is meant for.
            EXPECT_EQ(Streams(name), pcmBytes >= Sound::SoundEngine::StaticSoundThreshold) << pcmBytes << " bytes";

            const Core::String path(ContentTest::EnginePath(name).c_str());
            // The same threshold is passed to the load, so the engine's choice of whole load or
            // stream follows the size check above.
            Sound::SoundData* data = m_Engine->LoadSound(path, Sound::SoundEngine::StaticSoundThreshold);
            ASSERT_NE(nullptr, data);
            EXPECT_EQ(pcmBytes, data->GetDataSize());
            // Only whole-file sounds are cached; a stream keeps its buffer.
            EXPECT_EQ(!Streams(name), m_Engine->FindStaticSound(path, 0.0f) == data);
            // A streamed sound has a stream buffer; a whole-file sound has a buffer size of 0.
            EXPECT_EQ(Streams(name), data->GetStreamBufferSize() > 0);
        }
    }

    TEST(SoundNames, NoOtherSoundFileIsWritten)
    {
        std::set<std::string> expected;
        for (const char* name : SoundNames)
        {
            std::string path = name;
            // Names are spelled with backslashes, while listed files are joined with "/", so both
            // sides use forward slashes before the sets are compared.
            std::replace(path.begin(), path.end(), '\\', '/');
            expected.insert(path);
        }
        std::set<std::string> written;
        for (const std::string& folder : {std::string("Sounds"), std::string("JukeBoxes")})
        {
            for (const std::string& file : ContentTest::ListFiles(ContentTest::HostPath(folder)))
                written.insert(folder + "/" + file);
        }
        // Any extra file, or any name not written, makes the sets differ.
        EXPECT_EQ(expected, written);
    }

    TEST(SoundLoops, SeamIsNoLargerThanTheSoundsOwnSteps)
    {
        for (const char* name : SoundNames)
        {
            SCOPED_TRACE(name);
            const Wave wave = ReadWave(ContentTest::ReadBytes(ContentTest::HostPath(name)));
            // More than two samples gives at least two steps, so the percentile index below is in
            // range.
            ASSERT_GT(wave.samples.size(), 2u);
            std::vector<int> steps;
            for (std::size_t i = 1; i < wave.samples.size(); ++i)
                steps.push_back(std::abs(wave.samples[i] - wave.samples[i - 1]));
            // nth_element puts the 99th-percentile step at index size * 99 / 100 without a full
            // sort; with 1000 steps that is index 990.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            const int usual = steps[steps.size() * 99 / 100];
            // This is the jump from the last sample back to the first when the sound loops.
            const int seam = std::abs(wave.samples.front() - wave.samples.back());
            // A click is a jump the sound never makes on its own.
            EXPECT_LE(seam, std::max(64, usual + usual / 2)) << "usual step " << usual;
        }
    }

    // The strongest component between 30 and 400 Hz, in 0.5 Hz steps.
    double Fundamental(const std::vector<std::int16_t>& samples, std::uint32_t rate)
    {
        // The analysis is capped at rate * 4 samples; a shorter sound uses all of its samples.
        const std::size_t length = std::min<std::size_t>(samples.size(), rate * 4);
        double best = 0.0;
        double bestPower = -1.0;
        // There are (400 - 30) / 0.5 + 1 = 741 candidate frequencies.
        for (double hz = 30.0; hz <= 400.0; hz += 0.5)
        {
            // Goertzel over the first four seconds.
            const double coefficient = 2.0 * std::cos(2.0 * 3.14159265358979323846 * hz / rate);
            // s1 and s2 are the last two filter outputs; each sample feeds the recurrence s0 = x +
            // coefficient * s1 - s2.
            double s1 = 0.0;
            double s2 = 0.0;
            for (std::size_t i = 0; i < length; ++i)
            {
                const double s0 = samples[i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // The standard Goertzel power for the bin, computed from the final two states.
            const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
            // The strict comparison keeps the lower frequency when two bins have equal power.
            if (power > bestPower)
            {
                bestPower = power;
                best = hz;
            }
        }
        return best;
    }

    TEST(SoundLoops, JukeboxTracksHaveDistinctFundamentals)
    {
        std::vector<std::pair<std::string, double>> fundamentals;
        for (const char* name : SoundNames)
        {
            if (!StartsWith(name, "JukeBoxes\\"))
                continue;
            const Wave wave = ReadWave(ContentTest::ReadBytes(ContentTest::HostPath(name)));
            // A rate of 0 means no "fmt " chunk was read, and would make the coefficient divide by
            // zero.
            ASSERT_GT(wave.rate, 0u) << name;
            fundamentals.emplace_back(name, Fundamental(wave.samples, wave.rate));
        }
        // Six names in SoundNames start with "JukeBoxes\".
        ASSERT_EQ(6u, fundamentals.size());
        for (std::size_t i = 0; i < fundamentals.size(); ++i)
        {
            for (std::size_t j = i + 1; j < fundamentals.size(); ++j)
            {
                const double a = fundamentals[i].second;
                const double b = fundamentals[j].second;
                // Each pair must differ by more than 3% of the higher pitch: 100 and 103 Hz differ
                // by 3, which is under 3.09, so that pair would fail.
                EXPECT_GT(std::fabs(a - b), 0.03 * std::max(a, b))
                    << fundamentals[i].first << " at " << a << " Hz, " << fundamentals[j].first << " at " << b << " Hz";
            }
        }
    }
}
