// The sound object: playing and restarting, releasing its source, sharing
// sound data, and its place in the world, heard through a loopback device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Core_SmartPointer.h"
#include "Lumora_Camera.h"
#include "Lumora_Layer.h"
#include "Lumora_Sound.h"
#include "Math_Vector3D.h"
#include "SoundTestRig.h"
#include "Sound_Data.h"
#include "Sound_Source.h"

namespace
{

using Core::SmartPointer;
using Lumora::Layer;
using SoundTest::Samples;

class SoundObject : public SoundTest::SoundRig
{
protected:
    // A sound in a layer of depth z, ticked by that layer.
    SmartPointer<Lumora::Sound> Place(const std::string& path, int mode, float intensity, bool looping,
                                      float loopPoint = 0.0f, bool forceStatic = false)
    {
        SmartPointer<Lumora::Sound> sound(
            LUMORA_NEW Lumora::Sound(path.c_str(), mode, intensity, looping, loopPoint, forceStatic));
        layer->AddGameObject(sound.Get());
        return sound;
    }

    // The layer's update ticks its objects.
    void StepObjects() override { layer->Update(Dt); }

    SmartPointer<Layer> layer{LUMORA_NEW Layer(0.0f)};
};

// --- play and restart ----------------------------------------------------------

TEST_F(SoundObject, PlayWithoutRestartLeavesAPlayingSoundAloneAndRestartStartsItOver)
{
    // Four blocks of 0.25 s: 300, 400, 500 and 600 Hz.
    SmartPointer<Lumora::Sound> sound = Place(WriteBlocks("blocks.wav", 4, 0.25), 0, 1.0f, false);
    ASSERT_NE(nullptr, sound->GetSoundData());
    EXPECT_TRUE(sound->Play(false));
    const Samples first = Steps(24); // 0.4 s: into block 1

    EXPECT_FALSE(sound->Play(false));
    const Samples second = Steps(12);
    EXPECT_EQ((std::vector<int>{1, 2}), Heard(second, 4)) << "no restart";

    EXPECT_TRUE(sound->Play(true));
    const Samples third = Steps(20);
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(third, 4)) << "from its start";
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(first, 4));
}

TEST_F(SoundObject, AFileThatDoesNotLoadGivesASilentObject)
{
    const std::size_t sources = SourceCount();
    SmartPointer<Lumora::Sound> sound = Place(m_Files.GetPath() + "\\missing.wav", 0, 1.0f, false);
    EXPECT_EQ(nullptr, sound->GetSoundData());
    EXPECT_EQ("", sound->GetPath());
    EXPECT_FALSE(sound->Play(false));
    EXPECT_FALSE(sound->Play(true));
    EXPECT_FALSE(sound->IsPlaying());
    Steps(2);
    EXPECT_EQ(nullptr, sound->GetSource());
    EXPECT_EQ(sources, SourceCount());
    EXPECT_TRUE(Engine().GetLoadedData().empty());
}

TEST_F(SoundObject, VolumeAndPitchIgnoreValuesOutOfTheirRange)
{
    SmartPointer<Lumora::Sound> sound = Place(WriteTone("tone.wav", 440.0, 0.5), 0, 1.0f, false);
    sound->SetVolume(0.25f);
    sound->SetPitch(1.5f);
    for (float bad : {-1.0f, -0.0001f, std::nanf("")})
    {
        sound->SetVolume(bad);
        EXPECT_EQ(0.25f, sound->GetVolume()) << bad;
    }
    for (float bad : {0.0f, -2.0f, std::nanf("")})
    {
        sound->SetPitch(bad);
        EXPECT_EQ(1.5f, sound->GetPitch()) << bad;
    }

    // The source takes the stored values when it is made, then every change.
    ASSERT_TRUE(sound->Play(false));
    EXPECT_EQ(0.25f, sound->GetSource()->GetGain());
    EXPECT_EQ(1.5f, sound->GetSource()->GetPitch());
    sound->SetVolume(0.0f);
    EXPECT_EQ(0.0f, sound->GetSource()->GetGain());
    sound->SetLooping(true);
    EXPECT_TRUE(sound->GetSource()->IsLooping());
}

// --- releasing the source --------------------------------------------------------

