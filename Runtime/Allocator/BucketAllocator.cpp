// BucketAllocator: slot classes over lock-free stacks, slices carved through one atomic cursor, and the
// per-thread magazines in front of the stacks.
#include "Runtime/Allocator/BucketAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadCacheRegistry.h"

// A thread's free slots and net counts for one class. Only the owning thread writes it; the counts are atomics
// because statistics queries on other threads read them.
struct BucketMagazine
{
    uint32_t count;
    // Slots handed out minus slots taken back by this thread since its last fold into the shared counter, and
    // the highest value that reached (for the peak).
    std::atomic<int32_t> delta;
    std::atomic<int32_t> maxDelta;
    LockFreeStackNode* slots[BucketAllocator::kMagazineCapacity];
};

struct BucketAllocator::ThreadCache : ThreadCacheLinks<BucketAllocator, BucketAllocator::ThreadCache>
{
    int classCapacity = 0;
    BucketMagazine* magazines = nullptr;
};

namespace
{
uint32_t FloorLog2(uint32_t value)
{
    return 31u - static_cast<uint32_t>(__builtin_clz(value));
}

using CacheRegistry = ThreadCacheRegistry<BucketAllocator, BucketAllocator::ThreadCache>;
} // namespace

BucketAllocator::BucketAllocator(const char* name, size_t sizeStep, int classCount, size_t largeBlockSize,
                                 int maxLargeBlocks)
    : AllocatorBase(name), m_SystemAlloc(nullptr), m_SystemAllocUser(nullptr)
{
    Construct(sizeStep, classCount, largeBlockSize, maxLargeBlocks);
}

BucketAllocator::BucketAllocator(const char* name, size_t sizeStep, int classCount, size_t largeBlockSize,
                                 int maxLargeBlocks, SystemAllocFunction systemAlloc, void* user)
    : AllocatorBase(name), m_SystemAlloc(systemAlloc), m_SystemAllocUser(user)
{
    Construct(sizeStep, classCount, largeBlockSize, maxLargeBlocks);
}

void BucketAllocator::Construct(size_t sizeStep, int classCount, size_t largeBlockSize, int maxLargeBlocks)
{
    m_SizeStep = static_cast<uint32_t>(sizeStep);
    m_SizeShift = FloorLog2(m_SizeStep);
    m_ClassCount = classCount;
    m_LargestSize = sizeStep * static_cast<size_t>(classCount);
    m_LargeBlockSize = largeBlockSize;
    m_LargeBlockCount.store(0, std::memory_order_relaxed);
    m_Cursor.store(0, std::memory_order_relaxed);
    // The cursor's index byte limits the number of large blocks: more would alias block 0.
    m_MaxLargeBlocks = maxLargeBlocks < 0 ? 0 : (maxLargeBlocks > kMaxLargeBlockLimit ? kMaxLargeBlockLimit
                                                                                      : maxLargeBlocks);

    m_Buckets = static_cast<Bucket**>(
        MallocWithLabel(sizeof(Bucket*) * static_cast<size_t>(classCount), 16, kMemDynamicArray));
    for (int i = 0; i < classCount; ++i)
    {
        Bucket* bucket = new (NewWithLabel(sizeof(Bucket), kMemDefault, alignof(Bucket))) Bucket();
        bucket->slotSize = static_cast<uint32_t>((i + 1) * m_SizeStep);
        bucket->slotStride = (bucket->slotSize + 15u) & ~15u;
        m_Buckets[i] = bucket;
    }

    m_LargeBlocks = m_MaxLargeBlocks > 0 ? static_cast<LargeBlock*>(MallocWithLabel(
                                               sizeof(LargeBlock) * static_cast<size_t>(m_MaxLargeBlocks), 16,
                                               kMemDefault))
                                         : nullptr;
    if (m_LargeBlocks == nullptr || !AddLargeBlock(0))
    {
        for (int i = 0; i < classCount; ++i)
            m_Buckets[i]->canGrow.store(0, std::memory_order_relaxed);
    }
}

