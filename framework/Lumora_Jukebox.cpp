/*
 * Plays a level's music from playlists whose tracks point at sound data loaded through the sound
 * engine, and steps playback once per frame. Playlist and JukeBox keep a two-way owner link:
 * Playlist::SetOwner maintains the jukebox's m_OwnedPlaylists, and the JukeBox destructor cuts
 * every link. PlayMusic and StopMusic end the current track by moving its source into the single
 * fading-out slot. Update notices a track ending, repeats it or calls StartNextTrack, starts the
 * cross-fade once the remaining time is within the fade time, and then runs Fade to move both
 * gains. JukeBox::Save and Load must write and read their fields in the same order.
 */
#include "Lumora_Jukebox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core_File.h"
#include "Lumora_Engines.h"
#include "Lumora_ResourcePaths.h"
#include "Lumora_SoundSourceCheck.h"
#include "Sound_Engine.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Playlist, "Lumora::Playlist")
LUMORA_IMPLEMENT_CLASS(Lumora::JukeBox, "Lumora::JukeBox")

namespace Lumora
{

namespace
{
// Name of the playlist that SetMusicFiles builds; Load compares stored playlist names against it.
const char* const DefaultPlaylistName = "Default";

// The part of a music file's path that a saved game keeps: from its first
// "\resources", else from its first "\Resources". A path holding neither is
// kept whole (it then fails to load from the game's folder and is skipped).
Core::String StoredMusicPath(const Core::String& path)
{
    // Takes the first match, so "D:\Game\resources\music\theme.ogg" gives
    // "\resources\music\theme.ogg". JukeBox::Load later prefixes this with the game directory.
    std::size_t at = path.find("\\resources");
    if (at == Core::String::npos)
        at = path.find("\\Resources");
    return at == Core::String::npos ? path : Core::String(path.substr(at));
}

// A stored music path names a file below the game's folder: it starts with
// a backslash and has no way up.
bool IsStoredMusicPath(const Core::String& path)
{
    // Rejects the empty string, anything not starting with a backslash, and any path containing
    // ".." anywhere, even inside a file name.
    return !path.empty() && path[0] == '\\' && path.find("..") == Core::String::npos;
}
} // namespace

// ---------------------------------------------------------------------------
// Playlist

Playlist::Playlist() : m_Owner(nullptr)
{
}

// m_Owner starts null so that SetOwner sees a change and registers this playlist in the owner's
// list.
Playlist::Playlist(const Core::String& name, JukeBox* owner) : m_Name(name), m_Owner(nullptr)
{
    SetOwner(owner);
}

Playlist::~Playlist()
{
    // Unregisters from the owner, so the jukebox never holds a pointer to a destroyed playlist.
    SetOwner(nullptr);
}

void Playlist::SetOwner(JukeBox* owner)
{
    // Setting the same owner again returns early; without this check, the playlist would be pushed
    // into m_OwnedPlaylists a second time.
    if (owner == m_Owner)
        return;
    if (m_Owner)
    {
        JukeBox::OwnedList& owned = m_Owner->m_OwnedPlaylists;
        // Removes only the first occurrence. SetOwner adds each playlist at most once, so that
        // occurrence is the only one.
        const JukeBox::OwnedList::iterator found = std::find(owned.begin(), owned.end(), this);
        if (found != owned.end())
            owned.erase(found);
    }
    m_Owner = owner;
    if (m_Owner)
        m_Owner->m_OwnedPlaylists.push_back(this);
}

bool Playlist::AllPlayed() const
{
    return std::all_of(m_Tracks.begin(), m_Tracks.end(), [](const Track& track) { return track.played != 0; });
}

void Playlist::ClearPlayed()
{
    for (Track& track : m_Tracks)
        track.played = 0;
}

void Playlist::Save(Core::File* file)
{
    Core::WriteString(file, m_Name);
    // Writes the owner as an object reference; Load needs it before reading tracks, because tracks
    // are matched against the owner's files.
    file->WriteObject(m_Owner);
    file->WriteValue<std::uint32_t>(static_cast<std::uint32_t>(m_Tracks.size()));
    for (const Track& track : m_Tracks)
    {
        Core::WriteString(file, track.path);
        file->WriteValue<std::int32_t>(track.repeatCount);
    }
}

void Playlist::Load(Core::File* file)
{
    Core::ReadString(file, m_Name);
    JukeBox* owner = nullptr;
    Core::ReadObject(*file, owner);
    // The owner is set before reading tracks: each track is looked up in this owner's music files.
    SetOwner(owner);
    std::uint32_t count = 0;
    file->ReadValue(count);
    // Tracks are made as the stream delivers them, never at the count.
    for (std::uint32_t i = 0; i < count && !file->HasError(); ++i)
    {
        Core::String path;
        std::int32_t repeatCount = 0;
        Core::ReadString(file, path);
        file->ReadValue(repeatCount);
        if (file->HasError())
            break;
        // Without an owner there are no music files to match, so the entry is read and discarded
        // to keep the stream in step.
        if (!m_Owner)
            continue;
        // The match is exact on the full path, case included; a track whose file did not load is
        // dropped.
        const JukeBox::MusicFileList& files = m_Owner->GetMusicFiles();
        const auto found = std::find_if(files.begin(), files.end(),
                                        [&path](const ::Sound::SoundData* data) { return data->GetPath() == path; });
        if (found != files.end())
            m_Tracks.push_back(Track{path, *found, std::max(repeatCount, 0), 0});
    }
}

// ---------------------------------------------------------------------------
// Jukebox

JukeBox::JukeBox()
    : m_CurrentPlaylist(nullptr), m_CurrentTrack(-1), m_RepeatCounter(0), m_CurrentSource(nullptr),
      m_FadingOutSource(nullptr), m_Playing(0), m_Repeat(0), m_Shuffle(0), m_MusicVolume(1.0f), m_FadeTime(0.0f),
      m_FadeInRate(0.0f), m_FadeOutRate(0.0f), m_Elapsed(0.0f)
{
}

// Delegates to the default constructor first, so every field has a defined value before
// SetMusicFiles runs.
JukeBox::JukeBox(const Core::StringVector& paths) : JukeBox()
{
    SetMusicFiles(paths);
}

JukeBox::~JukeBox()
{
    // A playlist kept elsewhere must not name a jukebox that is gone.
    for (Playlist* playlist : m_OwnedPlaylists)
        playlist->m_Owner = nullptr;
    m_OwnedPlaylists.clear();
}

void JukeBox::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "JukeBox");
}

