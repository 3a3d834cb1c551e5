/*
 * Implements the small-block pool, the global allocation mutex and the replaced global new/delete
 * family. A pooled size indexes a table of size classes that is built on first use; each class
 * threads its chunks' blocks into a singly linked free list, Allocate pops the head and Free
 * pushes onto it. The pool takes no lock itself: callers hold MemoryLock, which locks only while a
 * mutex is attached between AttachAllocationMutex and DetachAllocationMutex. Every global operator
 * here allocates with malloc or posix_memalign under that lock and frees through HeapFree with
 * std::free, so a block from any new form can go to any delete form.
 */
#include "Core_Memory.h"

#include "Core_AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "PAL_ThreadManager.h"

namespace Core
{

namespace
{
// Constant-initialised, so allocations during static initialisation find it
// null and run unlocked.
std::atomic<PAL::Mutex*> s_AllocationMutex{nullptr};

// Constant-initialised and without a destructor: the pool outlives every
// static destructor that may still release a pooled block.
MemoryPool s_Pool;

// Blocks of odd sizes need not be pointer-aligned, so links are copied bytewise.
void SetLink(void* block, void* next)
{
    // Stores the pointer's bytes at the start of the block; MinimumBlockSize guarantees the block
    // has room for them.
    std::memcpy(block, &next, sizeof(void*));
}

void* GetLink(const void* block)
{
    void* next;
    // Reads back the link that SetLink stored, as a bytewise copy for the same alignment reason.
    std::memcpy(&next, block, sizeof(void*));
    return next;
}
} // namespace

void ThrowBadAllocation()
{
    throw BadAllocation();
}

namespace
{
// -1 turns injection off; a value n of 0 or more lets n more checked allocations through and fails
// the next one.
std::atomic<int> g_ObjectAllocationsBeforeFailure{-1};
}

void FailObjectAllocationAfter(int count)
{
    // Any negative count turns injection off.
    g_ObjectAllocationsBeforeFailure.store(count < 0 ? -1 : count, std::memory_order_relaxed);
}

void ThrowInjectedObjectAllocationFailure()
{
    // Example: after FailObjectAllocationAfter(2), the first two checks take the counter from 2 to
    // 1 and from 1 to 0. The third sees 0, leaves -1 behind and throws. Later checks fail the load
    // test and do nothing.
    if (g_ObjectAllocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
        g_ObjectAllocationsBeforeFailure.fetch_sub(1, std::memory_order_relaxed) == 0)
        ThrowBadAllocation();
}

// ---------------------------------------------------------------------------
// MemoryPool

MemoryPool& MemoryPool::GetInstance()
{
    return s_Pool;
}

void* MemoryPool::SystemAlloc(std::size_t size) const
{
    return m_SystemAllocate ? m_SystemAllocate(size) : std::malloc(size);
}

void MemoryPool::SystemRelease(void* block) const
{
    if (m_SystemFree)
        m_SystemFree(block);
    else
        std::free(block);
}

MemoryPool::SizeClass* MemoryPool::GetOrCreateSizeClass(std::size_t size)
{
    if (!m_Table)
    {
        // The table is made on first use and zeroed so that every size starts with no class; if it
        // cannot be made, Allocate returns null.
        void* table = SystemAlloc(TableSize * sizeof(SizeClass*));
        if (!table)
            return nullptr;
        std::memset(table, 0, TableSize * sizeof(SizeClass*));
        m_Table = static_cast<SizeClass**>(table);
    }
    // A reference into the table, so a new class is stored in its slot.
    SizeClass*& entry = m_Table[size];
    if (!entry)
    {
        SizeClass* sizeClass = static_cast<SizeClass*>(SystemAlloc(sizeof(SizeClass)));
        if (!sizeClass)
            return nullptr;
        sizeClass->chunks = nullptr;
        sizeClass->freeList = nullptr;
        // The table is indexed by exact request size, but small sizes are raised. On a 64-bit host
        // a request of 3 bytes gets class 3 with 8-byte blocks.
        sizeClass->blockSize = static_cast<std::uint32_t>(size < MinimumBlockSize ? MinimumBlockSize : size);
        sizeClass->blocksPerChunk = BlocksPerChunk;
        entry = sizeClass;
    }
    return entry;
}

bool MemoryPool::AddChunk(SizeClass* sizeClass)
{
    // The record and its blocks are two system allocations; when the blocks are refused, the
    // record is released again so that nothing leaks.
    Chunk* chunk = static_cast<Chunk*>(SystemAlloc(sizeof(Chunk)));
    if (!chunk)
        return false;
    const std::size_t blockSize = sizeClass->blockSize;
    const std::uint32_t count = sizeClass->blocksPerChunk;
    char* blocks = static_cast<char*>(SystemAlloc(blockSize * count));
    if (!blocks)
    {
        SystemRelease(chunk);
        return false;
    }
    chunk->blocks = blocks;
    // The newest chunk goes first. AddChunk is only reached with an empty free list, so
    // overwriting freeList below loses no block.
    chunk->next = sizeClass->chunks;
    sizeClass->chunks = chunk;

    // Thread the blocks in address order; the last one ends the list.
    for (std::uint32_t i = 0; i + 1 < count; ++i)
        SetLink(blocks + i * blockSize, blocks + (i + 1) * blockSize);
    // Example with 8-byte blocks: offset 0 links to 8, 8 links to 16, and the block at 2040 (the
    // 256th) ends the list with null.
    SetLink(blocks + (count - 1) * blockSize, nullptr);
    sizeClass->freeList = blocks;
    return true;
}

void* MemoryPool::Allocate(std::size_t size)
{
    // Sizes of 4096 and more bypass the pool, so Free must be given the same size to send such a
    // block to SystemRelease.
    if (!IsPooledSize(size))
        return SystemAlloc(size);
    SizeClass* sizeClass = GetOrCreateSizeClass(size);
    if (!sizeClass)
        return nullptr;
    if (!sizeClass->freeList && !AddChunk(sizeClass))
        return nullptr;
    // Takes the head of the free list.
    void* block = sizeClass->freeList;
    sizeClass->freeList = GetLink(block);
    return block;
}

void MemoryPool::Free(void* block, std::size_t size)
{
    if (!block)
        return;
    if (!IsPooledSize(size))
    {
        SystemRelease(block);
        return;
    }
    // The block came from this class, so the table and the class exist.
    SizeClass* sizeClass = m_Table[size];
    // Pushes the block on the head, so the block freed last is the next one handed out. Pooled
    // blocks go back to the system only in Destroy.
    SetLink(block, sizeClass->freeList);
    sizeClass->freeList = block;
}

const MemoryPool::SizeClass* MemoryPool::GetSizeClass(std::size_t size) const
{
    if (!m_Table || !IsPooledSize(size))
        return nullptr;
    return m_Table[size];
}

std::size_t MemoryPool::GetChunkCount(std::size_t size) const
{
    const SizeClass* sizeClass = GetSizeClass(size);
    std::size_t count = 0;
    // A size with no class yet counts zero chunks.
    for (const Chunk* chunk = sizeClass ? sizeClass->chunks : nullptr; chunk; chunk = chunk->next)
        ++count;
    return count;
}

void MemoryPool::Destroy()
{
    if (!m_Table)
        return;
    // Chunk blocks are released before their records and classes, and the table last. Blocks still
    // handed out become invalid.
    for (std::size_t size = 0; size < TableSize; ++size)
    {
        SizeClass* sizeClass = m_Table[size];
        if (!sizeClass)
            continue;
        for (Chunk* chunk = sizeClass->chunks; chunk;)
        {
            Chunk* next = chunk->next;
            SystemRelease(chunk->blocks);
            SystemRelease(chunk);
            chunk = next;
        }
        SystemRelease(sizeClass);
    }
    SystemRelease(m_Table);
    // With the table reset, a later Allocate builds the pool again from scratch.
    m_Table = nullptr;
}

// ---------------------------------------------------------------------------
// Pooled allocation of the operators

void* PoolAllocate(std::size_t size)
{
#ifdef LUMORA_POOL_PASSTHROUGH
    // Size 0 asks malloc for one byte, so a zero-size request still gets a block of its own.
    return std::malloc(size ? size : 1);
#else
    // Size 0 is pooled too: class 0, blocks of MinimumBlockSize.
    return s_Pool.Allocate(size);
#endif
}

void PoolFree(void* block, std::size_t size)
{
#ifdef LUMORA_POOL_PASSTHROUGH
    (void)size;
    std::free(block);
#else
    s_Pool.Free(block, size);
#endif
}

// ---------------------------------------------------------------------------
// The global allocation mutex

MemoryLock::MemoryLock() : m_Mutex(s_AllocationMutex.load(std::memory_order_acquire))
{
    if (m_Mutex)
        g_ThreadManager.LockMutex(m_Mutex);
}

MemoryLock::~MemoryLock()
{
    if (m_Mutex)
        g_ThreadManager.UnlockMutex(m_Mutex);
}

PAL::Mutex* GetAllocationMutex()
{
    return s_AllocationMutex.load(std::memory_order_acquire);
}

void AttachAllocationMutex(PAL::Mutex* mutex)
{
    s_AllocationMutex.store(mutex, std::memory_order_release);
}

PAL::Mutex* DetachAllocationMutex()
{
    MemoryLock lock;
    // The exchange runs under the lock, so a thread already holding it finishes first; MemoryLocks
    // made afterwards read null and do not lock.
    return s_AllocationMutex.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace Core

// ---------------------------------------------------------------------------
// The replaced global allocation family: heap blocks under the allocation
// mutex, in every form (plain, sized, nothrow, aligned). A build with
// LUMORA_NO_GLOBAL_ALLOCATOR (the thread-sanitizer build, whose runtime
// brings its own) keeps the system's family; the engine's file-and-line
// forms below still allocate under the mutex, from the same heap.

namespace
{
void* HeapAllocate(std::size_t size)
{
    void* block;
    {
        Core::MemoryLock lock;
        // The inner scope ends the lock before BadAllocation is thrown.
        block = std::malloc(size ? size : 1);
    }
    if (!block)
        Core::ThrowBadAllocation();
    return block;
}

void HeapFree(void* block) noexcept
{
    // Deleting null returns before taking the lock.
    if (!block)
        return;
    Core::MemoryLock lock;
    std::free(block);
}
} // namespace

#ifndef LUMORA_NO_GLOBAL_ALLOCATOR
void* operator new(std::size_t size)
{
    return HeapAllocate(size);
}

void* operator new[](std::size_t size)
{
    return HeapAllocate(size);
}

void operator delete(void* block) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block) noexcept
{
    HeapFree(block);
}

// The size is not needed: std::free finds the block's size on its own.
void operator delete(void* block, std::size_t) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    HeapFree(block);
}

