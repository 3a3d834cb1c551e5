#pragma once
// A level's music: the jukebox and its playlists.
//
// The jukebox is given a list of music files, loads them through the sound
// engine (Engines) and keeps them in named playlists, one called "Default"
// holding every file that loaded. It plays the tracks of the current
// playlist one after the other, in order or shuffled (the C runtime's rand(),
// which the game seeds), each track as many times again as its repeat count
// says, the whole playlist again when repeat is on, cross-fading between
// tracks over the fade time, and fading the music volume on request.
//
// Music plays through listener-relative sources that do not loop: the
// jukebox repeats, advances and fades by itself once per frame (Update), from
// each source's active flag, the play state and each track's duration. One
// sound data never feeds two sources at once: a source fading out is released
// as soon as the track about to start plays the same data.
//
// Sources and sound data belong to the engine and are held by plain pointer:
// the level stops the music when it unloads, and the engine frees them at
// its next ReleaseAll; the jukebox must not outlive its level. Destroying a
// jukebox releases its playlists and leaves the sources to the engine.
//
// Without a sound engine in the engine access no file loads and nothing
// plays.

#include <cstdint>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

namespace Sound
{
class SoundData;
class SoundSource;
} // namespace Sound

namespace Lumora
{

class JukeBox;

class Playlist : public Core::Object
{
    LUMORA_DECLARE_CLASS(Playlist)

public:
    struct Track
    {
        // The file's full path.
        Core::String path;
        // One of the owner's music files.
        ::Sound::SoundData* data;
        // How many more times the track plays before the jukebox moves on;
        // 0: once.
        std::int32_t repeatCount;
        // Played to its end in the current pass through the playlist.
        std::uint8_t played;
    };
    typedef std::vector<Track, Core::PoolAllocator<Track>> TrackList;

    // The class registry's playlist: no tracks, no name, no owner.
    Playlist();
    Playlist(const Core::String& name, JukeBox* owner);
    ~Playlist() override;

    // Name, owner, the track count, then each track's path and repeat count.
    void Save(Core::File* file) override;
    // Reads what Save wrote. A negative repeat count reads as 0; a track is
    // kept only when the owner has a music file of exactly its path, whose
    // sound data it then plays.
    void Load(Core::File* file) override;

    // Every track is marked played (true for an empty playlist).
    bool AllPlayed() const;
    void ClearPlayed();

    const Core::String& GetName() const { return m_Name; }
    TrackList& GetTracks() { return m_Tracks; }
    const TrackList& GetTracks() const { return m_Tracks; }
    // The jukebox whose files the tracks use. Not counted: a jukebox holds
    // its playlists, and every playlist that names a jukebox as its owner
    // forgets it when that jukebox goes.
    JukeBox* GetOwner() const { return m_Owner; }
    void SetOwner(JukeBox* owner);

private:
    friend class JukeBox;

    TrackList m_Tracks;
    Core::String m_Name;
    JukeBox* m_Owner;
};

class JukeBox : public Core::Object
{
    LUMORA_DECLARE_CLASS(JukeBox)

public:
    typedef std::vector<::Sound::SoundData*, Core::PoolAllocator<::Sound::SoundData*>> MusicFileList;
    typedef std::vector<Core::SmartPointer<Playlist>, Core::PoolAllocator<Core::SmartPointer<Playlist>>> PlaylistList;

    // The class registry's jukebox, for Load to fill: no files, no
    // playlists.
    JukeBox();
    // Loads the files and builds the "Default" playlist (SetMusicFiles);
    // plays nothing.
    explicit JukeBox(const Core::StringVector& paths);
    // Every playlist naming this jukebox forgets it; the playlists are
    // released and the sources left to the engine.
    ~JukeBox() override;

    void PushToScript(lua_State* state) override; // metatable "JukeBox"
    // The music files' paths from their first "\resources" (else
    // "\Resources"; a path holding neither is written whole), the
    // playlists, the current playlist, then the playing state.
    void Save(Core::File* file) override;
    // Reads what Save wrote: the music files are loaded again from the
    // game's folder with a fresh "Default" playlist, which the stored
    // playlists replace when they hold one of that name; music that was
    // playing starts its stored track again from the beginning.
    void Load(Core::File* file) override;

    // Loads each path (failed ones are skipped) after the music files there
    // are, and makes a new "Default" playlist the current one, with a track
    // for each path that loaded. Stopped, music volume 1, no fade.
    void SetMusicFiles(const Core::StringVector& paths);

