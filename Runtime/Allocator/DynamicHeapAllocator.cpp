// DynamicHeapAllocator: pools managed by TLSF heaps, a large-block path, optional bucket front end.
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/PoolAddressMap.h"
#include "Runtime/Allocator/Tlsf.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicPointerTag.h"
#include "Runtime/Threads/Thread.h"

const char* const DynamicHeapAllocator::kSizeOverflowMessage = "Size overflow in allocator.";
const char* const DynamicHeapAllocator::kLargeProbeFailedMessage =
    "DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n";
const char* const DynamicHeapAllocator::kLargeOutOfMemoryMessage =
    "DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n";
const char* const DynamicHeapAllocator::kInvalidFreeMessage =
    "DynamicHeapAllocator: a block was freed twice or is not the start of a block; it is left alone.";
const char* const DynamicHeapAllocator::kIntegrityFailedMessage =
    "DynamicHeapAllocator: the integrity check found a damaged pool.";

namespace
{
// Takes the mutex only when asked to; the non-locking heaps run on the main thread alone.
class ConditionalLock
{
public:
    ConditionalLock(HeapLock& lock, bool take) : m_Lock(take ? &lock : nullptr)
    {
        if (m_Lock)
            m_Lock->Lock();
    }
    ~ConditionalLock()
    {
        if (m_Lock)
            m_Lock->Unlock();
    }
    ConditionalLock(const ConditionalLock&) = delete;
    ConditionalLock& operator=(const ConditionalLock&) = delete;

private:
    HeapLock* m_Lock;
};

// A tag per thread: the address of a thread-local byte.
thread_local char t_HeapLockTag;

int FloorLog2(size_t value)
{
    return 63 - __builtin_clzll(static_cast<unsigned long long>(value));
}

size_t ReadLargeHeader(const void* userPtr)
{
    size_t header;
    std::memcpy(&header, static_cast<const char*>(userPtr) - DynamicHeapAllocator::kLargeHeaderSize,
                sizeof(header));
    return header;
}
// The kept-block lists use the heap's size classes; blocks of 64 KB and more are never kept.
constexpr size_t kKeptBlockLimit = DynamicHeapAllocator::kSizeClassLimit;
constexpr uint32_t kKeptClassCount = DynamicHeapAllocator::kSizeClassCount;
constexpr uint32_t kKeptPerClass = 32;
constexpr size_t kKeptBytesLimit = 1048576;
constexpr uintptr_t kKeptMarker = 0x6b65707446726565ull;
} // namespace

void HeapLock::Lock()
{
    if (!m_Spinning)
    {
        m_Mutex.Lock();
        return;
    }
    const uintptr_t self = reinterpret_cast<uintptr_t>(&t_HeapLockTag);
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Depth;
        return;
    }
    for (int spins = 0;; ++spins)
    {
        uintptr_t expected = 0;
        if (m_Owner.load(std::memory_order_relaxed) == 0 &&
            m_Owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
            break;
        if (spins < 128)
            CpuPause();
        else
            Thread::Sleep(0.0);
    }
    m_Depth = 1;
}

void HeapLock::Unlock()
{
    if (!m_Spinning)
    {
        m_Mutex.Unlock();
        return;
    }
    if (--m_Depth == 0)
        m_Owner.store(0, std::memory_order_release);
}

DynamicHeapAllocator::DynamicHeapAllocator(size_t poolBlockSize, size_t smallRequestThreshold, bool useLocking,
                                           AllocatorBase* bucketAllocator, const char* name,
                                           size_t bucketLargestSize)
    : AllocatorBase(name)
    , m_BucketAllocator(bucketAllocator)
    , m_BucketLargestSize(bucketLargestSize)
    , m_SmallRequestThreshold(smallRequestThreshold)
    , m_UseLocking(useLocking)
    , m_PoolBlockSize(poolBlockSize)
    , m_LargeAllocations(nullptr)
    , m_SystemAlloc(nullptr)
    , m_SystemAllocUser(nullptr)
{
    m_SmallPools.prev = m_SmallPools.next = &m_SmallPools;
    m_Pools.prev = m_Pools.next = &m_Pools;
}