BucketAllocator::~BucketAllocator()
{
    // Slots cached by other threads die with the large blocks; their caches are only detached here.
    CacheRegistry::DetachAll(m_ThreadCaches);
    for (int i = 0; i < m_ClassCount; ++i)
    {
        m_Buckets[i]->~Bucket();
        FreeWithLabel(m_Buckets[i], kMemDefault);
    }
    const int count = m_LargeBlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        SystemFree(m_LargeBlocks[i].start);
    FreeWithLabel(m_LargeBlocks, kMemDefault);
    FreeWithLabel(m_Buckets, kMemDynamicArray);
}

void* BucketAllocator::SystemAllocate(size_t size)
{
    return m_SystemAlloc ? m_SystemAlloc(size, m_SystemAllocUser) : SystemAlignedAlloc(size);
}

// Records large block `index` (called under m_Mutex, or from the constructor) and points the cursor at its
// second slice: the slice at offset 0 is never used.
bool BucketAllocator::AddLargeBlock(int index)
{
    char* start = static_cast<char*>(SystemAllocate(m_LargeBlockSize));
    if (start == nullptr)
        return false;
    LargeBlock& block = m_LargeBlocks[index];
    block.start = start;
    block.end = start + m_LargeBlockSize;
    block.firstSlice = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kSliceSize - 1) &
                                               ~uintptr_t(kSliceSize - 1));
    const uint64_t desired = static_cast<uint64_t>(index) | kSliceSize;
    uint64_t expected = m_Cursor.load(std::memory_order_relaxed);
    while (!m_Cursor.compare_exchange_weak(expected, desired, std::memory_order_acq_rel))
    {
    }
    // The record is complete before the count admits it.
    m_LargeBlockCount.store(index + 1, std::memory_order_release);
    return true;
}

bool BucketAllocator::GrowBucket(Bucket& bucket)
{
    const uint64_t old = m_Cursor.fetch_add(kSliceSize, std::memory_order_acq_rel);
    const int index = static_cast<int>(old & 0xFF);
    const uint64_t offset = old & ~uint64_t(0xFF);
    if (offset + kSliceSize < m_LargeBlockSize)
    {
        char* slice = m_LargeBlocks[index].firstSlice + offset;
        bucket.slicesTaken.fetch_add(1, std::memory_order_relaxed);
        *reinterpret_cast<uint32_t*>(slice) = bucket.slotSize;
        // Linked from the highest slot down, as if pushed one by one in address order: the highest slot is
        // handed out first.
        const size_t slotCount = (kSliceSize - kSliceHeaderSize) / bucket.slotStride;
        char* lowest = slice + kSliceHeaderSize;
        char* highest = lowest + (slotCount - 1) * bucket.slotStride;
        for (char* slot = highest; slot > lowest; slot -= bucket.slotStride)
            StoreNextNode(reinterpret_cast<LockFreeStackNode*>(slot),
                          reinterpret_cast<LockFreeStackNode*>(slot - bucket.slotStride));
        bucket.freeSlots.PushAll(reinterpret_cast<LockFreeStackNode*>(highest),
                                 reinterpret_cast<LockFreeStackNode*>(lowest));
        return true;
    }

    // The block being carved is used up.
    Mutex::AutoLock lock(m_Mutex);
    if (static_cast<int>(m_Cursor.load(std::memory_order_acquire) & 0xFF) != index)
        return true; // another thread added a block meanwhile
    const int count = m_LargeBlockCount.load(std::memory_order_relaxed);
    if (count < m_MaxLargeBlocks && AddLargeBlock(count))
        return true;
    int expected = 1;
    bucket.canGrow.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    return false;
}

LockFreeStackNode* BucketAllocator::PopOrGrow(Bucket& bucket)
{
    for (;;)
    {
        if (LockFreeStackNode* slot = bucket.freeSlots.Pop())
            return slot;
        if (bucket.canGrow.load(std::memory_order_acquire) == 0)
            return nullptr;
        const uint32_t slices = bucket.slicesTaken.load(std::memory_order_acquire);
        Mutex::AutoLock lock(bucket.mutex);
        if (bucket.slicesTaken.load(std::memory_order_acquire) != slices)
            continue;
        if (!GrowBucket(bucket))
            return nullptr;
    }
}

