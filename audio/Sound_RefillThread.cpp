// The engine's refill thread and the pass it runs every refill period.

#include "PAL_Thread.h"
#include "Sound_Engine.h"

namespace Sound
{

void SoundEngine::StreamingThread(PAL::Thread* thread)
{
    SoundEngine* engine = static_cast<SoundEngine*>(thread->GetUserData());
    const std::uint32_t period = engine->m_RefillPeriod;
    while (thread->IsRunning())
    {
        engine->RefillPass();
        PAL::Sleep(period, thread);
    }
    // The last act: Shutdown waits for the done flag, set under the end lock.
    PAL::ThreadManager& manager = engine->m_ThreadManager;
    manager.LockMutex(engine->m_EndLock);
    engine->m_ThreadDone = true;
    manager.SignalCondition(engine->m_EndCondition, false);
    manager.UnlockMutex(engine->m_EndLock);
}

bool SoundEngine::RefillPass()
{
    if (!m_ThreadManager.LockMutex(m_ListLock))
        return false;
    for (SoundSource* source : m_Sources)
    {
        switch (source->m_Kind)
        {
        case SoundSource::KindStatic: RefillStatic(*source); break;
        case SoundSource::KindIntroAndLoop: RefillIntroAndLoop(*source); break;
        case SoundSource::KindStream: RefillStream(*source); break;
        default: break;
        }
    }
    m_ThreadManager.UnlockMutex(m_ListLock);
    m_PassCount.fetch_add(1);
    return true;
}

void SoundEngine::RefillStatic(SoundSource& source)
{
    // A looping static sound never leaves the playing state; any other that
    // is neither playing nor paused has ended.
    if (!source.m_Active.load() || source.IsPlayingOrPaused())
        return;
    ALSection al(&m_ALLock);
    alSourceStop(source.m_Source);
    if (al.Succeeded())
        source.m_Active.store(false);
}

void SoundEngine::RefillIntroAndLoop(SoundSource& source)
{
    // Without the looping wish the two parts play once, and the source stays
    // active until it is stopped or released.
    if (!source.m_Active.load() || !source.m_Looping.load())
        return;
    ALint processed = 0;
    if (!source.QueryInt(AL_BUFFERS_PROCESSED, processed))
        return;
    const ALuint name = source.m_Source;
    if (processed == 1)
    {
        // The intro has played: the loop part, now alone in the queue,
        // repeats.
        {
            ALSection al(&m_ALLock);
            ALuint intro = 0;
            alSourceUnqueueBuffers(name, 1, &intro);
            alSourcei(name, AL_LOOPING, AL_TRUE);
        }
        // The loop part may have played out since the count was read. A
        // looping source counts no buffer processed, so no later pass would
        // see it: it starts again now, as when both parts played before the
        // pass.
        if (!source.IsPlayingOrPaused())
            source.Play();
    }
    else if (processed == 2 && source.m_Data && source.m_Data->GetBufferCount() == 2)
    {
        // Both parts played before this pass: the loop part alone again.
        {
            ALSection al(&m_ALLock);
            ALuint played[2] = {0, 0};
            alSourceUnqueueBuffers(name, 2, played);
            const ALuint loop = source.m_Data->GetBuffers()[1];
            alSourceQueueBuffers(name, 1, &loop);
            alSourcei(name, AL_LOOPING, AL_TRUE);
        }
        source.Play();
    }
}

ALint SoundEngine::RefillPlayed(SoundSource& source, ALint count)
{
    SoundData& data = *source.m_Data;
    const ALuint name = source.m_Source;
    ALint requeued = 0;
    for (ALint i = 0; i < count; ++i)
    {
        ALuint buffer = 0;
        {
            ALSection al(&m_ALLock);
            alSourceUnqueueBuffers(name, 1, &buffer);
            if (!al.Succeeded())
                break;
        }
        std::uint32_t bytes = 0;
        data.ReadStream(bytes);
        if (bytes == 0 && source.m_Looping.load())
        {
            data.RewindDecoder();
            data.ReadStream(bytes);
        }
        if (bytes == 0)
            continue;
        ALSection al(&m_ALLock);
        alBufferData(buffer, data.GetALFormat(), data.GetPCM(), static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(data.GetSampleRate()));
        if (!al.Succeeded())
            continue;
        alSourceQueueBuffers(name, 1, &buffer);
        if (al.Succeeded())
            ++requeued;
    }
    return requeued;
}

void SoundEngine::RefillStream(SoundSource& source)
{
    SoundData* data = source.m_Data;
    if (!source.m_Active.load() || !data)
        return;
    const ALuint name = source.m_Source;

    // The state comes first. The device plays on while the pass runs, but a
    // source it has stopped stays stopped (the main thread starts one only
    // under the list lock, which the pass holds): every buffer it holds then
    // counts as processed and has been heard, so the count read next is
    // whole. Read only after the refill, a stop would hide the buffers played
    // since the count, which a restart would play again.
    const bool running = source.IsPlayingOrPaused();

    // 1. Every played-out buffer gets the next chunk and goes back into the
    // queue; at the end of the data a looping stream reads on from the start.
    // A buffer for which no bytes came stays out of the queue.
    ALint processed = 0;
    if (!source.QueryInt(AL_BUFFERS_PROCESSED, processed))
        processed = 0;
    const ALint requeued = RefillPlayed(source, processed);

    // 2. Still playing (or paused): done; what went back into the queue
    // joined a live queue.
    if (running)
    {
        if (source.IsPlayingOrPaused())
            return;
        // It played out during this pass: the buffers still queued ahead of
        // those the pass queued were heard after the count was read. Stopped,
        // they count as processed, and take the chunks after the ones just
        // queued, behind them. (A buffer this pass queued has not played: the
        // device would have had to play the whole of it between the queue and
        // the read above.)
        ALint queued = 0;
        if (source.QueryInt(AL_BUFFERS_QUEUED, queued) && queued > requeued)
            RefillPlayed(source, queued - requeued);
    }

    // 3. Stopped with buffers queued: it ran dry before they were refilled,
    // and every buffer queued now is one it has not played.
    ALint queued = 0;
    if (!source.QueryInt(AL_BUFFERS_QUEUED, queued))
        queued = 0;
    if (queued > 0)
    {
        source.Play();
        return;
    }
    const ALenum format = data->GetALFormat();
    const ALsizei rate = static_cast<ALsizei>(data->GetSampleRate());
    if (source.m_Looping.load())
    {
        data->RewindDecoder();
        for (ALuint buffer : data->GetBuffers())
        {
            std::uint32_t bytes = 0;
            data->ReadStream(bytes);
            ALSection al(&m_ALLock);
            alBufferData(buffer, format, data->GetPCM(), static_cast<ALsizei>(bytes), rate);
            alSourceQueueBuffers(name, 1, &buffer);
        }
        source.Play();
        return;
    }
    // Played to its end: stopping with every buffer queued marks them all
    // processed, so the rewind refills them from the start and leaves the
    // source stopped there, ready for the next play.
    {
        ALSection al(&m_ALLock);
        const SoundData::BufferNames& buffers = data->GetBuffers();
        alSourceQueueBuffers(name, static_cast<ALsizei>(buffers.size()), buffers.data());
        al.Succeeded();
        alSourceStop(name);
        if (!al.Succeeded())
            return;
    }
    source.m_Active.store(false);
    source.RewindStream();
}

} // namespace Sound