DynamicHeapAllocator::~DynamicHeapAllocator()
{
    HeapLock::AutoLock lock(m_Lock);
    // Kept blocks go with their pools.
    if (m_KeptLists != nullptr)
        SystemFree(m_KeptLists);
    for (PoolLink* list : {&m_SmallPools, &m_Pools})
    {
        while (list->next != list)
        {
            HeapPool* pool = static_cast<HeapPool*>(list->next);
            list->next = pool->next;
            if (m_PoolMapOwner != nullptr)
                PoolAddressMap::Unregister(pool->systemBlock, pool->systemBlockSize);
            tlsf_destroy(pool->heap);
            SystemFree(pool->systemBlock);
            SystemFree(pool);
        }
        list->prev = list;
    }
    // Large blocks still outstanding are deliberately not released.
}

void DynamicHeapAllocator::SetSystemAllocFunction(SystemAllocFunction function, void* user)
{
    m_SystemAlloc = function;
    m_SystemAllocUser = user;
}

void* DynamicHeapAllocator::SystemAllocate(size_t size)
{
    return m_SystemAlloc ? m_SystemAlloc(size, m_SystemAllocUser) : SystemAlignedAlloc(size);
}

bool DynamicHeapAllocator::RoundRequestSize(size_t size, size_t alignment, size_t* rounded)
{
    // Checked on the full 64-bit values, before any arithmetic that could wrap.
    if (size > kMaxRoundedSize || alignment > kMaxRoundedSize)
        return false;
    size_t r = (size + alignment - 1) & ~(alignment - 1);
    if (r > 32)
    {
        const size_t granularity = size_t(1) << FloorLog2(r / 32);
        r = (r + granularity - 1) & ~(granularity - 1);
    }
    if (r > kMaxRoundedSize)
        return false;
    *rounded = r;
    return true;
}

bool DynamicHeapAllocator::NeedsLockForQuery() const
{
    return m_UseLocking || !Thread::CurrentThreadIsMainThread();
}

DynamicHeapAllocator::HeapPool* DynamicHeapAllocator::FindPool(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    for (const PoolLink* list : {&m_SmallPools, &m_Pools})
    {
        for (PoolLink* link = list->next; link != list; link = link->next)
        {
            HeapPool* pool = static_cast<HeapPool*>(link);
            const char* start = static_cast<const char*>(pool->systemBlock);
            if (p >= start && p < start + pool->systemBlockSize)
                return pool;
        }
    }
    return nullptr;
}

DynamicHeapAllocator::LargeAllocation* DynamicHeapAllocator::FindLargeAllocation(const void* ptr) const
{
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        if (large->userPtr == ptr)
            return large;
    return nullptr;
}

void* DynamicHeapAllocator::AllocateFromPool(HeapPool* pool, size_t roundedSize, size_t alignment)
{
    void* ptr = tlsf_memalign(pool->heap, alignment, roundedSize);
    if (ptr == nullptr)
        return nullptr;
    ++pool->allocationCount;
    RegisterAllocationData(tlsf_block_size(ptr), 0);
    return ptr;
}

DynamicHeapAllocator::HeapPool* DynamicHeapAllocator::CreatePool(PoolLink& list, size_t size)
{
    void* block = nullptr;
    size_t blockSize = m_PoolBlockSize;
    for (; blockSize > 2 * size; blockSize /= 2)
    {
        // A mapped heap's pools start on a chunk of the address map, so every chunk of theirs is recorded.
        if (m_PoolMapOwner != nullptr && m_SystemAlloc == nullptr)
        {
            if (posix_memalign(&block, PoolAddressMap::kChunkSize, blockSize) != 0)
                block = nullptr;
        }
        else
            block = SystemAllocate(blockSize);
        if (block)
            break;
    }
    if (block == nullptr)
        return nullptr;

    HeapPool* pool = static_cast<HeapPool*>(SystemAlignedAlloc(sizeof(HeapPool)));
    void* heap = pool ? tlsf_create(block, blockSize) : nullptr;
    if (heap == nullptr)
    {
        // No record or no usable heap: give the block back; the request goes on to a large block.
        SystemFree(pool);
        SystemFree(block);
        return nullptr;
    }
    std::memset(static_cast<void*>(pool), 0, sizeof(HeapPool));
    pool->heap = heap;
    pool->systemBlock = block;
    pool->systemBlockSize = blockSize;
    m_TotalReservedBytes += blockSize;
    if (m_PoolMapOwner != nullptr)
        PoolAddressMap::Register(block, blockSize, this);

    HeapLock::AutoLock lock(m_Lock);
    pool->prev = &list;
    pool->next = list.next;
    list.next->prev = pool;
    list.next = pool;
    return pool;
}

