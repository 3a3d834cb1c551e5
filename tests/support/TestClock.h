#pragma once
// The time of a clock that a test installs as the core clock and moves by
// hand (milliseconds). Other threads read the core clock while the test moves
// it (a network layer run on a thread of its own), so every reading and every
// move is atomic. One thread moves it; the others only read.

#include <atomic>

#include "Core_Clock.h"

namespace TestSupport
{

class SharedMilliseconds
{
public:
    constexpr explicit SharedMilliseconds(double start) : m_Value(start) {}
    SharedMilliseconds(const SharedMilliseconds&) = delete;
    SharedMilliseconds& operator=(const SharedMilliseconds&) = delete;

    operator double() const { return m_Value.load(std::memory_order_relaxed); }
    SharedMilliseconds& operator=(double value)
    {
        m_Value.store(value, std::memory_order_relaxed);
        return *this;
    }
    SharedMilliseconds& operator+=(double step)
    {
        double value = m_Value.load(std::memory_order_relaxed);
        while (!m_Value.compare_exchange_weak(value, value + step, std::memory_order_relaxed))
        {
        }
        return *this;
    }

private:
    std::atomic<double> m_Value;
};

// The core clock reads `now` (milliseconds, 1000 when the object is made)
// while the object lives, and the clock before it again afterwards.
class ManualClock
{
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static SharedMilliseconds now;

private:
    Core::ClockSource m_Previous;
};

} // namespace TestSupport
