/*
 * Keeps a session's bounded event queue and hands its events to the dispatch function. Producers
 * append under the queue mutex through PostEvents, where Admits applies the per-source fair share
 * kept in m_Shares. In mode 0 the caller consumes with Pump or DrainAll. In mode 1 WorkerMain
 * dispatches events in turn, and in mode 2 SpawningWorkerMain gives each event its own
 * EventThreadMain thread. m_QueuedCount mirrors the queue length so that an empty queue can be
 * seen without the mutex. StopWorker waits for the worker through the exit mutex and condition.
 * Until Initialize has made the queue mutex, posting is refused and pumping dispatches nothing.
 */
#include "Network_Lum_Event_Dispatcher.h"

#include <chrono>

#include "Network_Frame.h"

namespace Network
{

Lum_Event_Dispatcher::Lum_Event_Dispatcher()
    : m_Mode(0), m_Stopping(false), m_QueueMutex(nullptr), m_ExitMutex(nullptr), m_ExitCondition(nullptr),
      m_Worker(nullptr), m_WorkerEnded(false), m_Dispatch(nullptr), m_RunningEventThreads(0), m_MaxEventThreads(0),
      m_SleepMs(0), m_QueuedBytes(0), m_QueuedCount(0), m_Dropped(0)
{
}

Lum_Event_Dispatcher::~Lum_Event_Dispatcher()
{
    // The worker is stopped first so that nothing pops events while their blocks are freed; events
    // never dispatched have their blocks freed here.
    StopWorker();
    for (Lum_Event& event : m_Queue)
        FreeBlock(event.data);
    m_Queue.clear();
    m_Shares.clear();
    m_QueuedCount.store(0);
}

bool Lum_Event_Dispatcher::Initialize(DispatchFunction dispatch, bool createWorker, int maxEventThreads, int priority,
                                      std::uint32_t sleepMs)
{
    if (dispatch == nullptr)
        return false;
    m_QueueMutex = m_ThreadManager.CreateMutex(PAL::MutexDefault);
    if (m_QueueMutex == nullptr)
        return false;
    m_ExitMutex = m_ThreadManager.CreateMutex(PAL::MutexDefault);
    if (m_ExitMutex == nullptr)
        return false;
    m_ExitCondition = m_ThreadManager.CreateCondition();
    if (m_ExitCondition == nullptr)
        return false;
    m_Dispatch = dispatch;
    m_SleepMs = sleepMs;
    if (!createWorker)
    {
        m_Mode = 0;
        return true;
    }
    // For example, maxEventThreads 0 gives mode 1, and 4 gives mode 2 with at most four event
    // threads dispatching at once.
    m_Mode = maxEventThreads == 0 ? 1 : 2;
    m_MaxEventThreads = maxEventThreads;
    m_Worker = m_ThreadManager.CreateThread(m_Mode == 1 ? &WorkerMain : &SpawningWorkerMain, nullptr, this, priority,
                                            false);
    return m_Worker != nullptr;
}

bool Lum_Event_Dispatcher::Post(const Lum_Event& event, PAL::Thread* producer)
{
    // Full and Refused both come out as false.
    return PostEvent(event, producer) == Posted;
}

Lum_Event_Dispatcher::PostResult Lum_Event_Dispatcher::PostEvent(const Lum_Event& event, PAL::Thread* producer,
                                                                 bool unbounded)
{
    std::size_t posted = 0;
    return PostEvents(&event, 1, producer, posted, unbounded);
}

Lum_Event_Dispatcher::PostResult Lum_Event_Dispatcher::PostEvents(const Lum_Event* events, std::size_t count,
                                                                  PAL::Thread* producer, std::size_t& posted,
                                                                  bool unbounded)
{
    posted = 0;
    // Checked again under the mutex, because a stop may begin between this check and the lock.
    if (m_QueueMutex == nullptr || (producer != nullptr && producer->IsStopRequested()))
        return Refused;
    m_ThreadManager.LockMutex(m_QueueMutex);
    PostResult result = Posted;
    if (m_Stopping || (producer != nullptr && producer->IsStopRequested()))
        result = Refused;
    // Events go in strictly in order, and the first one left out ends the loop. Posting five
    // events when the third does not fit gives posted 2 and Full.
    while (result == Posted && posted < count)
    {
        const Lum_Event& event = events[posted];
        if (!unbounded && !Admits(event))
            result = Full;
        else
        {
            PushBack(event);
            ++posted;
        }
    }
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    // Pumps are woken only when at least one event went in.
    if (posted != 0)
    {
        // Taken and left before the notice, so that a pump about to wait
        // either sees the new count or gets the notice.
        {
            std::lock_guard<std::mutex> lock(m_ArrivalMutex);
        }
        m_Arrival.notify_all();
    }
    return result;
}

bool Lum_Event_Dispatcher::Admits(const Lum_Event& event) const
{
    // Below both bounds anything gets in. Between the bound and the ceiling, a source holding
    // events is checked against its share. With 4 sources holding events, the share is 1024
    // events: a source holding 1023 gives 1024 * 4 = 4096 and gets in, while one holding 1024
    // gives 4100 and is refused. Bytes are checked the same way against 4 MiB.
    const std::uint64_t length = event.totalLength;
    if (m_Queue.size() < MaxQueuedEvents && m_QueuedBytes + length <= MaxQueuedBytes)
        return true;
    // The ceiling holds for every source, including one that holds nothing yet.
    if (m_Queue.size() >= CeilingEvents || m_QueuedBytes + length > CeilingBytes)
        return false;
    // At the bound: only a source below its fair share gets in. One that
    // holds nothing always may (it could not otherwise pass a large frame).
    const auto found = m_Shares.find(event.channel);
    if (found == m_Shares.end())
        return true;
    const std::uint64_t sources = m_Shares.size();
    const Share& share = found->second;
    return (share.events + 1) * sources <= MaxQueuedEvents && (share.bytes + length) * sources <= MaxQueuedBytes;
}

void Lum_Event_Dispatcher::PushBack(const Lum_Event& event)
{
    m_Queue.push_back(event);
    m_QueuedBytes += event.totalLength;
    // emplace leaves an existing share untouched and creates a zeroed one for a new source; the
    // session's own events are counted under a null source.
    Share& share = m_Shares.emplace(event.channel, Share{0, 0}).first->second;
    ++share.events;
    share.bytes += event.totalLength;
    // Stored after the queue has changed, so that the acquire load in TakeFront and WaitForArrival
    // sees the new length.
    m_QueuedCount.store(m_Queue.size(), std::memory_order_release);
}

void Lum_Event_Dispatcher::PopFront(Lum_Event& event)
{
    event = m_Queue.front();
    m_Queue.pop_front();
    m_QueuedBytes -= event.totalLength;
    const auto found = m_Shares.find(event.channel);
    if (found != m_Shares.end())
    {
        found->second.bytes -= event.totalLength;
        // Once a source's last event is gone, it counts as holding nothing again and is admitted
        // up to the ceiling.
        if (--found->second.events == 0)
            m_Shares.erase(found);
    }
    m_QueuedCount.store(m_Queue.size(), std::memory_order_release);
}

bool Lum_Event_Dispatcher::TakeFront(Lum_Event& event, int* remaining)
{
    // An empty queue is seen without the mutex: a pump waiting for events
    // would otherwise hold it again and again against the network thread.
    if (m_QueuedCount.load(std::memory_order_acquire) == 0)
    {
        if (remaining != nullptr)
            *remaining = 0;
        return false;
    }
    m_ThreadManager.LockMutex(m_QueueMutex);
    // A nonzero count may already be stale, for example after another consumer took the last
    // event, so emptiness is checked again under the mutex.
    const bool taken = !m_Queue.empty();
    if (taken)
        PopFront(event);
    if (remaining != nullptr)
        *remaining = int(m_Queue.size());
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    return taken;
}

void Lum_Event_Dispatcher::WaitForArrival(double milliseconds)
{
    if (milliseconds <= 0.0)
        return;
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::milli>(milliseconds));
    std::unique_lock<std::mutex> lock(m_ArrivalMutex);
    // The predicate covers spurious wakeups and a post made just before the wait. The wait still
    // ends at the deadline when nothing arrives.
    m_Arrival.wait_until(lock, deadline,
                         [this] { return m_QueuedCount.load(std::memory_order_acquire) != 0; });
}

