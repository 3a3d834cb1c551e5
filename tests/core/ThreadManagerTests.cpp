// Threads, stop requests and locks of the thread manager, and allocation from
// several threads at once.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core_Base.h"
#include "Core_Memory.h"
#include "PAL_Thread.h"
#include "PAL_ThreadManager.h"

namespace
{

// Waits (without sleeping) until the manager has `count` threads; gives up
// after a generous time so that a broken manager fails instead of hanging.
bool WaitForThreadCount(PAL::ThreadManager& manager, std::size_t count)
{
    // Twenty seconds is far beyond any normal thread's run, so a timeout means the count never
    // reached the target.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (manager.GetThreadCount() != count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The loop yields instead of sleeping, so it notices the change almost at once. Each pass
        // rereads the count.
        std::this_thread::yield();
    }
    return true;
}

// A one-shot signal between a test and its thread.
class Signal
{
public:
    // The flag is set under the mutex before notifying. A Wait that starts after Raise then finds
    // the flag already set and returns at once instead of missing the notification.
    void Raise()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Raised = true;
        m_Changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate covers spurious wake-ups and a Raise that came first. The call returns
        // false only when twenty seconds pass with the flag still clear.
        return m_Changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_Raised; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Raised = false;
};

TEST(ThreadManager, PriorityLevelsSpanTheDefaultPolicy)
{
    PAL::ThreadManager first;
    // The five levels must be non-decreasing. They are read once after one manager is built, and
    // the normal level is read again after a second manager exists.
    const int levels[] = {PAL::ThreadManager::PriorityLowest, PAL::ThreadManager::PriorityLow,
                          PAL::ThreadManager::PriorityNormal, PAL::ThreadManager::PriorityHigh,
                          PAL::ThreadManager::PriorityHighest};
    for (int i = 1; i < 5; ++i)
        EXPECT_LE(levels[i - 1], levels[i]);
    // The extremes must equal the range the scheduler reports for the default SCHED_OTHER policy.
    EXPECT_EQ(PAL::ThreadManager::PriorityLowest, sched_get_priority_min(SCHED_OTHER));
    EXPECT_EQ(PAL::ThreadManager::PriorityHighest, sched_get_priority_max(SCHED_OTHER));
    PAL::ThreadManager second;
    EXPECT_EQ(PAL::ThreadManager::PriorityNormal, levels[2]);
}

struct RunRecord
{
    // The fields are atomics because the thread writes them and the test reads them after waiting,
    // with no lock between the two.
    std::atomic<int> worked{0};
    std::atomic<int> exited{0};
    std::atomic<void*> userData{nullptr};
};

void RecordWork(PAL::Thread* thread)
{
    RunRecord* record = static_cast<RunRecord*>(thread->GetUserData());
    // Stores what the thread was given, so the test can check that its user-data pointer came
    // through unchanged.
    record->userData = thread->GetUserData();
    // The work function must run on the thread the manager created, whose id the Thread reports.
    EXPECT_TRUE(pthread_equal(thread->GetId(), pthread_self()));
    ++record->worked;
}

void RecordExit(PAL::Thread* thread)
{
    RunRecord* record = static_cast<RunRecord*>(thread->GetUserData());
    // The work has run by now.
    EXPECT_EQ(record->worked.load(), 1);
    ++record->exited;
}

struct PriorityCase
{
    const char* name;
    int priority;
    bool inherit;
};

class ThreadStartTest : public ::testing::TestWithParam<PriorityCase>
{
};

// Even priorities out of range, 15 and -15 given explicitly and 99 with inherit set, must still
// give a thread that runs its work and its exit.
INSTANTIATE_TEST_SUITE_P(Priorities, ThreadStartTest,
                         ::testing::Values(PriorityCase{"LowestInherited", 0, true},
                                           PriorityCase{"NormalExplicit", 0, false},
                                           PriorityCase{"RefusedHighExplicit", 15, false},
                                           PriorityCase{"RefusedLowExplicit", -15, false},
                                           PriorityCase{"RefusedInherited", 99, true}),
                         [](const ::testing::TestParamInfo<PriorityCase>& info) { return info.param.name; });

