#pragma once
// The engine's audio service over OpenAL: it opens a device and context,
// keeps the listener, owns every loaded sound data and every source, and runs
// one refill thread that keeps streamed and looping sources fed.
//
// Two threads use it. The main thread calls every operation; the refill
// thread walks the source list once per refill period under the list lock,
// which every main-thread operation that changes the list or a source's
// playback state also holds. Pausing, the per-source setters, the flag
// queries, the listener and all loading take no list lock. Every sequence of
// OpenAL calls that tests for an error runs under the OpenAL lock (see
// Sound_ALLock.h), taken after the list lock where both are held.
//
// Every operation reports failure by a false or null result; nothing is
// thrown. Sounds can be loaded and sources created only while initialised.

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

#include "Core_String.h"
#include "Math_Vector3D.h"
#include "PAL_ThreadManager.h"
#include "Sound_ALLock.h"
#include "Sound_Data.h"
#include "Sound_Source.h"

namespace Sound
{

class SoundEngine
{
public:
    // The size below which LoadSound callers have a sound decoded whole.
    static constexpr std::uint32_t StaticSoundThreshold = 262144;

    struct StaticCacheEntry
    {
        Core::String path;
        float loopPoint;
        SoundData* data; // not owned
    };
    using SourceList = std::list<SoundSource*, Core::PoolAllocator<SoundSource*>>;
    using DataList = std::vector<SoundData*, Core::PoolAllocator<SoundData*>>;
    using StaticCache = std::vector<StaticCacheEntry, Core::PoolAllocator<StaticCacheEntry>>;

