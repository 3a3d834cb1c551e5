// The jukebox and its playlists through the object-graph stream: round
// trips, the stored paths, and streams that do not hold what they should.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_Jukebox.h"
#include "PAL_FileSystem.h"
#include "SoundTestRig.h"
#include "Sound_Data.h"
#include "Sound_Source.h"

namespace
{

using Core::SmartPointer;
using Lumora::JukeBox;
using Lumora::Playlist;

typedef std::vector<std::uint8_t> Bytes;

Bytes Written(Core::Object* object)
{
    Core::MemoryFile out;
    out.WriteObject(object);
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

SmartPointer<JukeBox> ReadJukeBox(const Bytes& bytes, bool* error = nullptr)
{
    Core::MemoryFile in(bytes.data(), std::uint32_t(bytes.size()));
    SmartPointer<Core::Object> object(in.ReadObject());
    if (error)
        *error = in.HasError();
    return SmartPointer<JukeBox>(dynamic_cast<JukeBox*>(object.Get()));
}

// The strings of the music paths a saved jukebox starts with (after the
// reference header of WriteObject).
std::vector<std::string> StoredPaths(const Bytes& bytes)
{
    std::size_t at = 1 + 4 + std::strlen("Lumora::JukeBox") + 4;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    at += 4;
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        paths.emplace_back(bytes.begin() + at + 4, bytes.begin() + at + 4 + length);
        at += 4 + length;
    }
    return paths;
}

class JukeboxStream : public SoundTest::SoundRig
{
protected:
    // A jukebox over two tones in the program's "\Resources\JukeBoxes\",
    // with a second playlist "Calm" holding the second track.
    void Make(double seconds = 0.5)
    {
        first = WriteResourceTone("JukeBoxes", "first.wav", 440.0, seconds);
        second = WriteResourceTone("JukeBoxes", "second.wav", 660.0, seconds);
        jukebox = LUMORA_NEW JukeBox(Core::StringVector{first.c_str(), second.c_str()});
        ASSERT_EQ(2u, jukebox->GetMusicFiles().size());
        jukebox->FindPlaylist("Default")->GetTracks()[1].repeatCount = 2;
        jukebox->AddPlaylist("Calm")->GetTracks().push_back(jukebox->FindPlaylist("Default")->GetTracks()[1]);
    }

    void StepObjects() override { jukebox->Update(Dt); }