void DynamicHeapAllocator::ReleasePool(HeapPool* pool)
{
    {
        HeapLock::AutoLock lock(m_Lock);
        pool->prev->next = pool->next;
        pool->next->prev = pool->prev;
    }
    if (m_PoolMapOwner != nullptr)
        PoolAddressMap::Unregister(pool->systemBlock, pool->systemBlockSize);
    tlsf_destroy(pool->heap);
    SystemFree(pool->systemBlock);
    m_TotalReservedBytes -= pool->systemBlockSize;
    SystemFree(pool);
}

void* DynamicHeapAllocator::AllocateLarge(size_t size, size_t alignment)
{
    // size and alignment are both at most 32 bits here, so the sum cannot wrap.
    const size_t systemSize = size + alignment + kLargeHeaderSize - 1;
    void* block = nullptr;
    for (int attempt = 1; attempt <= kLargeAllocationAttempts; ++attempt)
    {
        block = SystemAllocate(systemSize);
        if (block)
            break;
        if (attempt < kLargeAllocationAttempts)
        {
            ConsolePrintf(kLargeProbeFailedMessage, attempt, static_cast<unsigned long long>(size));
            Thread::Sleep(attempt * 0.05);
        }
        else
            ConsolePrintf(kLargeOutOfMemoryMessage, static_cast<unsigned long long>(size));
    }
    if (block == nullptr)
        return nullptr;

    LargeAllocation* large = static_cast<LargeAllocation*>(SystemAlignedAlloc(sizeof(LargeAllocation)));
    if (large == nullptr)
    {
        SystemFree(block);
        return nullptr;
    }

    // The user pointer is the lowest multiple of the alignment that leaves room for the header word.
    char* start = static_cast<char*>(block);
    const uintptr_t lowest = reinterpret_cast<uintptr_t>(start) + kLargeHeaderSize;
    const uintptr_t userAddress = (lowest + alignment - 1) & ~(uintptr_t(alignment) - 1);
    char* user = start + (userAddress - reinterpret_cast<uintptr_t>(start));
    char* header = user - kLargeHeaderSize;
    const size_t padding = static_cast<size_t>(header - start);
    size_t headerValue = size << 1;
    if (padding != 0)
    {
        // The system block is 16-aligned and the header is a word, so padding is at least one word.
        std::memset(start, 0xAA, padding);
        std::memcpy(header - sizeof(size_t), &padding, sizeof(size_t));
        headerValue |= 1;
    }
    std::memcpy(header, &headerValue, sizeof(headerValue));

    large->systemBlock = block;
    large->userPtr = user;
    large->systemBlockSize = systemSize;
    large->requestedSize = size;
    {
        HeapLock::AutoLock lock(m_Lock);
        large->next = m_LargeAllocations;
        m_LargeAllocations = large;
    }
    m_TotalReservedBytes += size;
    RegisterAllocationData(size, systemSize - size);
    return user;
}

void DynamicHeapAllocator::ReleaseLarge(LargeAllocation* large)
{
    RegisterDeallocationData(large->requestedSize, large->systemBlockSize - large->requestedSize);
    {
        HeapLock::AutoLock lock(m_Lock);
        LargeAllocation** link = &m_LargeAllocations;
        while (*link != large)
            link = &(*link)->next;
        *link = large->next;
    }
    m_TotalReservedBytes -= large->requestedSize;
    SystemFree(large->systemBlock);
    SystemFree(large);
}