    // Starts a track of the current playlist (an index out of range: the
    // first track, or a random one with shuffle), cross-fading from the one
    // playing. False without tracks, or when the new source cannot be made or
    // played.
    bool PlayMusic(std::int32_t index);
    // Fades the current track out over the fade time and stops the music.
    void StopMusic();
    // Fades the current track to the volume over time seconds (0: at once);
    // without a current track nothing happens, the volume included.
    void SetMusicVolume(float volume, float time);
    void SetRepeat(bool repeat) { m_Repeat = repeat ? 1 : 0; }
    void SetShuffle(bool shuffle) { m_Shuffle = shuffle ? 1 : 0; }
    // Negative times (and values that are not numbers) are stored as 0.
    void SetFadeTime(float seconds);
    // The frame's step: track progress, the next track, the fades.
    void Update(float dt);

    // Stops the music and makes the first playlist of that name the current
    // one; false (nothing changes) when no playlist has the name.
    bool SetCurrentPlaylist(const Core::String& name);
    // A new empty playlist of this jukebox, current when none is.
    Playlist* AddPlaylist(const Core::String& name);
    // The first playlist of that name, or null.
    Playlist* FindPlaylist(const Core::String& name) const;

    // What scripts do with the current track: pause it, rewind it (elapsed
    // back to 0), ask whether it plays, read its gain (0 without one).
    void PauseMusic();
    void RewindMusic();
    bool IsPlaying() const;
    float GetCurrentGain() const;

    bool GetRepeat() const { return m_Repeat != 0; }
    bool GetShuffle() const { return m_Shuffle != 0; }
    float GetFadeTime() const { return m_FadeTime; }
    // The gain the current track fades to.
    float GetMusicVolume() const { return m_MusicVolume; }
    std::int32_t GetCurrentTrack() const { return m_CurrentTrack; }
    std::int32_t GetRepeatCounter() const { return m_RepeatCounter; }
    // The music has been started and not stopped (it stays on when the
    // playlist runs out).
    bool IsMusicOn() const { return m_Playing != 0; }
    float GetFadeInRate() const { return m_FadeInRate; }
    float GetFadeOutRate() const { return m_FadeOutRate; }
    // Play time of the current track, counted while it plays.
    float GetElapsed() const { return m_Elapsed; }
    ::Sound::SoundSource* GetCurrentSource() const { return m_CurrentSource; }
    ::Sound::SoundSource* GetFadingOutSource() const { return m_FadingOutSource; }
    const MusicFileList& GetMusicFiles() const { return m_MusicFiles; }
    const PlaylistList& GetPlaylists() const { return m_Playlists; }
    Playlist* GetCurrentPlaylist() const { return m_CurrentPlaylist; }

private:
    friend class Playlist;

    // The current track of the current playlist, or null.
    Playlist::Track* CurrentTrack() const;
    // Whether the current track still has repetitions to play.
    bool CurrentTrackRepeats() const;
    // A track index drawn at random among those not played yet (some are
    // not).
    std::int32_t DrawUnplayedTrack() const;
    // Makes the source the fading-out one, fading from its gain to 0 over
    // `seconds`. With no time left it is released at the next fades step.
    void FadeOut(::Sound::SoundSource* source, float seconds);
    void ReleaseFadingOut();
    // The gain given to a source; values that are not finite never reach
    // OpenAL.
    static void SetGain(::Sound::SoundSource* source, float gain);
    // Steps of Update: the next track (B) and the fades (C).
    void StartNextTrack();
    void Fade(float dt);

    MusicFileList m_MusicFiles;
    PlaylistList m_Playlists;
    Playlist* m_CurrentPlaylist;
    std::int32_t m_CurrentTrack;
    std::int32_t m_RepeatCounter;
    ::Sound::SoundSource* m_CurrentSource;
    ::Sound::SoundSource* m_FadingOutSource;
    std::uint8_t m_Playing;
    std::uint8_t m_Repeat;
    std::uint8_t m_Shuffle;
    float m_MusicVolume;
    float m_FadeTime;
    float m_FadeInRate;
    float m_FadeOutRate;
    float m_Elapsed;

    // Every playlist whose owner this jukebox is, listed or not (a stream
    // may make such a playlist and hand it to others).
    typedef std::vector<Playlist*, Core::PoolAllocator<Playlist*>> OwnedList;
    OwnedList m_OwnedPlaylists;
};

} // namespace Lumora
