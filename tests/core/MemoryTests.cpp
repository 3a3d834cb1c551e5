// The small-block pool, the engine's allocation operators and the pooled
// standard-library allocator.

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Core_Base.h"
#include "Core_Memory.h"
#include "PAL_ThreadManager.h"

#if defined(__SANITIZE_ADDRESS__)
// The failure tests ask the heap for impossible sizes; the sanitizer's heap
// must answer them with null, as the system heap does.
extern "C" const char* __asan_default_options()
{
    // These options are read when the sanitizer starts; with allocator_may_return_null set, an
    // impossible request returns null instead of stopping the program, so the bad_alloc tests
    // below take the same path they take on the system heap.
    return "allocator_may_return_null=1";
}
#endif

namespace
{

// Reports whether the engine's allocation mutex could be taken right now. A trylock succeeds only
// when nobody holds it, and it is released again at once. A null mutex counts as free, and any
// nonzero trylock result counts as held. Tests call this after a throw to show that the failure
// path released the lock.
bool AllocationMutexIsFree()
{
    PAL::Mutex* mutex = Core::GetAllocationMutex();
    if (!mutex)
        return true;
    if (pthread_mutex_trylock(&mutex->handle) != 0)
        return false;
    pthread_mutex_unlock(&mutex->handle);
    return true;
}

// A private pool, torn down after each test.
class MemoryPoolTest : public ::testing::Test
{
protected:
    // Destroying the pool after each test means that chunks and classes from one test never reach
    // the next one's counts.
    void TearDown() override { pool.Destroy(); }
    Core::MemoryPool pool;
};

// One request size, whether the pool is expected to serve it from a size class, and the block size
// that class should have (0 when the heap serves it).
struct SizeCase
{
    std::size_t size;
    bool pooled;
    std::uint32_t blockSize;
};

class MemoryPoolSizeTest : public MemoryPoolTest, public ::testing::WithParamInterface<SizeCase>
{
};

// Sizes served by a size class.
class MemoryPoolClassTest : public MemoryPoolSizeTest
{
};

// kMin is the smallest block a class uses: sizes 0 to 4 expect it, and size 5 expects 5 only when
// kMin is smaller. For example, with kMin 8, sizes 0 through 5 all expect 8; with kMin 4, size 5
// expects 5.
const std::uint32_t kMin = Core::MemoryPool::MinimumBlockSize;

// The cases sit on both sides of the limits. 4095 is pooled with a block of exactly its size, and
// 4096 goes to the heap with no class. Each case is named from its size, such as "Size4095".
INSTANTIATE_TEST_SUITE_P(Sizes, MemoryPoolSizeTest,
                         ::testing::Values(SizeCase{0, true, kMin}, SizeCase{1, true, kMin}, SizeCase{3, true, kMin},
                                           SizeCase{4, true, kMin}, SizeCase{5, true, kMin < 5 ? 5 : kMin},
                                           SizeCase{4095, true, 4095}, SizeCase{4096, false, 0}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "Size" + std::to_string(info.param.size);
                         });

// Only pooled sizes, because these tests count chunks and reuse inside one class.
INSTANTIATE_TEST_SUITE_P(Sizes, MemoryPoolClassTest,
                         ::testing::Values(SizeCase{0, true, kMin}, SizeCase{1, true, kMin}, SizeCase{4, true, kMin},
                                           SizeCase{5, true, kMin < 5 ? 5 : kMin}, SizeCase{4095, true, 4095}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "Size" + std::to_string(info.param.size);
                         });

TEST_P(MemoryPoolSizeTest, ServesFromItsOwnClassOrTheHeap)
{
    const SizeCase& c = GetParam();
    void* block = pool.Allocate(c.size);
    ASSERT_NE(block, nullptr);
    // Writing every requested byte shows the block is at least that long. Size 0 writes nothing.
    std::memset(block, 0xAB, c.size);

    const Core::MemoryPool::SizeClass* sizeClass = pool.GetSizeClass(c.size);
    // A heap-served size never gets a class, neither on allocation nor after its free.
    if (!c.pooled)
    {
        EXPECT_EQ(sizeClass, nullptr);
        pool.Free(block, c.size);
        EXPECT_EQ(pool.GetSizeClass(c.size), nullptr);
        return;
    }
    ASSERT_NE(sizeClass, nullptr);
    EXPECT_EQ(sizeClass->blockSize, c.blockSize);
    // Each chunk holds 256 blocks, and the first allocation of a size makes exactly one chunk.
    EXPECT_EQ(sizeClass->blocksPerChunk, 256u);
    EXPECT_EQ(pool.GetChunkCount(c.size), 1u);
    // Neighbouring sizes have classes of their own.
    if (c.size > 0)
    {
        // Classes are kept per requested size, not per block size. After allocating 4, size 3
        // still has no class, even though both would use kMin blocks.
        EXPECT_EQ(pool.GetSizeClass(c.size - 1), nullptr);
    }
    pool.Free(block, c.size);
}

// The first 256 allocations fill one chunk, and the 257th forces a second. All 257 pointers must
// be distinct and non-null.
TEST_P(MemoryPoolClassTest, The257thAllocationAddsASecondChunk)
{
    const SizeCase& c = GetParam();
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int i = 0; i < 256; ++i)
    {
        blocks.push_back(pool.Allocate(c.size));
        distinct.insert(blocks.back());
    }
    EXPECT_EQ(pool.GetChunkCount(c.size), 1u);
    blocks.push_back(pool.Allocate(c.size));
    distinct.insert(blocks.back());
    EXPECT_EQ(pool.GetChunkCount(c.size), 2u);
    EXPECT_EQ(distinct.size(), 257u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    for (void* block : blocks)
        pool.Free(block, c.size);
    // Freed blocks are reused: no third chunk for another 257.
    for (int i = 0; i < 257; ++i)
        blocks[i] = pool.Allocate(c.size);
    // After all 257 are freed, another 257 allocations are served from the freed blocks, so the
    // count stays at two.
    EXPECT_EQ(pool.GetChunkCount(c.size), 2u);
}

// Freed blocks are taken back in reverse order of freeing. After freeing a and then d, d comes out
// first and a second. b stays allocated so that it cannot enter that order until the end.
TEST_P(MemoryPoolClassTest, LastFreedIsFirstReused)
{
    const SizeCase& c = GetParam();
    void* a = pool.Allocate(c.size);
    void* b = pool.Allocate(c.size);
    void* d = pool.Allocate(c.size);
    pool.Free(a, c.size);
    pool.Free(d, c.size);
    EXPECT_EQ(pool.Allocate(c.size), d);
    EXPECT_EQ(pool.Allocate(c.size), a);
    pool.Free(b, c.size);
}

TEST_F(MemoryPoolTest, BlocksOfAChunkAreHandedOutInAddressOrder)
{
    // Both 24-byte blocks come from one fresh chunk, so the second sits right after the first.
    char* first = static_cast<char*>(pool.Allocate(24));
    char* second = static_cast<char*>(pool.Allocate(24));
    EXPECT_EQ(second, first + 24);
}

TEST_F(MemoryPoolTest, NullFreeIsIgnored)
{
    // A null free does nothing for either a pooled size or a heap size, and creates no class.
    pool.Free(nullptr, 16);
    pool.Free(nullptr, 5000);
    EXPECT_EQ(pool.GetSizeClass(16), nullptr);
}

// A system heap that refuses the n-th request from now on.
int g_RefuseAt = -1;
// g_RefuseAt counts down the requests that still pass; once it reaches 0, every request is refused
// until it is reset, and a negative value passes everything. With 2, the first two requests
// succeed (2 to 1 to 0) and the third returns null.
void* RefusingMalloc(std::size_t size)
{
    if (g_RefuseAt == 0)
        return nullptr;
    if (g_RefuseAt > 0)
        --g_RefuseAt;
    return std::malloc(size);
}

struct RefusalCase
{
    const char* what;
    int refuseAt; // the request refused: 0 table, 1 size class, 2 chunk record, 3 chunk blocks
};

class MemoryPoolRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

INSTANTIATE_TEST_SUITE_P(Requests, MemoryPoolRefusalTest,
                         ::testing::Values(RefusalCase{"Table", 0}, RefusalCase{"SizeClass", 1},
                                           RefusalCase{"ChunkRecord", 2}, RefusalCase{"ChunkBlocks", 3}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.what; });

// The first Allocate(40) fails at the chosen one of its system requests. After the refusal is
// lifted, the next allocation must succeed and leave exactly one chunk, which shows the failed
// attempt left no chunk counted.
TEST_P(MemoryPoolRefusalTest, ARefusedSystemBlockGivesNullAndThePoolStaysUsable)
{
    Core::MemoryPool pool(&RefusingMalloc, &std::free);
    g_RefuseAt = GetParam().refuseAt;
    EXPECT_EQ(pool.Allocate(40), nullptr);
    g_RefuseAt = -1;
    void* block = pool.Allocate(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pool.GetChunkCount(40), 1u);
    pool.Free(block, 40);
    pool.Destroy();
}

// ---------------------------------------------------------------------------
// Operators

template <std::size_t N>
struct Sized : Core::Base
{
    // N bytes on top of Core::Base, so the object's size depends on Base's layout. The
    // static_assert below pins one such size.
    char bytes[N];
};

struct Throwing : Core::Base
{
    // The constructor throws after the memory is obtained, so the new-expression must hand the
    // block back to the matching operator delete before the int propagates.
    Throwing() { throw 7; }
    char bytes[48];
};

struct Huge : Core::Base
{
    static void* operator new(std::size_t)
    {
        // An impossible size forces the engine operator's failure path. The class-level delete
        // beside it pairs with this new for the new-expression.
        return Core::Base::operator new(std::numeric_limits<std::size_t>::max() / 2);
    }
    static void operator delete(void* block, std::size_t size) noexcept { Core::Base::operator delete(block, size); }
};

TEST(EngineAllocation, ClassLevelObjectsComeFromTheirSizeClass)
{
    // These tests compare addresses handed out by the pool, which mean nothing when every block
    // comes from the heap.
    if (Core::IsPoolPassThrough())
        GTEST_SKIP() << "every block is a heap block in this build";
    // Subtracting one pointer makes the object exactly 3000 bytes, as the static_assert checks,
    // giving it a size class that no other test uses.
    typedef Sized<3000 - sizeof(void*)> Object3000;
    static_assert(sizeof(Object3000) == 3000, "one size class per test object");
    Object3000* first = new Object3000;
    const std::uintptr_t firstAddress = reinterpret_cast<std::uintptr_t>(first);
    const Core::MemoryPool::SizeClass* sizeClass = Core::MemoryPool::GetInstance().GetSizeClass(3000);
    ASSERT_NE(sizeClass, nullptr);
    delete first;
    // The freed block comes back first.
    Object3000* second = LUMORA_NEW Object3000;
    // The freed block is reused first whether the object was made with plain new or with
    // LUMORA_NEW.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), firstAddress);
    delete second;

    typedef Sized<4096> Large;
    delete new Large;
    // A 4096-byte object is served outside the pool and leaves no class behind.
    EXPECT_EQ(Core::MemoryPool::GetInstance().GetSizeClass(sizeof(Large)), nullptr);
}

TEST(EngineAllocation, DeletingThroughTheBaseReturnsTheDerivedSize)
{
    if (Core::IsPoolPassThrough())
        GTEST_SKIP() << "every block is a heap block in this build";
    typedef Sized<2000> Derived;
    Core::Base* object = new Derived;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(object);
    // The delete must return the block under sizeof(Derived). Under any other size it would go to
    // another class, and the next new Derived would not get the same address.
    delete object;
    Derived* again = new Derived;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again), address);
    delete again;
}

