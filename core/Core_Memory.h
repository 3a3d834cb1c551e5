#pragma once
// The engine's memory: the small-block pool, the global allocation mutex, the
// standard-library allocator over the pool, and the file-and-line form of new.
//
// Engine objects are created with LUMORA_NEW so that the allocating statement's
// source file and line reach the allocation hook:
//     Engine::Node* node = LUMORA_NEW Engine::Node;
// Classes derived from Core::Base get pooled blocks; anything else gets a heap
// block through the replaced global operator new.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#define LUMORA_NEW new (__FILE__, __LINE__)

namespace PAL
{
struct Mutex;
}

namespace Core
{

// Thrown by every allocation form when the system heap refuses a request.
class BadAllocation : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

[[noreturn]] void ThrowBadAllocation();

// Receives the source file and line of every file-and-line allocation. It
// records nothing; it is the one place to hook allocation tracking into.
inline void AllocationHook(const void* /*block*/, std::size_t /*size*/, const char* /*file*/, int /*line*/) {}

// Small-block pool: one size class per exact request size from 0 to 4095
// bytes, each a list of chunks of 256 blocks with a free list through the
// blocks. Larger requests go straight to the system heap. The pool has no lock
// of its own: callers hold the allocation mutex (MemoryLock).
class MemoryPool
{
public:
    static constexpr std::size_t TableSize = 4096;      // sizes 0..4095 are pooled
    static constexpr std::uint32_t BlocksPerChunk = 256;
    // A free block holds the link to the next one, so no block is smaller
    // than a pointer.
    static constexpr std::uint32_t MinimumBlockSize = sizeof(void*);

    struct Chunk
    {
        void* blocks;
        Chunk* next;
    };

    struct SizeClass
    {
        Chunk* chunks;   // newest first
        void* freeList;  // first free block; each free block starts with the next one
        std::uint32_t blockSize;
        std::uint32_t blocksPerChunk;
    };

    typedef void* (*SystemAllocate)(std::size_t);
    typedef void (*SystemFree)(void*);

    // The process-wide pool. It is never torn down: static destructors that
    // run late may still release pooled blocks, so the operating system
    // reclaims it at exit.
    static MemoryPool& GetInstance();

    // A private pool (tests, tools) that takes its records, chunks and large
    // blocks from the given system functions (malloc/free by default).
    constexpr MemoryPool(SystemAllocate systemAllocate = nullptr, SystemFree systemFree = nullptr)
        : m_Table(nullptr), m_SystemAllocate(systemAllocate), m_SystemFree(systemFree)
    {
    }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least `size` bytes, or null when the system heap refuses
    // the block, the size class or a new chunk.
    void* Allocate(std::size_t size);
    // `size` must be the size the block was allocated with. Null is ignored.
    void Free(void* block, std::size_t size);

    static bool IsPooledSize(std::size_t size) { return size < TableSize; }
    // The size class serving `size`, or null when none was made yet (or the
    // size is not pooled).
    const SizeClass* GetSizeClass(std::size_t size) const;
    std::size_t GetChunkCount(std::size_t size) const;

    // Frees every chunk, size class and the table. Only for private pools: the
    // process-wide pool is left to the operating system.
    void Destroy();

private:
    void* SystemAlloc(std::size_t size) const;
    void SystemRelease(void* block) const;
    SizeClass* GetOrCreateSizeClass(std::size_t size);
    bool AddChunk(SizeClass* sizeClass);

    SizeClass** m_Table;
    SystemAllocate m_SystemAllocate;
    SystemFree m_SystemFree;
};

// Pooled allocation as the engine's operators use it (no lock taken here).
// Under LUMORA_POOL_PASSTHROUGH every block comes from malloc/free instead, so
// that a memory checker sees each block on its own.
void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size);
constexpr bool IsPoolPassThrough()
{
#ifdef LUMORA_POOL_PASSTHROUGH
    return true;
#else
    return false;
#endif
}

// Scoped hold of the global allocation mutex. While the mutex does not exist
// (before core start-up and after core shut-down) it does nothing.
class MemoryLock
{
public:
    MemoryLock();
    ~MemoryLock();
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    PAL::Mutex* m_Mutex;
};

// The global allocation mutex (null outside core start-up .. shut-down).
PAL::Mutex* GetAllocationMutex();
// Core start-up puts the mutex in use; shut-down takes it out of use under the
// lock and returns it so that it can be destroyed.
void AttachAllocationMutex(PAL::Mutex* mutex);
PAL::Mutex* DetachAllocationMutex();

// Standard-library allocator of the engine's strings and containers: element
// storage comes from the pool, under the allocation mutex.
template <class T>
class PoolAllocator
{
public:
    typedef T value_type;
    typedef std::size_t size_type;
    typedef std::ptrdiff_t difference_type;
    typedef std::true_type propagate_on_container_move_assignment;
    typedef std::true_type is_always_equal;

    template <class U>
    struct rebind
    {
        typedef PoolAllocator<U> other;
    };

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            ThrowBadAllocation();
        void* block;
        {
            MemoryLock lock;
            block = PoolAllocate(count * sizeof(T));
        }
        if (!block)
            ThrowBadAllocation();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        MemoryLock lock;
        PoolFree(block, count * sizeof(T));
    }

    std::size_t max_size() const noexcept { return std::numeric_limits<std::size_t>::max() / sizeof(T); }
};

template <class T, class U>
bool operator==(const PoolAllocator<T>&, const PoolAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const PoolAllocator<T>&, const PoolAllocator<U>&) noexcept
{
    return false;
}

} // namespace Core

// Global allocation with the allocating source file and line (records that are
// not engine objects: thread records, list nodes, raw buffers). The file and
// line go to Core::AllocationHook. Heap blocks, under the allocation mutex.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;