void Lum_Event_Dispatcher::Pump(int limitMs, int idleMs, int* dispatched, int* remaining)
{
    // Both limitMs and idleMs are measured from the start of this call, not from the last event.
    // With limitMs 100 and idleMs 10, an empty queue at 4 ms waits at most 6 ms. Any empty queue
    // after 10 ms ends the pump.
    m_Timer.Reset();
    m_Timer.Start();
    int count = 0;
    if (m_QueueMutex != nullptr)
    {
        do
        {
            Lum_Event event;
            if (TakeFront(event, remaining))
            {
                // Dispatched outside the queue mutex, so that the callback may post and producers
                // are not held up.
                m_Dispatch(&event);
                ++count;
            }
            else
            {
                const double elapsed = m_Timer.GetElapsed();
                if (elapsed >= double(idleMs))
                    break;
                WaitForArrival(double(idleMs) - elapsed);
            }
        } while (m_Timer.GetElapsed() < double(limitMs));
    }
    if (dispatched != nullptr)
        *dispatched = count;
}

void Lum_Event_Dispatcher::DrainAll()
{
    if (m_QueueMutex == nullptr)
        return;
    Lum_Event event;
    // Events that are posted while this loop runs are dispatched too. The loop ends only when
    // TakeFront sees an empty queue.
    while (TakeFront(event, nullptr))
        m_Dispatch(&event);
}

bool Lum_Event_Dispatcher::IsStopping()
{
    if (m_QueueMutex == nullptr)
        return m_Stopping;
    m_ThreadManager.LockMutex(m_QueueMutex);
    const bool stopping = m_Stopping;
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    return stopping;
}

