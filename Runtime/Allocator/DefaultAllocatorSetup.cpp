// The default allocator set-up: builds the engine's allocators in the static arena, maps the labels to them,
// gives every thread its temporary allocator, runs per-frame maintenance and sums the memory statistics.
#include "Runtime/Allocator/DefaultAllocatorSetup.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const DefaultAllocatorSetup::kSystemAllocatorOption = "systemallocator";

namespace
{
using namespace DefaultAllocatorSetup;

const char* const kBucketName = "ALLOC_BUCKET";
const char* const kTempJobName = "ALLOC_TEMP_JOB";
const char* const kTempBackgroundJobName = "ALLOC_TEMP_BACKGROUND_JOB";
const char* const kTempThreadName = "ALLOC_TEMP_THREAD";
const char* const kDefaultName = "ALLOC_DEFAULT";
const char* const kGameObjectName = "ALLOC_GAMEOBJECT";
const char* const kGfxName = "ALLOC_GFX";
const char* const kProfilerName = "ALLOC_PROFILER";

// One thread-split allocator of the normal mode: {name, main part, other part, main pool, other pool,
// small-request threshold, whether the other part puts the bucket allocator in front}.
struct ThreadSplitRow
{
    const char* name;
    const char* mainName;
    const char* threadName;
    size_t mainPoolSize;
    size_t threadPoolSize;
    size_t smallRequestThreshold;
    bool threadPartUsesBucket;
};
constexpr size_t kMB = 1048576;
const ThreadSplitRow kThreadSplitRows[kThreadSplitCount] = {
    {"ALLOC_DEFAULT", "ALLOC_DEFAULT_MAIN", "ALLOC_DEFAULT_THREAD", 4 * kMB, 1 * kMB, 1024, false},
    {"ALLOC_GFX", "ALLOC_GFX_MAIN", "ALLOC_GFX_THREAD", 4 * kMB, 1 * kMB, 0, true},
    {"ALLOC_CACHEOBJECTS", "ALLOC_CACHEOBJECTS_MAIN", "ALLOC_CACHEOBJECTS_THREAD", 8 * kMB, 2 * kMB, 0, false},
    {"ALLOC_TYPETREE", "ALLOC_TYPETREE_MAIN", "ALLOC_TYPETREE_THREAD", 4 * kMB, 1 * kMB, 0, false},
    {"ALLOC_PROFILER", "ALLOC_PROFILER_MAIN", "ALLOC_PROFILER_THREAD", 4 * kMB, 4 * kMB, 0, false},
};

const MemoryLabel kGfxLabels[] = {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                                  kMemGeometry,        kMemBatchedGeometry, kMemTexture};
const MemoryLabel kCacheObjectLabels[] = {kMemTextureCache, kMemSerialization, kMemFile};
const MemoryLabel kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};

HeapType* MakeHeap(void* memory, size_t poolSize, size_t threshold, bool locking, BucketAllocator* bucket,
                   const char* name)
{
#if defined(TOLVO_SANITIZE)
    (void)poolSize;
    (void)threshold;
    (void)locking;
    (void)bucket;
    return new (memory) HeapType(name);
#else
    return new (memory) HeapType(poolSize, threshold, locking, bucket, name);
#endif
}
} // namespace

void MemoryManager::SetObjectArena(void* buffer, size_t size)
{
    m_ObjectArena = static_cast<char*>(buffer);
    m_ObjectArenaSize = size;
    m_ObjectArenaUsed = 0;
}

void* MemoryManager::PlaceObject(size_t size)
{
    if (m_ObjectArena == nullptr)
        return StaticArenaAllocate(size);
    const size_t rounded = RoundUp16(size);
    if (rounded > m_ObjectArenaSize - m_ObjectArenaUsed)
        return StaticArenaAllocate(size); // a too-small test arena: the process arena's fatal check applies
    void* memory = m_ObjectArena + m_ObjectArenaUsed;
    m_ObjectArenaUsed += rounded;
    return memory;
}

void MemoryManager::InitializeDefaultAllocators()
{
    InitializeDefaultAllocators(HasCommandLineArgument(kSystemAllocatorOption));
}