void* DynamicHeapAllocator::Allocate(size_t size, size_t alignment)
{
    if (size == 0)
        size = 1;
    if (alignment == 0)
        alignment = 1;
    if (m_BucketAllocator && size <= m_BucketLargestSize && alignment <= 16)
    {
        if (void* ptr = m_BucketAllocator->Allocate(size, alignment))
            return ptr;
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    size_t rounded;
    if (!RoundRequestSize(size, alignment, &rounded))
    {
        ReportLogMessage(kSizeOverflowMessage, kLogModeFatalError);
        return nullptr;
    }

    if (m_KeptLists != nullptr && rounded < kKeptBlockLimit)
    {
        if (void* kept = TakeKeptBlock(rounded, alignment))
            return kept;
    }

    PoolLink& list = rounded < m_SmallRequestThreshold ? m_SmallPools : m_Pools;
    HeapPool* front = list.next != &list ? static_cast<HeapPool*>(list.next) : nullptr;
    if (size < m_PoolBlockSize && front)
    {
        if (void* ptr = AllocateFromPool(front, rounded, alignment))
            return ptr;
    }

    if (size < m_PoolBlockSize / 4)
    {
        // Search the other pools from the back; the one that serves moves to the front.
        for (PoolLink* link = list.prev; link != &list && link != front; link = link->prev)
        {
            HeapPool* pool = static_cast<HeapPool*>(link);
            void* ptr = AllocateFromPool(pool, rounded, alignment);
            if (ptr == nullptr)
                continue;
            HeapLock::AutoLock listLock(m_Lock);
            pool->prev->next = pool->next;
            pool->next->prev = pool->prev;
            pool->prev = &list;
            pool->next = list.next;
            list.next->prev = pool;
            list.next = pool;
            return ptr;
        }

        if (HeapPool* pool = CreatePool(list, size))
        {
            if (void* ptr = AllocateFromPool(pool, rounded, alignment))
                return ptr;
            // A reduced pool too small for the request would stay empty for good: release it now.
            ReleasePool(pool);
        }
    }

    return AllocateLarge(size, alignment);
}

void DynamicHeapAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool DynamicHeapAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (m_BucketAllocator && m_BucketAllocator->Contains(ptr))
    {
        m_BucketAllocator->Deallocate(ptr);
        return true;
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    if (HeapPool* pool = FindPool(ptr))
    {
        const size_t blockSize = tlsf_block_is_used(ptr) ? tlsf_block_size(ptr) : 0;
        if (blockSize == 0 || (m_KeptLists != nullptr && IsKeptBlock(ptr, blockSize)))
        {
            // Freed twice, or not a block start: freeing it again would corrupt the pool.
            ReportLogMessage(kInvalidFreeMessage, kLogModeError);
            return true;
        }
        RegisterDeallocationData(blockSize, 0);
        if (m_KeptLists != nullptr && KeepFreedBlock(ptr, blockSize))
            return true;
        tlsf_free(pool->heap, ptr);
        // The sole pool of its list may be kept for the next allocations (released at frame maintenance).
        if (--pool->allocationCount == 0 && !(m_RetainEmptyPools && pool->prev == pool->next))
            ReleasePool(pool);
        return true;
    }
    if (LargeAllocation* large = FindLargeAllocation(ptr))
    {
        ReleaseLarge(large);
        return true;
    }
    return false;
}

bool DynamicHeapAllocator::Contains(const void* ptr)
{
    if (m_BucketAllocator && m_BucketAllocator->Contains(ptr))
        return true;
    ConditionalLock lock(m_Lock, NeedsLockForQuery());
    return FindPool(ptr) != nullptr || FindLargeAllocation(ptr) != nullptr;
}

size_t DynamicHeapAllocator::GetPtrSize(const void* ptr)
{
    if (m_BucketAllocator)
    {
        if (const size_t size = m_BucketAllocator->GetPtrSize(ptr))
            return size;
    }
    ConditionalLock lock(m_Lock, NeedsLockForQuery());
    if (FindPool(ptr))
        return tlsf_block_size(const_cast<void*>(ptr));
    if (FindLargeAllocation(ptr))
        return ReadLargeHeader(ptr) >> 1;
    return 0;
}

void* DynamicHeapAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (alignment == 0)
        alignment = 1;

    if (m_BucketAllocator)
    {
        if (const size_t slotSize = m_BucketAllocator->GetPtrSize(ptr))
        {
            if (size <= m_BucketLargestSize && alignment <= 16)
            {
                if (void* moved = m_BucketAllocator->Reallocate(ptr, size, alignment))
                    return moved;
            }
            return MoveToNewBlock(*this, *m_BucketAllocator, ptr, slotSize, size, alignment);
        }
    }

    ConditionalLock lock(m_Lock, m_UseLocking);
    size_t oldSize;
    if (HeapPool* pool = FindPool(ptr))
    {
        oldSize = tlsf_block_size(ptr);
        if (size <= kMaxRoundedSize && alignment <= kMaxRoundedSize)
        {
            const size_t rounded = (size + alignment - 1) & ~(alignment - 1);
            if (void* resized = tlsf_realloc_aligned(pool->heap, ptr, alignment, rounded))
            {
                m_TotalAllocatedBytes += tlsf_block_size(resized);
                if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
                    m_PeakAllocatedBytes = m_TotalAllocatedBytes;
                m_TotalAllocatedBytes -= oldSize;
                return resized;
            }
        }
    }
    else if (FindLargeAllocation(ptr))
        oldSize = ReadLargeHeader(ptr) >> 1;
    else
        return nullptr; // not a block of this allocator: left untouched

    return MoveToNewBlock(*this, *this, ptr, oldSize, size, alignment);
}

