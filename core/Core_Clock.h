#pragma once
// The program-wide clock in floating-point milliseconds, chosen at core
// start-up (Core::Initializer). It may be read from any thread.

namespace Core
{

// Current time in milliseconds through the chosen clock source.
double GetTime();

// Clock source 1: the fine monotonic clock.
double GetTimePerformanceCounter();
// Clock source 2: the coarse millisecond clock, as an unsigned 32-bit count
// (it wraps after 2^32 ms).
double GetTimeMultimedia();

typedef double (*ClockSource)();
// The source GetTime reads (the fine clock until start-up chooses).
ClockSource GetClockSource();
void SetClockSource(ClockSource source);

} // namespace Core