void MemoryManager::InitializeDefaultAllocators(bool systemAllocatorMode)
{
    // A test-local arena is reused by each set-up (the previous one has been torn down).
    m_ObjectArenaUsed = 0;
    ThreadsafeLinearAllocator* tempJob = nullptr;
    ThreadsafeLinearAllocator* tempBackgroundJob = nullptr;
    auto makeJobAllocators = [&]() {
        tempJob = new (PlaceObject(sizeof(ThreadsafeLinearAllocator)))
            ThreadsafeLinearAllocator(kTempJobBlockSize, kTempJobMaxBlocks, kTempJobName, this);
        tempBackgroundJob = new (PlaceObject(sizeof(ThreadsafeLinearAllocator)))
            ThreadsafeLinearAllocator(kTempJobBlockSize, kTempJobMaxBlocks, kTempBackgroundJobName, this);
    };

    if (systemAllocatorMode)
    {
        SystemAllocator* defaultAllocator = new (PlaceObject(sizeof(SystemAllocator))) SystemAllocator(kDefaultName);
        RegisterAllocator(defaultAllocator);
        makeJobAllocators();
        RegisterAllocator(tempJob);
        RegisterAllocator(tempBackgroundJob);
        SystemAllocator* gameObject = new (PlaceObject(sizeof(SystemAllocator))) SystemAllocator(kGameObjectName);
        SystemAllocator* gfx = new (PlaceObject(sizeof(SystemAllocator))) SystemAllocator(kGfxName);
        SystemAllocator* profiler = new (PlaceObject(sizeof(SystemAllocator))) SystemAllocator(kProfilerName);
        RegisterAllocator(gameObject);
        RegisterAllocator(gfx);
        RegisterAllocator(profiler);

        for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
            SetLabelAllocator(label, defaultAllocator);
        SetLabelAllocator(kMemTempJobAlloc, tempJob);
        SetLabelAllocator(kMemTempBackgroundJobAlloc, tempBackgroundJob);
        SetLabelAllocator(kMemBaseObject, gameObject);
        for (MemoryLabel label : kGfxLabels)
            SetLabelAllocator(label, gfx);
        for (MemoryLabel label : kProfilerLabels)
            SetLabelAllocator(label, profiler);
        SetLabelAllocator(kMemBootstrap, m_FallbackAllocator);
        return;
    }

#if defined(TOLVO_SANITIZE)
    BucketAllocator* bucket = nullptr;
#else
    BucketAllocator* bucket = new (PlaceObject(sizeof(BucketAllocator)))
        BucketAllocator(kBucketName, kBucketSizeStep, kBucketClassCount, kBucketLargeBlockSize, kBucketMaxLargeBlocks);
#endif
    m_BucketAllocator = bucket;

    ThreadSplitAllocator* splits[kThreadSplitCount];
    for (int i = 0; i < kThreadSplitCount; ++i)
    {
        const ThreadSplitRow& row = kThreadSplitRows[i];
        HeapType* mainHeap = MakeHeap(PlaceObject(sizeof(HeapType)), row.mainPoolSize, row.smallRequestThreshold,
                                      false, nullptr, row.mainName);
#if defined(TOLVO_SANITIZE)
        // One C-heap allocator serves both threads: it cannot tell its blocks from the other part's.
        HeapType* threadHeap = mainHeap;
#else
        AllocatorBase* threadHeap = nullptr;
        if (i == 0)
        {
            // Every worker allocates here: one heap per stripe, each keeping what it frees until the next frame.
            DynamicHeapAllocator* stripes[kDefaultThreadStripes];
            for (int stripe = 0; stripe < kDefaultThreadStripes; ++stripe)
            {
                // Each stripe on cache lines of its own: threads on neighbouring stripes never share a line.
                const uintptr_t raw = reinterpret_cast<uintptr_t>(PlaceObject(RoundUp64(sizeof(HeapType)) + 64));
                void* place = reinterpret_cast<void*>((raw + 63) & ~uintptr_t(63));
                HeapType* heap = MakeHeap(place, row.threadPoolSize, row.smallRequestThreshold, true,
                                          row.threadPartUsesBucket ? bucket : nullptr, row.threadName);
                heap->SetKeepsFreedMemory(true);
                stripes[stripe] = heap;
            }
            threadHeap = new (PlaceObject(sizeof(StripedHeapAllocator)))
                StripedHeapAllocator(row.threadName, stripes, kDefaultThreadStripes);
        }
        else
        {
            threadHeap = MakeHeap(PlaceObject(sizeof(HeapType)), row.threadPoolSize, row.smallRequestThreshold, true,
                                  row.threadPartUsesBucket ? bucket : nullptr, row.threadName);
        }
#endif
        splits[i] = new (PlaceObject(sizeof(ThreadSplitAllocator)))
            ThreadSplitAllocator(row.name, bucket, mainHeap, threadHeap);
        RegisterAllocator(splits[i], mainHeap, threadHeap);
        if (i == 0)
        {
            // The two job allocators are registered right after "ALLOC_DEFAULT".
            makeJobAllocators();
            RegisterAllocator(tempJob);
            RegisterAllocator(tempBackgroundJob);
        }
    }

    ThreadSplitAllocator* defaultAllocator = splits[0];
    for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
        SetLabelAllocator(label, defaultAllocator);
    SetLabelAllocator(kMemThread, defaultAllocator->GetThreadHeap());
    SetLabelAllocator(kMemTempJobAlloc, tempJob);
    SetLabelAllocator(kMemTempBackgroundJobAlloc, tempBackgroundJob);
    for (MemoryLabel label : kGfxLabels)
        SetLabelAllocator(label, splits[1], kMemGfxThread);
    SetLabelAllocator(kMemGfxThread, splits[1]->GetThreadHeap());
    for (MemoryLabel label : kCacheObjectLabels)
        SetLabelAllocator(label, splits[2]);
    SetLabelAllocator(kMemTypeTree, splits[3]);
    for (MemoryLabel label : kProfilerLabels)
        SetLabelAllocator(label, splits[4]);
    for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
        if (m_LabelInfo[label].allocator == defaultAllocator)
            m_LabelInfo[label].threadLabel = kMemThread;
    // "Bootstrap" keeps the thread label it got above.
    m_LabelInfo[kMemBootstrap].allocator = m_FallbackAllocator;
}

