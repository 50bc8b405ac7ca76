// StripedHeapAllocator: stripe choice per thread, the per-thread caches of freed blocks in front of the stripes,
// frees by the owning stripe, summed counters.
#include "Runtime/Allocator/StripedHeapAllocator.h"

#include <new>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadCacheRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Threads are dealt stripe slots in the order they first allocate; the slot is shared by every striped heap.
std::atomic<uint32_t> s_NextStripeSlot{0};
thread_local int32_t t_StripeSlot = -1;

uint32_t CurrentStripeSlot()
{
    if (t_StripeSlot < 0)
        t_StripeSlot = static_cast<int32_t>(s_NextStripeSlot.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF);
    return static_cast<uint32_t>(t_StripeSlot);
}

constexpr uint32_t kClassCount = DynamicHeapAllocator::kSizeClassCount;
// Word 1 of a cached block: the allocator's address, scrambled, plus the block's size (so taking a block reads
// only its first line). Every way out of a cache clears it, so a block that carries it is in some thread's cache:
// freeing it again is a double free, reported and refused whichever thread's cache holds it. (A live block whose
// second word happens to hold this exact value would be refused too: a 64-bit coincidence.)
constexpr uintptr_t kCachedMarker = 0x7468726561644361ull;
// A refill takes about this many bytes from the stripe at once (at least one block, at most kRefillBlocks).
constexpr size_t kRefillBytes = 16384;
constexpr uint32_t kRefillBlocks = 8;

inline void*& NextOf(void* block)
{
    return static_cast<void**>(block)[0];
}
inline uintptr_t& MarkerOf(void* block)
{
    return static_cast<uintptr_t*>(block)[1];
}
} // namespace

// A counter that one thread writes and any thread reads: plain loads and stores, no read-modify-write.
class OwnerCounter
{
public:
    operator size_t() const { return m_Value.load(std::memory_order_relaxed); }
    OwnerCounter& operator=(size_t value)
    {
        m_Value.store(value, std::memory_order_relaxed);
        return *this;
    }
    OwnerCounter& operator+=(size_t value) { return *this = *this + value; }
    OwnerCounter& operator-=(size_t value) { return *this = *this - value; }
    OwnerCounter& operator++() { return *this += 1; }
    OwnerCounter& operator--() { return *this -= 1; }

private:
    std::atomic<size_t> m_Value{0};
};

struct StripedHeapAllocator::ThreadCache : ThreadCacheLinks<StripedHeapAllocator, StripedHeapAllocator::ThreadCache>
{
    struct Bin
    {
        void* head;
        uint32_t count;
    };
    uint32_t generation = 0;
    // Bytes and blocks held: written by the owning thread only, read by statistics queries on any thread.
    OwnerCounter bytes;
    OwnerCounter blocks;
    Bin bins[kClassCount];
};

namespace
{
using CacheRegistry = ThreadCacheRegistry<StripedHeapAllocator, StripedHeapAllocator::ThreadCache>;
} // namespace

StripedHeapAllocator::StripedHeapAllocator(const char* name, DynamicHeapAllocator* const* stripes, int count)
    : AllocatorBase(name)
{
    m_StripeCount = count < 1 ? 1 : (count > kMaxStripes ? kMaxStripes : count);
    for (int i = 0; i < m_StripeCount; ++i)
    {
        m_Stripes[i] = stripes[i];
        m_Stripes[i]->SetPoolMapOwner(this);
    }
    // Threads are dealt the first power-of-two stripes, so a thread's stripe is its slot's low bits.
    uint32_t dealt = 1;
    while (dealt * 2 <= static_cast<uint32_t>(m_StripeCount))
        dealt *= 2;
    m_DealtMask = dealt - 1;
}

StripedHeapAllocator::~StripedHeapAllocator()
{
    // Blocks cached by other threads die with the stripes' pools; their caches are only detached here.
    CacheRegistry::DetachAll(m_ThreadCaches);
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->~DynamicHeapAllocator();
}

DynamicHeapAllocator* StripedHeapAllocator::GetCurrentStripe() const
{
    return m_Stripes[CurrentStripeSlot() & m_DealtMask];
}

