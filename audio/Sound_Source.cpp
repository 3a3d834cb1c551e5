/*
 * Wraps one OpenAL source for the engine: it creates the source, attaches sound data and picks the
 * source's kind from it, and runs playback control and per-source settings. Each OpenAL call runs
 * inside an ALSection on the lock given at construction. Play sets the active flag and Stop clears
 * it; the refill thread reads the kind, the looping wish and that flag. Stopping a stream rewinds
 * it, and RewindStream refills its buffers from the start of the decoder.
 */
#include "Sound_Source.h"

#include "Sound_ALLock.h"
#include "Sound_Data.h"

namespace Sound
{

namespace
{
// Ids of every source of the process, never reused; the first is 1.
std::atomic<std::int32_t> s_NextSourceId{1};
} // namespace

SoundSource::SoundSource(ALLock* lock)
    : m_Created(false), m_Kind(KindNone), m_Id(0), m_Position(0.0f, 0.0f, 0.0f), m_Relative(false), m_Looping(false),
      m_Active(false), m_Gain(1.0f), m_Pitch(1.0f), m_ReferenceDistance(0.0f), m_Source(0), m_Data(nullptr),
      m_Lock(lock)
{
}

SoundSource::~SoundSource()
{
    // A record whose Create never succeeded has no OpenAL source, so there is nothing to detach or
    // delete.
    if (!m_Source)
        return;
    // Detaching first stops the source and clears its buffer binding while the source name is
    // still valid.
    DetachData();
    DeleteSource();
}

void SoundSource::DeleteSource()
{
    if (!m_Source)
        return;
    {
        ALSection al(m_Lock);
        alDeleteSources(1, &m_Source);
    }
    m_Source = 0;
}

bool SoundSource::QueryInt(ALenum property, ALint& value)
{
    ALSection al(m_Lock);
    alGetSourcei(m_Source, property, &value);
    return al.Succeeded();
}

bool SoundSource::Create(bool relative, bool looping)
{
    // A second Create fails instead of replacing the first source.
    if (m_Created)
        return false;
    ALuint source = 0;
    {
        ALSection al(m_Lock);
        alGenSources(1, &source);
        if (!al.Succeeded())
            return false;
        alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
        if (!al.Succeeded())
        {
            // The new source is deleted again, so a failed setting leaves no OpenAL source behind
            // and m_Source stays 0.
            alDeleteSources(1, &source);
            return false;
        }
    }
    m_Source = source;
    m_Relative = relative;
    // The kind is still KindNone here, so this only stores the wish; AttachData applies it to a
    // static source later.
    SetLooping(looping);
    // fetch_add returns the old value, so the first source gets 1 and the next 2.
    m_Id = s_NextSourceId.fetch_add(1);
    m_Created = true;
    return true;
}

bool SoundSource::Stop()
{
    {
        ALSection al(m_Lock);
        alSourceStop(m_Source);
        if (!al.Succeeded())
            return false;
    }
    m_Active.store(false);
    // A stream stands at the start of its data again, its buffers filled, so
    // that the next play starts without waiting for the refill thread.
    return m_Kind == KindStream ? RewindStream() : true;
}

bool SoundSource::AttachData(SoundData* data)
{
    if (!data)
        return DetachData();
    Stop();
    // A failed detach leaves the old data bound and the new data unattached.
    if (m_Data && !DetachData())
        return false;

    const SoundData::BufferNames& buffers = data->GetBuffers();
    if (buffers.empty())
        return false;
    if (buffers.size() == 1)
    {
        {
            ALSection al(m_Lock);
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffers[0]));
            if (!al.Succeeded())
                return false;
        }
        m_Kind = KindStatic;
        // A static source loops in OpenAL itself.
        SetLooping(m_Looping.load());
        m_Data = data;
        return true;
    }
    {
        ALSection al(m_Lock);
        alSourceQueueBuffers(m_Source, static_cast<ALsizei>(buffers.size()), buffers.data());
        if (!al.Succeeded())
            return false;
    }
    m_Data = data;
    // For example, two buffers with loop point 0.5 make an intro-and-loop source; two buffers with
    // loop point 0, or three buffers, make a stream.
    m_Kind = buffers.size() == 2 && data->GetLoopPoint() != 0.0f ? KindIntroAndLoop : KindStream;
    return true;
}

