#include "Core_Clock.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace Core
{

namespace
{
// Until start-up chooses, the fine clock serves, so reading the time early is
// never a call through a null pointer.
std::atomic<ClockSource> s_ClockSource{&GetTimePerformanceCounter};

double ReadMilliseconds(clockid_t clock)
{
    timespec now;
    if (clock_gettime(clock, &now) != 0)
        return 0.0;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}
} // namespace

double GetTime()
{
    return s_ClockSource.load(std::memory_order_relaxed)();
}

double GetTimePerformanceCounter()
{
    return ReadMilliseconds(CLOCK_MONOTONIC);
}

double GetTimeMultimedia()
{
    // A millisecond tick count that wraps like a 32-bit counter.
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(ReadMilliseconds(CLOCK_MONOTONIC_COARSE));
    return static_cast<double>(static_cast<std::uint32_t>(milliseconds));
}

ClockSource GetClockSource()
{
    return s_ClockSource.load(std::memory_order_relaxed);
}

void SetClockSource(ClockSource source)
{
    if (source)
        s_ClockSource.store(source, std::memory_order_relaxed);
}

} // namespace Core
