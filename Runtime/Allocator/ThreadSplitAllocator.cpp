// ThreadSplitAllocator: bucket front end, main/other-thread heap split and the deferred cross-thread frees.
#include "Runtime/Allocator/ThreadSplitAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Guards the creation of every thread-split allocator's pending-free list.
Mutex& PendingListCreationMutex()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* const s_Mutex = new (s_Storage) Mutex();
    return *s_Mutex;
}
} // namespace

ThreadSplitAllocator::ThreadSplitAllocator(const char* name, BucketAllocator* bucketAllocator,
                                           AllocatorBase* mainHeap, AllocatorBase* threadHeap)
    : AllocatorBase(name)
    , m_BucketAllocator(bucketAllocator)
    , m_MainHeap(mainHeap)
    , m_ThreadHeap(threadHeap)
    , m_PendingFrees(nullptr)
{
}

ThreadSplitAllocator::~ThreadSplitAllocator()
{
    if (m_PendingFrees.load(std::memory_order_acquire))
    {
        DrainPendingFrees();
        ReleasePendingFreeList();
    }
}

AllocatorBase* ThreadSplitAllocator::CurrentHeap() const
{
    return Thread::CurrentThreadIsMainThread() ? m_MainHeap : m_ThreadHeap;
}

AllocatorBase* ThreadSplitAllocator::OtherHeap() const
{
    return Thread::CurrentThreadIsMainThread() ? m_ThreadHeap : m_MainHeap;
}

bool ThreadSplitAllocator::InBucket(const void* ptr) const
{
    return m_BucketAllocator != nullptr && m_BucketAllocator->Contains(ptr);
}

void* ThreadSplitAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_BucketAllocator && size <= m_BucketAllocator->GetLargestSize() && alignment <= 16)
    {
        if (void* ptr = m_BucketAllocator->Allocate(size, alignment))
            return ptr;
    }
    if (Thread::CurrentThreadIsMainThread())
    {
        PendingFreeList* list = m_PendingFrees.load(std::memory_order_acquire);
        if (list && list->pending.load(std::memory_order_acquire))
            DrainPendingFrees();
        return m_MainHeap->Allocate(size, alignment);
    }
    return m_ThreadHeap->Allocate(size, alignment);
}

void* ThreadSplitAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (m_BucketAllocator)
    {
        if (const size_t slotSize = m_BucketAllocator->GetPtrSize(ptr))
        {
            if (size <= m_BucketAllocator->GetLargestSize() && alignment <= 16)
            {
                if (void* resized = m_BucketAllocator->Reallocate(ptr, size, alignment))
                    return resized;
            }
            return MoveToNewBlock(*this, *m_BucketAllocator, ptr, slotSize, size, alignment);
        }
    }
    AllocatorBase* current = CurrentHeap();
    if (current->Contains(ptr))
        return current->Reallocate(ptr, size, alignment);

    AllocatorBase* other = OtherHeap();
    const size_t oldSize = other->GetPtrSize(ptr);
    return MoveToNewBlock(*current, *this, ptr, oldSize, size, alignment);
}

bool ThreadSplitAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (InBucket(ptr))
    {
        m_BucketAllocator->Deallocate(ptr);
        return true;
    }
    if (Thread::CurrentThreadIsMainThread())
        return m_MainHeap->TryDeallocate(ptr) || m_ThreadHeap->TryDeallocate(ptr);
    if (m_ThreadHeap->TryDeallocate(ptr))
        return true;
    // Only the main heap's own blocks wait for the main thread; its ownership query is safe from any thread.
    if (!m_MainHeap->Contains(ptr))
        return false;
    QueuePendingFree(ptr);
    return true;
}

void ThreadSplitAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void ThreadSplitAllocator::QueuePendingFree(void* ptr)
{
    PendingFreeList* list = m_PendingFrees.load(std::memory_order_acquire);
    if (list == nullptr)
    {
        Mutex::AutoLock creation(PendingListCreationMutex());
        list = m_PendingFrees.load(std::memory_order_acquire);
        if (list == nullptr)
        {
            void* memory = m_ThreadHeap->Allocate(sizeof(PendingFreeList), 16);
            void* mutexMemory = m_ThreadHeap->Allocate(sizeof(Mutex), 16);
            if (memory == nullptr || mutexMemory == nullptr)
            {
                // Without a list the block cannot wait for the main thread; it stays allocated (no corruption).
                m_ThreadHeap->Deallocate(memory);
                m_ThreadHeap->Deallocate(mutexMemory);
                return;
            }
            list = new (memory) PendingFreeList{nullptr, 0, 0, {false}, m_MainHeap, m_ThreadHeap,
                                                new (mutexMemory) Mutex()};
            m_PendingFrees.store(list, std::memory_order_release);
        }
    }
    Mutex::AutoLock lock(*list->mutex);
    if (list->count == list->capacity)
    {
        const size_t capacity = list->capacity * 2 > kMinPendingCapacity ? list->capacity * 2 : kMinPendingCapacity;
        void** grown = static_cast<void**>(list->arrayAllocator->Reallocate(list->pointers, capacity * sizeof(void*), 16));
        if (grown == nullptr)
            return; // the block stays allocated rather than being freed on the wrong thread
        list->pointers = grown;
        list->capacity = capacity;
    }
    list->pointers[list->count++] = ptr;
    list->pending.store(true, std::memory_order_release);
}

