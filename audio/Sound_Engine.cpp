/*
 * Runs the OpenAL output. The constructor enumerates device names and binds the Vorbis decoder.
 * Initialize creates the locks and the refill thread, then opens a device and context and proves
 * them with a probe source; Shutdown stops the thread and closes them again. The engine owns every
 * sound data in m_LoadedData and every source in m_Sources, and ReleaseAll destroys both. The list
 * lock guards the source list, and each OpenAL call sequence runs in an ALSection on m_ALLock,
 * taken after the list lock where both are held.
 */
#include "Sound_Engine.h"

#include <algorithm>
#include <memory>
#include <new>

#include "PAL_Thread.h"
#include "Sound_Device.h"
#include "Sound_VorbisDecoder.h"

namespace Sound
{

namespace
{
// Indexed by the distance model number: 0 is AL_NONE, and 2, the engine's default, is
// AL_INVERSE_DISTANCE_CLAMPED.
const ALenum s_DistanceModels[] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
};
constexpr std::uint32_t DistanceModelCount = sizeof(s_DistanceModels) / sizeof(s_DistanceModels[0]);

// A null string from OpenAL becomes empty.
Core::String ReadALString(ALenum name)
{
    const ALchar* text = alGetString(name);
    return text ? Core::String(text) : Core::String();
}

// Holds a list lock for a scope when it can be taken. Without a refill thread
// (engine not initialised) there is no lock and nobody to exclude.
class ListLockHold
{
public:
    // The lock is tried once, here, and the destructor releases it only if it was taken.
    ListLockHold(PAL::ThreadManager& manager, PAL::Mutex* mutex)
        : m_Manager(manager), m_Mutex(mutex), m_Locked(manager.LockMutex(mutex))
    {
    }
    ~ListLockHold()
    {
        if (m_Locked)
            m_Manager.UnlockMutex(m_Mutex);
    }
    ListLockHold(const ListLockHold&) = delete;
    ListLockHold& operator=(const ListLockHold&) = delete;
    bool IsLocked() const { return m_Locked; }

private:
    PAL::ThreadManager& m_Manager;
    PAL::Mutex* m_Mutex;
    bool m_Locked;
};

using SoundDataHolder = std::unique_ptr<SoundData>;
} // namespace

// ---------------------------------------------------------------------------
// Life cycle

