#pragma once
// A game object that plays one sound file.
//
// Level builders place sound objects like any other object (a name such as
// "door_opening", a position, a layer); game code finds them by name and
// plays, stops and adjusts them. A sound is either listener-relative (mode 0:
// heard the same wherever it is) or placed in the world, where the engine's
// distance model attenuates it by its distance to the listener:
//  - mode 1: at the object's x and y, at the depth of the listener camera's
//    layer (0 while no camera is the listener);
//  - mode 2: at the object's x and y, at the depth of its own layer.
// The intensity is the source's reference distance: within it the sound is
// heard at full volume.
//
// The sound data is found in or loaded into the sound engine (Engines): a
// file below 262,144 bytes of PCM is decoded whole and shared by every sound
// object naming it with the same loop point; a longer one is streamed, one
// stream per sound object. The source is made on the first Play and released
// by the first Tick after it has stopped or ended, so the next Play makes a
// new one.
//
// The sound data and the source belong to the engine, and the object holds
// them by plain pointer: they die at the engine's ReleaseAll (the level
// switch), so a sound object must not outlive its level. The destructor
// leaves the source alone for that reason; Destroy stops it, and the engine
// frees it at its next ReleaseAll.
//
// Without a sound engine in the engine access nothing loads and nothing
// plays.

#include <cstdint>

#include "Core_String.h"
#include "Lumora_GameObject.h"

namespace Sound
{
class SoundData;
class SoundSource;
} // namespace Sound

namespace Lumora
{

class Sound : public GameObject
{
    LUMORA_DECLARE_CLASS(Sound)

public:
    // The class registry's object, for Load to fill: no data, no source,
    // mode 0, intensity 1, volume and pitch 1.
    Sound();
    // Setup with these values.
    Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopPoint,
          bool forceStatic);
    // The source is the engine's and may already be gone: left alone.
    ~Sound() override;

    void PushToScript(lua_State* state) override; // metatable "Sound"
    // A new sound object set up from this one's file and settings, with this
    // one's volume, pitch, name and position; a fresh game-object part and no
    // source (silent until played). With a running script, this object's
    // "OnClone" is called with the clone.
    Core::Object* Clone() const override;
    // After the game-object part: the file name (after the last backslash),
    // mode, loop point, force static, volume, pitch, intensity, looping and
    // whether it plays.
    void Save(Core::File* file) override;
    // Reads what Save wrote; the file is looked for under
    // "\Resources\Sounds\" of the game's folder. A sound saved playing plays
    // again from its start.
    void Load(Core::File* file) override;
    // The game-object part, then the source is stopped (the engine keeps it
    // until its next ReleaseAll).
    void Destroy() override;
    // After the game-object part: volume, pitch, intensity, looping, playing.
    void NetworkSyncSend(NetworkFile* file) override;
    // Reads what NetworkSyncSend wrote and applies it: looping, intensity,
    // volume, pitch, then starts the sound from its beginning (playing 1 and
    // not playing) or stops it (playing 0). A record cut short changes
    // nothing of the sound.
    void NetworkSyncReceive(NetworkFile* file) override;
    // The game-object step, then the source's reference distance and
    // position; a source that is no longer active is released.
    void Tick(float dt) override;
    // The game object's Update; the game-object step runs it once a frame.
    void Update(float dt) override;

    // Finds or loads the sound data: a cached whole-file sound of this path
    // and loop point, else the file decoded whole (a loop point other than 0,
    // or force static), else loaded by size. Volume and pitch 1, no source.
    void Setup(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopPoint,
               bool forceStatic);

    // Starts playback, making the source on first use; restart stops it
    // first so that it starts from the beginning. False without a source, or
    // when it already plays (and restart is not asked).
    bool Play(bool restart);
    // Stops the source; the next Tick releases it.
    void Stop();
    // Pauses the source, or rewinds it to its start (still playing when it
    // played); nothing without one.
    void Pause();
    void Rewind();
    // The source exists and plays.
    bool IsPlaying() const;

    // Negative volumes (and values that are not numbers) are ignored, the
    // stored value kept; otherwise stored and given to the source.
    void SetVolume(float volume);
    // Pitches of 0 or less (and values that are not numbers) are ignored.
    void SetPitch(float pitch);
    void SetLooping(bool looping);
    bool GetLooping() const { return m_Looping != 0; }
    // The source's gain and pitch while there is a source, else the stored
    // values.
    float GetVolume() const;
    float GetPitch() const;
    // Stored; the source takes it at the next Tick.
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    float GetIntensity() const { return m_Intensity; }

    // The file's full path (the sound data's); empty while none was found.
    const Core::String& GetPath() const { return m_Path; }
    std::int32_t GetMode() const { return m_Mode; }
    float GetLoopPoint() const { return m_LoopPoint; }
    bool GetForceStatic() const { return m_ForceStatic != 0; }
    ::Sound::SoundData* GetSoundData() const { return m_SoundData; }
    ::Sound::SoundSource* GetSource() const { return m_Source; }

private:
    // The depth of mode 1: the z order of the listener camera's layer, or 0
    // while no camera is the listener.
    static float ListenerDepth();

    ::Sound::SoundData* m_SoundData;
    ::Sound::SoundSource* m_Source;
    Core::String m_Path;
    std::uint8_t m_Looping;
    float m_LoopPoint;
    std::int32_t m_Mode;
    float m_Volume;
    float m_Pitch;
    float m_Intensity;
    std::uint8_t m_ForceStatic;
};

} // namespace Lumora
