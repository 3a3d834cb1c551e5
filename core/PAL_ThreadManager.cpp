#include "PAL_ThreadManager.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>

#include "Core_Memory.h"

namespace PAL
{

int ThreadManager::PriorityLowest = 0;
int ThreadManager::PriorityLow = 0;
int ThreadManager::PriorityNormal = 0;
int ThreadManager::PriorityHigh = 0;
int ThreadManager::PriorityHighest = 0;

namespace
{
// Taken around every change of a thread's manager and around each thread's
// look-up of its manager, so that a thread never locks a manager that is
// being destroyed. Statically initialised and never destroyed.
pthread_mutex_t s_HandoverMutex = PTHREAD_MUTEX_INITIALIZER;

// The default scheduling policy, whose priority range the levels span.
constexpr int DefaultPolicy = SCHED_OTHER;

void ReportLockedOnDestroy(const char* what)
{
    std::fprintf(stderr, "PAL::ThreadManager: a %s is still locked; it is not destroyed\n", what);
}

template <class Element>
typename std::list<Element>::iterator FindElement(std::list<Element>& list, const Element* element)
{
    return std::find_if(list.begin(), list.end(), [element](const Element& e) { return &e == element; });
}

// Destroys a lock that nobody holds. A held one (by another thread, or by the
// caller through a recursive lock) is left untouched and false returned.
bool DestroyFreeLock(Mutex& mutex)
{
    if (pthread_mutex_trylock(&mutex.handle) != 0)
        return false;
    pthread_mutex_unlock(&mutex.handle);
    return pthread_mutex_destroy(&mutex.handle) == 0;
}

bool DestroyFreeLock(RWLock& lock)
{
    if (pthread_rwlock_trywrlock(&lock.handle) != 0)
        return false;
    pthread_rwlock_unlock(&lock.handle);
    return pthread_rwlock_destroy(&lock.handle) == 0;
}

// Destroys every lock of a dying manager. Its holder will still unlock a lock
// that is held now, so such a lock is reported and its storage moved to a
// list that lives as long as the process.
template <class Element>
void DestroyAllLocks(std::list<Element>& locks, const char* what)
{
    static pthread_mutex_t s_AbandonedMutex = PTHREAD_MUTEX_INITIALIZER;
    static std::list<Element>* s_Abandoned = nullptr;
    for (typename std::list<Element>::iterator it = locks.begin(); it != locks.end();)
    {
        const typename std::list<Element>::iterator current = it++;
        if (DestroyFreeLock(*current))
            continue;
        ReportLockedOnDestroy(what);
        pthread_mutex_lock(&s_AbandonedMutex);
        if (!s_Abandoned)
            s_Abandoned = new std::list<Element>;
        s_Abandoned->splice(s_Abandoned->end(), locks, current);
        pthread_mutex_unlock(&s_AbandonedMutex);
    }
    locks.clear();
}
} // namespace

void ThreadManager::ComputePriorityLevels()
{
    const int lowest = sched_get_priority_min(DefaultPolicy);
    const int highest = sched_get_priority_max(DefaultPolicy);
    PriorityLowest = lowest;
    PriorityHighest = highest;
    PriorityNormal = (lowest + highest) / 2;
    PriorityLow = lowest + (PriorityNormal - lowest) / 2;
    PriorityHigh = PriorityNormal + (highest - PriorityNormal) / 2;
}

ThreadManager::ThreadManager() : m_ManagerMutex(nullptr), m_ShuttingDown(false), m_StopWaitBudget(500)
{
    static std::once_flag s_PrioritiesComputed;
    std::call_once(s_PrioritiesComputed, &ThreadManager::ComputePriorityLevels);
    m_ManagerMutex = CreateMutex(MutexDefault);
}

ThreadManager::~ThreadManager()
{
    m_ShuttingDown = true;
    StopAllThreads(false);

    // The allocation mutex must leave service before it can go.
    for (Mutex& mutex : m_Mutexes)
    {
        if (&mutex == Core::GetAllocationMutex())
            Core::DetachAllocationMutex();
    }
    DestroyAllLocks(m_Mutexes, "mutex");
    m_ManagerMutex = nullptr;
    DestroyAllLocks(m_RWLocks, "read-write lock");

    for (Condition& condition : m_Conditions)
    {
        pthread_cond_broadcast(&condition.handle);
        pthread_cond_destroy(&condition.handle);
    }
    m_Conditions.clear();
}

// ---------------------------------------------------------------------------
// Threads

ThreadManager* ThreadManager::LockCurrentManager(Thread* thread)
{
    pthread_mutex_lock(&s_HandoverMutex);
    ThreadManager* manager = thread->GetManager();
    const bool locked = manager && manager->LockMutex(manager->m_ManagerMutex);
    pthread_mutex_unlock(&s_HandoverMutex);
    return locked ? manager : nullptr;
}

void* ThreadManager::ThreadMain(void* record)
{
    Thread* thread = static_cast<Thread*>(record);
    // The creator stores the identifier under the manager's lock; the thread
    // writes its own one the same way so that both agree without a race.
    if (ThreadManager* manager = LockCurrentManager(thread))
    {
        thread->m_Id = pthread_self();
        manager->UnlockMutex(manager->m_ManagerMutex);
    }

    if (thread->m_Function)
        thread->m_Function(thread);
    if (thread->m_OnExit)
        thread->m_OnExit(thread);

    ThreadManager* manager = LockCurrentManager(thread);
    if (!manager)
        return nullptr;
    manager->m_Threads.remove(thread);
    delete thread;
    manager->UnlockMutex(manager->m_ManagerMutex);
    return nullptr;
}

Thread* ThreadManager::CreateThread(ThreadFunction function, ThreadFunction onExit, void* userData, int priority,
                                    bool inheritScheduling)
{
    Thread* thread = new ("PAL_ThreadManager", 187) Thread();

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete thread;
        return nullptr;
    }
    // A priority outside the policy's range would make the system refuse the
    // thread; it is brought into range instead.
    sched_param parameters{};
    parameters.sched_priority = std::clamp(priority, PriorityLowest, PriorityHighest);
    if (pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0 ||
        pthread_attr_setschedpolicy(&attributes, DefaultPolicy) != 0 ||
        pthread_attr_setschedparam(&attributes, &parameters) != 0 ||
        pthread_attr_setinheritsched(&attributes, inheritScheduling ? PTHREAD_INHERIT_SCHED : PTHREAD_EXPLICIT_SCHED) !=
            0)
    {
        pthread_attr_destroy(&attributes);
        delete thread;
        return nullptr;
    }