TEST_P(ThreadStartTest, ThreadRunsItsWorkThenItsExitAndUnregisters)
{
    PAL::ThreadManager manager;
    RunRecord record;
    PAL::Thread* thread =
        manager.CreateThread(&RecordWork, &RecordExit, &record, GetParam().priority, GetParam().inherit);
    ASSERT_NE(thread, nullptr);
    // A count of zero means the thread finished both functions and removed itself from the
    // manager.
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    EXPECT_EQ(record.worked.load(), 1);
    EXPECT_EQ(record.exited.load(), 1);
    EXPECT_EQ(record.userData.load(), &record);
}

TEST(ThreadManager, NullFunctionsAreAllowed)
{
    PAL::ThreadManager manager;
    // Work, exit and user data may all be null: the thread still starts and unregisters.
    ASSERT_NE(manager.CreateThread(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(WaitForThreadCount(manager, 0));
}

struct SleepRecord
{
    Signal started;
    // The starting values, -1, 99 and true, are none the thread writes. A field left at its start
    // value shows the thread never reached that point.
    std::atomic<int> result{-1};
    std::atomic<int> exitCode{99};
    std::atomic<bool> running{true};
};

void SleepLong(PAL::Thread* thread)
{
    SleepRecord* record = static_cast<SleepRecord*>(thread->GetUserData());
    // Raises the signal before sleeping, so the test's stop request arrives once the thread is at
    // or near its sleep.
    record->started.Raise();
    // Far longer than the test: only a stop request ends it early.
    record->result = PAL::Sleep(60000, thread) ? 1 : 0;
    // Read after the stop. The tests expect -1 here for a stopped sleep.
    record->exitCode = thread->GetExitCode();
    record->running = thread->IsRunning();
}

TEST(ThreadManager, AStopRequestEndsASleepEarlyWithTheStoppedResult)
{
    PAL::ThreadManager manager;
    SleepRecord record;
    PAL::Thread* thread = manager.CreateThread(&SleepLong, nullptr, &record);
    ASSERT_NE(thread, nullptr);
    // Stopping only after the thread has started keeps the record valid and makes the stop hit the
    // long sleep.
    ASSERT_TRUE(record.started.Wait());
    manager.StopThread(thread, true);
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    // A sleep ended by a stop returns false (0 here). The exit code then reads -1, and the thread
    // no longer counts as running.
    EXPECT_EQ(record.result.load(), 0);
    EXPECT_EQ(record.exitCode.load(), -1);
    EXPECT_FALSE(record.running.load());
}

TEST(ThreadManager, StopAllThreadsReachesEveryThread)
{
    PAL::ThreadManager manager;
    SleepRecord records[3];
    for (SleepRecord& record : records)
        ASSERT_NE(manager.CreateThread(&SleepLong, nullptr, &record), nullptr);
    for (SleepRecord& record : records)
        ASSERT_TRUE(record.started.Wait());
    // All three threads were confirmed asleep first, so each of them must see the single
    // StopAllThreads call.
    manager.StopAllThreads(true);
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    for (SleepRecord& record : records)
        EXPECT_EQ(record.result.load(), 0);
}

TEST(ThreadManager, StopThreadOnAThreadThatEndedIsIgnored)
{
    PAL::ThreadManager manager;
    RunRecord record;
    PAL::Thread* thread = manager.CreateThread(&RecordWork, nullptr, &record);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    // The record is gone: the manager must not touch it.
    manager.StopThread(thread, true);
    manager.StopThread(nullptr, true);
    EXPECT_EQ(manager.GetThreadCount(), 0u);
}

TEST(Sleep, WithoutAThreadOrForZeroMillisecondsNeverReportsAStop)
{
    // Without a thread, Sleep has nothing that could be stopped, so it reports true even for a
    // whole millisecond.
    EXPECT_TRUE(PAL::Sleep(0));
    EXPECT_TRUE(PAL::Sleep(1));
    PAL::ThreadManager manager;
    SleepRecord record;
    struct Local
    {
        static void StopSelfThenSleepZero(PAL::Thread* thread)
        {
            SleepRecord* record = static_cast<SleepRecord*>(thread->GetUserData());
            // The thread stops itself and then sleeps zero milliseconds. A zero sleep must still
            // return true, and the exit code must stay 0, unlike the -1 after a stopped long
            // sleep.
            thread->GetManager()->StopThread(thread);
            record->result = PAL::Sleep(0, thread) ? 1 : 0;
            record->exitCode = thread->GetExitCode();
        }
    };
    ASSERT_NE(manager.CreateThread(&Local::StopSelfThenSleepZero, nullptr, &record), nullptr);
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    EXPECT_EQ(record.result.load(), 1);
    EXPECT_EQ(record.exitCode.load(), 0);
}

// A sleep with a thread is one wait, not a run of short sleeps: an idle
// thread must not wake hundreds of times a second. Counted as the sleeping
// thread's own voluntary context switches, which a loaded machine does not
// raise.
TEST(Sleep, ALongSleepWakesTheThreadOnlyAFewTimes)
{
    struct Record
    {
        std::atomic<long> switches{-1};
        std::atomic<int> result{-1};
    };
    struct Local
    {
        // RUSAGE_THREAD counts for the calling thread only. The zeroed struct makes a failed
        // getrusage read as 0 switches.
        static long VoluntarySwitches()
        {
            rusage usage;
            std::memset(&usage, 0, sizeof(usage));
            getrusage(RUSAGE_THREAD, &usage);
            return usage.ru_nvcsw;
        }
        static void SleepAWhile(PAL::Thread* thread)
        {
            Record* record = static_cast<Record*>(thread->GetUserData());
            const long before = VoluntarySwitches();
            record->result = PAL::Sleep(400, thread) ? 1 : 0;
            // Only the switches during the 400 ms sleep are counted, as the difference between
            // readings taken around it.
            record->switches = VoluntarySwitches() - before;
        }
    };
    PAL::ThreadManager manager;
    Record record;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(manager.CreateThread(&Local::SleepAWhile, nullptr, &record), nullptr);
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    // Measured from before creation to unregistration, so it can only exceed the 400 ms the thread
    // slept.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400)) << "the whole time is slept";
    EXPECT_EQ(1, record.result.load());
    // A sleep built from 1 ms steps would show about 400 voluntary switches; one real wait shows a
    // handful.
    EXPECT_LT(record.switches.load(), 20) << "woke " << record.switches.load() << " times in 400 ms";
}

// These are globals because Stubborn's user data is its start signal. The tests reset them before
// each use.
std::atomic<bool> g_ReleaseStubborn{false};
std::atomic<int> g_StubbornEnded{0};

// Ignores stop requests until the test lets it go.
void Stubborn(PAL::Thread* thread)
{
    static_cast<Signal*>(thread->GetUserData())->Raise();
    // The loop never checks the thread's stop request, so only the release flag ends it.
    while (!g_ReleaseStubborn.load())
        std::this_thread::yield();
    ++g_StubbornEnded;
}

TEST(ThreadManager, ThreadsOutlivingTheirManagerGoToTheDefaultManager)
{
    g_ReleaseStubborn = false;
    g_StubbornEnded = 0;
    const std::size_t before = PAL::g_DefaultThreadManager.GetThreadCount();
    Signal started;
    PAL::Thread* thread = nullptr;
    {
        PAL::ThreadManager manager;
        // The default budget is 500. Lowering it to 5 makes the destructor give up on the stubborn
        // thread quickly.
        EXPECT_EQ(manager.GetStopWaitBudget(), 500u);
        manager.SetStopWaitBudget(5);
        thread = manager.CreateThread(&Stubborn, nullptr, &started);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(started.Wait());
    }
    // The destructor returned after its budget; the thread lives on.
    EXPECT_EQ(thread->GetManager(), &PAL::g_DefaultThreadManager);
    EXPECT_TRUE(thread->IsStopRequested());
    EXPECT_EQ(PAL::g_DefaultThreadManager.GetThreadCount(), before + 1);
    g_ReleaseStubborn = true;
    // Once released, the thread ends and unregisters from the default manager, bringing its count
    // back to the starting value.
    EXPECT_TRUE(WaitForThreadCount(PAL::g_DefaultThreadManager, before));
    EXPECT_EQ(g_StubbornEnded.load(), 1);
}

TEST(ThreadManagerDeathTest, AProcessExitsCleanlyWithAThreadThatNeverEnds)
{
    // The threadsafe style runs the statement in a freshly started copy of the test program. The
    // parent process already has threads, which the fast fork-based style handles badly.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 is required: std::exit must return cleanly even though the stubborn thread was
    // handed on and still spins.
    EXPECT_EXIT(
        {
            g_ReleaseStubborn = false;
            Signal started;
            PAL::ThreadManager* manager = new PAL::ThreadManager;
            manager->SetStopWaitBudget(5);
            manager->CreateThread(&Stubborn, nullptr, &started);
            started.Wait();
            delete manager;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ThreadManager, DestroyingAManagerWhoseThreadsEndWaitsForThem)
{
    SleepRecord records[2];
    {
        PAL::ThreadManager manager;
        // Threads that end are waited for however late they are scheduled:
        // within the default budget a starved thread would be handed on (the
        // stubborn threads above show that) and write its record after the
        // test. The budget is a ceiling only a hang reaches.
        manager.SetStopWaitBudget(30000);
        for (SleepRecord& record : records)
            ASSERT_NE(manager.CreateThread(&SleepLong, nullptr, &record), nullptr);
        for (SleepRecord& record : records)
            ASSERT_TRUE(record.started.Wait());
    }
    // Both noticed the stop before the destructor returned.
    for (SleepRecord& record : records)
        EXPECT_EQ(record.result.load(), 0);
}

// ---------------------------------------------------------------------------
// Locks

TEST(ThreadManager, NullHandlesAreRefused)
{
    PAL::ThreadManager manager;
    EXPECT_FALSE(manager.LockMutex(nullptr));
    EXPECT_FALSE(manager.UnlockMutex(nullptr));
    EXPECT_FALSE(manager.ReadLock(nullptr));
    EXPECT_FALSE(manager.WriteLock(nullptr));
    EXPECT_FALSE(manager.TryWriteLock(nullptr));
    EXPECT_FALSE(manager.UnlockRWLock(nullptr));
    EXPECT_FALSE(manager.SignalCondition(nullptr, true));
    // Each of these two calls passes one valid handle and one null, and either null must make
    // WaitCondition fail.
    EXPECT_FALSE(manager.WaitCondition(nullptr, manager.CreateMutex()));
    EXPECT_FALSE(manager.WaitCondition(manager.CreateCondition(), nullptr));
    EXPECT_FALSE(manager.DestroyMutex(nullptr));
    EXPECT_FALSE(manager.DestroyRWLock(nullptr));
    EXPECT_FALSE(manager.DestroyCondition(nullptr));
}

TEST(ThreadManager, MutexTypesAndDestruction)
{
    PAL::ThreadManager manager;
    PAL::Mutex* recursive = manager.CreateMutex(PAL::MutexRecursive);
    ASSERT_NE(recursive, nullptr);
    EXPECT_TRUE(manager.LockMutex(recursive));
    // A recursive mutex may be locked again by its holder and needs one unlock per lock before it
    // can be destroyed.
    EXPECT_TRUE(manager.LockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.UnlockMutex(recursive));
    EXPECT_TRUE(manager.DestroyMutex(recursive));
    // An unknown mutex type number gives null instead of a mutex.
    EXPECT_EQ(manager.CreateMutex(12345), nullptr);

    // A mutex of another manager is not this one's to destroy.
    PAL::ThreadManager other;
    PAL::Mutex* foreign = other.CreateMutex();
    // The foreign mutex must be refused and left intact, so its own manager can still destroy it.
    EXPECT_FALSE(manager.DestroyMutex(foreign));
    EXPECT_TRUE(other.DestroyMutex(foreign));
}

TEST(ThreadManager, ALockedMutexOrLockIsReportedInsteadOfDestroyed)
{
    PAL::ThreadManager manager;
    PAL::Mutex* mutex = manager.CreateMutex();
    PAL::RWLock* lock = manager.CreateRWLock();
    ASSERT_TRUE(manager.LockMutex(mutex));
    ASSERT_TRUE(manager.ReadLock(lock));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.DestroyMutex(mutex));
    EXPECT_FALSE(manager.DestroyRWLock(lock));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("mutex is still locked"), std::string::npos) << report;
    EXPECT_NE(report.find("read-write lock is still locked"), std::string::npos) << report;
    // Still usable, and destroyable once free.
    EXPECT_TRUE(manager.UnlockMutex(mutex));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.DestroyMutex(mutex));
    EXPECT_TRUE(manager.DestroyRWLock(lock));
}

TEST(ThreadManager, ARecursiveMutexHeldByTheCallerIsNotDestroyed)
{
    // Its try-lock succeeds for the holder, so only the destroy itself can
    // tell that it is still held.
    PAL::ThreadManager manager;
    PAL::Mutex* mutex = manager.CreateMutex(PAL::MutexRecursive);
    ASSERT_TRUE(manager.LockMutex(mutex));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.DestroyMutex(mutex));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("mutex is still locked"), std::string::npos);
    EXPECT_TRUE(manager.UnlockMutex(mutex));
    EXPECT_TRUE(manager.DestroyMutex(mutex));
}

