#include "Core_Initializer.h"

#include <ctime>

#include "Core_Clock.h"
#include "Core_Memory.h"
#include "PAL_ThreadManager.h"

namespace Core
{

namespace
{
int s_StartCount = 0;
bool s_UsesPerformanceCounter = false;

bool PerformanceCounterWorks()
{
    timespec now;
    return clock_gettime(CLOCK_MONOTONIC, &now) == 0;
}
} // namespace

Initializer::Initializer() : m_UsesPerformanceCounter(s_UsesPerformanceCounter)
{
    if (s_StartCount++ != 0)
        return;

    AttachAllocationMutex(g_ThreadManager.CreateMutex(PAL::MutexDefault));

    // The coarse clock needs no period set up here, so the fallback is only
    // the choice of source.
    s_UsesPerformanceCounter = PerformanceCounterWorks();
    m_UsesPerformanceCounter = s_UsesPerformanceCounter;
    SetClockSource(s_UsesPerformanceCounter ? &GetTimePerformanceCounter : &GetTimeMultimedia);
}

Initializer::~Initializer()
{
    if (--s_StartCount != 0)
        return;
    // Out of use under the lock first, so no allocation is inside it when it
    // is destroyed; from here on allocation runs unlocked.
    PAL::Mutex* mutex = DetachAllocationMutex();
    g_ThreadManager.DestroyMutex(mutex);
}

int Initializer::GetStartCount()
{
    return s_StartCount;
}

} // namespace Core