bool SoundSource::DetachData()
{
    // Stop's result is ignored; for a stream its rewind runs before the queue is cleared below.
    Stop();
    m_Kind = KindNone;
    {
        // Also takes every queued buffer off the source.
        ALSection al(m_Lock);
        alSourcei(m_Source, AL_BUFFER, 0);
        if (!al.Succeeded())
            return false;
    }
    m_Data = nullptr;
    return true;
}

bool SoundSource::Play()
{
    {
        ALSection al(m_Lock);
        alSourcePlay(m_Source);
        if (!al.Succeeded())
            return false;
    }
    // Only a successful play marks the source active, and the refill steps skip inactive sources.
    m_Active.store(true);
    return true;
}

bool SoundSource::IsPlayingOrPaused()
{
    ALint state = 0;
    return QueryInt(AL_SOURCE_STATE, state) && (state == AL_PLAYING || state == AL_PAUSED);
}

bool SoundSource::RewindStream()
{
    ALint state = 0;
    // The state is read before the stop, which would otherwise erase it.
    const bool wasPlaying = QueryInt(AL_SOURCE_STATE, state) && state == AL_PLAYING;
    if (m_Kind == KindStream)
    {
        {
            // Stopping marks every queued buffer processed.
            ALSection al(m_Lock);
            alSourceStop(m_Source);
            if (!al.Succeeded())
                return false;
        }
        ALint processed = 0;
        // With no data, or nothing processed, the buffers are left as they are.
        if (m_Data && QueryInt(AL_BUFFERS_PROCESSED, processed) && processed > 0)
        {
            m_Data->RewindDecoder();
            {
                ALSection al(m_Lock);
                // Because the stop marked every queued buffer processed, these unqueues empty the
                // queue.
                for (ALint i = 0; i < processed; ++i)
                {
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(m_Source, 1, &buffer);
                }
            }
            // Buffers are refilled in order from the start; one for which no bytes came stays
            // unqueued, so a file shorter than the buffers leaves the later ones out.
            for (ALuint buffer : m_Data->GetBuffers())
            {
                std::uint32_t bytes = 0;
                m_Data->ReadStream(bytes);
                if (bytes == 0)
                    continue;
                ALSection al(m_Lock);
                alBufferData(buffer, m_Data->GetALFormat(), m_Data->GetPCM(), static_cast<ALsizei>(bytes),
                             static_cast<ALsizei>(m_Data->GetSampleRate()));
                if (al.Succeeded())
                    alSourceQueueBuffers(m_Source, 1, &buffer);
            }
        }
    }
    {
        ALSection al(m_Lock);
        // Static and intro-and-loop sources only get this rewind, and they restart when they were
        // playing.
        alSourceRewind(m_Source);
        if (!al.Succeeded())
            return false;
        if (wasPlaying)
        {
            alSourcePlay(m_Source);
            if (!al.Succeeded())
                return false;
        }
    }
    // A source that was not playing keeps its active flag unchanged.
    if (wasPlaying)
        m_Active.store(true);
    return true;
}

bool SoundSource::SetPosition(const Math::Vector3D& position)
{
    {
        ALSection al(m_Lock);
        alSource3f(m_Source, AL_POSITION, position.x, position.y, position.z);
        if (!al.Succeeded())
            return false;
    }
    m_Position = position;
    return true;
}

bool SoundSource::SetLooping(bool looping)
{
    // Only a static source sets AL_LOOPING here; the other kinds keep the wish in m_Looping for
    // the refill thread.
    if (m_Kind == KindStatic)
    {
        ALSection al(m_Lock);
        alSourcei(m_Source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        if (!al.Succeeded())
            return false;
    }
    m_Looping.store(looping);
    return true;
}

namespace
{
bool SetSourceFloat(ALLock* lock, ALuint source, ALenum property, float value)
{
    ALSection al(lock);
    alSourcef(source, property, value);
    return al.Succeeded();
}
} // namespace

bool SoundSource::SetGain(float gain)
{
    // The cached value changes only when OpenAL accepted the new one.
    if (!SetSourceFloat(m_Lock, m_Source, AL_GAIN, gain))
        return false;
    m_Gain = gain;
    return true;
}

bool SoundSource::SetPitch(float pitch)
{
    if (!SetSourceFloat(m_Lock, m_Source, AL_PITCH, pitch))
        return false;
    m_Pitch = pitch;
    return true;
}

bool SoundSource::SetReferenceDistance(float distance)
{
    if (!SetSourceFloat(m_Lock, m_Source, AL_REFERENCE_DISTANCE, distance))
        return false;
    m_ReferenceDistance = distance;
    return true;
}

} // namespace Sound