    std::string first;
    std::string second;
    SmartPointer<JukeBox> jukebox;
};

TEST_F(JukeboxStream, SaveLoadSaveGivesTheSameBytes)
{
    Make();
    jukebox->SetRepeat(true);
    jukebox->SetShuffle(true);
    jukebox->SetFadeTime(1.5f);
    ASSERT_TRUE(jukebox->PlayMusic(1));
    jukebox->SetMusicVolume(0.5f, 2.0f);
    jukebox->StopMusic();
    ASSERT_TRUE(jukebox->SetCurrentPlaylist("Calm"));
    Step();

    const Bytes bytes = Written(jukebox.Get());
    bool error = true;
    SmartPointer<JukeBox> loaded = ReadJukeBox(bytes, &error);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(error);
    EXPECT_EQ(bytes, Written(loaded.Get()));

    // Its own playlists, the stored "Default" in place of the one built
    // while loading: the repeat count given to a track is kept.
    ASSERT_EQ(2u, loaded->GetPlaylists().size());
    EXPECT_EQ("Default", loaded->GetPlaylists()[0]->GetName());
    EXPECT_EQ("Calm", loaded->GetPlaylists()[1]->GetName());
    EXPECT_EQ(loaded->GetPlaylists()[1].Get(), loaded->GetCurrentPlaylist());
    const Playlist::TrackList& tracks = loaded->FindPlaylist("Default")->GetTracks();
    ASSERT_EQ(2u, tracks.size());
    EXPECT_EQ(0, tracks[0].repeatCount);
    EXPECT_EQ(2, tracks[1].repeatCount);
    for (const Core::SmartPointer<Playlist>& playlist : loaded->GetPlaylists())
        EXPECT_EQ(loaded.Get(), playlist->GetOwner());

    // The files come again from the program's folder.
    ASSERT_EQ(2u, loaded->GetMusicFiles().size());
    EXPECT_EQ(first, loaded->GetMusicFiles()[0]->GetPath().ToStdString());
    EXPECT_EQ(second, loaded->GetMusicFiles()[1]->GetPath().ToStdString());
    EXPECT_EQ(loaded->GetMusicFiles()[1], tracks[1].data);
    EXPECT_EQ(loaded->GetMusicFiles()[1], loaded->GetCurrentPlaylist()->GetTracks()[0].data);
    EXPECT_TRUE(loaded->GetRepeat());
    EXPECT_TRUE(loaded->GetShuffle());
    EXPECT_EQ(1.5f, loaded->GetFadeTime());
    EXPECT_EQ(0.5f, loaded->GetMusicVolume());
    EXPECT_FALSE(loaded->IsMusicOn());
    EXPECT_EQ(nullptr, loaded->GetCurrentSource());
}

TEST_F(JukeboxStream, MusicThatWasPlayingStartsItsTrackAgainWhenLoaded)
{
    Make();
    ASSERT_TRUE(jukebox->PlayMusic(1));
    Steps(10);
    const Bytes bytes = Written(jukebox.Get());
    jukebox->StopMusic();

    SmartPointer<JukeBox> loaded = ReadJukeBox(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsPlaying());
    EXPECT_TRUE(loaded->IsMusicOn());
    EXPECT_EQ(1, loaded->GetCurrentTrack());
    EXPECT_EQ(0.0f, loaded->GetElapsed());
    EXPECT_EQ(loaded->GetMusicFiles()[1], loaded->GetCurrentSource()->GetData());
}

TEST_F(JukeboxStream, PathsAreStoredFromTheirResourcesFolder)
{
    const std::string exact = WriteResourceTone("JukeBoxes", "exact.wav", 440.0, 0.25);
    // The same folder named in lower case (file names are looked up without
    // regard to case when the exact path does not exist).
    std::string lower = WriteResourceTone("JukeBoxes", "lower.wav", 550.0, 0.25);
    lower.replace(lower.rfind("\\Resources\\"), 11, "\\resources\\");
    // "\Resources" also holds the way up: a path that leaves the folder.
    std::string upward = WriteResourceTone("JukeBoxes", "upward.wav", 660.0, 0.25);
    upward.replace(upward.rfind("\\Resources\\"), 11, "\\Resources\\..\\Resources\\");
    // Neither: kept whole, and not found below the program's folder.
    const std::string elsewhere = WriteTone("elsewhere.wav", 770.0, 0.25);

    jukebox = LUMORA_NEW JukeBox(
        Core::StringVector{exact.c_str(), lower.c_str(), upward.c_str(), elsewhere.c_str()});
    ASSERT_EQ(4u, jukebox->GetMusicFiles().size());
    const Bytes bytes = Written(jukebox.Get());
    const std::string name = ResourceName("");
    EXPECT_EQ((std::vector<std::string>{"\\Resources\\JukeBoxes\\" + name + "exact.wav",
                                        "\\resources\\JukeBoxes\\" + name + "lower.wav",
                                        "\\Resources\\..\\Resources\\JukeBoxes\\" + name + "upward.wav",
                                        elsewhere}),
              StoredPaths(bytes));

    SmartPointer<JukeBox> loaded = ReadJukeBox(bytes);
    ASSERT_TRUE(loaded);
    const std::string folder = PAL::GetExecutableDirectory();
    ASSERT_EQ(2u, loaded->GetMusicFiles().size());
    EXPECT_EQ(exact, loaded->GetMusicFiles()[0]->GetPath().ToStdString());
    EXPECT_EQ(folder + "\\resources\\JukeBoxes\\" + name + "lower.wav",
              loaded->GetMusicFiles()[1]->GetPath().ToStdString());
    // The stored "Default" keeps tracks only for the files that loaded.
    const Playlist::TrackList& tracks = loaded->FindPlaylist("Default")->GetTracks();
    ASSERT_EQ(2u, tracks.size());
    EXPECT_EQ(exact, tracks[0].path.ToStdString());
    EXPECT_EQ(loaded->GetMusicFiles()[1], tracks[1].data);
}

TEST_F(JukeboxStream, ANegativeRepeatCountReadsAsZero)
{
    Make();
    jukebox->FindPlaylist("Default")->GetTracks()[0].repeatCount = -3;
    SmartPointer<JukeBox> loaded = ReadJukeBox(Written(jukebox.Get()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(0, loaded->FindPlaylist("Default")->GetTracks()[0].repeatCount);
    EXPECT_EQ(2, loaded->FindPlaylist("Default")->GetTracks()[1].repeatCount);
}

TEST_F(JukeboxStream, AnEmptyJukeboxLoadsWithAFreshDefaultAndNoCurrentPlaylist)
{
    SmartPointer<JukeBox> empty(LUMORA_NEW JukeBox);
    SmartPointer<JukeBox> loaded = ReadJukeBox(Written(empty.Get()));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->GetMusicFiles().empty());
    ASSERT_EQ(1u, loaded->GetPlaylists().size());
    EXPECT_EQ("Default", loaded->GetPlaylists()[0]->GetName());
    EXPECT_EQ(nullptr, loaded->GetCurrentPlaylist());
    EXPECT_FALSE(loaded->PlayMusic(-1));
}

// A playlist whose owner is another jukebox, as a stream could hold it (here
// the current one): it is not taken, and no current playlist is left.
TEST_F(JukeboxStream, PlaylistsOfAnotherJukeboxAreLeftOut)
{
    Make();
    ASSERT_TRUE(jukebox->SetCurrentPlaylist("Calm"));
    SmartPointer<JukeBox> other(LUMORA_NEW JukeBox);
    jukebox->FindPlaylist("Calm")->SetOwner(other.Get());
    const Bytes bytes = Written(jukebox.Get());
    jukebox->FindPlaylist("Calm")->SetOwner(jukebox.Get());

    SmartPointer<JukeBox> loaded = ReadJukeBox(bytes);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(1u, loaded->GetPlaylists().size());
    EXPECT_EQ("Default", loaded->GetPlaylists()[0]->GetName());
    EXPECT_EQ(loaded.Get(), loaded->GetPlaylists()[0]->GetOwner());
    EXPECT_EQ(nullptr, loaded->FindPlaylist("Calm"));
    EXPECT_EQ(nullptr, loaded->GetCurrentPlaylist());
    // What the stream alone held is gone with it; the jukebox stays whole.
    Written(loaded.Get());
}

// A playlist names its jukebox without holding it: when the jukebox goes
// (here the one a stream made for a playlist read on its own), the playlist
// forgets it.
TEST_F(JukeboxStream, APlaylistOutlivingItsJukeboxForgetsIt)
{
    Make();
    const Bytes bytes = Written(jukebox->FindPlaylist("Calm"));
    SmartPointer<Playlist> loaded;
    {
        Core::MemoryFile in(bytes.data(), std::uint32_t(bytes.size()));
        loaded = dynamic_cast<Playlist*>(in.ReadObject());
        ASSERT_TRUE(loaded);
        ASSERT_NE(nullptr, loaded->GetOwner());
        ASSERT_EQ(1u, loaded->GetTracks().size());
        EXPECT_EQ(second, loaded->GetTracks()[0].path.ToStdString());
    }
    EXPECT_EQ(nullptr, loaded->GetOwner());
    Written(loaded.Get());

    SmartPointer<Playlist> kept = jukebox->FindPlaylist("Calm");
    jukebox = nullptr;
    EXPECT_EQ(nullptr, kept->GetOwner());
    Written(kept.Get());
}

// A playlist without an owner takes no tracks, but reads all of its record:
// what follows it in the stream is read in step.
TEST_F(JukeboxStream, AnOwnerlessPlaylistReadsItsWholeRecord)
{
    Make();
    SmartPointer<Playlist> ownerless(LUMORA_NEW Playlist("Loose", nullptr));
    ownerless->GetTracks() = jukebox->FindPlaylist("Default")->GetTracks();
    Core::MemoryFile out;
    out.WriteObject(ownerless.Get());
    out.WriteObject(jukebox.Get());

    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Core::Object> first(in.ReadObject());
    SmartPointer<Core::Object> second(in.ReadObject());
    EXPECT_FALSE(in.HasError());
    Playlist* playlist = dynamic_cast<Playlist*>(first.Get());
    ASSERT_NE(nullptr, playlist);
    EXPECT_EQ("Loose", playlist->GetName());
    EXPECT_TRUE(playlist->GetTracks().empty());
    JukeBox* loaded = dynamic_cast<JukeBox*>(second.Get());
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2u, loaded->GetMusicFiles().size());
    EXPECT_EQ(2u, loaded->GetPlaylists().size());
}

// Every prefix of a saved jukebox, and every single byte flipped: the read
// stops or carries on with what it could take, and nothing it keeps points
// at what the stream held alone.
TEST_F(JukeboxStream, DamagedStreamsAreReadSafely)
{
    // Short files: every read loads them again.
    Make(0.01);
    ASSERT_TRUE(jukebox->SetCurrentPlaylist("Calm"));
    const Bytes bytes = Written(jukebox.Get());
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        bool error = false;
        SmartPointer<JukeBox> loaded = ReadJukeBox(Bytes(bytes.begin(), bytes.begin() + length), &error);
        EXPECT_TRUE(error || !loaded) << length;
        if (loaded)
            Written(loaded.Get());
        loaded = nullptr;
        // Each read loaded the files again: the level switch's release.
        Engine().ReleaseAll();
    }
    for (std::size_t at = 0; at < bytes.size(); ++at)
    {
        for (const std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xFF)})
        {
            Bytes damaged = bytes;
            damaged[at] ^= flip;
            SmartPointer<JukeBox> loaded = ReadJukeBox(damaged);
            if (loaded)
            {
                loaded->Update(Dt);
                Written(loaded.Get());
                loaded->StopMusic();
                loaded = nullptr;
            }
            Engine().ReleaseAll();
        }
    }
}

} // namespace