// The nothrow and aligned forms must come from this same family: code that
// allocates with one form and frees with another (system libraries do) would
// otherwise mix the sanitizer's heap with ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // On failure this form returns null instead of throwing.
    Core::MemoryLock lock;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Core::MemoryLock lock;
    return std::malloc(size ? size : 1);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    HeapFree(block);
}

namespace
{
void* HeapAllocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign needs an alignment of at least sizeof(void*), so smaller requests are raised:
    // 4 becomes 8 on a 64-bit host.
    if (align < sizeof(void*))
        align = sizeof(void*);
    void* block = nullptr;
    Core::MemoryLock lock;
    // A nonzero result means no block. The throwing forms turn the null into BadAllocation.
    if (posix_memalign(&block, align, size ? size : 1) != 0)
        return nullptr;
    return block;
}
} // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    void* block = HeapAllocateAligned(size, alignment);
    if (!block)
        Core::ThrowBadAllocation();
    return block;
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    void* block = HeapAllocateAligned(size, alignment);
    if (!block)
        Core::ThrowBadAllocation();
    return block;
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocateAligned(size, alignment);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    HeapFree(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    HeapFree(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapFree(block);
}

#endif // LUMORA_NO_GLOBAL_ALLOCATOR

void* operator new(std::size_t size, const char* file, int line)
{
    // HeapAllocate throws before the hook is reached, so the hook only sees blocks that were
    // allocated.
    void* block = HeapAllocate(size);
    Core::AllocationHook(block, size, file, line);
    return block;
}

void* operator new[](std::size_t size, const char* file, int line)
{
    void* block = HeapAllocate(size);
    Core::AllocationHook(block, size, file, line);
    return block;
}

// The runtime calls this form when a constructor throws after the file-and-line new; it frees the
// block like any other heap block.
void operator delete(void* block, const char*, int) noexcept
{
    HeapFree(block);
}

void operator delete[](void* block, const char*, int) noexcept
{
    HeapFree(block);
}