bool DynamicHeapAllocator::CheckIntegrity()
{
    HeapLock::AutoLock lock(m_Lock);
    int failures = 0;
    for (const PoolLink* list : {&m_SmallPools, &m_Pools})
    {
        for (PoolLink* link = list->next; link != list; link = link->next)
        {
            HeapPool* pool = static_cast<HeapPool*>(link);
            failures += tlsf_check(pool->heap);
            // The walk follows every physical block to the sentinel; a broken chain would stray.
            size_t walked = 0;
            tlsf_walk_pool(
                pool->heap, [](void*, size_t size, int, void* user) { *static_cast<size_t*>(user) += size; },
                &walked);
            if (walked > pool->systemBlockSize)
                ++failures;
        }
    }
    if (failures != 0)
        ReportLogMessage(kIntegrityFailedMessage, kLogModeError);
    return true;
}

size_t DynamicHeapAllocator::GetPoolCount(bool smallRequestList) const
{
    return GetPoolSizes(smallRequestList, nullptr, 0);
}

size_t DynamicHeapAllocator::GetPoolSizes(bool smallRequestList, size_t* sizes, size_t maxCount) const
{
    HeapLock::AutoLock lock(m_Lock);
    const PoolLink* list = smallRequestList ? &m_SmallPools : &m_Pools;
    size_t count = 0;
    for (PoolLink* link = list->next; link != list; link = link->next, ++count)
        if (count < maxCount)
            sizes[count] = static_cast<HeapPool*>(link)->systemBlockSize;
    return count;
}

size_t DynamicHeapAllocator::GetLargeAllocationCount() const
{
    HeapLock::AutoLock lock(m_Lock);
    size_t count = 0;
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        ++count;
    return count;
}