TEST(EngineAllocation, FailureThrowsBadAllocationAndLeavesTheMutexFree)
{
    try
    {
        Huge* huge = new Huge;
        delete huge;
        FAIL() << "no exception";
    }
    catch (const std::bad_alloc& error)
    {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_TRUE(AllocationMutexIsFree());

    try
    {
        // The global form that takes a file and a line must fail in the same way, with the same
        // message.
        void* block = ::operator new(std::numeric_limits<std::size_t>::max() / 2, __FILE__, __LINE__);
        ::operator delete(block);
        FAIL() << "no exception";
    }
    catch (const std::bad_alloc& error)
    {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_TRUE(AllocationMutexIsFree());

    Core::PoolAllocator<std::uint64_t> allocator;
    // (max / 4) elements of 8 bytes need about twice as many bytes as size_t can hold.
    EXPECT_THROW(allocator.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    EXPECT_TRUE(AllocationMutexIsFree());
}

TEST(EngineAllocation, AThrowingConstructorLeavesTheMutexFree)
{
    // Both new forms must let the constructor's int through and leave the mutex free. The 48-byte
    // allocation afterwards shows that the same size still works.
    EXPECT_THROW(LUMORA_NEW Throwing, int);
    EXPECT_THROW(new Throwing, int);
    EXPECT_TRUE(AllocationMutexIsFree());
    delete LUMORA_NEW Sized<48>;
}

TEST(EngineAllocation, NullIsIgnoredByEveryDeleteForm)
{
    Sized<16>* object = nullptr;
    delete object;
    Core::Base::operator delete(nullptr, 16);
    Core::Base::operator delete(nullptr, __FILE__, __LINE__);
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    ::operator delete(nullptr, __FILE__, __LINE__);
    ::operator delete[](nullptr, __FILE__, __LINE__);
    EXPECT_TRUE(AllocationMutexIsFree());
}

TEST(EngineAllocation, FileAndLineFormsOfGlobalNew)
{
    // The file-and-line array form pairs with a plain delete[].
    int* values = new (__FILE__, __LINE__) int[16];
    for (int i = 0; i < 16; ++i)
        values[i] = i;
    EXPECT_EQ(values[15], 15);
    delete[] values;
    std::string* text = LUMORA_NEW std::string(100, 'x');
    EXPECT_EQ(text->size(), 100u);
    delete text;
}

// System libraries allocate with one form of the global family and free with
// another (a nothrow new released by a plain delete); under the sanitizer a
// form left unreplaced shows up as an allocation/deallocation mismatch.
TEST(EngineAllocation, NothrowAndAlignedFormsPairWithEveryDelete)
{
    int* single = new (std::nothrow) int(7);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(*single, 7);
    delete single;

    int* many = new (std::nothrow) int[32];
    ASSERT_NE(many, nullptr);
    many[31] = 1;
    delete[] many;

    struct alignas(64) Wide
    {
        float lanes[16];
    };
    Wide* wide = new Wide();
    // The alignas(64) type goes through the aligned forms, so both the single object and the array
    // must land on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    delete wide;
    Wide* wideArray = new (std::nothrow) Wide[3];
    ASSERT_NE(wideArray, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wideArray) % 64, 0u);
    delete[] wideArray;
    EXPECT_TRUE(AllocationMutexIsFree());
}

// ---------------------------------------------------------------------------
// Pooled standard containers

typedef std::basic_string<char, std::char_traits<char>, Core::PoolAllocator<char>> PooledString;

TEST(PoolAllocator, BacksStringsAndContainers)
{
    // 57 characters are too long for the small-string buffer, so the text really allocates through
    // the pool allocator. Appending it to itself gives 114.
    PooledString text("a pooled string that does not fit the small-string buffer");
    text += text;
    EXPECT_EQ(text.size(), 2 * 57u);
    std::vector<int, Core::PoolAllocator<int>> numbers;
    for (int i = 0; i < 1000; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);
    std::map<int, PooledString, std::less<int>, Core::PoolAllocator<std::pair<const int, PooledString>>> map;
    map[3] = "three";
    map[1] = "one";
    EXPECT_EQ(map.begin()->second, "one");
    // Allocators for different element types compare equal, so storage obtained through one may be
    // released through another.
    EXPECT_TRUE(Core::PoolAllocator<int>() == Core::PoolAllocator<char>());
    EXPECT_TRUE(AllocationMutexIsFree());
}

TEST(PoolAllocator, ElementStorageComesFromThePool)
{
    if (Core::IsPoolPassThrough())
        GTEST_SKIP() << "every block is a heap block in this build";
    // A capacity of c chars is a block of c + 1 bytes.
    PooledString text;
    text.reserve(3332);
    // Checking the capacity makes sure the block is exactly 3333 bytes, a size no other test asks
    // for, so its class exists only because of this string.
    ASSERT_EQ(text.capacity(), 3332u);
    EXPECT_NE(Core::MemoryPool::GetInstance().GetSizeClass(3333), nullptr);
}

} // namespace