void MemoryManager::ThreadInitialize(size_t tempAllocatorSize)
{
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    if (mainThread && !m_IsInitializedOnce)
    {
        InitializeDefaultAllocators();
        TLSAllocator* router = new (PlaceObject(sizeof(TLSAllocator))) TLSAllocator(kTempThreadName, this);
        m_TempAllocatorRouter = router;
        SetLabelAllocator(kMemTempAlloc, router, kMemTempJobAlloc);
        RegisterAllocator(router);
        m_IsInitializedOnce = true;
        m_IsActive = true;
    }
    // Other threads start after the main thread's set-up; a thread without a router has no temporary memory
    // (label "TempAlloc" then goes to "TempOverflow"). A second call on one thread keeps its allocator.
    if (m_TempAllocatorRouter == nullptr || TLSAllocator::GetCurrentAllocator() != nullptr)
        return;
    // Every thread bumps its own allocator's top and counters: a cache line of its own keeps neighbouring
    // threads' allocators from invalidating it on every allocation.
    constexpr size_t kCacheLine = 64;
    void* memory = Allocate((sizeof(StackAllocator) + kCacheLine - 1) & ~(kCacheLine - 1), kCacheLine, kMemManager);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory)
        StackAllocator(tempAllocatorSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, kTempThreadName, this);
    m_TempAllocatorRouter->ThreadInitialize(stack);
}

void MemoryManager::InitializeMainThread()
{
    if (m_IsInitializedOnce)
        return;
    ThreadInitialize(kMainThreadTempAllocatorSize);
}

void MemoryManager::ThreadCleanup()
{
    // The bucket allocator is not registered: its slots cached by this thread go back here.
    if (m_BucketAllocator)
        m_BucketAllocator->ThreadCleanup();
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i])
            m_Allocators[i]->ThreadCleanup();
    if (!Thread::CurrentThreadIsMainThread() || !m_IsActive)
        return;
    TearDownDefaultAllocators();
}