void BucketAllocator::RaisePeak(Bucket& bucket, uint32_t used)
{
    uint32_t peak = bucket.peakUsedSlots.load(std::memory_order_relaxed);
    while (static_cast<int32_t>(used) > static_cast<int32_t>(peak) &&
           !bucket.peakUsedSlots.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}

namespace
{
// The thread's net count changes by one; past the threshold it is folded into the shared counter.
inline bool CountAllocation(BucketMagazine& magazine)
{
    const int32_t delta = magazine.delta.load(std::memory_order_relaxed) + 1;
    magazine.delta.store(delta, std::memory_order_relaxed);
    if (delta > magazine.maxDelta.load(std::memory_order_relaxed))
        magazine.maxDelta.store(delta, std::memory_order_relaxed);
    return delta >= BucketAllocator::kCountFlushThreshold;
}
inline bool CountFree(BucketMagazine& magazine)
{
    const int32_t delta = magazine.delta.load(std::memory_order_relaxed) - 1;
    magazine.delta.store(delta, std::memory_order_relaxed);
    return delta <= -BucketAllocator::kCountFlushThreshold;
}
} // namespace

// Folds a magazine's counts into the shared ones. The peak follows the witness W = shared count + the sum of
// every thread's highest net count since its last fold, which is never below the live count: an allocation
// raises W only when it raises its thread's highest count. A positive fold keeps W (the highest count drops by
// what moved into the shared count); a negative fold, or the release of a cache, would lower it, so W is
// recorded in the peak first under the registry mutex. The peak is thus exact while one thread allocates at a
// time, and with several it may exceed the true peak by the frees other threads have not folded yet.
void BucketAllocator::FoldCounts(int sizeClass, BucketMagazine& magazine, bool registryLocked)
{
    Bucket& bucket = *m_Buckets[sizeClass];
    const int32_t delta = magazine.delta.load(std::memory_order_relaxed);
    if (delta >= 0 && !registryLocked)
    {
        bucket.usedSlots.fetch_add(static_cast<uint32_t>(delta), std::memory_order_relaxed);
        magazine.maxDelta.store(magazine.maxDelta.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed);
        magazine.delta.store(0, std::memory_order_relaxed);
        return;
    }
    if (!registryLocked)
        ThreadCacheRegistryMutex().Lock();
    const int64_t witness = SumPeakSlots(sizeClass);
    RaisePeak(bucket, static_cast<uint32_t>(witness > int64_t(0xFFFFFFFF) ? int64_t(0xFFFFFFFF) : witness));
    bucket.usedSlots.fetch_add(static_cast<uint32_t>(delta), std::memory_order_relaxed);
    magazine.maxDelta.store(0, std::memory_order_relaxed);
    magazine.delta.store(0, std::memory_order_relaxed);
    if (!registryLocked)
        ThreadCacheRegistryMutex().Unlock();
}

void* BucketAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > m_LargestSize || alignment > 16)
        return nullptr;
    const int sizeClass = SizeClass(size);
    ThreadCache* cache = CacheRegistry::Last(this);
    if (__builtin_expect(cache != nullptr, 1))
    {
        BucketMagazine& magazine = cache->magazines[sizeClass];
        if (__builtin_expect(magazine.count != 0, 1))
        {
            LockFreeStackNode* slot = magazine.slots[--magazine.count];
            if (__builtin_expect(CountAllocation(magazine), 0))
                FoldCounts(sizeClass, magazine, false);
            return slot;
        }
    }
    return AllocateSlow(sizeClass);
}

void* BucketAllocator::AllocateUncached(Bucket& bucket)
{
    LockFreeStackNode* slot = PopOrGrow(bucket);
    if (slot == nullptr)
        return nullptr;
    RaisePeak(bucket, bucket.usedSlots.fetch_add(1, std::memory_order_relaxed) + 1);
    return slot;
}

