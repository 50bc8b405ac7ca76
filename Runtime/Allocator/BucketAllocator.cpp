// BucketAllocator: slot classes over lock-free stacks, slices carved through one atomic cursor.
#include "Runtime/Allocator/BucketAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
uint32_t FloorLog2(uint32_t value)
{
    return 31u - static_cast<uint32_t>(__builtin_clz(value));
}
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

void* BucketAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > m_LargestSize || alignment > 16)
        return nullptr;
    Bucket& bucket = *m_Buckets[SizeClass(size)];
    LockFreeStackNode* slot;
    for (;;)
    {
        slot = bucket.freeSlots.Pop();
        if (slot)
            break;
        if (bucket.canGrow.load(std::memory_order_acquire) == 0)
            return nullptr;
        const uint32_t slices = bucket.slicesTaken.load(std::memory_order_acquire);
        Mutex::AutoLock lock(bucket.mutex);
        if (bucket.slicesTaken.load(std::memory_order_acquire) != slices)
            continue;
        if (!GrowBucket(bucket))
            return nullptr;
    }
    const uint32_t used = bucket.usedSlots.fetch_add(1, std::memory_order_relaxed) + 1;
    uint32_t peak = bucket.peakUsedSlots.load(std::memory_order_relaxed);
    while (used > peak && !bucket.peakUsedSlots.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
    return slot;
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
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, slotSize < size ? slotSize : size);
    Deallocate(ptr);
    return moved;
}

void BucketAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const int sizeClass = SizeClass(SlotSizeOf(ptr));
    if (sizeClass >= m_ClassCount)
        return; // not a slot of this allocator: its slice header is no slot size
    Bucket& bucket = *m_Buckets[sizeClass];
    bucket.freeSlots.Push(static_cast<LockFreeStackNode*>(ptr));
    bucket.usedSlots.fetch_sub(1, std::memory_order_relaxed);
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

size_t BucketAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += size_t(m_Buckets[i]->slotSize) * m_Buckets[i]->usedSlots.load(std::memory_order_relaxed);
    return total;
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    return m_LargeBlockSize * static_cast<size_t>(m_LargeBlockCount.load(std::memory_order_acquire));
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += size_t(m_Buckets[i]->slotSize) * m_Buckets[i]->peakUsedSlots.load(std::memory_order_relaxed);
    return total;
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    size_t total = 0;
    for (int i = 0; i < m_ClassCount; ++i)
        total += m_Buckets[i]->usedSlots.load(std::memory_order_relaxed);
    return total;
}

uint32_t BucketAllocator::GetSlicesTaken(int sizeClass) const
{
    return sizeClass >= 0 && sizeClass < m_ClassCount ? m_Buckets[sizeClass]->slicesTaken.load() : 0;
}

uint32_t BucketAllocator::GetUsedSlots(int sizeClass) const
{
    return sizeClass >= 0 && sizeClass < m_ClassCount ? m_Buckets[sizeClass]->usedSlots.load() : 0;
}