    thread->m_Function = function;
    thread->m_OnExit = onExit;
    thread->m_UserData = userData;
    thread->m_Manager.store(this);

    if (!LockMutex(m_ManagerMutex))
    {
        pthread_attr_destroy(&attributes);
        delete thread;
        return nullptr;
    }
    m_Threads.push_back(thread);
    pthread_t id;
    int result = pthread_create(&id, &attributes, &ThreadManager::ThreadMain, thread);
    if (result == EPERM && !inheritScheduling)
    {
        // Explicit scheduling refused: the thread starts with the creator's.
        pthread_attr_setinheritsched(&attributes, PTHREAD_INHERIT_SCHED);
        result = pthread_create(&id, &attributes, &ThreadManager::ThreadMain, thread);
    }
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        m_Threads.pop_back();
        UnlockMutex(m_ManagerMutex);
        delete thread;
        return nullptr;
    }
    thread->m_Id = id;
    UnlockMutex(m_ManagerMutex);
    return thread;
}

void ThreadManager::StopThread(Thread* thread, bool lowerPriority)
{
    if (!thread || !LockMutex(m_ManagerMutex))
        return;
    // The record is freed by its thread when it ends: only a thread still in
    // the list may be touched.
    if (std::find(m_Threads.begin(), m_Threads.end(), thread) != m_Threads.end())
    {
        thread->RequestStop();
        if (lowerPriority)
            pthread_setschedprio(thread->m_Id, PriorityLowest);
    }
    UnlockMutex(m_ManagerMutex);
}

void ThreadManager::StopAllThreads(bool lowerPriority)
{
    if (!LockMutex(m_ManagerMutex))
        return;
    for (Thread* thread : m_Threads)
    {
        thread->RequestStop();
        if (lowerPriority)
            pthread_setschedprio(thread->m_Id, PriorityLowest);
    }
    UnlockMutex(m_ManagerMutex);

    if (!m_ShuttingDown)
        return;

    for (std::uint32_t wait = 0; wait < m_StopWaitBudget && GetThreadCount() != 0; ++wait)
        Sleep(1);

    // Threads that did not end go to the default manager, which outlives
    // them, so that they can still unregister when they end.
    if (this == &g_DefaultThreadManager)
        return;
    pthread_mutex_lock(&s_HandoverMutex);
    if (LockMutex(m_ManagerMutex))
    {
        for (Thread* thread : m_Threads)
            g_DefaultThreadManager.AdoptThread(thread);
        m_Threads.clear();
        UnlockMutex(m_ManagerMutex);
    }
    pthread_mutex_unlock(&s_HandoverMutex);
}

void ThreadManager::AdoptThread(Thread* thread)
{
    LockMutex(m_ManagerMutex);
    m_Threads.push_back(thread);
    thread->m_Manager.store(this);
    UnlockMutex(m_ManagerMutex);
}