void* BucketAllocator::AllocateSlow(int sizeClass)
{
    Bucket& bucket = *m_Buckets[sizeClass];
    ThreadCache* cache = AcquireThreadCache();
    if (cache == nullptr)
        return AllocateUncached(bucket);
    BucketMagazine& magazine = cache->magazines[sizeClass];
    if (magazine.count == 0)
    {
        // Refill with up to a batch of slots, keeping the stack's order: the slot popped first is served first.
        LockFreeStackNode* popped[kMagazineBatch];
        uint32_t count = 0;
        popped[count++] = PopOrGrow(bucket);
        if (popped[0] == nullptr)
            return nullptr;
        while (count < kMagazineBatch)
        {
            LockFreeStackNode* slot = bucket.freeSlots.Pop();
            if (slot == nullptr)
                break;
            popped[count++] = slot;
        }
        for (uint32_t i = 0; i < count; ++i)
            magazine.slots[count - 1 - i] = popped[i];
        magazine.count = count;
    }
    LockFreeStackNode* slot = magazine.slots[--magazine.count];
    if (CountAllocation(magazine))
        FoldCounts(sizeClass, magazine, false);
    return slot;
}

BucketAllocator::ThreadCache* BucketAllocator::AcquireThreadCache()
{
    const size_t header = (sizeof(ThreadCache) + alignof(BucketMagazine) - 1) & ~(alignof(BucketMagazine) - 1);
    const int classCount = m_ClassCount;
    return CacheRegistry::Acquire(
        this, m_ThreadCaches, header + sizeof(BucketMagazine) * static_cast<size_t>(classCount),
        [classCount](const ThreadCache& cache) { return cache.classCapacity >= classCount; },
        [header, classCount](void* memory) {
            ThreadCache* cache = new (memory) ThreadCache();
            cache->classCapacity = classCount;
            cache->magazines = reinterpret_cast<BucketMagazine*>(static_cast<char*>(memory) + header);
            for (int i = 0; i < classCount; ++i)
                new (&cache->magazines[i]) BucketMagazine();
            return cache;
        },
        [classCount](ThreadCache& cache) {
            for (int i = 0; i < classCount; ++i)
            {
                BucketMagazine& magazine = cache.magazines[i];
                magazine.count = 0;
                magazine.delta.store(0, std::memory_order_relaxed);
                magazine.maxDelta.store(0, std::memory_order_relaxed);
            }
        });
}

void BucketAllocator::ReleaseThreadCacheLocked(ThreadCache* cache)
{
    for (int i = 0; i < m_ClassCount; ++i)
    {
        Bucket& bucket = *m_Buckets[i];
        BucketMagazine& magazine = cache->magazines[i];
        if (magazine.count != 0)
        {
            // The magazine's top becomes the stack's top, so the order of reuse is kept.
            for (uint32_t j = magazine.count - 1; j > 0; --j)
                StoreNextNode(magazine.slots[j], magazine.slots[j - 1]);
            bucket.freeSlots.PushAll(magazine.slots[magazine.count - 1], magazine.slots[0]);
            magazine.count = 0;
        }
        FoldCounts(i, magazine, true);
    }
    CacheRegistry::Unlink(cache, m_ThreadCaches);
}

void BucketAllocator::ThreadCleanup()
{
    CacheRegistry::ReleaseCurrent(this);
}

uint32_t BucketAllocator::GetThreadCachedSlots(int sizeClass) const
{
    if (sizeClass < 0 || sizeClass >= m_ClassCount)
        return 0;
    const ThreadCache* cache = CacheRegistry::Find(this);
    return cache != nullptr ? cache->magazines[sizeClass].count : 0;
}

void* BucketAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    const size_t slotSize = SlotSizeOf(ptr);
    if (slotSize >= size)
        return ptr;
    return MoveToNewBlock(*this, *this, ptr, slotSize, size, alignment);
}

void BucketAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const int sizeClass = SizeClass(SlotSizeOf(ptr));
    if (sizeClass >= m_ClassCount)
        return; // not a slot of this allocator: its slice header is no slot size
    ThreadCache* cache = CacheRegistry::Last(this);
    if (__builtin_expect(cache != nullptr, 1))
    {
        BucketMagazine& magazine = cache->magazines[sizeClass];
        if (__builtin_expect(magazine.count < kMagazineCapacity, 1))
        {
            magazine.slots[magazine.count++] = static_cast<LockFreeStackNode*>(ptr);
            if (__builtin_expect(CountFree(magazine), 0))
                FoldCounts(sizeClass, magazine, false);
            return;
        }
    }
    DeallocateSlow(sizeClass, ptr);
}

