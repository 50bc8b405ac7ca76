// The default allocator set-up's objects and names: what MemoryManager::InitializeDefaultAllocators places in
// the static allocator arena, so the arena can be sized for it at compile time.
#pragma once

#include <cstddef>

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/SanitizerHeapAllocator.h"
#include "Runtime/Allocator/StripedHeapAllocator.h"
#include "Runtime/Allocator/SystemAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadSplitAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

namespace DefaultAllocatorSetup
{
// The command-line option that selects system-allocator mode.
extern const char* const kSystemAllocatorOption; // "systemallocator"

// Sanitizer builds back the thread-split heaps with the C library heap (and skip the bucket allocator), so
// AddressSanitizer sees every long-lived block; the allocators' own tests still run the real heaps.
#if defined(TOLVO_SANITIZE)
typedef SanitizerHeapAllocator HeapType;
#else
typedef DynamicHeapAllocator HeapType;
#endif

constexpr size_t RoundUp16(size_t size)
{
    return (size + 15) & ~size_t(15);
}

constexpr size_t RoundUp64(size_t size)
{
    return (size + 63) & ~size_t(63);
}

constexpr int kThreadSplitCount = 5;
// "ALLOC_DEFAULT_THREAD", which every worker allocates from, is striped: each stripe a heap of its own.
constexpr int kDefaultThreadStripes = 16;
constexpr size_t kNormalModeBytes = RoundUp16(sizeof(BucketAllocator)) +
                                    kThreadSplitCount * (RoundUp16(sizeof(ThreadSplitAllocator)) +
                                                         2 * RoundUp16(sizeof(HeapType))) +
                                    kDefaultThreadStripes * (RoundUp64(sizeof(HeapType)) + 64) +
                                    RoundUp16(sizeof(StripedHeapAllocator)) +
                                    2 * RoundUp16(sizeof(ThreadsafeLinearAllocator)) + RoundUp16(sizeof(TLSAllocator));
constexpr size_t kSystemModeBytes = 4 * RoundUp16(sizeof(SystemAllocator)) +
                                    2 * RoundUp16(sizeof(ThreadsafeLinearAllocator)) + RoundUp16(sizeof(TLSAllocator));
// What one set-up takes from the arena, whichever mode it runs in.
constexpr size_t kArenaBytes = kNormalModeBytes > kSystemModeBytes ? kNormalModeBytes : kSystemModeBytes;

constexpr size_t kBucketSizeStep = 16;
constexpr int kBucketClassCount = 8;
constexpr size_t kBucketLargeBlockSize = 4194304;
constexpr int kBucketMaxLargeBlocks = 1;
constexpr size_t kTempJobBlockSize = 1048576;
constexpr int kTempJobMaxBlocks = 64;
constexpr size_t kMainThreadTempAllocatorSize = 1048576;
} // namespace DefaultAllocatorSetup