DynamicHeapAllocator* StripedHeapAllocator::FindOwner(const void* ptr) const
{
    if (DynamicHeapAllocator* mapped = DynamicHeapAllocator::FindMappedHeap(ptr))
    {
        if (mapped->GetPoolMapOwner() == this)
            return mapped;
    }
    DynamicHeapAllocator* own = GetCurrentStripe();
    if (own->Contains(ptr))
        return own;
    for (int i = 0; i < m_StripeCount; ++i)
    {
        if (m_Stripes[i] != own && m_Stripes[i]->Contains(ptr))
            return m_Stripes[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Thread caches

inline StripedHeapAllocator::ThreadCache* StripedHeapAllocator::CurrentCache()
{
    ThreadCache* cache = CacheRegistry::Last(this);
    if (__builtin_expect(cache == nullptr, 0))
        cache = AcquireThreadCache();
    if (cache != nullptr &&
        __builtin_expect(cache->generation != m_FlushGeneration.load(std::memory_order_relaxed), 0))
    {
        FlushCache(*cache);
        cache->generation = m_FlushGeneration.load(std::memory_order_relaxed);
    }
    return cache;
}

StripedHeapAllocator::ThreadCache* StripedHeapAllocator::AcquireThreadCache()
{
    const uint32_t generation = m_FlushGeneration.load(std::memory_order_relaxed);
    return CacheRegistry::Acquire(
        this, m_ThreadCaches, sizeof(ThreadCache), [](const ThreadCache&) { return true; },
        [](void* memory) { return new (memory) ThreadCache(); },
        [generation](ThreadCache& cache) {
            for (ThreadCache::Bin& bin : cache.bins)
                bin = ThreadCache::Bin{nullptr, 0};
            cache.bytes = 0;
            cache.blocks = 0;
            cache.generation = generation;
        });
}

void StripedHeapAllocator::ReleaseThreadCacheLocked(ThreadCache* cache)
{
    FlushCache(*cache);
    CacheRegistry::Unlink(cache, m_ThreadCaches);
}

namespace
{
// Gives a chain of cached blocks back to the stripes that hold them.
void ReturnChain(void* block)
{
    while (block != nullptr)
    {
        void* next = NextOf(block);
        MarkerOf(block) = 0;
        DynamicHeapAllocator::FindMappedHeap(block)->Deallocate(block);
        block = next;
    }
}
} // namespace

void StripedHeapAllocator::FlushCache(ThreadCache& cache)
{
    if (cache.blocks == 0)
        return;
    for (ThreadCache::Bin& bin : cache.bins)
    {
        if (bin.count == 0)
            continue;
        void* head = bin.head;
        bin = ThreadCache::Bin{nullptr, 0};
        ReturnChain(head);
    }
    cache.bytes = 0;
    cache.blocks = 0;
}

void StripedHeapAllocator::FlushHalfOfClass(ThreadCache& cache, uint32_t sizeClass)
{
    // The most recently freed half stays (it is the warmest); the rest goes back.
    ThreadCache::Bin& bin = cache.bins[sizeClass];
    const uint32_t keep = bin.count / 2;
    void* last = bin.head;
    for (uint32_t i = 1; i < keep; ++i)
        last = NextOf(last);
    void* rest = keep == 0 ? bin.head : NextOf(last);
    if (keep == 0)
        bin.head = nullptr;
    else
        NextOf(last) = nullptr;
    for (void* block = rest; block != nullptr; block = NextOf(block))
        cache.bytes -= DynamicHeapAllocator::UsedPoolBlockSize(block);
    cache.blocks -= static_cast<size_t>(bin.count - keep);
    bin.count = keep;
    ReturnChain(rest);
}

bool StripedHeapAllocator::IsCachedBlock(void* ptr, size_t blockSize) const
{
    return MarkerOf(ptr) == (reinterpret_cast<uintptr_t>(this) ^ kCachedMarker) + blockSize;
}

void* StripedHeapAllocator::AllocateAndRefill(ThreadCache& cache, uint32_t sizeClass)
{
    DynamicHeapAllocator* stripe = GetCurrentStripe();
    const size_t classSize = DynamicHeapAllocator::SizeOfClass(sizeClass);
    void* first = stripe->Allocate(classSize, 16);
    if (first == nullptr)
        return nullptr;
    uint32_t extra = static_cast<uint32_t>(kRefillBytes / classSize);
    extra = extra >= kRefillBlocks ? kRefillBlocks - 1 : (extra > 0 ? extra - 1 : 0);
    const uintptr_t marker = reinterpret_cast<uintptr_t>(this) ^ kCachedMarker;
    for (uint32_t i = 0; i < extra && cache.bytes < kCacheBytesLimit; ++i)
    {
        void* block = stripe->Allocate(classSize, 16);
        if (block == nullptr)
            break;
        const size_t blockSize = DynamicHeapAllocator::UsedPoolBlockSize(block);
        if (blockSize == 0 || blockSize > kCachedSizeLimit)
        {
            stripe->Deallocate(block); // a large block of its own: not for the cache
            break;
        }
        ThreadCache::Bin& bin = cache.bins[DynamicHeapAllocator::SizeClassFloor(blockSize)];
        NextOf(block) = bin.head;
        MarkerOf(block) = marker + blockSize;
        bin.head = block;
        ++bin.count;
        cache.bytes += blockSize;
        ++cache.blocks;
    }
    return first;
}

void* StripedHeapAllocator::Allocate(size_t size, size_t alignment)
{
    // Pool blocks are 16-aligned, and a 16-aligned size's ceiling class is the size the heap rounds it to.
    if (alignment <= 16 && size <= kCachedSizeLimit)
    {
        if (ThreadCache* cache = CurrentCache())
        {
            const uint32_t sizeClass = DynamicHeapAllocator::SizeClassCeil(size <= 16 ? 16 : (size + 15) & ~size_t(15));
            ThreadCache::Bin& bin = cache->bins[sizeClass];
            void* block = bin.head;
            if (__builtin_expect(block == nullptr, 0))
                return AllocateAndRefill(*cache, sizeClass);
            bin.head = NextOf(block);
            --bin.count;
            cache->bytes -= MarkerOf(block) - (reinterpret_cast<uintptr_t>(this) ^ kCachedMarker);
            MarkerOf(block) = 0;
            --cache->blocks;
            return block;
        }
    }
    return GetCurrentStripe()->Allocate(size, alignment);
}

bool StripedHeapAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    DynamicHeapAllocator* mapped = DynamicHeapAllocator::FindMappedHeap(ptr);
    if (mapped != nullptr && mapped->GetPoolMapOwner() == this)
    {
        const size_t blockSize = DynamicHeapAllocator::UsedPoolBlockSize(ptr);
        ThreadCache* cache = blockSize != 0 && blockSize <= kCachedSizeLimit ? CurrentCache() : nullptr;
        if (cache == nullptr)
            return mapped->TryDeallocate(ptr); // reports a block that is not one in use
        if (__builtin_expect(IsCachedBlock(ptr, blockSize), 0))
        {
            ReportLogMessage(DynamicHeapAllocator::kInvalidFreeMessage, kLogModeError);
            return true;
        }
        const uint32_t sizeClass = DynamicHeapAllocator::SizeClassFloor(blockSize);
        ThreadCache::Bin& bin = cache->bins[sizeClass];
        NextOf(ptr) = bin.head;
        MarkerOf(ptr) = (reinterpret_cast<uintptr_t>(this) ^ kCachedMarker) + blockSize;
        bin.head = ptr;
        ++bin.count;
        cache->bytes += blockSize;
        ++cache->blocks;
        if (__builtin_expect(cache->bytes > kCacheBytesLimit, 0))
            FlushCache(*cache);
        else if (__builtin_expect(bin.count > kCacheBlocksPerClass, 0))
            FlushHalfOfClass(*cache, sizeClass);
        return true;
    }
    DynamicHeapAllocator* own = GetCurrentStripe();
    if (own->TryDeallocate(ptr))
        return true;
    for (int i = 0; i < m_StripeCount; ++i)
    {
        if (m_Stripes[i] != own && m_Stripes[i]->TryDeallocate(ptr))
            return true;
    }
    return false;
}

void StripedHeapAllocator::Deallocate(void* ptr)
{
    // A block no stripe holds is reported by the caller's stripe, as a single heap reports it.
    if (!TryDeallocate(ptr))
        GetCurrentStripe()->Deallocate(ptr);
}

void* StripedHeapAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    DynamicHeapAllocator* own = GetCurrentStripe();
    DynamicHeapAllocator* owner = FindOwner(ptr);
    // A block of another stripe moves to the caller's: its stripe is only ever asked to free it.
    if (owner != nullptr && owner != own)
        return MoveToNewBlock(*own, *owner, ptr, owner->GetPtrSize(ptr), size, alignment);
    return own->Reallocate(ptr, size, alignment);
}

bool StripedHeapAllocator::Contains(const void* ptr)
{
    return FindOwner(ptr) != nullptr;
}

size_t StripedHeapAllocator::GetPtrSize(const void* ptr)
{
    DynamicHeapAllocator* owner = FindOwner(ptr);
    return owner != nullptr ? owner->GetPtrSize(ptr) : 0;
}

bool StripedHeapAllocator::CheckIntegrity()
{
    bool intact = true;
    for (int i = 0; i < m_StripeCount; ++i)
        intact = m_Stripes[i]->CheckIntegrity() && intact;
    return intact;
}

size_t StripedHeapAllocator::SumCached(bool bytes) const
{
    size_t total = 0;
    for (ThreadCache* cache = m_ThreadCaches; cache != nullptr; cache = cache->nextOfOwner)
        total += bytes ? size_t(cache->bytes) : size_t(cache->blocks);
    return total;
}

size_t StripedHeapAllocator::SumStripes(size_t (AllocatorBase::*getter)() const) const
{
    size_t total = 0;
    for (int i = 0; i < m_StripeCount; ++i)
        total += (m_Stripes[i]->*getter)();
    return total;
}

size_t StripedHeapAllocator::SumStripesLessCached(size_t (AllocatorBase::*getter)() const, bool bytes) const
{
    Mutex::AutoLock lock(ThreadCacheRegistryMutex());
    const size_t cached = SumCached(bytes);
    const size_t total = SumStripes(getter);
    return total > cached ? total - cached : 0;
}

size_t StripedHeapAllocator::GetAllocatedMemorySize() const
{
    return SumStripesLessCached(&AllocatorBase::GetAllocatedMemorySize, true);
}

size_t StripedHeapAllocator::GetNumberOfAllocations() const
{
    return SumStripesLessCached(&AllocatorBase::GetNumberOfAllocations, false);
}

size_t StripedHeapAllocator::GetReservedMemorySize() const
{
    return SumStripes(&AllocatorBase::GetReservedMemorySize);
}

size_t StripedHeapAllocator::GetPeakAllocatedMemorySize() const
{
    return SumStripes(&AllocatorBase::GetPeakAllocatedMemorySize);
}

size_t StripedHeapAllocator::GetBookkeepingMemorySize() const
{
    return SumStripes(&AllocatorBase::GetBookkeepingMemorySize);
}

size_t StripedHeapAllocator::GetThreadCachedBlockCount() const
{
    const ThreadCache* cache = CacheRegistry::Find(this);
    return cache != nullptr ? size_t(cache->blocks) : 0;
}

size_t StripedHeapAllocator::GetThreadCachedBytes() const
{
    const ThreadCache* cache = CacheRegistry::Find(this);
    return cache != nullptr ? size_t(cache->bytes) : 0;
}

void StripedHeapAllocator::ThreadCleanup()
{
    CacheRegistry::ReleaseCurrent(this);
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->ThreadCleanup();
}

void StripedHeapAllocator::FrameMaintenance(bool cleanup)
{
    // Every cache empties itself at its thread's next call; the calling thread's at once.
    m_FlushGeneration.fetch_add(1, std::memory_order_relaxed);
    if (ThreadCache* cache = CacheRegistry::Find(this))
    {
        FlushCache(*cache);
        cache->generation = m_FlushGeneration.load(std::memory_order_relaxed);
    }
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->FrameMaintenance(cleanup);
}
