// The engine's life cycle over injected device names and loopback devices:
// device choice, start-up and shut-down, failed start-ups that leave nothing
// behind, the listener and the distance model.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "Sound_Engine.h"

namespace
{
using AudioTest::LoopbackOptions;
using AudioTest::LoopbackSeam;
using Sound::SoundEngine;

// Polls (no fixed sleep) until the engine's thread manager holds no thread.
bool NoThreadLeft(SoundEngine& engine)
{
    // The twenty-second deadline keeps a thread that never exits from hanging the test: the loop
    // yields instead of sleeping, and it returns false once the deadline passes with threads still
    // counted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine.GetThreadManager().GetThreadCount() != 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Copies the engine's names into std::string so that EXPECT_EQ can compare them with the plain
// vectors in the case table.
std::vector<std::string> Names(const SoundEngine& engine)
{
    std::vector<std::string> names;
    for (const Core::String& name : engine.GetDeviceNames())
        names.push_back(name.ToStdString());
    return names;
}

// Each row gives the injected names and default name, and the index passed to Initialize. It also
// gives the default index the engine should report, and whether and by what name the one open
// request is made.
TEST(SoundEngine, DeviceChoice)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> names;
        std::string defaultName;
        bool nullNameList;
        std::int32_t index;
        std::int32_t defaultIndex;
        bool named;
        std::string opened;
    };
    // Traced examples: with default "b" and names {"A","B"} the byte comparison finds no match, so
    // the default index is 0 and "A" opens. Index 5 lies outside 0..1, so the default index 1
    // opens "B". With no names the open is unnamed and its name is empty.
    const std::vector<Case> cases = {
        {"default among the names", {"A", "B", "C"}, "B", false, -1, 1, true, "B"},
        {"default name absent: first device", {"A", "B"}, "Z", false, -1, 0, true, "A"},
        {"default compared byte for byte", {"A", "B"}, "b", false, -1, 0, true, "A"},
        {"index within the names", {"A", "B"}, "A", false, 1, 0, true, "B"},
        {"index 5 with two devices: default", {"A", "B"}, "B", false, 5, 1, true, "B"},
        {"negative index: default", {"A", "B"}, "B", false, -7, 1, true, "B"},
        {"no names: the implementation's default", {}, "A", false, -1, 0, false, ""},
        {"null name list: the implementation's default", {"A"}, "A", true, 0, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackOptions options;
        options.names = c.names;
        options.defaultName = c.defaultName;
        options.nullNameList = c.nullNameList;
        // The seam is declared before the engine so it outlives it, since locals are destroyed in
        // reverse order. Each row gets a fresh seam and engine, so open requests never carry over
        // between rows.
        LoopbackSeam seam(options);
        SoundEngine engine;
        // A null name list is reported as no names at all, not as the injected ones.
        EXPECT_EQ(Names(engine), c.nullNameList ? std::vector<std::string>() : c.names);
        EXPECT_EQ(engine.GetDefaultDevice(), c.defaultIndex);
        EXPECT_TRUE(engine.Initialize(c.index, 30));
        // ASSERT rather than EXPECT, so the [0] reads below never index an empty list.
        ASSERT_EQ(seam.GetOpenRequests().size(), 1u);
        EXPECT_EQ(seam.GetOpenRequests()[0].named, c.named);
        EXPECT_EQ(seam.GetOpenRequests()[0].name, c.opened);
    }
}

TEST(SoundEngine, InitializeOpensEverythingOnce)
{
    LoopbackSeam seam;
    SoundEngine engine;
    EXPECT_FALSE(engine.IsInitialized());
    // The refill period reads 1 before start-up, and after start-up it holds the second argument
    // given to Initialize.
    EXPECT_EQ(engine.GetRefillPeriod(), 1u);
    ASSERT_TRUE(engine.Initialize(-1, 45));
    EXPECT_TRUE(engine.IsInitialized());
    EXPECT_EQ(engine.GetRefillPeriod(), 45u);
    EXPECT_FALSE(engine.GetVendor().empty());
    EXPECT_FALSE(engine.GetVersion().empty());
    EXPECT_FALSE(engine.GetRenderer().empty());
    EXPECT_FLOAT_EQ(engine.GetSpeedOfSound(), 343.3f);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    // The probe source stays idle in the list.
    ASSERT_EQ(engine.GetSources().size(), 1u);
    const Sound::SoundSource* probe = engine.GetSources().front();
    EXPECT_TRUE(probe->IsCreated());
    EXPECT_EQ(probe->GetKind(), Sound::SoundSource::KindNone);
    EXPECT_TRUE(probe->IsRelative());
    EXPECT_FALSE(probe->IsLooping());

    // A second start-up changes nothing.
    EXPECT_FALSE(engine.Initialize(-1, 10));
    // The rejected second call left the period at 45, not 10, made no new open request and added
    // no source.
    EXPECT_EQ(engine.GetRefillPeriod(), 45u);
    EXPECT_EQ(seam.GetOpenRequests().size(), 1u);
    EXPECT_EQ(engine.GetSources().size(), 1u);

    // Shutdown clears the reported strings and speed of sound and must end every thread. The
    // second call checks that shutting down twice is harmless.
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_TRUE(engine.GetVendor().empty());
    EXPECT_EQ(engine.GetSpeedOfSound(), 0.0f);
    EXPECT_TRUE(NoThreadLeft(engine));
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialized());

    // Up again on a new device.
    EXPECT_TRUE(engine.Initialize(-1, 45));
    // The restart made a fresh open request, so the count went from 1 to 2.
    EXPECT_EQ(seam.GetOpenRequests().size(), 2u);
    // ReleaseAll removes the probe source as well, leaving the list empty.
    engine.ReleaseAll();
    EXPECT_TRUE(engine.GetSources().empty());
}

