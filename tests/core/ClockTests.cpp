// The core clock, core start-up nesting and the stopwatch.

#include <gtest/gtest.h>

#include <cstdint>

#include "Core_Clock.h"
#include "Core_Initializer.h"
#include "Core_Memory.h"
#include "PAL_Timer.h"

namespace
{

// A clock the tests move by hand.
double g_FakeNow = 0.0;
// Returns whatever the test last stored, so elapsed times are exact.
double FakeClock()
{
    return g_FakeNow;
}

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous source is saved first so TearDown can put it back.
        m_Saved = Core::GetClockSource();
        Core::SetClockSource(&FakeClock);
        g_FakeNow = 1000.0;
    }
    // Restoring the saved source matters: TheFineClockIsChosenAndNeverGoesBack expects the
    // performance counter to be the source.
    void TearDown() override { Core::SetClockSource(m_Saved); }

private:
    Core::ClockSource m_Saved = nullptr;
};

// A timer never started reports 0 however far the clock moves.
TEST_F(TimerTest, NeverStartedReportsZero)
{
    PAL::Timer timer;
    g_FakeNow = 5000.0;
    EXPECT_EQ(timer.GetElapsed(), 0.0);
    EXPECT_FALSE(timer.IsRunning());
}

// The second Start at 1012.5 is ignored, so elapsed runs from 1000 to 1020.25.
TEST_F(TimerTest, StartWhileRunningKeepsTheFirstStart)
{
    PAL::Timer timer;
    timer.Start();
    g_FakeNow = 1012.5;
    timer.Start();
    g_FakeNow = 1020.25;
    EXPECT_DOUBLE_EQ(timer.GetElapsed(), 20.25);
}

// Reset at 1100 stops the timer; 200 units later it still reads 0, and the next Start counts from
// 1300.
TEST_F(TimerTest, ResetStopsAndZeroesUntilTheNextStart)
{
    PAL::Timer timer;
    timer.Start();
    g_FakeNow = 1100.0;
    timer.Reset();
    g_FakeNow = 1300.0;
    EXPECT_EQ(timer.GetElapsed(), 0.0);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start();
    g_FakeNow = 1301.0;
    EXPECT_DOUBLE_EQ(timer.GetElapsed(), 1.0);
}

TEST(Clock, TheFineClockIsChosenAndNeverGoesBack)
{
    EXPECT_EQ(Core::GetClockSource(), &Core::GetTimePerformanceCounter);
    double previous = Core::GetTime();
    for (int i = 0; i < 1000; ++i)
    {
        const double now = Core::GetTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// The coarse clock is a whole number of milliseconds that fits an unsigned 32-bit value.
TEST(Clock, TheCoarseClockIsAThirtyTwoBitMillisecondCount)
{
    for (int i = 0; i < 100; ++i)
    {
        const double now = Core::GetTimeMultimedia();
        ASSERT_GE(now, 0.0);
        ASSERT_LE(now, 4294967295.0);
        ASSERT_EQ(now, static_cast<double>(static_cast<std::uint32_t>(now)));
    }
}

TEST(Clock, ANullSourceIsIgnored)
{
    const Core::ClockSource source = Core::GetClockSource();
    // Passing null leaves the current source in place rather than clearing it.
    Core::SetClockSource(nullptr);
    EXPECT_EQ(Core::GetClockSource(), source);
}

// A nested Initializer only raises the start count and leaves the allocation mutex in place;
// leaving its scope drops the count back to 1.
TEST(Initializer, NestedInstancesLeaveTheRunningCoreAlone)
{
    // The test main holds the outermost one.
    ASSERT_EQ(Core::Initializer::GetStartCount(), 1);
    PAL::Mutex* mutex = Core::GetAllocationMutex();
    ASSERT_NE(mutex, nullptr);
    {
        Core::Initializer nested;
        EXPECT_EQ(Core::Initializer::GetStartCount(), 2);
        EXPECT_EQ(Core::GetAllocationMutex(), mutex);
    }
    EXPECT_EQ(Core::Initializer::GetStartCount(), 1);
    EXPECT_EQ(Core::GetAllocationMutex(), mutex);
}

} // namespace