// Locks of a manager that is destroyed while another thread still holds them:
// the holder unlocks them afterwards, which must not touch freed memory.
TEST(ThreadManager, LocksHeldWhenTheirManagerGoesStayUsableByTheirHolder)
{
    // The manager is allocated on the heap so the test can delete it while the other thread still
    // holds its locks.
    auto* manager = new PAL::ThreadManager;
    PAL::Mutex* mutex = manager->CreateMutex();
    PAL::RWLock* lock = manager->CreateRWLock();
    Signal held, release;
    std::thread holder([&] {
        // The holder locks through the raw pthread handles, not through the manager, so its later
        // unlocks do not depend on the manager still existing.
        pthread_mutex_lock(&mutex->handle);
        pthread_rwlock_rdlock(&lock->handle);
        held.Raise();
        release.Wait();
        // The unlocks below run in the uninstrumented C library: touch the
        // storage here first, where the memory checker sees a freed block.
        unsigned char seen[sizeof(mutex->handle) + sizeof(lock->handle)];
        // Both handles are copied into a local buffer before the unlocks, so a handle left in
        // freed memory shows up at this read.
        std::memcpy(seen, &mutex->handle, sizeof(mutex->handle));
        std::memcpy(seen + sizeof(mutex->handle), &lock->handle, sizeof(lock->handle));
        pthread_rwlock_unlock(&lock->handle);
        pthread_mutex_unlock(&mutex->handle);
    });
    ASSERT_TRUE(held.Wait());
    ::testing::internal::CaptureStderr();
    // Deleting while the locks are held must report both. The holder's unlocks after release must
    // then still work.
    delete manager;
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("mutex is still locked"), std::string::npos) << report;
    EXPECT_NE(report.find("read-write lock is still locked"), std::string::npos) << report;
    release.Raise();
    holder.join();
}

