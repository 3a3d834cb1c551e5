// Core start-up and shut-down, seen from a program whose core is down.

#include <gtest/gtest.h>

#include <pthread.h>

#include "Core_Base.h"
#include "Core_Clock.h"
#include "Core_Initializer.h"
#include "Core_Memory.h"
#include "PAL_ThreadManager.h"

namespace
{

struct Probe : Core::Base
{
    char bytes[40];
};

TEST(CoreStartup, NestedInitializersStartAndStopTheCoreOnce)
{
    ASSERT_EQ(Core::Initializer::GetStartCount(), 0);
    ASSERT_EQ(Core::GetAllocationMutex(), nullptr);

    PAL::Mutex* mutex = nullptr;
    {
        Core::Initializer outer;
        mutex = Core::GetAllocationMutex();
        ASSERT_NE(mutex, nullptr);
        EXPECT_TRUE(outer.UsesPerformanceCounter());
        EXPECT_EQ(Core::GetClockSource(), &Core::GetTimePerformanceCounter);
        {
            Core::Initializer inner;
            EXPECT_EQ(Core::Initializer::GetStartCount(), 2);
            EXPECT_EQ(Core::GetAllocationMutex(), mutex);
        }
        // The inner one leaves the core up and the mutex in use.
        EXPECT_EQ(Core::Initializer::GetStartCount(), 1);
        EXPECT_EQ(Core::GetAllocationMutex(), mutex);
        delete new Probe;
    }
    EXPECT_EQ(Core::Initializer::GetStartCount(), 0);
    EXPECT_EQ(Core::GetAllocationMutex(), nullptr);
    // Allocation goes on unlocked after shut-down.
    delete new Probe;
    delete[] new int[8];
}

TEST(CoreStartup, AllocationsTakeTheMutexOnlyWhileTheCoreIsUp)
{
    Core::Initializer core;
    PAL::Mutex* mutex = Core::GetAllocationMutex();
    ASSERT_NE(mutex, nullptr);
    {
        Core::MemoryLock lock;
        // Held by the lock: another attempt fails.
        EXPECT_NE(pthread_mutex_trylock(&mutex->handle), 0);
    }
    ASSERT_EQ(pthread_mutex_trylock(&mutex->handle), 0);
    pthread_mutex_unlock(&mutex->handle);
}

TEST(CoreStartup, RestartMakesAFreshMutex)
{
    {
        Core::Initializer first;
        ASSERT_NE(Core::GetAllocationMutex(), nullptr);
    }
    {
        Core::Initializer second;
        EXPECT_NE(Core::GetAllocationMutex(), nullptr);
        delete new Probe;
    }
    EXPECT_EQ(Core::GetAllocationMutex(), nullptr);
}

} // namespace
