#pragma once
// Owner of threads and locks over POSIX threads. A manager creates detached
// threads at one of five shared priority levels, asks them to stop, and keeps
// every mutex, read-write lock and condition it made, so that destroying the
// manager stops its threads and destroys its locks.
//
// Lock handles are pointers to the manager's elements; every operation on a
// null handle returns false and does nothing.

#include <pthread.h>

#include <cstdint>
#include <list>

#include "PAL_Thread.h"

namespace PAL
{

struct Mutex
{
    pthread_mutex_t handle;
};

struct RWLock
{
    pthread_rwlock_t handle;
};

struct Condition
{
    pthread_cond_t handle;
};

// Mutex types (the POSIX numbering).
enum MutexType
{
    MutexDefault = PTHREAD_MUTEX_DEFAULT,
    MutexRecursive = PTHREAD_MUTEX_RECURSIVE,
    MutexErrorCheck = PTHREAD_MUTEX_ERRORCHECK,
};

class ThreadManager
{
public:
    // Priority levels of the default scheduling policy, computed once by the
    // first manager. On Linux that policy offers only 0, so all five are 0.
    static int PriorityLowest;
    static int PriorityLow;
    static int PriorityNormal;
    static int PriorityHigh;
    static int PriorityHighest;

    ThreadManager();
    // Asks every thread to stop, waits up to the stop wait budget for them to
    // end, hands the rest to PAL::g_DefaultThreadManager, then destroys every
    // lock it made (a lock still held is reported, and its storage kept so
    // that its holder can still unlock it).
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Starts a detached thread running `function` then `onExit` (either may be
    // null). A priority the system refuses falls back to the creator's
    // scheduling rather than failing. Null when the thread cannot be started.
    Thread* CreateThread(ThreadFunction function, ThreadFunction onExit, void* userData,
                         int priority = PriorityNormal, bool inheritScheduling = true);
    // Asks one thread of this manager to stop (optionally dropping it to the
    // lowest priority). A thread that already ended, or null, is ignored.
    void StopThread(Thread* thread, bool lowerPriority = false);
    void StopAllThreads(bool lowerPriority = false);
    // Number of live threads of this manager.
    std::size_t GetThreadCount();

    Mutex* CreateMutex(int type = MutexDefault);
    RWLock* CreateRWLock();
    Condition* CreateCondition();
    // Destroying a lock that is still held would be undefined: such a lock is
    // reported on standard error and kept, and the call returns false.
    bool DestroyMutex(Mutex* mutex);
    bool DestroyRWLock(RWLock* lock);
    bool DestroyCondition(Condition* condition);

    bool LockMutex(Mutex* mutex);
    bool UnlockMutex(Mutex* mutex);
    bool ReadLock(RWLock* lock);
    bool WriteLock(RWLock* lock);
    bool TryWriteLock(RWLock* lock);
    bool UnlockRWLock(RWLock* lock);
    bool SignalCondition(Condition* condition, bool broadcast);
    bool WaitCondition(Condition* condition, Mutex* mutex);

    // Number of 1 ms waits the destructor grants its threads (500).
    std::uint32_t GetStopWaitBudget() const { return m_StopWaitBudget; }
    void SetStopWaitBudget(std::uint32_t milliseconds) { m_StopWaitBudget = milliseconds; }

private:
    static void* ThreadMain(void* record);
    // Locks the manager the thread belongs to now and returns it (null when
    // that fails); a concurrent hand-over to the default manager is waited out.
    static ThreadManager* LockCurrentManager(Thread* thread);
    static void ComputePriorityLevels();
    void AdoptThread(Thread* thread);

    std::list<Thread*> m_Threads;
    std::list<Mutex> m_Mutexes;
    std::list<RWLock> m_RWLocks;
    std::list<Condition> m_Conditions;
    Mutex* m_ManagerMutex;
    bool m_ShuttingDown;
    std::uint32_t m_StopWaitBudget;
};

// Takes over threads that outlive their own manager. It is never destroyed,
// so such a thread can still unregister itself while the process exits.
extern ThreadManager& g_DefaultThreadManager;

} // namespace PAL

namespace Core
{
// Owner of the global allocation mutex.
extern PAL::ThreadManager g_ThreadManager;
} // namespace Core
