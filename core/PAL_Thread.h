#pragma once
// A thread of a PAL::ThreadManager, as its own function sees it, and the
// sleep that wakes early when the thread is asked to stop.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace PAL
{

class Thread;
class ThreadManager;

// The work and the on-exit function of a thread; both receive its record.
typedef void (*ThreadFunction)(Thread* thread);

// One record per thread, made by ThreadManager::CreateThread and freed by the
// thread itself when its functions have returned.
class Thread
{
public:
    // True while no stop was requested and the thread has a manager;
    // otherwise sets the exit code to -1 and returns false.
    bool IsRunning();

    void* GetUserData() const { return m_UserData; }
    std::int32_t GetExitCode() const { return m_ExitCode.load(); }
    void SetExitCode(std::int32_t code) { m_ExitCode.store(code); }
    bool IsStopRequested() const { return m_StopRequested.load(); }
    // The manager the thread unregisters from when it ends (the default
    // manager once its own manager was destroyed while it still ran).
    ThreadManager* GetManager() const { return m_Manager.load(); }
    pthread_t GetId() const { return m_Id; }

private:
    friend class ThreadManager;
    friend bool Sleep(std::uint32_t milliseconds, Thread* thread);
    Thread() = default;
    // Marks the stop and wakes a sleep in progress.
    void RequestStop();

    pthread_t m_Id{};
    ThreadFunction m_Function = nullptr;
    ThreadFunction m_OnExit = nullptr;
    void* m_UserData = nullptr;
    std::atomic<ThreadManager*> m_Manager{nullptr};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<std::int32_t> m_ExitCode{0};
    // A sleeping thread waits on this until its time is up or a stop comes.
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
};

// Sleeps `milliseconds`. With a thread, the sleep is one wait that a stop
// request ends at once: it then returns false (exit code -1); otherwise true.
// Without a thread, or for 0 ms, it is one plain sleep and returns true.
bool Sleep(std::uint32_t milliseconds, Thread* thread = nullptr);

} // namespace PAL
