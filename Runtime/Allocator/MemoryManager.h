// The memory manager: routes every labelled allocation, reallocation and free of the engine to the allocator
// serving the label, detects size overflow and reports exhaustion. Also the global labelled entry points,
// the C library primitives allocators take their backing memory from, and the static allocator arena.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Threads/Mutex.h"

class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kMaxCustomAllocators = 512;
    // Request limit: size + (alignment mask) + 65537 must not exceed this (checked on the full 64-bit value).
    static constexpr size_t kOverflowLimit = 0xFFFFFFFFu;
    static constexpr size_t kOverflowHeadroom = 65537;
    // Largest size accepted at alignment 16 (4294901743).
    static constexpr size_t kMaxSizeAtAlignment16 = kOverflowLimit - kOverflowHeadroom - 15;
    static constexpr size_t kFallbackPoolBlockSize = 1048576;
    static constexpr size_t kOutOfMemoryBufferSize = 32768;
    static constexpr size_t kOutOfMemoryStackBufferSize = 512;
    static constexpr size_t kOverviewLineSize = 256;

    static const char* const kFallbackAllocatorName;   // "ALLOC_FALLBACK"
    static const char* const kOverflowMessage;         // "Overflow in memory allocator."
    static const char* const kOutOfMemoryMessage;      // "Could not allocate memory: System out of memory!\n"
    static const char* const kOutOfMemoryFormat;       // the full report's first lines
    static const char* const kMemoryOverviewHeader;    // "Memory overview\n\n"
    static const char* const kMemoryOverviewLineFormat; // "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n"
    static const char* const kOverloadedNewFile;       // "Overloaded New"
    static const char* const kOverloadedNewArrayFile;  // "Overloaded New[]"
    static const char* const kCustomLabelName;         // "Custom"
    static const char* const kUnownedPointerMessage;   // a freed or moved pointer that no allocator owns

    // Builds the fallback allocator in the static arena (the singleton's constructor).
    MemoryManager();
    // A manager over a given fallback allocator (kept by pointer, not owned); used by tests.
    explicit MemoryManager(AllocatorBase* fallbackAllocator);
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options = kAllocateOptionNone,
                   const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label,
                     uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemoryLabel label);
    // Frees through the owner search alone.
    void Deallocate(void* ptr);

    // The global operator new and delete family (label "NewDelete"); never throws.
    void* OperatorNew(size_t size, size_t alignment, bool arrayForm, bool nothrowForm);
    void OperatorDelete(void* ptr);

    AllocatorBase* GetAllocatorContainingPtr(const void* ptr);
    // The allocator serving a label; null for a free custom slot or a label outside every range.
    AllocatorBase* GetAllocator(MemoryLabel label) const;
    MemoryLabel GetLabelRemap(MemoryLabel label) const;
    static const char* GetMemoryLabelName(MemoryLabel label);
    static bool IsCustomAllocatorLabel(MemoryLabel label) { return label >= kMemFirstCustomLabel; }

    // Custom allocators: slots 0..511, label = 144 + slot; the slot released last is reused first.
    // A full table yields label -1 (the allocator is not registered).
    MemoryLabel RegisterCustomAllocator(AllocatorBase* allocator);
    AllocatorBase* UnregisterCustomAllocator(MemoryLabel label);
    // The slot's raw content: an allocator, or for a free slot its free-list link (512 or less).
    uintptr_t GetCustomAllocator(MemoryLabel label);

    // Called around the object reachability scan of asset unloading; nothing to do here.
    void BeginObjectScan() {}
    void EndObjectScan() {}

    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
    // Formats the out-of-memory text into buffer (bounded by bufferSize). With an overview the registered
    // allocators are listed after the text while room remains. Returns the text to print: buffer, or
    // kOutOfMemoryMessage when the text does not fit.
    const char* FormatOutOfMemoryReport(char* buffer, size_t bufferSize, bool withOverview, size_t size,
                                        size_t alignment, MemoryLabel label, int line, const char* file) const;

    // Default allocator set-up and per-thread memory. ThreadInitialize on the main thread builds the set-up
    // once (reading "systemallocator" from the command line) and every call gives the calling thread its
    // temporary allocator; ThreadCleanup releases it, and on the main thread tears the set-up down.
    void InitializeDefaultAllocators();
    void InitializeDefaultAllocators(bool systemAllocatorMode);
    void ThreadInitialize(size_t tempAllocatorSize);
    void ThreadCleanup();
    void InitializeMainThread();
    void FrameMaintenance(bool cleanup);
    void ThreadTempAllocatorFrameMaintenance();
    // Block size of the calling thread's temporary allocator; 0 without one.
    size_t GetTempAllocatorSize() const;
    // False without a temporary allocator on the calling thread or below 1 MB; else recorded or applied.
    bool SetTempAllocatorRequestedSize(size_t size);

    // Totals over the fallback, bucket, registered and custom allocators.
    size_t GetTotalAllocatedMemory();
    size_t GetTotalReservedMemory();
    size_t GetTotalUnusedReservedMemory();
    size_t GetTotalNumberOfAllocations();
    // The registered allocator's name; "Custom" past the count.
    const char* GetAllocatorName(int index) const;
    // Index among the registered allocators; the count when it is not registered.
    int GetAllocatorIndex(const AllocatorBase* allocator) const;
    AllocatorBase* GetBucketAllocator() const { return m_BucketAllocator; }
    AllocatorBase* GetMainThreadAllocatorAtIndex(int index) const
    {
        return index >= 0 && index < m_NumAllocators ? m_MainAllocators[index] : nullptr;
    }
    AllocatorBase* GetOtherThreadAllocatorAtIndex(int index) const
    {
        return index >= 0 && index < m_NumAllocators ? m_ThreadAllocators[index] : nullptr;
    }
    // A test-local manager places its set-up's objects in this buffer (16-aligned, at least
    // DefaultAllocatorSetup::kArenaBytes) instead of the process's static arena, so it can be set up repeatedly.
    void SetObjectArena(void* buffer, size_t size);

    // Set-up hooks: the default allocator set-up (and tests) register allocators, assign labels and turn the
    // manager active through these. They run on the main thread while no other thread allocates.
    int RegisterAllocator(AllocatorBase* allocator, AllocatorBase* mainThreadPart = nullptr,
                          AllocatorBase* otherThreadPart = nullptr);
    void SetLabelAllocator(MemoryLabel label, AllocatorBase* allocator, MemoryLabel threadLabel = 0);
    void SetTempAllocatorRouter(AllocatorBase* router) { m_TempAllocatorRouter = router; }
    void SetBucketAllocator(AllocatorBase* bucket) { m_BucketAllocator = bucket; }
    void SetActive(bool active);
    // Clears the registered allocators and points every label at the fallback allocator again.
    void ResetToFallback();

    bool IsActive() const { return m_IsActive; }
    bool IsInitializedOnce() const { return m_IsInitializedOnce; }
    AllocatorBase* GetFallbackAllocator() const { return m_FallbackAllocator; }
    AllocatorBase* GetTempAllocatorRouter() const { return m_TempAllocatorRouter; }
    int GetAllocatorCount() const { return m_NumAllocators; }
    AllocatorBase* GetAllocatorAtIndex(int index) const
    {
        return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
    }