TEST(ThreadManager, ReadWriteLockExcludesWritersWhileRead)
{
    PAL::ThreadManager manager;
    PAL::RWLock* lock = manager.CreateRWLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(manager.ReadLock(lock));
    EXPECT_TRUE(manager.ReadLock(lock));
    // With two readers inside, a write try-lock must fail. After both unlocks it succeeds.
    EXPECT_FALSE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.TryWriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
    EXPECT_TRUE(manager.WriteLock(lock));
    EXPECT_TRUE(manager.UnlockRWLock(lock));
}

struct Handshake
{
    PAL::ThreadManager* manager;
    PAL::Mutex* mutex;
    PAL::Condition* condition;
    // ready and answered are only read and written with the mutex held, and the condition signals
    // each change.
    bool ready = false;
    bool answered = false;
};

void Answer(PAL::Thread* thread)
{
    Handshake* shake = static_cast<Handshake*>(thread->GetUserData());
    shake->manager->LockMutex(shake->mutex);
    // The flag is checked in a loop under the mutex. A spurious wake-up goes back to waiting, and
    // a signal sent before this thread waits is not lost, since ready is already true.
    while (!shake->ready)
        shake->manager->WaitCondition(shake->condition, shake->mutex);
    shake->answered = true;
    // Wakes the test, which waits on the same condition for answered.
    shake->manager->SignalCondition(shake->condition, true);
    shake->manager->UnlockMutex(shake->mutex);
}