void JukeBox::SetMusicFiles(const Core::StringVector& paths)
{
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    if (engine)
    {
        for (const Core::String& path : paths)
        {
            // Files the engine cannot load are skipped. They then get no Default track either,
            // because the next loop only matches loaded data.
            if (::Sound::SoundData* data = engine->LoadSound(path, ::Sound::SoundEngine::StaticSoundThreshold))
                m_MusicFiles.push_back(data);
        }
    }

    // m_CurrentPlaylist is cleared first so that AddPlaylist makes the new Default playlist
    // current.
    m_CurrentPlaylist = nullptr;
    m_CurrentTrack = -1;
    m_RepeatCounter = 0;
    // Earlier playlists stay in m_Playlists; this call adds another Default after them.
    Playlist* playlist = AddPlaylist(DefaultPlaylistName);
    for (const Core::String& path : paths)
    {
        // Tracks follow the order of paths. A path given twice gets two tracks sharing one sound
        // data.
        const auto found = std::find_if(m_MusicFiles.begin(), m_MusicFiles.end(),
                                        [&path](const ::Sound::SoundData* data) { return data->GetPath() == path; });
        if (found != m_MusicFiles.end())
            playlist->GetTracks().push_back(Playlist::Track{path, *found, 0, 0});
    }

    m_MusicVolume = 1.0f;
    m_FadeTime = 0.0f;
    m_FadeInRate = 0.0f;
    m_Elapsed = 0.0f;
    m_CurrentSource = nullptr;
    m_FadingOutSource = nullptr;
    m_Playing = 0;
    m_Repeat = 0;
    m_Shuffle = 0;
}

