/*
 * Stopwatch state kept as a start and a stop reading of the core clock plus running and paused
 * flags; only Start and GetElapsed read the clock.
 */
#include "PAL_Timer.h"

#include "Core_Clock.h"

namespace PAL
{

Timer::Timer() : m_Start(0.0), m_Stop(0.0), m_Running(false), m_Paused(false) {}

void Timer::Start()
{
    if (m_Running)
        return;
    m_Running = true;
    if (m_Paused)
        m_Paused = false;
    else
        m_Start = Core::GetTime();
}

void Timer::Reset()
{
    m_Start = 0.0;
    m_Stop = 0.0;
    m_Running = false;
    m_Paused = false;
}

double Timer::GetElapsed() const
{
    if (m_Running)
        return Core::GetTime() - m_Start;
    return m_Stop - m_Start;
}

} // namespace PAL