TEST(ThreadManager, ConditionsWakeWaiters)
{
    PAL::ThreadManager manager;
    Handshake shake{&manager, manager.CreateMutex(), manager.CreateCondition()};
    ASSERT_NE(shake.mutex, nullptr);
    ASSERT_NE(shake.condition, nullptr);
    ASSERT_NE(manager.CreateThread(&Answer, nullptr, &shake), nullptr);
    // The test holds the mutex before setting ready, so the answering thread sees either ready
    // false, and waits, or ready true.
    manager.LockMutex(shake.mutex);
    shake.ready = true;
    manager.SignalCondition(shake.condition, false);
    while (!shake.answered)
        manager.WaitCondition(shake.condition, shake.mutex);
    manager.UnlockMutex(shake.mutex);
    EXPECT_TRUE(WaitForThreadCount(manager, 0));
    EXPECT_TRUE(manager.DestroyCondition(shake.condition));
    EXPECT_TRUE(manager.DestroyMutex(shake.mutex));
}

// ---------------------------------------------------------------------------
// Allocation from several threads

template <std::size_t N>
struct Block : Core::Base
{
    // The N bytes are filled with one mark per thread. If another thread were handed overlapping
    // memory, its different mark would show up here.
    unsigned char bytes[N];
};

// A standard string whose buffer comes from the engine's pool allocator, so appends and copies
// exercise the pool from many threads.
typedef std::basic_string<char, std::char_traits<char>, Core::PoolAllocator<char>> PooledString;