std::size_t Lum_Event_Dispatcher::GetQueuedCount(const void* source)
{
    if (m_QueueMutex == nullptr)
        return 0;
    m_ThreadManager.LockMutex(m_QueueMutex);
    const auto found = m_Shares.find(source);
    const std::size_t count = found == m_Shares.end() ? 0 : found->second.events;
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    return count;
}

std::size_t Lum_Event_Dispatcher::GetQueuedCount()
{
    if (m_QueueMutex == nullptr)
        return 0;
    m_ThreadManager.LockMutex(m_QueueMutex);
    const std::size_t count = m_Queue.size();
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    return count;
}

void Lum_Event_Dispatcher::StopWorker()
{
    if (m_QueueMutex == nullptr)
        return;
    m_ThreadManager.LockMutex(m_QueueMutex);
    // A second call, or a dispatcher without a worker, returns without waiting.
    if (m_Stopping || m_Worker == nullptr)
    {
        m_ThreadManager.UnlockMutex(m_QueueMutex);
        return;
    }
    m_Stopping = true;
    // The exit mutex is taken before the threads are told to stop. The worker's SignalWorkerEnd
    // needs that mutex, so it cannot signal before this thread is waiting.
    m_ThreadManager.LockMutex(m_ExitMutex);
    m_ThreadManager.StopAllThreads(false);
    // The queue mutex is released before the wait, because the worker must take it to see that it
    // is no longer running.
    m_ThreadManager.UnlockMutex(m_QueueMutex);
    while (!m_WorkerEnded)
        m_ThreadManager.WaitCondition(m_ExitCondition, m_ExitMutex);
    m_ThreadManager.UnlockMutex(m_ExitMutex);
    m_Worker = nullptr;
}

void Lum_Event_Dispatcher::SignalWorkerEnd()
{
    m_ThreadManager.LockMutex(m_ExitMutex);
    m_WorkerEnded = true;
    m_ThreadManager.SignalCondition(m_ExitCondition, true);
    m_ThreadManager.UnlockMutex(m_ExitMutex);
}

void Lum_Event_Dispatcher::WorkerMain(PAL::Thread* thread)
{
    Lum_Event_Dispatcher* self = static_cast<Lum_Event_Dispatcher*>(thread->GetUserData());
    for (;;)
    {
        self->m_ThreadManager.LockMutex(self->m_QueueMutex);
        // Checked under the queue mutex, so the worker notices a stop the next time it takes the
        // lock.
        if (!thread->IsRunning())
        {
            self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
            break;
        }
        if (self->m_Queue.empty())
        {
            self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
            // An empty queue is polled every m_SleepMs here; this worker does not wait on the
            // arrival condition.
            PAL::Sleep(self->m_SleepMs, thread);
            continue;
        }
        Lum_Event event;
        self->PopFront(event);
        self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
        self->m_Dispatch(&event);
    }
    self->SignalWorkerEnd();
}

void Lum_Event_Dispatcher::SpawningWorkerMain(PAL::Thread* thread)
{
    Lum_Event_Dispatcher* self = static_cast<Lum_Event_Dispatcher*>(thread->GetUserData());
    for (;;)
    {
        self->m_ThreadManager.LockMutex(self->m_QueueMutex);
        if (!thread->IsRunning())
        {
            self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
            break;
        }
        // At the thread limit, events stay queued until a running event thread ends.
        if (self->m_Queue.empty() || self->m_RunningEventThreads >= self->m_MaxEventThreads)
        {
            self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
            PAL::Sleep(self->m_SleepMs, thread);
            continue;
        }
        EventThreadData* data = LUMORA_NEW EventThreadData{self->m_Queue.front(), self};
        // Counted before the thread starts. Its decrement in EventThreadMain needs the queue
        // mutex, which is held here, so it cannot come first.
        ++self->m_RunningEventThreads;
        if (self->m_ThreadManager.CreateThread(&EventThreadMain, nullptr, data, 0, true) == nullptr)
        {
            // Left queued for the next try.
            --self->m_RunningEventThreads;
            delete data;
            self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
            PAL::Sleep(self->m_SleepMs, thread);
            continue;
        }
        Lum_Event taken;
        // The event is popped only after its thread exists, and its block now belongs to that
        // thread's copy.
        self->PopFront(taken);
        self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
    }
    self->SignalWorkerEnd();
}

void Lum_Event_Dispatcher::EventThreadMain(PAL::Thread* thread)
{
    EventThreadData* data = static_cast<EventThreadData*>(thread->GetUserData());
    Lum_Event_Dispatcher* self = data->dispatcher;
    self->m_Dispatch(&data->event);
    self->m_ThreadManager.LockMutex(self->m_QueueMutex);
    // The count is lowered only while the thread is still running. After the threads have been
    // told to stop, the count stays as it is.
    if (thread->IsRunning())
        --self->m_RunningEventThreads;
    self->m_ThreadManager.UnlockMutex(self->m_QueueMutex);
    // Each event thread owns its data and frees it after dispatching.
    delete data;
}

} // namespace Network
