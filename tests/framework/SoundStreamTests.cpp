// The sound object's stream record, its copies and its network record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_Sound.h"
#include "PAL_FileSystem.h"
#include "SoundTestRig.h"
#include "Sound_Source.h"

namespace
{

using Core::SmartPointer;
using Lumora::Sound;
using SoundTest::Samples;

typedef std::vector<std::uint8_t> Bytes;

// Copies the written content, from the start to GetSize, into a vector that the tests can index
// and slice.
Bytes BytesOf(const Core::MemoryFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

template <class T>
T ValueAt(const Bytes& bytes, std::size_t offset)
{
    // memcpy reads a possibly unaligned value in host byte order. Callers make sure that offset +
    // sizeof(T) lies within `bytes`, using ASSERT_GE first.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The object written whole into a fresh stream.
Bytes Written(Core::Object* object)
{
    Core::MemoryFile out;
    out.WriteObject(object);
    return BytesOf(out);
}

// The object a stream of these bytes holds, as a sound.
SmartPointer<Sound> ReadSound(const Bytes& bytes)
{
    // The stream reads over the vector's storage, so `bytes` must outlive `in`.
    Core::MemoryFile in(bytes.data(), std::uint32_t(bytes.size()));
    SmartPointer<Core::Object> object(in.ReadObject());
    EXPECT_FALSE(in.HasError());
    // dynamic_cast yields null when the object read is not a Sound, so the callers test the
    // result.
    return SmartPointer<Sound>(dynamic_cast<Sound*>(object.Get()));
}

// The bytes with the first stream string equal to `from` replaced by `to`.
Bytes ReplaceString(Bytes bytes, const std::string& from, const std::string& to)
{
    // A stream string is a 4-byte length in host order followed by its characters. The needle is
    // that prefix plus `from`; for "ab" it is the length 2 followed by 'a' and 'b'.
    Bytes needle(4);
    const std::uint32_t length = std::uint32_t(from.size());
    std::memcpy(needle.data(), &length, 4);
    needle.insert(needle.end(), from.begin(), from.end());
    const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(bytes.end(), at);
    // On a miss, the expectation above fails and the bytes come back unchanged.
    if (at == bytes.end())
        return bytes;
    Bytes replacement(4);
    const std::uint32_t newLength = std::uint32_t(to.size());
    std::memcpy(replacement.data(), &newLength, 4);
    replacement.insert(replacement.end(), to.begin(), to.end());
    // The offset is taken before erasing, because erase invalidates the iterator `at`.
    const std::size_t offset = std::size_t(at - bytes.begin());
    // Erasing and then inserting lets `to` differ in length from `from`; every later field simply
    // shifts.
    bytes.erase(bytes.begin() + offset, bytes.begin() + offset + needle.size());
    bytes.insert(bytes.begin() + offset, replacement.begin(), replacement.end());
    return bytes;
}

class SoundStream : public SoundTest::SoundRig
{
};

// --- the stream record ----------------------------------------------------------

TEST_F(SoundStream, ASavedPlayingSoundPlaysAgainFromItsStartWhenLoaded)
{
    // Written while playing and after 24 steps, the loaded sound plays again. The first blocks
    // heard after loading are 0 and 1, so it restarts rather than resuming.
    const std::string path = WriteResourceBlocks("Sounds", "blocks.wav", 4, 0.25);
    SmartPointer<Sound> sound(LUMORA_NEW Sound(path.c_str(), 2, 33.0f, false, 0.0f, false));
    sound->SetName("door");
    sound->SetPosition(3.0f, 4.0f);
    sound->SetVolume(0.5f);
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Play(false));
    Steps(24);
    const Bytes bytes = Written(sound.Get());
    sound->Stop();

    SmartPointer<Sound> loaded = ReadSound(bytes);
    ASSERT_TRUE(loaded);
    // The record holds only the file name, as the next test shows. Loading rebuilds the path as
    // the executable folder, then \Resources\Sounds\, then that name.
    EXPECT_EQ(std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Sounds\\" + ResourceName("blocks.wav"),
              loaded->GetPath().ToStdString());
    EXPECT_EQ(sound->GetSoundData(), loaded->GetSoundData()) << "found in the engine's cache";
    // The game object's part comes first.
    EXPECT_EQ("door", loaded->GetName());
    EXPECT_EQ(3.0f, loaded->GetPositionX());
    EXPECT_EQ(4.0f, loaded->GetPositionY());
    EXPECT_EQ(2, loaded->GetMode());
    EXPECT_EQ(33.0f, loaded->GetIntensity());
    EXPECT_EQ(0.5f, loaded->GetVolume());
    EXPECT_TRUE(loaded->GetLooping());
    EXPECT_TRUE(loaded->IsPlaying());
    ASSERT_NE(nullptr, loaded->GetSource());
    // The loaded sound starts its own source instead of taking over the saved one.
    EXPECT_NE(sound->GetSource(), loaded->GetSource());
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(Steps(20), 4));
}

TEST_F(SoundStream, TheRecordEndsWithTheSoundsOwnFields)
{
    const std::string path = WriteResourceTone("Sounds", "tone.wav", 440.0, 0.5);
    const std::string name = ResourceName("tone.wav");
    struct Row
    {
        const char* name;
        bool playing;
        float volume;
        float pitch;
    };
    // The source's gain and pitch while it plays, else the stored values.
    for (const Row& row : {Row{"stopped", false, 0.5f, 1.25f}, Row{"playing", true, 0.75f, 0.8f}})
    {
        SCOPED_TRACE(row.name);
        SmartPointer<Sound> sound(LUMORA_NEW Sound(path.c_str(), 2, 33.0f, true, 0.25f, true));
        sound->SetVolume(0.5f);
        sound->SetPitch(1.25f);
        if (row.playing)
        {
            ASSERT_TRUE(sound->Play(false));
            sound->GetSource()->SetGain(0.75f);
            sound->GetSource()->SetPitch(0.8f);
        }
        Core::MemoryFile out;
        sound->Save(&out);
        const Bytes bytes = BytesOf(out);
        // The tail is 23 bytes after the name: mode (int32) at +0; the float 0.25 at +4; a byte at
        // +8; volume at +9; pitch at +13; intensity at +17; a byte at +21; and the playing byte at
        // +22.
        const std::size_t tail = 4 + 4 + 1 + 4 + 4 + 4 + 1 + 1;
        ASSERT_GE(bytes.size(), tail + 4 + name.size());
        const std::size_t at = bytes.size() - tail;
        // The name string lies just before the tail, as its 4-byte length and then its characters,
        // so nameAt = at - size - 4.
        const std::size_t nameAt = at - name.size() - 4;
        EXPECT_EQ(std::uint32_t(name.size()), ValueAt<std::uint32_t>(bytes, nameAt));
        EXPECT_EQ(name, std::string(bytes.begin() + nameAt + 4, bytes.begin() + at));
        EXPECT_EQ(2, ValueAt<std::int32_t>(bytes, at));
        EXPECT_EQ(0.25f, ValueAt<float>(bytes, at + 4));
        // The two flag bytes at +8 and +21 are both 1, matching the constructor's two true
        // arguments.
        EXPECT_EQ(1, bytes[at + 8]);
        EXPECT_EQ(row.volume, ValueAt<float>(bytes, at + 9));
        EXPECT_EQ(row.pitch, ValueAt<float>(bytes, at + 13));
        EXPECT_EQ(33.0f, ValueAt<float>(bytes, at + 17));
        EXPECT_EQ(1, bytes[at + 21]);
        EXPECT_EQ(row.playing ? 1 : 0, bytes[at + 22]);
        // Stopped on each row, so the next row starts with no sound playing.
        sound->Stop();
    }
}

TEST_F(SoundStream, ALoadedFileNameNamesAFileOfTheSoundsFolderOnly)
{
    const std::string path = WriteResourceTone("Sounds", "tone.wav", 440.0, 0.5);
    const Bytes bytes = Written(SmartPointer<Sound>(LUMORA_NEW Sound(path.c_str(), 0, 1.0f, false, 0.0f, false)));
    // A file beside the sounds folder, which a name leading up would reach.
    const std::string outside = ResourceName("outside.wav");
    {
        AudioTest::WavFormat format;
        format.rate = Rate;
        // The file is written in the Resources folder itself (folder ""). A "..\\" name taken from
        // Sounds would then reach a real file, and only the name's form can make the load come up
        // empty.
        ASSERT_TRUE(AudioTest::WriteWav(ResourceFile("", "outside.wav"), format,
                                        AudioTest::ToBytes(AudioTest::ToneBlocks(Rate, 1, 0.1))));
    }
    const std::string good = ResourceName("tone.wav");
    // Control case: the unchanged bytes do find the data, so the nulls below come from the names
    // alone.
    EXPECT_NE(nullptr, ReadSound(bytes)->GetSoundData()) << "the name as saved";
    // Each name climbs out of the folder or enters a subfolder, with either separator, or starts
    // with "..". Each must still load a sound, only with no data and an empty path.
    for (const std::string& name : {"..\\" + outside, "../" + outside, "sub\\" + good, "sub/" + good, ".." + good})
    {
        SmartPointer<Sound> loaded = ReadSound(ReplaceString(bytes, good, name));
        ASSERT_TRUE(loaded) << name;
        EXPECT_EQ(nullptr, loaded->GetSoundData()) << name;
        EXPECT_EQ("", loaded->GetPath()) << name;
    }
}

// --- copies ----------------------------------------------------------------------

TEST_F(SoundStream, ACloneHasTheSettingsButNoSourceUntilPlayed)
{
    for (const double seconds : {0.5, 6.0})
    {
        SCOPED_TRACE(seconds);
        const std::string path = WriteTone(seconds < 1.0 ? "short.wav" : "long.wav", 440.0, seconds);
        // Mode 2 and intensity 20, with the first true argument read back below as looping.
        SmartPointer<Sound> sound(LUMORA_NEW Sound(path.c_str(), 2, 20.0f, true, 0.0f, false));
        sound->SetName("door");
        sound->SetPosition(3.0f, 4.0f);
        sound->SetVolume(0.5f);
        sound->SetPitch(1.5f);
        ASSERT_TRUE(sound->Play(false));
        // Two steps advance the original, so it is mid-play when cloned.
        Steps(2);

        SmartPointer<Sound> clone(dynamic_cast<Sound*>(sound->Clone()));
        ASSERT_TRUE(clone);
        EXPECT_EQ(nullptr, clone->GetSource());
        EXPECT_FALSE(clone->IsPlaying());
        // The clone gets a fresh ID, while every setting below is copied.
        EXPECT_NE(sound->GetID(), clone->GetID());
        EXPECT_EQ("door", clone->GetName());
        EXPECT_EQ(3.0f, clone->GetPositionX());
        EXPECT_EQ(4.0f, clone->GetPositionY());
        EXPECT_EQ(0.5f, clone->GetVolume());
        EXPECT_EQ(1.5f, clone->GetPitch());
        EXPECT_EQ(2, clone->GetMode());
        EXPECT_EQ(20.0f, clone->GetIntensity());
        EXPECT_TRUE(clone->GetLooping());
        EXPECT_EQ(sound->GetPath(), clone->GetPath());
        // A whole-file sound is shared; a streamed one gets its own stream.
        EXPECT_EQ(seconds < 1.0, sound->GetSoundData() == clone->GetSoundData());

        // Playing the clone creates a separate source and leaves the original playing.
        ASSERT_TRUE(clone->Play(false));
        EXPECT_NE(sound->GetSource(), clone->GetSource());
        EXPECT_TRUE(sound->IsPlaying());
        sound->Stop();
        clone->Stop();
    }
}

// --- the network record ------------------------------------------------------------

class SoundSync : public SoundStream
{
protected:
    // Sender and receiver are built alike from the same four-block file. Sent captures the
    // sender's sync record, and Receive applies bytes to the receiver.
    void SetUp() override
    {
        SoundStream::SetUp();
        path = WriteBlocks("blocks.wav", 4, 0.25);
        sender = LUMORA_NEW Sound(path.c_str(), 0, 1.0f, false, 0.0f, false);
        receiver = LUMORA_NEW Sound(path.c_str(), 0, 1.0f, false, 0.0f, false);
    }