struct Churn
{
    Signal go;
    std::atomic<int> failures{0};
    int seed = 0;
};

template <std::size_t N>
void MakeAndCheck(std::vector<Core::Base*, Core::PoolAllocator<Core::Base*>>& kept, unsigned char mark)
{
    // The name notwithstanding, this only allocates and marks. Checking happens in CheckAndFree,
    // once the whole round is made.
    Block<N>* block = LUMORA_NEW Block<N>;
    std::fill(block->bytes, block->bytes + N, mark);
    kept.push_back(block);
}

template <std::size_t N>
bool CheckAndFree(Core::Base* base, unsigned char mark)
{
    Block<N>* block = static_cast<Block<N>*>(base);
    bool intact = true;
    for (unsigned char byte : block->bytes)
        intact = intact && byte == mark;
    delete block;
    return intact;
}

void ChurnWork(PAL::Thread* thread)
{
    Churn* churn = static_cast<Churn*>(thread->GetUserData());
    churn->go.Wait();
    // The mark comes from the Thread object's address shifted right by 4, so threads usually get
    // different marks.
    const unsigned char mark = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(thread) >> 4);
    // Each round keeps 40 blocks of four sizes (10 of each of 8, 40, 300 and 5000 bytes) alive at
    // once, then frees them. That is 8000 blocks per thread over 200 rounds.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Core::Base*, Core::PoolAllocator<Core::Base*>> kept;
        PooledString text;
        for (int i = 0; i < 10; ++i)
        {
            MakeAndCheck<8>(kept, mark);
            MakeAndCheck<40>(kept, mark);
            MakeAndCheck<300>(kept, mark);
            MakeAndCheck<5000>(kept, mark);
            text += "pooled text of some length ";
            // i runs 0 to 9, so it always adds exactly one digit. Any other length means the
            // pooled string was damaged.
            PooledString copy = text + std::to_string(i).c_str();
            if (copy.size() != text.size() + 1)
                ++churn->failures;
            delete[] new int[i + 1];
        }
        // Blocks were pushed in fixed groups of four, 8, 40, 300 and 5000 bytes, so a stride of 4
        // keeps each index matched to its template size.
        for (std::size_t i = 0; i < kept.size(); i += 4)
        {
            // Every block is checked and freed, whatever the others hold.
            const int intact = int(CheckAndFree<8>(kept[i], mark)) & int(CheckAndFree<40>(kept[i + 1], mark)) &
                               int(CheckAndFree<300>(kept[i + 2], mark)) & int(CheckAndFree<5000>(kept[i + 3], mark));
            if (!intact)
                ++churn->failures;
        }
    }
}

TEST(ThreadManager, SeveralThreadsAllocateAtOnce)
{
    PAL::ThreadManager manager;
    Churn churn;
    // All six threads block on go first and are released together, so their allocations overlap as
    // much as possible.
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(manager.CreateThread(&ChurnWork, nullptr, &churn), nullptr);
    churn.go.Raise();
    ASSERT_TRUE(WaitForThreadCount(manager, 0));
    EXPECT_EQ(churn.failures.load(), 0);
}

} // namespace