SoundEngine::SoundEngine()
    : m_Initialized(false), m_RefillThread(nullptr), m_ListLock(nullptr), m_EndLock(nullptr),
      m_EndCondition(nullptr), m_DefaultDevice(0), m_Device(nullptr), m_Context(nullptr),
      m_ListenerPosition(0.0f, 0.0f, 0.0f), m_ListenerGain(1.0f), m_SpeedOfSound(0.0f), m_DistanceModel(2),
      m_RefillPeriod(1), m_ALMutex(nullptr), m_ThreadDone(true), m_PassCount(0)
{
    // Names are read only here, so the functions installed at construction decide the list.
    // m_DefaultDevice stays 0 when the default name is missing or not in the list.
    const DeviceFunctions& functions = GetDeviceFunctions();
    AppendDeviceNames(functions.getString(nullptr, ALC_DEVICE_SPECIFIER), m_DeviceNames);
    const ALCchar* defaultName = functions.getString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    if (defaultName)
    {
        for (std::size_t i = 0; i < m_DeviceNames.size(); ++i)
        {
            if (m_DeviceNames[i] == defaultName)
            {
                m_DefaultDevice = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    // Stays bound for the engine's whole life and is unbound in the destructor.
    BindVorbisDecoder();
}

// Shutdown stops the refill thread before ReleaseAll runs. The decoder is unbound last, because
// freeing Ogg Vorbis data clears its stream through the decoder table.
SoundEngine::~SoundEngine()
{
    Shutdown();
    ReleaseAll();
    UnbindVorbisDecoder();
}

// Returns false when already initialised or when any step fails, and every failure undoes what
// earlier steps made.
bool SoundEngine::Initialize(std::int32_t deviceIndex, std::uint32_t refillPeriod)
{
    if (m_Initialized)
        return false;
    m_RefillPeriod = refillPeriod;

    m_ListLock = m_ThreadManager.CreateMutex(PAL::MutexDefault);
    m_EndLock = m_ThreadManager.CreateMutex(PAL::MutexDefault);
    m_EndCondition = m_ThreadManager.CreateCondition();
    m_ALMutex = m_ThreadManager.CreateMutex(PAL::MutexDefault);
    if (!m_ListLock || !m_EndLock || !m_EndCondition || !m_ALMutex)
    {
        StopThreadAndDestroyLocks();
        return false;
    }
    // Attached before the thread starts, so every OpenAL section from here on excludes the
    // thread's.
    m_ALLock.Attach(&m_ThreadManager, m_ALMutex);
    // Cleared before the thread is created, because StopThreadAndDestroyLocks waits on the end
    // condition until it is true again. It is restored at once when no thread was made, so that
    // wait is skipped.
    m_ThreadDone = false;
    m_RefillThread = m_ThreadManager.CreateThread(&SoundEngine::StreamingThread, nullptr, this,
                                                  PAL::ThreadManager::PriorityNormal, false);
    if (!m_RefillThread)
    {
        m_ThreadDone = true;
        StopThreadAndDestroyLocks();
        return false;
    }

    // Without enumerated names there is no name to choose: the
    // implementation's default device is opened.
    const DeviceFunctions& functions = GetDeviceFunctions();
    const std::size_t count = m_DeviceNames.size();
    // An index out of range, including -1, falls back to the default. With names {A, B} and
    // default 1, index 5 opens B; with no names, null opens the implementation's default.
    std::size_t chosen = static_cast<std::size_t>(m_DefaultDevice);
    if (deviceIndex >= 0 && static_cast<std::size_t>(deviceIndex) < count)
        chosen = static_cast<std::size_t>(deviceIndex);
    const char* name = chosen < count ? m_DeviceNames[chosen].c_str() : nullptr;

    SoundSource* probe = nullptr;
    bool ok = false;
    m_Device = functions.openDevice(name);
    if (m_Device)
        m_Context = functions.createContext(m_Device, nullptr);
    // Each later step runs only if the one before it passed, and ok stays false from the first
    // failure so the undo below runs.
    if (m_Context && alcMakeContextCurrent(m_Context))
    {
        // A first source proves that the context can make sources; it stays
        // idle in the list until the next ReleaseAll.
        ListLockHold hold(m_ThreadManager, m_ListLock);
        // Made and pushed under the list lock. If the allocation or the push throws, the probe is
        // deleted and left null, so the undo below does not remove it again.
        try
        {
            probe = LUMORA_NEW SoundSource(&m_ALLock);
            m_Sources.push_back(probe);
            ok = probe->Create(true, false);
        }
        catch (const std::bad_alloc&)
        {
            delete probe;
            probe = nullptr;
        }
    }
    if (ok)
    {
        ALSection al(&m_ALLock);
        // Read from the new context; an OpenAL error here fails initialisation.
        alGetFloatv(AL_SPEED_OF_SOUND, &m_SpeedOfSound);
        ok = al.Succeeded();
    }
    // Applies the stored model (2 unless it was changed before) to the new context.
    ok = ok && SetDistanceModel(static_cast<std::uint32_t>(m_DistanceModel));
    if (ok)
    {
        ALSection al(&m_ALLock);
        m_Vendor = ReadALString(AL_VENDOR);
        m_Version = ReadALString(AL_VERSION);
        m_Renderer = ReadALString(AL_RENDERER);
        ok = al.Succeeded();
    }
    if (ok)
    {
        m_Initialized = true;
        return true;
    }

    // Undone in reverse order.
    m_Vendor.clear();
    m_Version.clear();
    m_Renderer.clear();
    m_SpeedOfSound = 0.0f;
    // probe is non-null only when it was pushed into the list; RemoveSource takes it out and
    // deletes it.
    if (probe)
        RemoveSource(probe);
    if (m_Context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Device)
    {
        alcCloseDevice(m_Device);
        m_Device = nullptr;
    }
    // Last, because the thread and locks were the first things made.
    StopThreadAndDestroyLocks();
    return false;
}

// Removes every list entry equal to source under the list lock, then deletes it.
void SoundEngine::RemoveSource(SoundSource* source)
{
    ListLockHold hold(m_ThreadManager, m_ListLock);
    m_Sources.remove(source);
    delete source;
}

// Stops the refill thread, then waits under the end lock until m_ThreadDone is set; a failed wait
// stops waiting. It also runs on Initialize's failure paths with partly made state: a null thread
// skips the wait, and null handles are passed to Destroy as they are.
void SoundEngine::StopThreadAndDestroyLocks()
{
    if (m_RefillThread)
    {
        m_ThreadManager.LockMutex(m_EndLock);
        m_ThreadManager.StopThread(m_RefillThread, false);
        while (!m_ThreadDone)
        {
            if (!m_ThreadManager.WaitCondition(m_EndCondition, m_EndLock))
                break;
        }
        m_ThreadManager.UnlockMutex(m_EndLock);
        m_RefillThread = nullptr;
    }
    // Detached before the mutex is destroyed, so later sections take no lock.
    m_ALLock.Detach();
    m_ThreadManager.DestroyMutex(m_ListLock);
    m_ThreadManager.DestroyMutex(m_EndLock);
    m_ThreadManager.DestroyCondition(m_EndCondition);
    m_ThreadManager.DestroyMutex(m_ALMutex);
    m_ListLock = nullptr;
    m_EndLock = nullptr;
    m_EndCondition = nullptr;
    m_ALMutex = nullptr;
}

// Does nothing unless Initialize succeeded. Sources and sound data stay loaded until ReleaseAll.
void SoundEngine::Shutdown()
{
    if (!m_Initialized)
        return;
    StopThreadAndDestroyLocks();
    m_Vendor.clear();
    m_Version.clear();
    m_Renderer.clear();
    m_SpeedOfSound = 0.0f;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
    m_Context = nullptr;
    m_Device = nullptr;
    m_Initialized = false;
}

// ---------------------------------------------------------------------------
// Listener and distance model

bool SoundEngine::SetListenerPosition(const Math::Vector3D& position)
{
    {
        // The stored position changes only when OpenAL accepted it, so the getter reports what the
        // context holds.
        ALSection al(&m_ALLock);
        alListener3f(AL_POSITION, position.x, position.y, position.z);
        if (!al.Succeeded())
            return false;
    }
    m_ListenerPosition = position;
    return true;
}

bool SoundEngine::SetListenerGain(float gain)
{
    {
        // As with the position, the stored gain follows OpenAL only on success.
        ALSection al(&m_ALLock);
        alListenerf(AL_GAIN, gain);
        if (!al.Succeeded())
            return false;
    }
    m_ListenerGain = gain;
    return true;
}

// Indices 0 to 6 pick a model from the table and apply it under the lock. The stored index is
// clamped to the signed field's range: 0xFFFFFFFF is stored as 0x7FFFFFFF.
bool SoundEngine::SetDistanceModel(std::uint32_t index)
{
    if (index < DistanceModelCount)
    {
        ALSection al(&m_ALLock);
        alDistanceModel(s_DistanceModels[index]);
        if (!al.Succeeded())
            return false;
    }
    m_DistanceModel = static_cast<std::int32_t>(std::min<std::uint32_t>(index, 0x7FFFFFFF));
    return true;
}

// ---------------------------------------------------------------------------
// Release

void SoundEngine::DestroySource(SoundSource* source)
{
    // The source is stopped and unmarked first, then its buffer is detached under the lock. m_Data
    // is cleared only when OpenAL accepted the detach, and then the AL source is deleted and the
    // object freed.
    source->Stop();
    source->m_Kind = SoundSource::KindNone;
    {
        ALSection al(&m_ALLock);
        alSourcei(source->m_Source, AL_BUFFER, 0);
        if (al.Succeeded())
            source->m_Data = nullptr;
    }
    source->DeleteSource();
    delete source;
}

void SoundEngine::ReleaseAll()
{
    // Sources are destroyed before the data, because their detach releases the buffers that
    // deleting the data then removes. The list lock is held throughout.
    ListLockHold hold(m_ThreadManager, m_ListLock);
    for (SoundSource* source : m_Sources)
        DestroySource(source);
    m_Sources.clear();
    FreeAllSoundData();
}

void SoundEngine::FreeAllSoundData()
{
    // Deleting each sound data closes its file and deletes its buffers. The cache only points at
    // these objects, so it is cleared without deleting anything.
    for (SoundData* data : m_LoadedData)
        delete data;
    m_LoadedData.clear();
    m_StaticCache.clear();
}

// ---------------------------------------------------------------------------
// Loading

SoundData* SoundEngine::NewSoundData()
{
    // An allocation failure becomes null, so loaders refuse the sound instead of throwing.
    try
    {
        return LUMORA_NEW SoundData(&m_ALLock);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The file is opened only to read its header. A data size under threshold bytes is reloaded as a
// whole-file sound, and anything larger as a stream of two half-second buffers: threshold 1000000
// decodes a 500000-byte file in full.
SoundData* SoundEngine::LoadSound(const Core::String& path, std::uint32_t threshold)
{
    if (!m_Initialized)
        return nullptr;
    SoundDataHolder header(NewSoundData());
    if (!header || header->Open(path) != SoundData::Success)
        return nullptr;
    header->Close();
    if (header->GetDataSize() < threshold)
        return LoadStaticSound(path, 0.0f);
    return CreateStream(path, 0.5f, 2);
}

SoundData* SoundEngine::LoadStaticSound(const Core::String& path, float loopPoint)
{
    if (!m_Initialized)
        return nullptr;
    SoundDataHolder data(NewSoundData());
    if (!data || data->DecodeAll(path) != SoundData::Success)
        return nullptr;

    // A negative loop point (or one that is not a number) splits nothing.
    if (!(loopPoint > 0.0f))
        loopPoint = 0.0f;
    else if (loopPoint > 1.0f)
        loopPoint = 1.0f;

    // The same rate goes with every buffer uploaded.
    const ALsizei rate = static_cast<ALsizei>(data->m_SampleRate);
    const std::uint8_t* pcm = data->m_PCM;
    try
    {
        // A loop point in (0, 1] splits the sound into a lead-in buffer and a loop buffer; 0 keeps
        // one buffer.
        const std::uint32_t count = loopPoint != 0.0f ? 2 : 1;
        ALuint buffers[2] = {0, 0};
        {
            ALSection al(&m_ALLock);
            alGenBuffers(static_cast<ALsizei>(count), buffers);
            if (!al.Succeeded())
                return nullptr;
        }
        // The names are recorded before any upload, so if a later step fails, the holder's delete
        // still removes them.
        data->m_Buffers.assign(buffers, buffers + count);
        ALSection al(&m_ALLock);
        if (count == 2)
        {
            data->m_LoopPoint = loopPoint;
            // The loop part starts on a whole sample frame.
            std::uint32_t split = static_cast<std::uint32_t>(static_cast<double>(loopPoint) * data->m_DataSize);
            // Rounded down to a whole frame: 0.5 of 88202 bytes is 44101, which a block of 4 makes
            // 44100.
            split -= split % data->m_BlockAlign;
            alBufferData(buffers[0], data->m_ALFormat, pcm, static_cast<ALsizei>(split), rate);
            alBufferData(buffers[1], data->m_ALFormat, pcm + split, static_cast<ALsizei>(data->m_DataSize - split),
                         rate);
        }
        else
        {
            alBufferData(buffers[0], data->m_ALFormat, pcm, static_cast<ALsizei>(data->m_DataSize), rate);
        }
        // One error check covers both uploads.
        if (!al.Succeeded())
            return nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // The sound lives in OpenAL now.
    data->FreePCM();

    try
    {
        // Reserving first means the push into m_LoadedData below cannot throw once the cache entry
        // is added, so the two lists stay in step.
        m_LoadedData.reserve(m_LoadedData.size() + 1);
        m_StaticCache.push_back(StaticCacheEntry{path, loopPoint, data.get()});
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    m_LoadedData.push_back(data.get());
    return data.release();
}

// The file stays open. count is raised to at least 2, each buffer is sized to seconds of audio in
// whole frames, and every buffer is filled before the data is returned.
SoundData* SoundEngine::CreateStream(const Core::String& path, float seconds, std::uint32_t count)
{
    if (!m_Initialized)
        return nullptr;
    SoundDataHolder data(NewSoundData());
    if (!data || data->Open(path) != SoundData::Success)
        return nullptr;
    try
    {
        const std::uint32_t bufferCount = std::max<std::uint32_t>(2, count);
        data->m_Buffers.assign(bufferCount, 0);
        {
            ALSection al(&m_ALLock);
            alGenBuffers(static_cast<ALsizei>(bufferCount), data->m_Buffers.data());
            if (!al.Succeeded())
            {
                // Nothing was made, so there is nothing to delete.
                data->m_Buffers.clear();
                return nullptr;
            }
        }

        // 176400 bytes per second at 0.5 seconds gives 88200. A product that is not positive, or
        // does not fit 32 bits, gives 0.
        const double wanted = static_cast<double>(data->m_BytesPerSecond) * static_cast<double>(seconds);
        std::uint32_t size = wanted > 0.0 && wanted < 4294967295.0 ? static_cast<std::uint32_t>(wanted) : 0;
        // A WAV chunk never holds more than the data the file has (a frame
        // at least): a byte rate the file does not back asks for no larger
        // block, and every read gives the same bytes as with the larger one.
        if (data->m_Container == SoundData::ContainerWav)
        {
            const std::uint64_t held = std::max<std::uint64_t>(data->GetHeldDataSize(), data->m_BlockAlign);
            size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, held));
        }
        // Rounded down to whole frames: 88201 with a block of 4 gives 88200.
        size -= size % data->m_BlockAlign;
        data->m_StreamBufferSize = size;
        if (!data->AllocatePCM(size))
            return nullptr;

        // Each buffer gets the next chunk in file order. Once the data ends, the remaining buffers
        // get 0 bytes.
        for (ALuint buffer : data->m_Buffers)
        {
            std::uint32_t bytes = 0;
            data->ReadStream(bytes);
            ALSection al(&m_ALLock);
            alBufferData(buffer, data->m_ALFormat, data->m_PCM, static_cast<ALsizei>(bytes),
                         static_cast<ALsizei>(data->m_SampleRate));
            if (!al.Succeeded())
                return nullptr;
        }
        m_LoadedData.push_back(data.get());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return data.release();
}

// Both the path and the exact loop point must match, so one file at 0.5 and at 0.25 makes two
// entries. The engine still owns what this returns.
SoundData* SoundEngine::FindStaticSound(const Core::String& path, float loopPoint) const
{
    for (const StaticCacheEntry& entry : m_StaticCache)
    {
        if (entry.path == path && entry.loopPoint == loopPoint)
            return entry.data;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Sources

SoundSource* SoundEngine::CreateSource(SoundData* data, bool relative, bool looping)
{
    // The list lock is held throughout, and failing to take it returns null. The source is pushed
    // before Create, so undoing a failed Create or AttachData is a pop_back and a delete.
    if (!data)
        return nullptr;
    if (!m_ThreadManager.LockMutex(m_ListLock))
        return nullptr;
    SoundSource* source = nullptr;
    try
    {
        source = LUMORA_NEW SoundSource(&m_ALLock);
        m_Sources.push_back(source);
    }
    catch (const std::bad_alloc&)
    {
        delete source;
        m_ThreadManager.UnlockMutex(m_ListLock);
        return nullptr;
    }
    if (!source->Create(relative, looping) || !source->AttachData(data))
    {
        m_Sources.pop_back();
        delete source;
        source = nullptr;
    }
    m_ThreadManager.UnlockMutex(m_ListLock);
    return source;
}

// Only a listed source is destroyed; any other pointer returns false and is not touched.
bool SoundEngine::ReleaseSource(SoundSource* source)
{
    if (!source || !m_ThreadManager.LockMutex(m_ListLock))
        return false;
    SourceList::iterator found = std::find(m_Sources.begin(), m_Sources.end(), source);
    const bool listed = found != m_Sources.end();
    if (listed)
    {
        m_Sources.erase(found);
        DestroySource(source);
    }
    m_ThreadManager.UnlockMutex(m_ListLock);
    return listed;
}

// Play runs only when the source is not already playing, so a call while it plays returns false
// instead of restarting it.
bool SoundEngine::PlaySource(SoundSource* source)
{
    if (!source || !m_ThreadManager.LockMutex(m_ListLock))
        return false;
    ALint state = 0;
    const bool playing = source->QueryInt(AL_SOURCE_STATE, state) && state == AL_PLAYING;
    const bool started = !playing && source->Play();
    m_ThreadManager.UnlockMutex(m_ListLock);
    return started;
}

// Takes only the AL lock, not the list lock.
bool SoundEngine::PauseSource(SoundSource* source)
{
    if (!source)
        return false;
    ALSection al(&m_ALLock);
    alSourcePause(source->m_Source);
    return al.Succeeded();
}

bool SoundEngine::StopSource(SoundSource* source)
{
    if (!source || !m_ThreadManager.LockMutex(m_ListLock))
        return false;
    const bool stopped = source->Stop();
    m_ThreadManager.UnlockMutex(m_ListLock);
    return stopped;
}

bool SoundEngine::RewindSource(SoundSource* source)
{
    if (!source || !m_ThreadManager.LockMutex(m_ListLock))
        return false;
    const bool rewound = source->RewindStream();
    m_ThreadManager.UnlockMutex(m_ListLock);
    return rewound;
}

// A failed state query counts as not playing.
bool SoundEngine::IsSourcePlaying(SoundSource* source)
{
    ALint state = 0;
    return source && source->QueryInt(AL_SOURCE_STATE, state) && state == AL_PLAYING;
}

bool SoundEngine::IsSourceActive(SoundSource* source) const
{
    return source && source->IsActive();
}

} // namespace Sound
