#include "PAL_Thread.h"

#include <cerrno>
#include <ctime>

#include "PAL_Timer.h"

namespace PAL
{

namespace
{
void SystemSleep(std::uint32_t milliseconds)
{
    timespec remaining;
    remaining.tv_sec = milliseconds / 1000;
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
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
    Timer timer;
    timer.Start();
    for (;;)
    {
        if (!thread->IsRunning())
            return false;
        SystemSleep(1);
        if (timer.GetElapsed() >= milliseconds)
            return true;
    }
}

} // namespace PAL