void MemoryManager::TearDownDefaultAllocators()
{
    m_TempAllocatorRouter = nullptr;
    m_IsActive = false;
    // Destroyed from the last registration to the first: each allocator, then its main part, then its other
    // part. Their objects stay in the arena.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        if (m_Allocators[i])
            m_Allocators[i]->~AllocatorBase();
        if (m_MainAllocators[i])
            m_MainAllocators[i]->~AllocatorBase();
        if (m_ThreadAllocators[i] && m_ThreadAllocators[i] != m_MainAllocators[i])
            m_ThreadAllocators[i]->~AllocatorBase();
        m_Allocators[i] = m_MainAllocators[i] = m_ThreadAllocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    if (m_BucketAllocator)
        m_BucketAllocator->~AllocatorBase();
    m_BucketAllocator = nullptr;
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelInfo[i] = LabelInfo{m_FallbackAllocator, 0};
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i])
            m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocatorFrameMaintenance()
{
    if (m_TempAllocatorRouter)
        m_TempAllocatorRouter->FrameMaintenance(false);
}

size_t MemoryManager::GetTempAllocatorSize() const
{
    if (m_TempAllocatorRouter == nullptr)
        return 0;
    StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
    return stack ? stack->GetBlockSize() : 0;
}

bool MemoryManager::SetTempAllocatorRequestedSize(size_t size)
{
    if (m_TempAllocatorRouter == nullptr || size < StackAllocator::kMinimumRequestedBlockSize)
        return false;
    StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
    if (stack == nullptr)
        return false;
    stack->SetRequestedBlockSize(size);
    return true;
}

namespace
{
// Adds query(allocator) over the fallback, bucket and registered allocators, then (under customMutex) over
// the custom allocators in use: a custom slot holds an allocator pointer, or a free-list index up to
// kMaxCustomAllocators.
template <class Query>
size_t SumOver(AllocatorBase* fallback, AllocatorBase* bucket, AllocatorBase* const* registered, int count,
               const std::atomic<uintptr_t>* customSlots, int customCount, Mutex& customMutex, Query query)
{
    size_t total = query(fallback);
    if (bucket)
        total += query(bucket);
    for (int i = 0; i < count; ++i)
        if (registered[i])
            total += query(registered[i]);
    Mutex::AutoLock lock(customMutex);
    for (int i = 0; i < customCount; ++i)
    {
        const uintptr_t slot = customSlots[i].load(std::memory_order_relaxed);
        if (slot > static_cast<uintptr_t>(MemoryManager::kMaxCustomAllocators))
            total += query(reinterpret_cast<AllocatorBase*>(slot));
    }
    return total;
}
} // namespace

size_t MemoryManager::GetTotalAllocatedMemory()
{
    return SumOver(m_FallbackAllocator, m_BucketAllocator, m_Allocators, m_NumAllocators, m_CustomAllocators,
                   kMaxCustomAllocators, m_Mutex, [](AllocatorBase* allocator) { return allocator->GetAllocatedMemorySize(); });
}

size_t MemoryManager::GetTotalReservedMemory()
{
    return SumOver(m_FallbackAllocator, m_BucketAllocator, m_Allocators, m_NumAllocators, m_CustomAllocators,
                   kMaxCustomAllocators, m_Mutex, [](AllocatorBase* allocator) { return allocator->GetReservedMemorySize(); });
}

size_t MemoryManager::GetTotalUnusedReservedMemory()
{
    // Read in this order so the difference cannot go below zero from a block allocated in between.
    const size_t allocated = GetTotalAllocatedMemory();
    const size_t reserved = GetTotalReservedMemory();
    return reserved > allocated ? reserved - allocated : 0;
}

size_t MemoryManager::GetTotalNumberOfAllocations()
{
    return SumOver(m_FallbackAllocator, m_BucketAllocator, m_Allocators, m_NumAllocators, m_CustomAllocators,
                   kMaxCustomAllocators, m_Mutex, [](AllocatorBase* allocator) { return allocator->GetNumberOfAllocations(); });
}

const char* MemoryManager::GetAllocatorName(int index) const
{
    if (index < 0 || index >= m_NumAllocators || m_Allocators[index] == nullptr)
        return kCustomLabelName;
    return m_Allocators[index]->GetName();
}

int MemoryManager::GetAllocatorIndex(const AllocatorBase* allocator) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i] == allocator)
            return i;
    return m_NumAllocators;
}
