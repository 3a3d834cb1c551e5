// A library to preload into a test program (LD_PRELOAD) that makes the main
// thread's short sleeps long, as a starved machine may: every sleep of the
// main thread of at most LUMORA_SLOW_SLEEP_LIMIT_MS milliseconds (10 by
// default) lasts LUMORA_SLOW_SLEEP_MS milliseconds (150 by default) instead.
// Other threads sleep as asked. A test that passes under it does not depend
// on how soon its own thread runs again after a short pause.
//
// It wraps nanosleep, clock_nanosleep and usleep (the C library's usleep
// calls its own nanosleep, which a preloaded library does not see);
// std::this_thread::sleep_for and SDL_Delay reach nanosleep.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace
{
using NanosleepFn = int (*)(const timespec*, timespec*);
using ClockNanosleepFn = int (*)(clockid_t, int, const timespec*, timespec*);

std::int64_t Setting(const char* name, std::int64_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return (*end == '\0' && value >= 0) ? value : fallback;
}

std::int64_t LimitNs()
{
    static const std::int64_t limit = Setting("LUMORA_SLOW_SLEEP_LIMIT_MS", 10) * 1000000;
    return limit;
}

timespec Stretched()
{
    static const std::int64_t ms = Setting("LUMORA_SLOW_SLEEP_MS", 150);
    timespec t{};
    t.tv_sec = static_cast<time_t>(ms / 1000);
    t.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    return t;
}

bool OnMainThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

std::int64_t Ns(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// True when a sleep of this length on this thread is to be stretched.
bool Stretches(std::int64_t ns)
{
    return ns >= 0 && ns <= LimitNs() && OnMainThread();
}

NanosleepFn RealNanosleep()
{
    static const auto fn = reinterpret_cast<NanosleepFn>(dlsym(RTLD_NEXT, "nanosleep"));
    return fn;
}

ClockNanosleepFn RealClockNanosleep()
{
    static const auto fn = reinterpret_cast<ClockNanosleepFn>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    return fn;
}

// Sleeps the stretched time whole, through signals, as a thread that the
// machine does not run for that long would.
int SleepStretched()
{
    timespec left = Stretched();
    while (RealNanosleep()(&left, &left) != 0 && errno == EINTR)
    {
    }
    return 0;
}
} // namespace

extern "C" int nanosleep(const timespec* request, timespec* remaining)
{
    if (request != nullptr && Stretches(Ns(*request)))
        return SleepStretched();
    return RealNanosleep()(request, remaining);
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining)
{
    if (request != nullptr)
    {
        std::int64_t ns = Ns(*request);
        if ((flags & TIMER_ABSTIME) != 0)
        {
            timespec now{};
            clock_gettime(clock, &now);
            ns -= Ns(now);
        }
        if (Stretches(ns))
            return SleepStretched();
    }
    return RealClockNanosleep()(clock, flags, request, remaining);
}

extern "C" int usleep(useconds_t microseconds)
{
    const timespec request{static_cast<time_t>(microseconds / 1000000),
                           static_cast<long>((microseconds % 1000000) * 1000)};
    return nanosleep(&request, nullptr);
}