std::size_t ThreadManager::GetThreadCount()
{
    if (!LockMutex(m_ManagerMutex))
        return 0;
    const std::size_t count = m_Threads.size();
    UnlockMutex(m_ManagerMutex);
    return count;
}

// ---------------------------------------------------------------------------
// Locks

Mutex* ThreadManager::CreateMutex(int type)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return nullptr;
    if (pthread_mutexattr_settype(&attributes, type) != 0)
    {
        pthread_mutexattr_destroy(&attributes);
        return nullptr;
    }
    m_Mutexes.emplace_back();
    Mutex* mutex = &m_Mutexes.back();
    const int result = pthread_mutex_init(&mutex->handle, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0)
    {
        m_Mutexes.pop_back();
        return nullptr;
    }
    return mutex;
}

RWLock* ThreadManager::CreateRWLock()
{
    m_RWLocks.emplace_back();
    RWLock* lock = &m_RWLocks.back();
    if (pthread_rwlock_init(&lock->handle, nullptr) != 0)
    {
        m_RWLocks.pop_back();
        return nullptr;
    }
    return lock;
}

Condition* ThreadManager::CreateCondition()
{
    m_Conditions.emplace_back();
    Condition* condition = &m_Conditions.back();
    if (pthread_cond_init(&condition->handle, nullptr) != 0)
    {
        m_Conditions.pop_back();
        return nullptr;
    }
    return condition;
}

bool ThreadManager::DestroyMutex(Mutex* mutex)
{
    if (!mutex)
        return false;
    std::list<Mutex>::iterator found = FindElement(m_Mutexes, mutex);
    if (found == m_Mutexes.end())
        return false;
    if (!DestroyFreeLock(*mutex))
    {
        ReportLockedOnDestroy("mutex");
        return false;
    }
    if (mutex == m_ManagerMutex)
        m_ManagerMutex = nullptr;
    m_Mutexes.erase(found);
    return true;
}

bool ThreadManager::DestroyRWLock(RWLock* lock)
{
    if (!lock)
        return false;
    std::list<RWLock>::iterator found = FindElement(m_RWLocks, lock);
    if (found == m_RWLocks.end())
        return false;
    if (!DestroyFreeLock(*lock))
    {
        ReportLockedOnDestroy("read-write lock");
        return false;
    }
    m_RWLocks.erase(found);
    return true;
}

bool ThreadManager::DestroyCondition(Condition* condition)
{
    if (!condition)
        return false;
    std::list<Condition>::iterator found = FindElement(m_Conditions, condition);
    if (found == m_Conditions.end())
        return false;
    pthread_cond_broadcast(&condition->handle);
    pthread_cond_destroy(&condition->handle);
    m_Conditions.erase(found);
    return true;
}

bool ThreadManager::LockMutex(Mutex* mutex)
{
    return mutex && pthread_mutex_lock(&mutex->handle) == 0;
}

bool ThreadManager::UnlockMutex(Mutex* mutex)
{
    return mutex && pthread_mutex_unlock(&mutex->handle) == 0;
}

bool ThreadManager::ReadLock(RWLock* lock)
{
    return lock && pthread_rwlock_rdlock(&lock->handle) == 0;
}

bool ThreadManager::WriteLock(RWLock* lock)
{
    return lock && pthread_rwlock_wrlock(&lock->handle) == 0;
}

bool ThreadManager::TryWriteLock(RWLock* lock)
{
    return lock && pthread_rwlock_trywrlock(&lock->handle) == 0;
}

bool ThreadManager::UnlockRWLock(RWLock* lock)
{
    return lock && pthread_rwlock_unlock(&lock->handle) == 0;
}

bool ThreadManager::SignalCondition(Condition* condition, bool broadcast)
{
    if (!condition)
        return false;
    return (broadcast ? pthread_cond_broadcast(&condition->handle) : pthread_cond_signal(&condition->handle)) == 0;
}

bool ThreadManager::WaitCondition(Condition* condition, Mutex* mutex)
{
    return condition && mutex && pthread_cond_wait(&condition->handle, &mutex->handle) == 0;
}

// ---------------------------------------------------------------------------
// The two process-wide managers

namespace
{
// Placement storage that no exit routine destroys.
alignas(ThreadManager) unsigned char s_DefaultManagerStorage[sizeof(ThreadManager)];
} // namespace

ThreadManager& g_DefaultThreadManager = *new (static_cast<void*>(s_DefaultManagerStorage)) ThreadManager();

} // namespace PAL

namespace Core
{
PAL::ThreadManager g_ThreadManager;
}
