// The memory manager singleton, its routing, the out-of-memory report, the static allocator arena, the
// C library primitives, the global labelled entry points and the global operator new and delete.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Runtime/Allocator/DefaultAllocatorSetup.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/SanitizerHeapAllocator.h"
#include "Runtime/Logging/LogAssert.h"

const char* const MemoryManager::kFallbackAllocatorName = "ALLOC_FALLBACK";
const char* const MemoryManager::kOverflowMessage = "Overflow in memory allocator.";
const char* const MemoryManager::kOutOfMemoryMessage = "Could not allocate memory: System out of memory!\n";
const char* const MemoryManager::kOutOfMemoryFormat =
    "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. "
    "MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n";
const char* const MemoryManager::kMemoryOverviewHeader = "Memory overview\n\n";
const char* const MemoryManager::kMemoryOverviewLineFormat = "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n";
const char* const MemoryManager::kOverloadedNewFile = "Overloaded New";
const char* const MemoryManager::kOverloadedNewArrayFile = "Overloaded New[]";
const char* const MemoryManager::kCustomLabelName = "Custom";
const char* const MemoryManager::kUnownedPointerMessage =
    "Memory manager: pointer %p (label %s) is not owned by any allocator; it is left alone.";

namespace
{
const char* const kMemoryLabelNames[] = {
#define TOLVO_MEMORY_LABEL(name) #name,
    TOLVO_MEMORY_LABEL_LIST
#undef TOLVO_MEMORY_LABEL
};
static_assert(sizeof(kMemoryLabelNames) / sizeof(kMemoryLabelNames[0]) == kMemLabelCount, "one name per label");

const char* const kStaticArenaExhaustedMessage = "Static allocator arena exhausted: cannot place allocator objects.\n";

// Sanitizer builds serve the fallback state from the C library heap so AddressSanitizer tracks every block.
#if defined(TOLVO_SANITIZE)
typedef SanitizerHeapAllocator FallbackAllocator;
#else
typedef DynamicHeapAllocator FallbackAllocator;
#endif

constexpr size_t RoundUp16(size_t size)
{
    return (size + 15) & ~size_t(15);
}

// The arena holds the manager, the fallback allocator and the default set-up's allocator objects (sized by the
// set-up's own list of objects).
constexpr size_t kStaticArenaSetupReserve = DefaultAllocatorSetup::kArenaBytes;
constexpr size_t kStaticArenaSize =
    RoundUp16(sizeof(MemoryManager)) + RoundUp16(sizeof(FallbackAllocator)) + kStaticArenaSetupReserve;
static_assert(RoundUp16(sizeof(MemoryManager)) + RoundUp16(sizeof(FallbackAllocator)) <= kStaticArenaSize,
              "the manager and its fallback allocator fit in the static arena");
static_assert(alignof(MemoryManager) <= 16 && alignof(FallbackAllocator) <= 16, "arena objects are 16-aligned");

alignas(16) unsigned char s_StaticArena[kStaticArenaSize];
std::atomic<size_t> s_StaticArenaUsed{0};

// Per-thread guards: the log allocates, so a report raised while reporting must not report again.
thread_local int t_OutOfMemoryReportDepth = 0;
thread_local int t_UnownedReportDepth = 0;

void WriteToStandardError(const char* text)
{
    // Raw write: no stdio buffers, no allocation.
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void ReportOverflow(uint32_t options)
{
    ReportLogMessage(MemoryManager::kOverflowMessage,
                     (options & kAllocateOptionReturnNullIfOutOfMemory) ? kLogModeWarning : kLogModeFatalError, "");
}

// size + mask + 65537 > 4294967295, evaluated without wrap-around.
bool Overflows(size_t size, size_t mask)
{
    const size_t headroom = MemoryManager::kOverflowLimit - MemoryManager::kOverflowHeadroom;
    return mask > headroom || size > headroom - mask;
}
} // namespace

std::atomic<MemoryManager*> g_MemoryManager{nullptr};

// ---------------------------------------------------------------------------------------------------------
// Static arena

void* StaticArenaAllocate(size_t size)
{
    const size_t rounded = RoundUp16(size);
    const size_t offset = s_StaticArenaUsed.fetch_add(rounded, std::memory_order_relaxed);
    if (rounded > kStaticArenaSize || offset > kStaticArenaSize - rounded)
    {
        WriteToStandardError(kStaticArenaExhaustedMessage);
        std::abort();
    }
    return s_StaticArena + offset;
}

size_t GetStaticArenaSize()
{
    return kStaticArenaSize;
}

size_t GetStaticArenaUsed()
{
    return s_StaticArenaUsed.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------------
// C library primitives

void* SystemAlignedAlloc(size_t size)
{
    void* ptr = nullptr;
    return posix_memalign(&ptr, 16, size) == 0 ? ptr : nullptr;
}

void* SystemRealloc(void* ptr, size_t size)
{
    return std::realloc(ptr, size);
}

void SystemFree(void* ptr)
{
    if (ptr)
        std::free(ptr);
}

void* SystemCalloc(size_t count, size_t size)
{
    // The product is limited to 32 bits as on the original, checked without wrap-around.
    if (count != 0 && size > MemoryManager::kOverflowLimit / count)
    {
        ReportLogMessage(MemoryManager::kOverflowMessage, kLogModeFatalError, "");
        return nullptr;
    }
    void* ptr = SystemAlignedAlloc(count * size);
    if (ptr)
        std::memset(ptr, 0, count * size);
    return ptr;
}

// ---------------------------------------------------------------------------------------------------------
// Construction

MemoryManager& CreateMemoryManager()
{
    // A function-local static: thread-safe once, and its guard takes no heap memory.
    static MemoryManager* const s_Manager = new (StaticArenaAllocate(sizeof(MemoryManager))) MemoryManager();
    g_MemoryManager.store(s_Manager, std::memory_order_release);
    return *s_Manager;
}

MemoryManager::MemoryManager()
{
#if defined(TOLVO_SANITIZE)
    AllocatorBase* fallback =
        new (StaticArenaAllocate(sizeof(FallbackAllocator))) FallbackAllocator(kFallbackAllocatorName);
#else
    AllocatorBase* fallback = new (StaticArenaAllocate(sizeof(FallbackAllocator)))
        FallbackAllocator(kFallbackPoolBlockSize, 0, true, nullptr, kFallbackAllocatorName);
#endif
    Construct(fallback);
}

MemoryManager::MemoryManager(AllocatorBase* fallbackAllocator)
{
    Construct(fallbackAllocator);
}

void MemoryManager::Construct(AllocatorBase* fallbackAllocator)
{
    m_NumAllocators = 0;
    m_IsInitializedOnce = false;
    m_IsActive = false;
    m_TempAllocatorRouter = nullptr;
    m_BucketAllocator = nullptr;
    m_FallbackAllocator = fallbackAllocator;
    for (int i = 0; i < kMaxAllocators; ++i)
        m_Allocators[i] = m_MainAllocators[i] = m_ThreadAllocators[i] = nullptr;
    for (int i = 0; i < kMaxCustomAllocators; ++i)
        m_CustomAllocators[i].store(static_cast<uintptr_t>(i + 1), std::memory_order_relaxed);
    m_FirstFreeCustomAllocator = 0;
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelInfo[i] = LabelInfo{m_FallbackAllocator, 0};
    m_ObjectArena = nullptr;
    m_ObjectArenaSize = 0;
    m_ObjectArenaUsed = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Labels and lookup

const char* MemoryManager::GetMemoryLabelName(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
        return kMemoryLabelNames[label];
    return kCustomLabelName;
}

AllocatorBase* MemoryManager::GetAllocator(MemoryLabel label) const
{
    if (label >= kMemFirstCustomLabel)
    {
        const int slot = label - kMemFirstCustomLabel;
        if (slot >= kMaxCustomAllocators)
            return nullptr;
        const uintptr_t value = m_CustomAllocators[slot].load(std::memory_order_acquire);
        return value <= static_cast<uintptr_t>(kMaxCustomAllocators) ? nullptr
                                                                      : reinterpret_cast<AllocatorBase*>(value);
    }
    if (label < 0)
        return nullptr;
    return m_LabelInfo[label].allocator;
}

MemoryLabel MemoryManager::GetLabelRemap(MemoryLabel label) const
{
    if (label >= 0 && label < kMemLabelCount && m_LabelInfo[label].threadLabel != 0)
        return m_LabelInfo[label].threadLabel;
    return label;
}

MemoryLabel MemoryManager::RegisterCustomAllocator(AllocatorBase* allocator)
{
    Mutex::AutoLock lock(m_Mutex);
    const int slot = m_FirstFreeCustomAllocator;
    if (slot >= kMaxCustomAllocators)
    {
        ReportLogMessage("Memory manager: no free custom allocator slot.", kLogModeError, "");
        return -1;
    }
    m_FirstFreeCustomAllocator = static_cast<int>(m_CustomAllocators[slot].load(std::memory_order_relaxed));
    m_CustomAllocators[slot].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
    return kMemFirstCustomLabel + slot;
}

AllocatorBase* MemoryManager::UnregisterCustomAllocator(MemoryLabel label)
{
    Mutex::AutoLock lock(m_Mutex);
    const int slot = label - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kMaxCustomAllocators)
        return nullptr;
    const uintptr_t value = m_CustomAllocators[slot].load(std::memory_order_relaxed);
    if (value <= static_cast<uintptr_t>(kMaxCustomAllocators))
        return nullptr; // already free: unlinking it twice would corrupt the free list
    m_CustomAllocators[slot].store(static_cast<uintptr_t>(m_FirstFreeCustomAllocator), std::memory_order_release);
    m_FirstFreeCustomAllocator = slot;
    return reinterpret_cast<AllocatorBase*>(value);
}

uintptr_t MemoryManager::GetCustomAllocator(MemoryLabel label)
{
    Mutex::AutoLock lock(m_Mutex);
    const int slot = label - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kMaxCustomAllocators)
        return 0;
    return m_CustomAllocators[slot].load(std::memory_order_relaxed);
}

AllocatorBase* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        AllocatorBase* allocator = m_Allocators[i];
        if (allocator && allocator->IsActive() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (int i = 0; i < kMaxCustomAllocators; ++i)
        {
            const uintptr_t value = m_CustomAllocators[i].load(std::memory_order_relaxed);
            if (value <= static_cast<uintptr_t>(kMaxCustomAllocators))
                continue;
            AllocatorBase* allocator = reinterpret_cast<AllocatorBase*>(value);
            if (allocator->Contains(ptr))
                return allocator;
        }
    }
    if (m_TempAllocatorRouter && m_TempAllocatorRouter->Contains(ptr))
        return m_TempAllocatorRouter;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Allocation, reallocation, free

bool MemoryManager::NormalizeRequest(size_t& size, size_t alignment, uint32_t options, size_t& effectiveAlignment)
{
    if (size == 0)
        size = 1;
    const size_t mask = (alignment - 1) | 15;
    if (Overflows(size, mask))
    {
        ReportOverflow(options);
        return false;
    }
    effectiveAlignment = mask + 1;
    return true;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file,
                              int line)
{
    size_t effectiveAlignment;
    if (!NormalizeRequest(size, alignment, options, effectiveAlignment))
        return nullptr;
    if (!m_IsActive)
        return m_FallbackAllocator->Allocate(size, effectiveAlignment);

    if (label == kMemTempAlloc)
    {
        void* ptr = m_TempAllocatorRouter ? m_TempAllocatorRouter->Allocate(size, effectiveAlignment) : nullptr;
        if (ptr == nullptr)
            return Allocate(size, effectiveAlignment, kMemTempOverflow, options, file, line);
        return ptr;
    }

    void* ptr = RouteAllocator(label)->Allocate(size, effectiveAlignment);
    if (ptr == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, effectiveAlignment, label, line, file);
    return ptr;
}

void MemoryManager::ReportUnownedPointer(const void* ptr, MemoryLabel label) const
{
    if (t_UnownedReportDepth > 0)
        return;
    ++t_UnownedReportDepth;
    char message[256];
    std::snprintf(message, sizeof(message), kUnownedPointerMessage, ptr, GetMemoryLabelName(label));
    ReportLogMessage(message, kLogModeError, "");
    --t_UnownedReportDepth;
}

// Owner search and the owner's free. A pointer that no allocator owns is never handed to the C library:
// it is reported and left alone (after a teardown, blocks of destroyed allocators are left alone silently).
void MemoryManager::FreeWithOwnerSearch(void* ptr, MemoryLabel label)
{
    if (AllocatorBase* owner = GetAllocatorContainingPtr(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    if (m_IsActive || !m_IsInitializedOnce)
        ReportUnownedPointer(ptr, label);
}

void MemoryManager::Deallocate(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (!m_IsActive)
    {
        // Before the set-up nothing is registered, so the fallback allocator comes first in the owner search.
        if (!m_FallbackAllocator->TryDeallocate(ptr))
            FreeWithOwnerSearch(ptr, label);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (m_TempAllocatorRouter && m_TempAllocatorRouter->TryDeallocate(ptr))
            return;
        Deallocate(ptr, kMemTempOverflow);
        return;
    }
    if (label >= kMemTempLabels && label <= kMemTempBackgroundJobAlloc)
    {
        RouteAllocator(label)->Deallocate(ptr);
        return;
    }
    if (RouteAllocator(label)->TryDeallocate(ptr))
        return;
    FreeWithOwnerSearch(ptr, label);
}

void MemoryManager::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    FreeWithOwnerSearch(ptr, kMemDefault);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    size_t effectiveAlignment;
    if (!NormalizeRequest(size, alignment, options, effectiveAlignment))
        return nullptr;

    if (!m_IsActive)
    {
        if (m_FallbackAllocator->Contains(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, effectiveAlignment);
        // A block of a custom allocator: moved below like any block its label's allocator does not hold.
    }
    else if (label >= kMemTempLabels && label <= kMemTempBackgroundJobAlloc)
    {
        void* moved = nullptr;
        if (label == kMemTempAlloc)
            moved = m_TempAllocatorRouter ? m_TempAllocatorRouter->Reallocate(ptr, size, effectiveAlignment) : nullptr;
        else
            moved = RouteAllocator(label)->Reallocate(ptr, size, effectiveAlignment);
        if (moved == nullptr)
        {
            if (label != kMemTempOverflow)
                return Reallocate(ptr, size, effectiveAlignment, kMemTempOverflow, options, file, line);
            if (!(options & kAllocateOptionReturnNullIfOutOfMemory))
                ReportOutOfMemory(size, effectiveAlignment, label, line, file);
        }
        return moved;
    }
    else
    {
        AllocatorBase* allocator = RouteAllocator(label);
        if (allocator->Contains(ptr))
        {
            void* resized = allocator->Reallocate(ptr, size, effectiveAlignment);
            if (resized == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
                ReportOutOfMemory(size, effectiveAlignment, label, line, file);
            return resized;
        }
    }

    // The block moves to the label's allocator.
    AllocatorBase* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
    {
        // Its size is unknown, so it cannot be copied: refused, the pointer left alone.
        ReportUnownedPointer(ptr, label);
        return nullptr;
    }
    void* moved = Allocate(size, effectiveAlignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = owner->GetPtrSize(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return moved;
}

void* MemoryManager::OperatorNew(size_t size, size_t alignment, bool arrayForm, bool nothrowForm)
{
    if (size == 0)
        size = nothrowForm ? 1 : 4;
    const size_t mask = (alignment - 1) | 15;
    if (Overflows(size, mask))
    {
        ReportOverflow(kAllocateOptionNone);
        return nullptr;
    }
    if (!m_IsActive)
        return m_FallbackAllocator->Allocate(size, mask + 1);
    void* ptr = RouteAllocator(kMemNewDelete)->Allocate(size, mask + 1);
    if (ptr == nullptr)
        ReportOutOfMemory(size, mask + 1, kMemNewDelete, 0, arrayForm ? kOverloadedNewArrayFile : kOverloadedNewFile);
    return ptr;
}

void MemoryManager::OperatorDelete(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (!m_IsActive)
    {
        if (!m_FallbackAllocator->TryDeallocate(ptr))
            FreeWithOwnerSearch(ptr, kMemNewDelete);
        return;
    }
    if (RouteAllocator(kMemNewDelete)->TryDeallocate(ptr))
        return;
    FreeWithOwnerSearch(ptr, kMemNewDelete);
}

// ---------------------------------------------------------------------------------------------------------
// Out-of-memory report

const char* MemoryManager::FormatOutOfMemoryReport(char* buffer, size_t bufferSize, bool withOverview, size_t size,
                                                   size_t alignment, MemoryLabel label, int line,
                                                   const char* file) const
{
    const int written = std::snprintf(buffer, bufferSize, kOutOfMemoryFormat, size, alignment,
                                      GetMemoryLabelName(label), line, file ? file : "");
    if (written < 0 || static_cast<size_t>(written) >= bufferSize)
        return kOutOfMemoryMessage;
    if (!withOverview)
        return buffer;

    size_t used = static_cast<size_t>(written);
    const size_t headerLength = std::strlen(kMemoryOverviewHeader);
    if (bufferSize - used <= 16 || bufferSize - used <= headerLength)
        return buffer;
    std::memcpy(buffer + used, kMemoryOverviewHeader, headerLength + 1);
    used += headerLength;

    for (int i = 0; i < m_NumAllocators; ++i)
    {
        AllocatorBase* allocator = m_Allocators[i];
        if (allocator == nullptr)
            continue;
        char lineText[kOverviewLineSize];
        const int length = std::snprintf(lineText, sizeof(lineText), kMemoryOverviewLineFormat, allocator->GetName(),
                                         allocator->GetAllocatedMemorySize(),
                                         allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
        if (length < 0 || static_cast<size_t>(length) >= sizeof(lineText))
            continue;
        if (static_cast<size_t>(length) >= bufferSize - used)
            break;
        std::memcpy(buffer + used, lineText, static_cast<size_t>(length) + 1);
        used += static_cast<size_t>(length);
    }
    return buffer;
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    if (t_OutOfMemoryReportDepth > 0)
    {
        // The report itself ran out of memory: the short text, without the log or stdio.
        WriteToStandardError(kOutOfMemoryMessage);
        return;
    }
    ++t_OutOfMemoryReportDepth;

    // The buffer avoids the exhausted heaps: the thread's temp memory, then "TempOverflow" with may-fail.
    void* heapBuffer = nullptr;
    if (m_IsActive)
    {
        if (m_TempAllocatorRouter)
            heapBuffer = m_TempAllocatorRouter->Allocate(kOutOfMemoryBufferSize, 16);
        if (heapBuffer == nullptr)
            heapBuffer = Allocate(kOutOfMemoryBufferSize, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory,
                                  "", 0);
    }
    else
        heapBuffer = m_FallbackAllocator->Allocate(kOutOfMemoryBufferSize, 16);

    char stackBuffer[kOutOfMemoryStackBufferSize];
    const char* text = heapBuffer
                           ? FormatOutOfMemoryReport(static_cast<char*>(heapBuffer), kOutOfMemoryBufferSize, true,
                                                     size, alignment, label, line, file)
                           : FormatOutOfMemoryReport(stackBuffer, sizeof(stackBuffer), false, size, alignment, label,
                                                     line, file);

    ConsolePrintf("%s", text);
    LogEntry entry;
    entry.message = text;
    entry.file = "";
    entry.mode = kLogModeOutOfMemory;
    ReportLogEntry(entry);

    if (heapBuffer)
    {
        if (m_IsActive)
            Deallocate(heapBuffer, kMemTempAlloc);
        else
            m_FallbackAllocator->Deallocate(heapBuffer);
    }
    --t_OutOfMemoryReportDepth;
}

// ---------------------------------------------------------------------------------------------------------
// Thread and frame entry points, set-up hooks

int MemoryManager::RegisterAllocator(AllocatorBase* allocator, AllocatorBase* mainThreadPart,
                                     AllocatorBase* otherThreadPart)
{
    if (m_NumAllocators >= kMaxAllocators)
        return -1;
    const int index = m_NumAllocators++;
    m_Allocators[index] = allocator;
    m_MainAllocators[index] = mainThreadPart;
    m_ThreadAllocators[index] = otherThreadPart;
    return index;
}

void MemoryManager::SetLabelAllocator(MemoryLabel label, AllocatorBase* allocator, MemoryLabel threadLabel)
{
    if (label < 0 || label >= kMemLabelCount)
        return;
    m_LabelInfo[label].allocator = allocator ? allocator : m_FallbackAllocator;
    m_LabelInfo[label].threadLabel = threadLabel;
}

void MemoryManager::SetActive(bool active)
{
    m_IsActive = active;
    if (active)
        m_IsInitializedOnce = true;
}

void MemoryManager::ResetToFallback()
{
    m_IsActive = false;
    m_TempAllocatorRouter = nullptr;
    m_BucketAllocator = nullptr;
    for (int i = 0; i < kMaxAllocators; ++i)
        m_Allocators[i] = m_MainAllocators[i] = m_ThreadAllocators[i] = nullptr;
    m_NumAllocators = 0;
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelInfo[i] = LabelInfo{m_FallbackAllocator, 0};
    m_ObjectArena = nullptr;
    m_ObjectArenaSize = 0;
    m_ObjectArenaUsed = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Global entry points

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    GetMemoryManager().ReportOutOfMemory(size, alignment, label, line, file);
}

const char* GetMemoryLabelName(MemoryLabel label)
{
    return MemoryManager::GetMemoryLabelName(label);
}

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                      const char* file, int line)
{
    MemoryManager& manager = GetMemoryManager();
    if (size != 0 && count > SIZE_MAX / size)
    {
        ReportOverflow(options);
        return nullptr;
    }
    void* ptr = manager.Allocate(count * size, alignment, label, options, file, line);
    if (ptr)
        std::memset(ptr, 0, count * size);
    return ptr;
}

void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                       const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

// ---------------------------------------------------------------------------------------------------------
// Global operator new and delete: every form goes through the manager under "NewDelete". None throws; a
// failed request yields null (after the overflow or out-of-memory report).

void* operator new(size_t size)
{
    return GetMemoryManager().OperatorNew(size, 16, false, false);
}
void* operator new[](size_t size)
{
    return GetMemoryManager().OperatorNew(size, 16, true, false);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().OperatorNew(size, 16, false, true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().OperatorNew(size, 16, true, true);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return GetMemoryManager().OperatorNew(size, static_cast<size_t>(alignment), false, false);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return GetMemoryManager().OperatorNew(size, static_cast<size_t>(alignment), true, false);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().OperatorNew(size, static_cast<size_t>(alignment), false, true);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().OperatorNew(size, static_cast<size_t>(alignment), true, true);
}

void operator delete(void* ptr) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete(void* ptr, size_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr, size_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    GetMemoryManager().OperatorDelete(ptr);
}
