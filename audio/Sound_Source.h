#pragma once
// One OpenAL source of the engine's source list and the sound data it plays.
// Its kind follows from the data: 1 static (one buffer), 2 intro and loop
// (two buffers split at a loop point; the refill thread drops the intro once
// it has played), 3 stream (buffers refilled by the refill thread), 0 none.
//
// The record operations take no list lock of their own: the engine calls the
// ones that change playback under its list lock; owners call the setters
// directly. Each of their OpenAL sequences runs under the engine's OpenAL
// lock. The active and looping flags are read and written by both threads.

#include <AL/al.h>

#include <atomic>
#include <cstdint>

#include "Core_Base.h"
#include "Math_Vector3D.h"

namespace Sound
{

class ALLock;
class SoundData;
class SoundEngine;

class SoundSource : public Core::Base
{
public:
    enum Kind : std::int32_t
    {
        KindNone = 0,
        KindStatic = 1,
        KindIntroAndLoop = 2,
        KindStream = 3,
    };

    // A record with no OpenAL source yet; lock is the engine's OpenAL lock.
    explicit SoundSource(ALLock* lock = nullptr);
    // Detaches the data and deletes the OpenAL source.
    ~SoundSource() override;
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    // Generates the OpenAL source (listener-relative or not) and takes the
    // next id. False when already created or OpenAL refuses.
    bool Create(bool relative, bool looping);
    // Stops the source and gives it the data's buffers (null detaches).
    bool AttachData(SoundData* data);
    bool DetachData();
    // Starts OpenAL playback and sets the active flag; no state test.
    bool Play();
    bool IsPlayingOrPaused();
    // Back to the start; a stream's buffers are refilled from the start of
    // its data. A source that was playing keeps playing.
    bool RewindStream();

    bool SetPosition(const Math::Vector3D& position);
    // Stored for every kind (the refill thread reads it for kinds 2 and 3);
    // a static source also gets AL_LOOPING.
    bool SetLooping(bool looping);
    bool SetGain(float gain);
    float GetGain() const { return m_Gain; }
    bool SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    bool SetReferenceDistance(float distance);
    float GetReferenceDistance() const { return m_ReferenceDistance; }

    SoundData* GetData() const { return m_Data; }
    bool IsCreated() const { return m_Created; }
    std::int32_t GetKind() const { return m_Kind; }
    std::int32_t GetId() const { return m_Id; }
    const Math::Vector3D& GetPosition() const { return m_Position; }
    bool IsRelative() const { return m_Relative; }
    bool IsLooping() const { return m_Looping.load(); }
    bool IsActive() const { return m_Active.load(); }
    ALuint GetALSource() const { return m_Source; }

private:
    friend class SoundEngine;

    // Reads one integer property of the OpenAL source; false on an error.
    bool QueryInt(ALenum property, ALint& value);
    // Stops the OpenAL source; on success clears the active flag and rewinds
    // a stream.
    bool Stop();
    void DeleteSource();

    bool m_Created;
    std::int32_t m_Kind;
    std::int32_t m_Id;
    Math::Vector3D m_Position;
    bool m_Relative;
    std::atomic<bool> m_Looping;
    std::atomic<bool> m_Active;
    float m_Gain;
    float m_Pitch;
    float m_ReferenceDistance;
    ALuint m_Source;
    SoundData* m_Data;

    ALLock* m_Lock;
};

} // namespace Sound
