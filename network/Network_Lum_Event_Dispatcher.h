#pragma once
// The event queue of a session. The network thread posts what happens; the
// events reach the session callback when the caller drains the queue
// (PumpEvents, mode 0), on one worker thread (mode 1) or on a thread per event
// (mode 2). The dispatcher also owns the session's thread manager, which makes
// every thread and lock of the session.
//
// The queue is bounded (MaxQueuedEvents events, MaxQueuedBytes bytes of data
// blocks), so a peer that floods a session cannot grow it without end. The
// bound is shared fairly between the sources of the events (the channel or
// connection record each came from): once the queue is at its bound, a source
// is refused only while it holds at least its fair share (the bound divided
// by the sources holding events); a source below its share still gets in, up
// to the hard ceiling of twice the bound. So a flooding connection fills its
// own part and is the one refused, never a quiet one beside it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "Core_Memory.h"
#include "Network_Lum_Event.h"
#include "PAL_Thread.h"
#include "PAL_ThreadManager.h"
#include "PAL_Timer.h"

namespace Network
{

class Lum_Event_Dispatcher
{
public:
    typedef bool (*DispatchFunction)(Lum_Event* event);

    enum PostResult
    {
        Posted,
        Refused, // the dispatcher stops, or the producing thread was asked to stop
        Full,    // the queue is at its bound
    };

    static constexpr std::uint32_t MaxQueuedEvents = 4096;
    static constexpr std::uint64_t MaxQueuedBytes = 16u * 1024u * 1024u;
    // What sources below their fair share may fill beyond the bound, at most.
    static constexpr std::uint32_t CeilingEvents = 2u * MaxQueuedEvents;
    static constexpr std::uint64_t CeilingBytes = 2u * MaxQueuedBytes;

    Lum_Event_Dispatcher();
    // Stops the worker, frees the blocks of events still queued, then the
    // thread manager stops its threads and destroys its locks.
    ~Lum_Event_Dispatcher();
    Lum_Event_Dispatcher(const Lum_Event_Dispatcher&) = delete;
    Lum_Event_Dispatcher& operator=(const Lum_Event_Dispatcher&) = delete;

    // Mode 0 without a worker; with one, mode 1 when maxEventThreads is 0 and
    // mode 2 (at most that many event threads) otherwise. False for a null
    // dispatch function or when a lock or the worker cannot be made.
    bool Initialize(DispatchFunction dispatch, bool createWorker, int maxEventThreads, int priority,
                    std::uint32_t sleepMs);

    // Appends a copy of the event. False when refused or full.
    bool Post(const Lum_Event& event, PAL::Thread* producer);
    // The same, telling why. `unbounded` lets the session's own closing
    // events in past the bound.
    PostResult PostEvent(const Lum_Event& event, PAL::Thread* producer, bool unbounded = false);
    // Appends the events in order under one hold of the queue mutex, as far
    // as the bound lets them in; `posted` tells how many went in. Posted when
    // all did, otherwise why the first one left out did not.
    PostResult PostEvents(const Lum_Event* events, std::size_t count, PAL::Thread* producer, std::size_t& posted,
                          bool unbounded = false);

    // Dispatches queued events on the calling thread until limitMs have
    // passed; when the queue runs dry, waits for more (woken by the next
    // post, not polling) until idleMs have passed.
    void Pump(int limitMs, int idleMs, int* dispatched, int* remaining);
    // Dispatches every queued event on the calling thread.
    void DrainAll();

    // Stops a worker (and its event threads) and waits for its end.
    void StopWorker();
    bool IsStopping();

    int GetMode() const { return m_Mode; }
    std::size_t GetQueuedCount();
    // Events queued from one source (a channel or connection record; null for
    // the session's own events).
    std::size_t GetQueuedCount(const void* source);
    // Datagram events dropped because the queue was full.
    std::uint64_t GetDroppedCount() const { return m_Dropped.load(); }
    void CountDrop() { m_Dropped.fetch_add(1); }

    PAL::ThreadManager& GetThreadManager() { return m_ThreadManager; }

private:
    struct EventThreadData
    {
        Lum_Event event;
        Lum_Event_Dispatcher* dispatcher;
    };

    static void WorkerMain(PAL::Thread* thread);
    static void SpawningWorkerMain(PAL::Thread* thread);
    static void EventThreadMain(PAL::Thread* thread);
    bool TakeFront(Lum_Event& event, int* remaining);
    // Waits until an event is queued or the time passes.
    void WaitForArrival(double milliseconds);
    // Whether the bound lets the event in (queue mutex held).
    bool Admits(const Lum_Event& event) const;
    // Under the queue mutex.
    void PushBack(const Lum_Event& event);
    void PopFront(Lum_Event& event);
    void SignalWorkerEnd();

    std::deque<Lum_Event, Core::PoolAllocator<Lum_Event>> m_Queue;
    PAL::Timer m_Timer;
    int m_Mode;
    bool m_Stopping;
    PAL::ThreadManager m_ThreadManager;
    PAL::Mutex* m_QueueMutex;
    PAL::Mutex* m_ExitMutex;
    PAL::Condition* m_ExitCondition;
    PAL::Thread* m_Worker;
    bool m_WorkerEnded;
    DispatchFunction m_Dispatch;
    int m_RunningEventThreads;
    int m_MaxEventThreads;
    std::uint32_t m_SleepMs;
    std::uint64_t m_QueuedBytes;
    // The queue's length, changed under the queue mutex and read without it,
    // so that a pump finding the queue empty leaves the mutex to the producer.
    std::atomic<std::size_t> m_QueuedCount;
    std::atomic<std::uint64_t> m_Dropped;

    // What each source holds in the queue (queue mutex); a source leaves the
    // table with its last event.
    struct Share
    {
        std::size_t events;
        std::uint64_t bytes;
    };
    std::unordered_map<const void*, Share> m_Shares;

    // Wakes a pump waiting for events.
    std::mutex m_ArrivalMutex;
    std::condition_variable m_Arrival;
};

} // namespace Network