TEST_F(SoundObject, AOneShotIsReleasedByTheFirstTickAfterThePassThatFoundItFinished)
{
    // 0.25 s: exactly 15 frames of output.
    SmartPointer<Lumora::Sound> sound = Place(WriteTone("shot.wav", 440.0, 0.25), 0, 1.0f, false);
    ASSERT_TRUE(sound->Play(false));
    int silentFrom = -1;
    int releasedAt = -1;
    for (int frame = 1; frame <= 20 && releasedAt < 0; ++frame)
    {
        Render(FrameSamples);
        if (silentFrom < 0 && !sound->IsPlaying())
            silentFrom = frame;
        EXPECT_NE(nullptr, sound->GetSource()) << "released before its pass, frame " << frame;
        Engine().RefillPass();
        layer->Update(Dt);
        if (!sound->GetSource())
            releasedAt = frame;
    }
    EXPECT_EQ(15, silentFrom);
    EXPECT_EQ(15, releasedAt);
    EXPECT_EQ(1u, SourceCount()) << "only the engine's probe is left";
}

TEST_F(SoundObject, StopThenTickMakesANewSourceWhileStopThenPlayResumesTheSameFromItsStart)
{
    SmartPointer<Lumora::Sound> sound = Place(WriteBlocks("blocks.wav", 4, 0.25), 0, 1.0f, false);
    ASSERT_TRUE(sound->Play(false));
    Steps(20);
    Sound::SoundSource* source = sound->GetSource();
    const int id = source->GetId();

    sound->Stop();
    EXPECT_TRUE(sound->Play(false));
    EXPECT_EQ(source, sound->GetSource());
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(Steps(20), 4));

    sound->Stop();
    Step();
    EXPECT_EQ(nullptr, sound->GetSource());
    EXPECT_TRUE(sound->Play(false));
    ASSERT_NE(nullptr, sound->GetSource());
    EXPECT_NE(id, sound->GetSource()->GetId());
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(Steps(20), 4));
}

TEST_F(SoundObject, DestroyStopsTheSourceAndLeavesItToTheEngine)
{
    SmartPointer<Lumora::Sound> sound = Place(WriteTone("loop.wav", 440.0, 0.5), 0, 1.0f, true);
    ASSERT_TRUE(sound->Play(false));
    Step();
    Sound::SoundSource* source = sound->GetSource();
    sound->Destroy();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(source->IsActive());
    Step(); // the layer removes the object
    EXPECT_EQ(0u, layer->GetGameObjectsCount());
    const Sound::SoundEngine::SourceList& sources = Engine().GetSources();
    EXPECT_NE(sources.end(), std::find(sources.begin(), sources.end(), source));
    EXPECT_LT(SoundTest::Rms(Render(FrameSamples), 0, FrameSamples), 1.0);
}

// --- sharing sound data ------------------------------------------------------------

struct SharingCase
{
    const char* name;
    bool longFile;
    float firstLoopPoint;
    float secondLoopPoint;
    bool forceStatic;
    bool shared;
};

class SoundSharing : public SoundObject, public ::testing::WithParamInterface<SharingCase>
{
};