void BucketAllocator::DeallocateSlow(int sizeClass, void* ptr)
{
    Bucket& bucket = *m_Buckets[sizeClass];
    ThreadCache* cache = AcquireThreadCache();
    if (cache == nullptr)
    {
        bucket.freeSlots.Push(static_cast<LockFreeStackNode*>(ptr));
        bucket.usedSlots.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    BucketMagazine& magazine = cache->magazines[sizeClass];
    if (magazine.count == kMagazineCapacity)
    {
        // Full: the oldest batch goes back to the shared stack in one push.
        for (uint32_t i = kMagazineBatch - 1; i > 0; --i)
            StoreNextNode(magazine.slots[i], magazine.slots[i - 1]);
        bucket.freeSlots.PushAll(magazine.slots[kMagazineBatch - 1], magazine.slots[0]);
        std::memmove(magazine.slots, magazine.slots + kMagazineBatch,
                     sizeof(magazine.slots[0]) * (kMagazineCapacity - kMagazineBatch));
        magazine.count = kMagazineCapacity - kMagazineBatch;
    }
    magazine.slots[magazine.count++] = static_cast<LockFreeStackNode*>(ptr);
    if (CountFree(magazine))
        FoldCounts(sizeClass, magazine, false);
}

bool BucketAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

bool BucketAllocator::Contains(const void* ptr)
{
    const char* p = static_cast<const char*>(ptr);
    const int count = m_LargeBlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (p >= m_LargeBlocks[i].start && p < m_LargeBlocks[i].end)
            return true;
    return false;
}

size_t BucketAllocator::GetPtrSize(const void* ptr)
{
    return Contains(ptr) ? SlotSizeOf(ptr) : 0;
}

// Exact when no allocation or free runs at the same time: the shared count plus every thread's unfolded count.
int64_t BucketAllocator::SumUsedSlots(int sizeClass) const
{
    int64_t total = static_cast<int32_t>(m_Buckets[sizeClass]->usedSlots.load(std::memory_order_relaxed));
    for (ThreadCache* cache = m_ThreadCaches; cache != nullptr; cache = cache->nextOfOwner)
        total += cache->magazines[sizeClass].delta.load(std::memory_order_relaxed);
    return total < 0 ? 0 : total;
}

int64_t BucketAllocator::SumPeakSlots(int sizeClass) const
{
    int64_t candidate = static_cast<int32_t>(m_Buckets[sizeClass]->usedSlots.load(std::memory_order_relaxed));
    for (ThreadCache* cache = m_ThreadCaches; cache != nullptr; cache = cache->nextOfOwner)
        candidate += cache->magazines[sizeClass].maxDelta.load(std::memory_order_relaxed);
    const int64_t peak = m_Buckets[sizeClass]->peakUsedSlots.load(std::memory_order_relaxed);
    return candidate > peak ? candidate : peak;
}

size_t BucketAllocator::GetAllocatedMemorySize() const
{
    Mutex::AutoLock lock(ThreadCacheRegistryMutex());
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += size_t(m_Buckets[i]->slotSize) * static_cast<size_t>(SumUsedSlots(i));
    return total;
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    return m_LargeBlockSize * static_cast<size_t>(m_LargeBlockCount.load(std::memory_order_acquire));
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    Mutex::AutoLock lock(ThreadCacheRegistryMutex());
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += size_t(m_Buckets[i]->slotSize) * static_cast<size_t>(SumPeakSlots(i));
    return total;
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    Mutex::AutoLock lock(ThreadCacheRegistryMutex());
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += static_cast<size_t>(SumUsedSlots(i));
    return total;
}

uint32_t BucketAllocator::GetSlicesTaken(int sizeClass) const
{
    return sizeClass >= 0 && sizeClass < m_ClassCount ? m_Buckets[sizeClass]->slicesTaken.load() : 0;
}

uint32_t BucketAllocator::GetUsedSlots(int sizeClass) const
{
    if (sizeClass < 0 || sizeClass >= m_ClassCount)
        return 0;
    Mutex::AutoLock lock(ThreadCacheRegistryMutex());
    return static_cast<uint32_t>(SumUsedSlots(sizeClass));
}