Playlist* JukeBox::AddPlaylist(const Core::String& name)
{
    // The constructor registers the playlist in m_OwnedPlaylists; the SmartPointer in m_Playlists
    // holds it.
    Playlist* playlist = LUMORA_NEW Playlist(name, this);
    m_Playlists.push_back(Core::SmartPointer<Playlist>(playlist));
    if (!m_CurrentPlaylist)
        m_CurrentPlaylist = playlist;
    return playlist;
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const
{
    for (const Core::SmartPointer<Playlist>& playlist : m_Playlists)
    {
        if (playlist->GetName() == name)
            return playlist.Get();
    }
    return nullptr;
}

bool JukeBox::SetCurrentPlaylist(const Core::String& name)
{
    Playlist* playlist = FindPlaylist(name);
    if (!playlist)
        return false;
    // StopMusic fades out the current source and clears the old playlist's played marks before the
    // switch.
    StopMusic();
    m_CurrentTrack = -1;
    m_RepeatCounter = 0;
    if (m_CurrentPlaylist)
        m_CurrentPlaylist->ClearPlayed();
    m_CurrentPlaylist = playlist;
    return true;
}

void JukeBox::SetFadeTime(float seconds)
{
    // A NaN compares false and so is stored as 0, like a negative time.
    m_FadeTime = seconds > 0.0f ? seconds : 0.0f;
}

// ---------------------------------------------------------------------------
// Playing

Playlist::Track* JukeBox::CurrentTrack() const
{
    // Index -1 means no track, and is what StopMusic and SetCurrentPlaylist set.
    if (!m_CurrentPlaylist || m_CurrentTrack < 0)
        return nullptr;
    Playlist::TrackList& tracks = m_CurrentPlaylist->GetTracks();
    // An index past the end, for instance one restored by Load, gives null rather than an
    // out-of-range access.
    return static_cast<std::size_t>(m_CurrentTrack) < tracks.size() ? &tracks[m_CurrentTrack] : nullptr;
}

bool JukeBox::CurrentTrackRepeats() const
{
    const Playlist::Track* track = CurrentTrack();
    // With repeatCount 2, counter values 0 and 1 repeat and 2 does not, so the track plays three
    // times in all.
    return track && track->repeatCount > m_RepeatCounter;
}

std::int32_t JukeBox::DrawUnplayedTrack() const
{
    const Playlist::TrackList& tracks = m_CurrentPlaylist->GetTracks();
    const int count = static_cast<int>(tracks.size());
    int drawn = 0;
    // Callers keep at least one track unplayed: PlayMusic and StartNextTrack clear the marks when
    // every track is played. Otherwise the count would be 0 or the loop would never end.
    do
        drawn = std::rand() % count;
    while (tracks[drawn].played);
    return drawn;
}

void JukeBox::SetGain(::Sound::SoundSource* source, float gain)
{
    // Null sources are ignored. A gain such as 0.8/0.0 (infinity) or NaN is dropped, so the source
    // keeps its old gain.
    if (source && std::isfinite(gain))
        source->SetGain(gain);
}

void JukeBox::FadeOut(::Sound::SoundSource* source, float seconds)
{
    // Assigned even when null, so a null source empties the fading-out slot.
    m_FadingOutSource = source;
    if (!source)
        return;
    // With no time left (a fade time of 0, or a track already at its end)
    // there is no fade: a rate that is not negative has the next fades step
    // release the source, and no infinite gain is ever computed.
    m_FadeOutRate = seconds > 0.0f ? -source->GetGain() / seconds : 0.0f;
}

void JukeBox::ReleaseFadingOut()
{
    if (!m_FadingOutSource)
        return;
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    // The slot is cleared even without an engine, so the source is not released twice later.
    CheckSourceIsListed(engine, m_FadingOutSource);
    if (engine)
        engine->ReleaseSource(m_FadingOutSource);
    m_FadingOutSource = nullptr;
}

bool JukeBox::PlayMusic(std::int32_t index)
{
    if (!m_CurrentPlaylist || m_CurrentPlaylist->GetTracks().empty())
        return false;
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    if (!engine)
        return false;
    CheckSourceIsListed(engine, m_CurrentSource);

    Playlist::TrackList& tracks = m_CurrentPlaylist->GetTracks();
    // When every track has been played, the marks are cleared first, so a shuffle draw always has
    // a candidate.
    if (m_CurrentPlaylist->AllPlayed())
        m_CurrentPlaylist->ClearPlayed();
    std::int32_t chosen = index;
    // An index of -1 or one past the end picks track 0 in order, or a random unplayed track with
    // shuffle on.
    if (index < 0 || static_cast<std::size_t>(index) >= tracks.size())
        chosen = m_Shuffle ? DrawUnplayedTrack() : 0;
    Playlist::Track& track = tracks[chosen];
    track.played = 0;

    // There is only one fading-out slot, so any earlier fade is cut off before the current source
    // takes that slot.
    ReleaseFadingOut();
    if (m_CurrentSource && m_CurrentSource->GetData() == track.data)
    {
        // One sound data cannot feed two sources.
        engine->ReleaseSource(m_CurrentSource);
        m_CurrentSource = nullptr;
    }
    // The old current source now fades over the fade time; with a fade time of 0 it is released at
    // the next Fade.
    FadeOut(m_CurrentSource, m_FadeTime);

    m_CurrentSource = engine->CreateSource(track.data, true, false);
    if (!engine->PlaySource(m_CurrentSource))
        return false;
    // The new track starts silent. SetMusicVolume then sets a fade-in rate from 0 to the volume,
    // for instance 0.8 over 2 s giving 0.4 per second.
    SetGain(m_CurrentSource, 0.0f);
    SetMusicVolume(m_MusicVolume, m_FadeTime);

    // The track index, elapsed time and repeat counter change only once the source is playing.
    m_CurrentTrack = chosen;
    m_Elapsed = 0.0f;
    m_RepeatCounter = 0;
    m_Playing = 1;
    return true;
}

void JukeBox::StopMusic()
{
    ReleaseFadingOut();
    CheckSourceIsListed(Engines::GetSoundEngine(), m_CurrentSource);
    // The current source moves to the fading-out slot; the null that follows stops Update from
    // advancing or repeating.
    FadeOut(m_CurrentSource, m_FadeTime);
    m_CurrentSource = nullptr;
    if (m_CurrentPlaylist)
        m_CurrentPlaylist->ClearPlayed();
    m_RepeatCounter = 0;
    m_Playing = 0;
    m_Elapsed = 0.0f;
    m_CurrentTrack = -1;
}

void JukeBox::SetMusicVolume(float volume, float time)
{
    if (!m_CurrentSource)
        return;
    m_MusicVolume = volume;
    // The rate is measured from the current gain. Going from 0.2 to 0.8 over 3 s gives 0.2 per
    // second; a time of 0 gives rate 0, and Fade then sets the volume at once.
    m_FadeInRate = time == 0.0f ? 0.0f : (volume - m_CurrentSource->GetGain()) / time;
}

void JukeBox::PauseMusic()
{
    if (!m_CurrentSource)
        return;
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    CheckSourceIsListed(engine, m_CurrentSource);
    if (engine)
        engine->PauseSource(m_CurrentSource);
}

void JukeBox::RewindMusic()
{
    if (m_CurrentSource)
    {
        ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
        CheckSourceIsListed(engine, m_CurrentSource);
        if (engine)
            engine->RewindSource(m_CurrentSource);
    }
    // Elapsed is reset even without a source, which matches its reset in Update.
    m_Elapsed = 0.0f;
}

bool JukeBox::IsPlaying() const
{
    if (!m_CurrentSource)
        return false;
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    CheckSourceIsListed(engine, m_CurrentSource);
    // Without an engine this returns false, and Save then stores "not playing".
    return engine && engine->IsSourcePlaying(m_CurrentSource);
}

float JukeBox::GetCurrentGain() const
{
    return m_CurrentSource ? m_CurrentSource->GetGain() : 0.0f;
}

// ---------------------------------------------------------------------------
// The frame step

void JukeBox::Update(float dt)
{
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    if (!engine)
        return;
    CheckSourceIsListed(engine, m_CurrentSource);
    CheckSourceIsListed(engine, m_FadingOutSource);

    // A. Track progress.
    if (!m_CurrentSource)
    {
        m_Elapsed = 0.0f;
    }
    else if (!engine->IsSourceActive(m_CurrentSource))
    {
        // It ended, or was stopped.
        if (!m_Playing)
        {
            engine->ReleaseSource(m_CurrentSource);
            m_CurrentSource = nullptr;
            return;
        }
        if (CurrentTrackRepeats())
        {
            // The same source plays the track again from its start.
            ++m_RepeatCounter;
            // The same source is played again, so this path needs no fade and no new source.
            engine->PlaySource(m_CurrentSource);
            SetGain(m_CurrentSource, m_MusicVolume);
            m_Elapsed = 0.0f;
            return;
        }
        m_RepeatCounter = 0;
        engine->ReleaseSource(m_CurrentSource);
        m_Elapsed = 0.0f;
        m_CurrentSource = nullptr;
        if (m_CurrentPlaylist)
            StartNextTrack();
    }
    else if (engine->IsSourcePlaying(m_CurrentSource) && m_Playing)
    {
        // Paused tracks keep their elapsed time and change nothing.
        m_Elapsed += dt;
        const ::Sound::SoundData* data = m_CurrentSource->GetData();
        const float remaining = (data ? static_cast<float>(data->GetDuration()) : 0.0f) - m_Elapsed;
        // The cross-fade starts once remaining is at most the fade time; NaN also passes. With a
        // fade time of 2 s and 1.5 s left of 180 s, the track fades over 1.5 s and the next track
        // starts now.
        if (!CurrentTrackRepeats() && !(m_FadeTime < remaining))
        {
            // The cross-fade to the next track begins: the track fades out
            // over what remains of it.
            ReleaseFadingOut();
            // The fade-out runs over the time that remains, not the full fade time, so it ends
            // with the track. With 0 left, the rate is 0 and Fade releases the source.
            FadeOut(m_CurrentSource, remaining);
            m_Elapsed = 0.0f;
            m_RepeatCounter = 0;
            m_CurrentSource = nullptr;
            if (m_CurrentPlaylist)
                StartNextTrack();
        }
    }

    // C. Fades.
    Fade(dt);
}

void JukeBox::StartNextTrack()
{
    Playlist::TrackList& tracks = m_CurrentPlaylist->GetTracks();
    if (tracks.empty())
        return;
    // The track that just ended is marked played before the all-played test, so a one-track
    // playlist counts as finished.
    if (Playlist::Track* current = CurrentTrack())
        current->played = 1;
    if (m_CurrentPlaylist->AllPlayed())
    {
        // Without repeat the music has run out: no current source, the
        // track index and the playing flag as they are.
        if (!m_Repeat)
            return;
        m_CurrentPlaylist->ClearPlayed();
    }

    // Wide arithmetic: the index may have come from a saved game.
    std::int64_t next = m_Shuffle ? DrawUnplayedTrack() : static_cast<std::int64_t>(m_CurrentTrack) + 1;
    if (next < 0 || static_cast<std::size_t>(next) >= tracks.size())
    {
        if (!m_Repeat)
            return;
        next = 0;
    }
    Playlist::Track& track = tracks[static_cast<std::size_t>(next)];
    // When the next track uses the data of the source still fading out, that source is released at
    // once, as happens with a one-track playlist on repeat.
    if (m_FadingOutSource && m_FadingOutSource->GetData() == track.data)
        ReleaseFadingOut();

    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    m_CurrentSource = engine->CreateSource(track.data, true, false);
    // If play fails, m_CurrentTrack keeps its old value.
    if (engine->PlaySource(m_CurrentSource))
    {
        SetGain(m_CurrentSource, 0.0f);
        SetMusicVolume(m_MusicVolume, m_FadeTime);
        m_Elapsed = 0.0f;
        m_CurrentTrack = static_cast<std::int32_t>(next);
    }
}

void JukeBox::Fade(float dt)
{
    if (m_CurrentSource)
    {
        float gain = m_MusicVolume;
        // Rate 0 means no fade, and the gain is set straight to the music volume on every frame.
        if (m_FadeInRate != 0.0f)
        {
            // Towards the music volume, never past it; the rate stays, so
            // later frames hold the gain there.
            gain = m_CurrentSource->GetGain() + m_FadeInRate * dt;
            // The gain is clamped at the target. From 0 at 0.4 per second with dt 0.016, it gains
            // 0.0064 a frame until it reaches 0.8.
            if ((m_FadeInRate > 0.0f && gain >= m_MusicVolume) || (m_FadeInRate < 0.0f && gain <= m_MusicVolume))
                gain = m_MusicVolume;
        }
        SetGain(m_CurrentSource, gain);
    }

    if (m_FadingOutSource)
    {
        // When both sources play the same data, the fading one is dropped, so one data never feeds
        // two live sources.
        if (m_CurrentSource && m_CurrentSource->GetData() == m_FadingOutSource->GetData())
        {
            ReleaseFadingOut();
        }
        else if (!(m_FadeOutRate < 0.0f))
        {
            // No fade (no time was left for one), or one that is over.
            ReleaseFadingOut();
        }
        else
        {
            const float gain = m_FadingOutSource->GetGain() + m_FadeOutRate * dt;
            if (gain <= 0.0f)
            {
                // Silent: released, without a negative gain for OpenAL to
                // refuse.
                m_FadeOutRate = 0.0f;
                ReleaseFadingOut();
            }
            else
            {
                SetGain(m_FadingOutSource, gain);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Streams

void JukeBox::Save(Core::File* file)
{
    file->WriteValue<std::uint32_t>(static_cast<std::uint32_t>(m_MusicFiles.size()));
    for (const ::Sound::SoundData* data : m_MusicFiles)
        Core::WriteString(file, StoredMusicPath(data->GetPath()));
    file->WriteValue<std::uint32_t>(static_cast<std::uint32_t>(m_Playlists.size()));
    for (const Core::SmartPointer<Playlist>& playlist : m_Playlists)
        file->WriteObject(playlist.Get());
    // The current playlist is written as an object reference; Load accepts it only if it is one of
    // this jukebox's own playlists.
    file->WriteObject(m_CurrentPlaylist);
    file->WriteValue<std::int32_t>(m_CurrentTrack);
    file->WriteValue<std::int32_t>(m_RepeatCounter);
    file->WriteValue<std::uint8_t>(m_Playing);
    file->WriteValue<std::uint8_t>(m_Repeat);
    file->WriteValue<std::uint8_t>(m_Shuffle);
    file->WriteValue<float>(m_MusicVolume);
    file->WriteValue<float>(m_FadeTime);
    file->WriteValue<float>(m_FadeInRate);
    file->WriteValue<float>(m_FadeOutRate);
    file->WriteValue<float>(m_Elapsed);
    // The engine's actual state is saved as well as m_Playing, so a finished or paused track does
    // not restart on Load.
    file->WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void JukeBox::Load(Core::File* file)
{
    std::uint32_t fileCount = 0;
    file->ReadValue(fileCount);
    Core::StringVector paths;
    for (std::uint32_t i = 0; i < fileCount && !file->HasError(); ++i)
    {
        Core::String stored;
        Core::ReadString(file, stored);
        if (file->HasError())
            break;
        // A path that leaves the game's folder is a file that fails to load.
        if (!IsStoredMusicPath(stored))
            continue;
        // Loaded paths become the game directory followed by the stored part, for instance the
        // directory plus "\resources\music\theme.ogg".
        Core::String path = GetGameDirectory();
        path += stored;
        paths.push_back(path);
    }
    // The files are loaded before the playlists are read, and the Default playlist built here
    // becomes fresh.
    SetMusicFiles(paths);
    Playlist* fresh = m_CurrentPlaylist;

    std::uint32_t playlistCount = 0;
    file->ReadValue(playlistCount);
    bool storedDefault = false;
    for (std::uint32_t i = 0; i < playlistCount && !file->HasError(); ++i)
    {
        Playlist* playlist = nullptr;
        Core::ReadObject(*file, playlist);
        // Only this jukebox's own playlists: their tracks play its files.
        if (!playlist || file->HasError() || playlist->GetOwner() != this)
            continue;
        m_Playlists.push_back(Core::SmartPointer<Playlist>(playlist));
        storedDefault = storedDefault || playlist->GetName() == DefaultPlaylistName;
    }
    if (storedDefault)
    {
        // The stored "Default" keeps the repeat counts given to its tracks;
        // the one just built would only shadow it.
        const auto built = std::find_if(m_Playlists.begin(), m_Playlists.end(),
                                        [fresh](const Core::SmartPointer<Playlist>& p) { return p.Get() == fresh; });
        if (built != m_Playlists.end())
            m_Playlists.erase(built);
    }

    // The current playlist is one of the jukebox's own, or none.
    Playlist* current = nullptr;
    Core::ReadObject(*file, current);
    const bool owned = std::any_of(m_Playlists.begin(), m_Playlists.end(),
                                   [current](const Core::SmartPointer<Playlist>& p) { return p.Get() == current; });
    // A current playlist that is not among m_Playlists becomes null; Update and PlayMusic both
    // handle a null playlist.
    m_CurrentPlaylist = owned ? current : nullptr;

    std::uint8_t playingNow = 0;
    file->ReadValue(m_CurrentTrack);
    file->ReadValue(m_RepeatCounter);
    file->ReadValue(m_Playing);
    file->ReadValue(m_Repeat);
    file->ReadValue(m_Shuffle);
    file->ReadValue(m_MusicVolume);
    float fadeTime = 0.0f;
    file->ReadValue(fadeTime);
    // The fade time goes through SetFadeTime, so a negative or NaN value in the stream becomes 0.
    SetFadeTime(fadeTime);
    file->ReadValue(m_FadeInRate);
    file->ReadValue(m_FadeOutRate);
    file->ReadValue(m_Elapsed);
    file->ReadValue(playingNow);
    // Only 1 counts as playing. PlayMusic then restarts the stored track from its start and resets
    // elapsed time and the repeat counter.
    if (playingNow == 1)
        PlayMusic(m_CurrentTrack);
}

} // namespace Lumora
