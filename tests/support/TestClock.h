#pragma once
// The time of a clock that a test installs as the core clock and moves by
// hand (milliseconds). Other threads read the core clock while the test moves
// it (the sound engine's refill thread sleeps through it), so every reading
// and every move is atomic. One thread moves it; the others only read.

#include <atomic>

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

} // namespace TestSupport