TEST(SoundEngine, FailedStartUpLeavesNothingBehind)
{
    AudioTest::TempDirectory files;
    const std::string path = files.File("tone.wav");
    ASSERT_TRUE(AudioTest::WriteWav(path, AudioTest::WavFormat(), AudioTest::ToBytes(AudioTest::ToneBlocks(22050, 1))));

    struct Case
    {
        const char* name;
        bool failOpen;
        bool failContext;
    };
    // One row fails at opening the device and the other fails at creating the context after the
    // device opened. Both must unwind completely.
    for (const Case& c : {Case{"no device", true, false}, Case{"no context", false, true}})
    {
        SCOPED_TRACE(c.name);
        LoopbackSeam seam;
        // The failures are set before the engine exists, so its first Initialize meets them.
        seam.SetFailures(c.failOpen, c.failContext);
        SoundEngine engine;
        EXPECT_FALSE(engine.Initialize(-1, 30));
        EXPECT_FALSE(engine.IsInitialized());
        EXPECT_TRUE(NoThreadLeft(engine));
        EXPECT_TRUE(engine.GetSources().empty());
        EXPECT_TRUE(engine.GetVendor().empty());

        // Without a device nothing loads and nothing plays; nothing throws.
        EXPECT_EQ(engine.LoadSound(path, SoundEngine::StaticSoundThreshold), nullptr);
        EXPECT_EQ(engine.LoadStaticSound(path, 0.0f), nullptr);
        EXPECT_EQ(engine.CreateStream(path, 0.5f, 2), nullptr);
        EXPECT_TRUE(engine.GetLoadedData().empty());
        // With no device there is nothing to refill, so the pass reports no work.
        EXPECT_FALSE(engine.RefillPass());
        engine.ReleaseAll();
        engine.Shutdown();

        // No lock, thread or handle was left over: a start-up on a working
        // device succeeds and works.
        seam.SetFailures(false, false);
        // The same engine object is reused, so this succeeds only if the failed attempt left no
        // state behind.
        ASSERT_TRUE(engine.Initialize(-1, 30));
        Sound::SoundData* data = engine.LoadSound(path, SoundEngine::StaticSoundThreshold);
        ASSERT_NE(data, nullptr);
        Sound::SoundSource* source = engine.CreateSource(data, true, false);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(engine.PlaySource(source));
    }
}

TEST(SoundEngine, UninitialisedEngineDoesNoHarm)
{
    LoopbackSeam seam;
    // Held in a unique_ptr so reset() runs the destructor before the open requests are checked: an
    // engine that was never started must not open a device even while being destroyed.
    auto engine = std::make_unique<SoundEngine>();
    EXPECT_FLOAT_EQ(engine->GetListenerGain(), 1.0f);
    // Model index 2 is the default, the same index that DistanceModels maps to
    // AL_INVERSE_DISTANCE_CLAMPED.
    EXPECT_EQ(engine->GetDistanceModel(), 2);
    EXPECT_EQ(engine->LoadStaticSound("missing.wav", 0.0f), nullptr);
    EXPECT_FALSE(engine->PlaySource(nullptr));
    engine->ReleaseAll();
    engine->FreeAllSoundData();
    engine->Shutdown();
    engine.reset();
    EXPECT_TRUE(seam.GetOpenRequests().empty());
}

TEST(SoundEngine, ListenerIsStoredOnlyWhenOpenALTakesIt)
{
    LoopbackSeam seam;
    SoundEngine engine;
    EXPECT_FLOAT_EQ(engine.GetListenerGain(), 1.0f);
    ASSERT_TRUE(engine.Initialize(-1, 30));
    EXPECT_FLOAT_EQ(engine.GetListenerGain(), 1.0f);

    EXPECT_TRUE(engine.SetListenerGain(0.5f));
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    // A negative gain is refused and not stored, so the getter still returns the 0.5 that OpenAL
    // accepted.
    EXPECT_FALSE(engine.SetListenerGain(-1.0f));
    EXPECT_FLOAT_EQ(engine.GetListenerGain(), 0.5f);

    EXPECT_TRUE(engine.SetListenerPosition(Math::Vector3D(10.0f, -20.0f, 2.0f)));
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, -20.0f);
    EXPECT_FLOAT_EQ(z, 2.0f);
    EXPECT_FLOAT_EQ(engine.GetListenerPosition().y, -20.0f);
    // A NaN coordinate is refused, so the stored position keeps x at 10.
    EXPECT_FALSE(engine.SetListenerPosition(Math::Vector3D(std::nanf(""), 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(engine.GetListenerPosition().x, 10.0f);
}

TEST(SoundEngine, DistanceModels)
{
    LoopbackSeam seam;
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, 30));
    // Table position equals the engine's model index; for example, index 4 must leave
    // AL_LINEAR_DISTANCE_CLAMPED in OpenAL.
    const ALint models[] = {AL_NONE,
                            AL_INVERSE_DISTANCE,
                            AL_INVERSE_DISTANCE_CLAMPED,
                            AL_LINEAR_DISTANCE,
                            AL_LINEAR_DISTANCE_CLAMPED,
                            AL_EXPONENT_DISTANCE,
                            AL_EXPONENT_DISTANCE_CLAMPED};
    for (std::uint32_t index = 0; index < 7; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_TRUE(engine.SetDistanceModel(index));
        EXPECT_EQ(engine.GetDistanceModel(), static_cast<std::int32_t>(index));
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), models[index]);
    }
    // Above 6: stored, and OpenAL keeps the model it had.
    EXPECT_TRUE(engine.SetDistanceModel(9));
    EXPECT_EQ(engine.GetDistanceModel(), 9);
    // The OpenAL model is still the one set by the last loop step, index 6.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);
}

} // namespace