TEST_P(SoundSharing, TwoObjectsShareDataOnlyForTheSameShortFileAndLoopPoint)
{
    const SharingCase& row = GetParam();
    // 24,000 samples of 2 bytes a second: 0.5 s is 24,000 bytes, 6 s is
    // 288,000, above the 262,144 of a whole-file sound.
    const std::string path = WriteTone("music.wav", 440.0, row.longFile ? 6.0 : 0.5);
    SmartPointer<Lumora::Sound> first = Place(path, 0, 1.0f, false, row.firstLoopPoint, row.forceStatic);
    SmartPointer<Lumora::Sound> second = Place(path, 0, 1.0f, false, row.secondLoopPoint, row.forceStatic);
    ASSERT_NE(nullptr, first->GetSoundData());
    ASSERT_NE(nullptr, second->GetSoundData());
    EXPECT_EQ(row.shared, first->GetSoundData() == second->GetSoundData());
    EXPECT_EQ(path, first->GetPath().ToStdString());
    // A long file is streamed unless forced whole.
    const bool streamed = row.longFile && !row.forceStatic && row.firstLoopPoint == 0.0f;
    EXPECT_EQ(streamed, first->GetSoundData()->GetStreamBufferSize() != 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundSharing,
                         ::testing::Values(SharingCase{"ShortSameLoop", false, 0.0f, 0.0f, false, true},
                                           SharingCase{"ShortSameSplit", false, 0.5f, 0.5f, false, true},
                                           SharingCase{"ShortOtherLoop", false, 0.0f, 0.5f, false, false},
                                           SharingCase{"LongFile", true, 0.0f, 0.0f, false, false},
                                           SharingCase{"LongFileForcedWhole", true, 0.0f, 0.0f, true, true}),
                         [](const ::testing::TestParamInfo<SharingCase>& info) { return info.param.name; });

// --- the place in the world --------------------------------------------------------

struct PlaceCase
{
    const char* name;
    int mode;
    float x;
    float intensity;
    // The depth of the object's layer and of the listener.
    float layerDepth;
    float listenerDepth;
    // The source's expected position and the level against a
    // listener-relative sound.
    Math::Vector3D position;
    double level;
    // A camera in a layer at the listener's depth is the active listener.
    bool listenerCamera;
};

class SoundPlace : public SoundObject, public ::testing::WithParamInterface<PlaceCase>
{
protected:
    // The steady level of a looping 440 Hz tone played by this sound.
    double SteadyLevel(Lumora::Sound& sound)
    {
        EXPECT_TRUE(sound.Play(false));
        Steps(3); // the gain settles
        const Samples out = Steps(12);
        sound.Stop();
        Steps(1);
        return SoundTest::ToneLevel(out, 0, out.size(), 440.0);
    }
};

TEST_P(SoundPlace, TheDistanceModelAttenuatesByDistanceBeyondTheIntensity)
{
    const PlaceCase& row = GetParam();
    const std::string path = WriteTone("hum.wav", 440.0, 0.5);
    layer->SetZOrder(row.layerDepth);
    ASSERT_TRUE(Engine().SetListenerPosition(Math::Vector3D(0.0f, 0.0f, row.listenerDepth)));
    SmartPointer<Layer> cameraLayer(LUMORA_NEW Layer(row.listenerDepth));
    SmartPointer<Lumora::Camera> camera;
    if (row.listenerCamera)
    {
        camera = LUMORA_NEW Lumora::Camera(45.0f);
        camera->MakeActiveListener();
        cameraLayer->AddGameObject(camera.Get());
    }
    ASSERT_EQ(row.listenerCamera, Lumora::Camera::GetActiveListener() != nullptr);

    SmartPointer<Lumora::Sound> heard = Place(path, 0, 1.0f, true);
    heard->SetPosition(500.0f, 500.0f); // no place in the world
    const double reference = SteadyLevel(*heard);
    ASSERT_GT(reference, 5000.0);

    SmartPointer<Lumora::Sound> placed = Place(path, row.mode, row.intensity, true);
    placed->SetPosition(row.x, 0.0f);
    ASSERT_TRUE(placed->Play(false));
    Step();
    ASSERT_NE(nullptr, placed->GetSource());
    EXPECT_EQ(row.intensity, placed->GetSource()->GetReferenceDistance());
    EXPECT_EQ(row.position.x, placed->GetSource()->GetPosition().x);
    EXPECT_EQ(row.position.y, placed->GetSource()->GetPosition().y);
    EXPECT_EQ(row.position.z, placed->GetSource()->GetPosition().z);
    placed->Stop();
    Step();
    EXPECT_NEAR(row.level, SteadyLevel(*placed) / reference, 0.02);
    cameraLayer->Unload();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoundPlace,
    ::testing::Values(
        // Mode 2: at the depth of its own layer, the listener's here.
        PlaceCase{"OwnLayerFarBeyondIntensity", 2, 100.0f, 10.0f, 300.0f, 300.0f, {100.0f, 0.0f, 300.0f}, 0.1, false},
        PlaceCase{"OwnLayerWithinIntensity", 2, 100.0f, 100.0f, 300.0f, 300.0f, {100.0f, 0.0f, 300.0f}, 1.0, false},
        // Mode 1 without a listener camera: at depth 0, 100 away from a
        // listener at depth 100.
        PlaceCase{"ListenerDepthWithoutCamera", 1, 0.0f, 10.0f, 100.0f, 100.0f, {0.0f, 0.0f, 0.0f}, 0.1, false},
        // Mode 1 with a listener camera: at the depth of the camera's layer,
        // whatever the depth of the sound's own.
        PlaceCase{"ListenerCameraDepth", 1, 100.0f, 10.0f, 40.0f, 300.0f, {100.0f, 0.0f, 300.0f}, 0.1, true},
        // Mode 0 ignores the place; other modes likewise.
        PlaceCase{"ListenerRelative", 0, 100.0f, 10.0f, 40.0f, 40.0f, {0.0f, 0.0f, 0.0f}, 1.0, false},
        // Any other mode: placed nowhere, so at the origin, the listener's
        // place here.
        PlaceCase{"UnknownMode", 7, 100.0f, 10.0f, 40.0f, 0.0f, {0.0f, 0.0f, 0.0f}, 1.0, false}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

} // namespace