    // Enumerates the output devices and binds the Ogg Vorbis decoder table;
    // opens nothing.
    SoundEngine();
    // Shutdown, then every source and sound data released (the context is
    // gone by then, so their OpenAL calls do nothing), and the decoder table
    // unbound.
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Opens the device (deviceIndex -1, or any index outside the names,
    // selects the default device) and its context, and starts the refill
    // thread, which passes every refillPeriod milliseconds. False when
    // already initialised, or (everything undone) when a step fails.
    bool Initialize(std::int32_t deviceIndex, std::uint32_t refillPeriod);
    // Stops the refill thread and closes the context and device. Sources and
    // sound data stay in their lists until ReleaseAll or destruction.
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    bool SetListenerPosition(const Math::Vector3D& position);
    const Math::Vector3D& GetListenerPosition() const { return m_ListenerPosition; }
    // The master volume; a gain OpenAL refuses keeps the old one.
    bool SetListenerGain(float gain);
    float GetListenerGain() const { return m_ListenerGain; }
    // 0 none, 1 inverse, 2 inverse clamped, 3 linear, 4 linear clamped,
    // 5 exponent, 6 exponent clamped. An index above 6 is only stored.
    bool SetDistanceModel(std::uint32_t index);
    std::int32_t GetDistanceModel() const { return m_DistanceModel; }

    // Removes every source (the probe of Initialize included) and frees every
    // loaded sound data; every pointer handed out before is invalid after.
    void ReleaseAll();
    // Frees every loaded sound data and empties the static cache.
    void FreeAllSoundData();

    // --- loading (main thread) ----------------------------------------------
    // Whole-file below threshold bytes of PCM (callers pass
    // StaticSoundThreshold), otherwise a stream of two half-second buffers.
    SoundData* LoadSound(const Core::String& path, std::uint32_t threshold);
    // A whole-file sound, split at the loop point (a fraction of the data in
    // (0, 1]; 0, negative or not a number: no split), kept in the static
    // cache under its path and loop point.
    SoundData* LoadStaticSound(const Core::String& path, float loopPoint);
    // A streamed sound of max(2, count) buffers of `seconds` each, filled
    // from the start of the file; never cached.
    SoundData* CreateStream(const Core::String& path, float seconds, std::uint32_t count);
    // The cached sound of exactly this path and loop point, or null.
    SoundData* FindStaticSound(const Core::String& path, float loopPoint) const;

    // --- sources ------------------------------------------------------------
    // A new source with the data attached (kind from the data), stopped.
    SoundSource* CreateSource(SoundData* data, bool relative, bool looping);
    // Stops, detaches and deletes the source; false when it is not (or no
    // longer) in the list.
    bool ReleaseSource(SoundSource* source);
    // Starts or resumes playback; false when it is already playing.
    bool PlaySource(SoundSource* source);
    bool PauseSource(SoundSource* source);
    // Stops; a stream stands at its start again, its buffers refilled.
    bool StopSource(SoundSource* source);
    // Back to the start, still playing when it was playing.
    bool RewindSource(SoundSource* source);
    bool IsSourcePlaying(SoundSource* source);
    // Set when playback starts; cleared when the source is stopped, detached
    // or found finished by the refill thread.
    bool IsSourceActive(SoundSource* source) const;

    // --- refill thread ------------------------------------------------------
    // The thread's procedure: a refill pass, then a sleep of the refill
    // period, until asked to stop; its last act tells Shutdown it has left.
    static void StreamingThread(PAL::Thread* thread);
    // One pass over the source list under the list lock: refills and restarts
    // streams, loops or ends them at the end of their data, turns finished
    // intros into loops and notices finished static sounds. False (nothing
    // done) when the list lock cannot be taken.
    bool RefillPass();
    // Passes completed since construction, by the thread or by RefillPass.
    std::uint64_t GetPassCount() const { return m_PassCount.load(); }

    // --- information --------------------------------------------------------
    const Core::StringVector& GetDeviceNames() const { return m_DeviceNames; }
    std::int32_t GetDefaultDevice() const { return m_DefaultDevice; }
    const Core::String& GetVendor() const { return m_Vendor; }
    const Core::String& GetVersion() const { return m_Version; }
    const Core::String& GetRenderer() const { return m_Renderer; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    std::uint32_t GetRefillPeriod() const { return m_RefillPeriod; }
    const SourceList& GetSources() const { return m_Sources; }
    const DataList& GetLoadedData() const { return m_LoadedData; }
    const StaticCache& GetStaticCache() const { return m_StaticCache; }
    PAL::ThreadManager& GetThreadManager() { return m_ThreadManager; }

private:
    // Stops and waits out the refill thread (when there is one), then
    // destroys the locks and the condition: the one stop routine of Shutdown
    // and of a failed Initialize.
    void StopThreadAndDestroyLocks();
    // Removes the probe source of Initialize again.
    void RemoveSource(SoundSource* source);
    // Stops a source (a stream rewound), detaches its data, deletes its
    // OpenAL source and frees the record; the caller unlinks it.
    void DestroySource(SoundSource* source);
    SoundData* NewSoundData();

    // The refill steps of one source, by kind, under the list lock.
    void RefillStatic(SoundSource& source);
    void RefillIntroAndLoop(SoundSource& source);
    void RefillStream(SoundSource& source);
    // Takes `count` played buffers off the head of a stream's queue, fills
    // each with the next chunk (a looping stream reads on from the start at
    // the end of its data) and queues it again behind the others; a buffer
    // for which no bytes came stays out. Returns how many went back.
    ALint RefillPlayed(SoundSource& source, ALint count);

    bool m_Initialized;
    PAL::ThreadManager m_ThreadManager;
    PAL::Thread* m_RefillThread;
    PAL::Mutex* m_ListLock;
    PAL::Mutex* m_EndLock;
    PAL::Condition* m_EndCondition;
    Core::StringVector m_DeviceNames;
    std::int32_t m_DefaultDevice;
    ALCdevice* m_Device;
    ALCcontext* m_Context;
    Core::String m_Vendor;
    Core::String m_Version;
    Core::String m_Renderer;
    DataList m_LoadedData;
    StaticCache m_StaticCache;
    Math::Vector3D m_ListenerPosition;
    float m_ListenerGain;
    float m_SpeedOfSound;
    std::int32_t m_DistanceModel;
    SourceList m_Sources;
    std::uint32_t m_RefillPeriod;

    // The OpenAL lock and its mutex (while the refill thread may run).
    ALLock m_ALLock;
    PAL::Mutex* m_ALMutex;
    // Set by the refill thread under the end lock as it leaves; Shutdown
    // waits on the end condition until it is set, so a spurious wake-up
    // cannot let it destroy the locks under a running thread.
    bool m_ThreadDone;
    std::atomic<std::uint64_t> m_PassCount;
};

} // namespace Sound