void ThreadSplitAllocator::DrainPendingFrees()
{
    PendingFreeList* list = m_PendingFrees.load(std::memory_order_acquire);
    if (list == nullptr)
        return;
    Mutex::AutoLock lock(*list->mutex);
    list->pending.store(false, std::memory_order_relaxed);
    for (size_t i = 0; i < list->count; ++i)
        list->freeingAllocator->Deallocate(list->pointers[i]);
    list->count = 0;
}

void ThreadSplitAllocator::ReleasePendingFreeList()
{
    PendingFreeList* list = m_PendingFrees.exchange(nullptr, std::memory_order_acq_rel);
    if (list == nullptr)
        return;
    list->arrayAllocator->Deallocate(list->pointers);
    list->mutex->~Mutex();
    list->arrayAllocator->Deallocate(list->mutex);
    AllocatorBase* arrayAllocator = list->arrayAllocator;
    list->~PendingFreeList();
    arrayAllocator->Deallocate(list);
}

size_t ThreadSplitAllocator::GetPendingFreeCount() const
{
    PendingFreeList* list = m_PendingFrees.load(std::memory_order_acquire);
    if (list == nullptr)
        return 0;
    Mutex::AutoLock lock(*list->mutex);
    return list->count;
}

bool ThreadSplitAllocator::Contains(const void* ptr)
{
    return InBucket(ptr) || CurrentHeap()->Contains(ptr) || OtherHeap()->Contains(ptr);
}

size_t ThreadSplitAllocator::GetPtrSize(const void* ptr)
{
    if (InBucket(ptr))
        return m_BucketAllocator->GetPtrSize(ptr);
    AllocatorBase* current = CurrentHeap();
    if (current->Contains(ptr))
        return current->GetPtrSize(ptr);
    AllocatorBase* other = OtherHeap();
    return other->Contains(ptr) ? other->GetPtrSize(ptr) : 0;
}

bool ThreadSplitAllocator::CheckIntegrity()
{
    bool intact = m_ThreadHeap->CheckIntegrity();
    if (Thread::CurrentThreadIsMainThread())
        intact = m_MainHeap->CheckIntegrity() && intact;
    return intact;
}

size_t ThreadSplitAllocator::GetAllocatedMemorySize() const
{
    return m_MainHeap->GetAllocatedMemorySize() + (m_ThreadHeap != m_MainHeap ? m_ThreadHeap->GetAllocatedMemorySize() : 0);
}

size_t ThreadSplitAllocator::GetReservedMemorySize() const
{
    return m_MainHeap->GetReservedMemorySize() + (m_ThreadHeap != m_MainHeap ? m_ThreadHeap->GetReservedMemorySize() : 0);
}

size_t ThreadSplitAllocator::GetPeakAllocatedMemorySize() const
{
    return m_MainHeap->GetPeakAllocatedMemorySize() + (m_ThreadHeap != m_MainHeap ? m_ThreadHeap->GetPeakAllocatedMemorySize() : 0);
}

size_t ThreadSplitAllocator::GetBookkeepingMemorySize() const
{
    return m_MainHeap->GetBookkeepingMemorySize() + (m_ThreadHeap != m_MainHeap ? m_ThreadHeap->GetBookkeepingMemorySize() : 0);
}

size_t ThreadSplitAllocator::GetNumberOfAllocations() const
{
    return m_MainHeap->GetNumberOfAllocations() + (m_ThreadHeap != m_MainHeap ? m_ThreadHeap->GetNumberOfAllocations() : 0);
}

void ThreadSplitAllocator::ThreadCleanup()
{
    // The other-thread heap may keep per-thread state of the calling thread.
    if (m_ThreadHeap != m_MainHeap)
        m_ThreadHeap->ThreadCleanup();
    if (!Thread::CurrentThreadIsMainThread())
        return;
    DrainPendingFrees();
    ReleasePendingFreeList();
}

void ThreadSplitAllocator::FrameMaintenance(bool cleanup)
{
    // The other-thread heap may keep emptied pools until now.
    if (m_ThreadHeap != m_MainHeap)
        m_ThreadHeap->FrameMaintenance(cleanup);
    if (m_PendingFrees.load(std::memory_order_acquire) == nullptr)
        return;
    DrainPendingFrees();
    if (cleanup)
        ThreadCleanup();
}
