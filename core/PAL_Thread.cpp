/*
 * Implements the sleep that a stop request cuts short. Sleep with a thread waits on that thread's
 * condition variable until a deadline; RequestStop sets the stop flag under the same mutex and
 * notifies, and IsRunning then turns the outcome into true or false.
 */
#include "PAL_Thread.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace PAL
{

namespace
{
void SystemSleep(std::uint32_t milliseconds)
{
    timespec remaining;
    remaining.tv_sec = milliseconds / 1000;
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // nanosleep writes the unslept time back into remaining, so a signal only resumes the rest;
    // any other error ends the sleep.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}
} // namespace

bool Thread::IsRunning()
{
    if (!m_StopRequested.load() && m_Manager.load())
        return true;
    m_ExitCode.store(-1);
    return false;
}

bool Sleep(std::uint32_t milliseconds, Thread* thread)
{
    if (!thread || milliseconds == 0)
    {
        SystemSleep(milliseconds);
        return true;
    }
    if (!thread->IsRunning())
        return false;
    // One wait, not steps: an idle thread costs nothing until its time is up.
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    {
        std::unique_lock<std::mutex> lock(thread->m_WakeMutex);
        thread->m_Wake.wait_until(lock, deadline, [thread] { return thread->m_StopRequested.load(); });
    }
    return thread->IsRunning();
}

void Thread::RequestStop()
{
    {
        // Setting the flag under the wake mutex keeps a sleeper between its predicate check and
        // its wait from missing the notification.
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_StopRequested.store(true);
    }
    m_Wake.notify_all();
}

} // namespace PAL