private:
    struct LabelInfo
    {
        AllocatorBase* allocator;
        MemoryLabel threadLabel;
    };

    void Construct(AllocatorBase* fallbackAllocator);
    // Size normalisation and the overflow test; false (after the report) when the request overflows.
    static bool NormalizeRequest(size_t& size, size_t alignment, uint32_t options, size_t& effectiveAlignment);
    AllocatorBase* RouteAllocator(MemoryLabel label) const
    {
        AllocatorBase* allocator = GetAllocator(label);
        return allocator ? allocator : m_FallbackAllocator;
    }
    void FreeWithOwnerSearch(void* ptr, MemoryLabel label);
    void* PlaceObject(size_t size);
    void TearDownDefaultAllocators();
    void ReportUnownedPointer(const void* ptr, MemoryLabel label) const;

    int m_NumAllocators;
    bool m_IsInitializedOnce;
    bool m_IsActive;
    AllocatorBase* m_TempAllocatorRouter;
    AllocatorBase* m_BucketAllocator;
    AllocatorBase* m_FallbackAllocator;
    AllocatorBase* m_Allocators[kMaxAllocators];
    AllocatorBase* m_MainAllocators[kMaxAllocators];
    AllocatorBase* m_ThreadAllocators[kMaxAllocators];
    Mutex m_Mutex;
    // Routing reads the slots without the mutex; registration writes them under it.
    std::atomic<uintptr_t> m_CustomAllocators[kMaxCustomAllocators];
    int m_FirstFreeCustomAllocator;
    LabelInfo m_LabelInfo[kMemLabelCount];
    // Null: the set-up's objects go to the static arena.
    char* m_ObjectArena;
    size_t m_ObjectArenaSize;
    size_t m_ObjectArenaUsed;
};

// The singleton, constructed in the static arena on first use (static initialisers allocate before main).
extern std::atomic<MemoryManager*> g_MemoryManager;
MemoryManager& CreateMemoryManager();
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = g_MemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager == nullptr, 0))
        return CreateMemoryManager();
    return *manager;
}

// Static allocator arena: the manager and the set-up's allocator objects are placed here, never returned.
// Sizes are rounded up to 16; running past the end stops the process.
void* StaticArenaAllocate(size_t size);
size_t GetStaticArenaSize();
size_t GetStaticArenaUsed();

// C library primitives: backing memory for allocators, outside the labels and the manager.
void* SystemAlignedAlloc(size_t size);
void* SystemRealloc(void* ptr, size_t size);
void SystemFree(void* ptr);
void* SystemCalloc(size_t count, size_t size);

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options = kAllocateOptionNone,
                      const char* file = "", int line = 0);
void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemoryLabel label,
                      uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label,
                       uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);
// Used before the placement construction of engine objects (label before alignment).
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);

const char* GetMemoryLabelName(MemoryLabel label);

#define TOLVO_MALLOC(label, size) MallocWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_MALLOC_ALIGNED(label, size, align) \
    MallocWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_REALLOC(label, ptr, size) \
    ReallocWithLabel((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Engine objects: TOLVO_NEW(Type, label)(constructor arguments); TOLVO_DELETE(pointer, label).
#define TOLVO_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), __FILE__, __LINE__)) type
template <class T>
inline void TolvoDelete(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(ptr)), label);
}
#define TOLVO_DELETE(ptr, label) TolvoDelete((ptr), (label))