    // The sender's record, as the receiver gets it.
    Bytes Sent()
    {
        Lumora::NetworkFile out;
        sender->NetworkSyncSend(&out);
        return BytesOf(out);
    }

    void Receive(const Bytes& bytes)
    {
        Lumora::NetworkFile in(bytes.data(), std::uint32_t(bytes.size()));
        receiver->NetworkSyncReceive(&in);
    }

    std::string path;
    SmartPointer<Sound> sender;
    SmartPointer<Sound> receiver;
};

TEST_F(SoundSync, TheRecordCarriesVolumePitchIntensityLoopingAndPlaying)
{
    sender->SetVolume(0.5f);
    sender->SetPitch(1.5f);
    sender->SetIntensity(42.0f);
    sender->SetLooping(true);
    ASSERT_TRUE(sender->Play(false));
    const Bytes bytes = Sent();
    sender->Stop();
    // The record ends in 14 bytes: volume, pitch and intensity as floats at +0, +4 and +8, then
    // the looping byte and the playing byte at +12 and +13.
    ASSERT_GE(bytes.size(), 14u);
    const std::size_t at = bytes.size() - 14;
    EXPECT_EQ(0.5f, ValueAt<float>(bytes, at));
    EXPECT_EQ(1.5f, ValueAt<float>(bytes, at + 4));
    EXPECT_EQ(42.0f, ValueAt<float>(bytes, at + 8));
    EXPECT_EQ(1, bytes[at + 12]);
    EXPECT_EQ(1, bytes[at + 13]);

    Receive(bytes);
    EXPECT_TRUE(receiver->GetLooping());
    EXPECT_EQ(42.0f, receiver->GetIntensity());
    EXPECT_TRUE(receiver->IsPlaying());
    ASSERT_NE(nullptr, receiver->GetSource());
    // The receiver had never played, so receiving playing = 1 started a source, and the volume and
    // pitch landed on that source.
    EXPECT_EQ(0.5f, receiver->GetSource()->GetGain());
    EXPECT_EQ(1.5f, receiver->GetSource()->GetPitch());
    EXPECT_TRUE(receiver->GetSource()->IsLooping());
}

TEST_F(SoundSync, PlayingOneStartsAStoppedSoundOverAndLeavesAPlayingOneAlone)
{
    ASSERT_TRUE(sender->Play(false));
    // The record carries playing = 1 even though the sender is stopped right after.
    const Bytes playing = Sent();
    sender->Stop();

    // Playing: the record changes nothing of the playback.
    ASSERT_TRUE(receiver->Play(false));
    Steps(24);
    Receive(playing);
    // The following blocks are 1 and 2, so the playing receiver continued rather than restarting
    // at block 0.
    EXPECT_EQ((std::vector<int>{1, 2}), Heard(Steps(12), 4));

    // Stopped (its source kept, no Tick yet): from the start again.
    receiver->Stop();
    // After Stop, the same record restarts playback, and block 0 is heard first.
    Receive(playing);
    EXPECT_TRUE(receiver->IsPlaying());
    EXPECT_EQ((std::vector<int>{0, 1}), Heard(Steps(20), 4));
}

TEST_F(SoundSync, PlayingZeroStopsTheSound)
{
    const Bytes stopped = Sent();
    ASSERT_TRUE(receiver->Play(false));
    Receive(stopped);
    EXPECT_FALSE(receiver->IsPlaying());
    // The source is still there, since it is dereferenced, but it is no longer active.
    EXPECT_FALSE(receiver->GetSource()->IsActive());
}

TEST_F(SoundSync, ARecordCutShortChangesNothing)
{
    sender->SetVolume(0.25f);
    sender->SetLooping(true);
    const Bytes stopped = Sent();
    ASSERT_TRUE(receiver->Play(false));
    // Cutting 1 to 14 bytes removes part of the 14-byte tail. Each cut must leave the receiver as
    // it was: playing, volume 1 and not looping, rather than taking the sender's 0.25 and looping.
    // A partial record therefore applies none of its fields.
    for (std::size_t cut = 1; cut <= 14; ++cut)
    {
        Receive(Bytes(stopped.begin(), stopped.end() - cut));
        EXPECT_TRUE(receiver->IsPlaying()) << cut;
        EXPECT_EQ(1.0f, receiver->GetVolume()) << cut;
        EXPECT_FALSE(receiver->GetLooping()) << cut;
    }
}

} // namespace
