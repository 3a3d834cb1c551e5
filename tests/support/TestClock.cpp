/*
 * Installs a static atomic counter, reset to 1000 ms, as the core clock, and restores the previous
 * source on destruction.
 */
#include "TestClock.h"

namespace TestSupport
{

SharedMilliseconds ManualClock::now{1000.0};

ManualClock::ManualClock() : m_Previous(Core::GetClockSource())
{
    now = 1000.0;
    Core::SetClockSource([] { return double(ManualClock::now); });
}

ManualClock::~ManualClock()
{
    Core::SetClockSource(m_Previous);
}

} // namespace TestSupport