void DynamicHeapAllocator::FrameMaintenance(bool cleanup)
{
    (void)cleanup;
    if (!m_RetainEmptyPools)
        return;
    HeapLock::AutoLock lock(m_Lock);
    ReleaseKeptBlocks();
    for (PoolLink* list : {&m_SmallPools, &m_Pools})
    {
        for (PoolLink* link = list->next; link != list;)
        {
            HeapPool* pool = static_cast<HeapPool*>(link);
            link = link->next;
            if (pool->allocationCount == 0)
                ReleasePool(pool);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Kept freed blocks

void DynamicHeapAllocator::SetKeepsFreedMemory(bool keep)
{
    if (keep)
        m_Lock.SetSpinning(true);
    HeapLock::AutoLock lock(m_Lock);
    if (keep)
        m_RetainEmptyPools = true;
    if (keep && m_KeptLists == nullptr)
    {
        m_KeptLists = static_cast<KeptList*>(SystemAlignedAlloc(sizeof(KeptList) * kKeptClassCount));
        if (m_KeptLists != nullptr)
            std::memset(static_cast<void*>(m_KeptLists), 0, sizeof(KeptList) * kKeptClassCount);
    }
    else if (!keep && m_KeptLists != nullptr)
    {
        FrameMaintenance(false);
        SystemFree(m_KeptLists);
        m_KeptLists = nullptr;
        m_RetainEmptyPools = false;
    }
}

void DynamicHeapAllocator::SetPoolMapOwner(const void* owner)
{
    HeapLock::AutoLock lock(m_Lock);
    m_PoolMapOwner = owner;
}

size_t DynamicHeapAllocator::GetKeptBlockCount() const
{
    HeapLock::AutoLock lock(m_Lock);
    size_t count = 0;
    if (m_KeptLists != nullptr)
    {
        for (uint32_t i = 0; i < kKeptClassCount; ++i)
            count += m_KeptLists[i].count;
    }
    return count;
}

void* DynamicHeapAllocator::TakeKeptBlock(size_t roundedSize, size_t alignment)
{
    // The request's own size, or one of the next few (a little larger block is still a fit).
    const uint32_t first = SizeClassCeil(roundedSize);
    const uint32_t last = first + 3 < kKeptClassCount ? first + 3 : kKeptClassCount - 1;
    for (uint32_t c = first; c <= last; ++c)
    {
        KeptList& list = m_KeptLists[c];
        void* ptr = list.head;
        if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) != 0)
            continue;
        list.head = static_cast<void**>(ptr)[1];
        --list.count;
        const size_t blockSize = tlsf_block_size(ptr);
        m_KeptBytes -= blockSize;
        RegisterAllocationData(blockSize, 0);
        return ptr;
    }
    return nullptr;
}

bool DynamicHeapAllocator::KeepFreedBlock(void* ptr, size_t blockSize)
{
    if (blockSize >= kKeptBlockLimit || blockSize < 2 * sizeof(void*) || m_KeptBytes + blockSize > kKeptBytesLimit)
        return false;
    KeptList& list = m_KeptLists[SizeClassFloor(blockSize)];
    if (list.count >= kKeptPerClass)
        return false;
    void** words = static_cast<void**>(ptr);
    words[0] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) ^ kKeptMarker);
    words[1] = list.head;
    list.head = ptr;
    ++list.count;
    m_KeptBytes += blockSize;
    return true;
}

bool DynamicHeapAllocator::IsKeptBlock(void* ptr, size_t blockSize) const
{
    // The marker only says "maybe": a live block may hold the same bytes. The list says for sure.
    if (blockSize >= kKeptBlockLimit || blockSize < 2 * sizeof(void*) ||
        static_cast<void**>(ptr)[0] != reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) ^ kKeptMarker))
        return false;
    for (void* kept = m_KeptLists[SizeClassFloor(blockSize)].head; kept != nullptr; kept = static_cast<void**>(kept)[1])
    {
        if (kept == ptr)
            return true;
    }
    return false;
}

void DynamicHeapAllocator::ReleaseKeptBlocks()
{
    if (m_KeptLists == nullptr)
        return;
    for (uint32_t c = 0; c < kKeptClassCount; ++c)
    {
        KeptList& list = m_KeptLists[c];
        while (list.head != nullptr)
        {
            void* ptr = list.head;
            list.head = static_cast<void**>(ptr)[1];
            HeapPool* pool = FindPool(ptr);
            if (pool == nullptr)
                continue;
            tlsf_free(pool->heap, ptr);
            // Empty pools are released by the caller's sweep.
            --pool->allocationCount;
        }
        list.count = 0;
    }
    m_KeptBytes = 0;
}
