// Tests of the TLSF heap and of DynamicHeapAllocator: pool bounds, size classes, the large-block path,
// counters and reallocation. They run against the real TLSF code in every build.
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/Tlsf.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
constexpr size_t kMB = 1024 * 1024;

// A TLSF heap over a C library block.
struct TlsfFixture
{
    explicit TlsfFixture(size_t bytes) : memory(SystemAlignedAlloc(bytes)), heap(tlsf_create(memory, bytes)) {}
    ~TlsfFixture() { SystemFree(memory); }
    void* memory;
    tlsf_t heap;
};

struct WalkSummary
{
    size_t freeBlocks = 0, usedBlocks = 0, freeBytes = 0;
};
void SummaryWalker(void*, size_t size, int used, void* user)
{
    WalkSummary& summary = *static_cast<WalkSummary*>(user);
    (used ? summary.usedBlocks : summary.freeBlocks) += 1;
    if (!used)
        summary.freeBytes += size;
}

TEST(Tlsf, CreateChecksPoolBounds)
{
    LogTestCapture capture;
    std::vector<unsigned char> memory(tlsf::kCreateMinBytes + 64);
    void* aligned = memory.data(); // vector storage comes from operator new: 16-aligned
    EXPECT_EQ(tlsf_create(aligned, tlsf::kCreateMinBytes - 1), nullptr);
    char expected[128];
    std::snprintf(expected, sizeof(expected), "tlsf_create: Pool size must be between %u and %u bytes.\n",
                  static_cast<unsigned>(tlsf::kCreateMinBytes), static_cast<unsigned>(tlsf::kCreateMaxBytes));
    EXPECT_TRUE(capture.Contains(expected)) << capture.All();
    EXPECT_EQ(tlsf_create(aligned, 10), nullptr);
    EXPECT_EQ(tlsf_create(aligned, tlsf::kCreateMaxBytes + tlsf::kAlignSize), nullptr); // never touches memory

    tlsf_t heap = tlsf_create(aligned, tlsf::kCreateMinBytes);
    ASSERT_NE(heap, nullptr);
    void* only = tlsf_malloc(heap, tlsf::kBlockSizeMin);
    EXPECT_NE(only, nullptr);
    EXPECT_EQ(tlsf_malloc(heap, 1), nullptr) << "the smallest pool holds exactly one smallest block";
    tlsf_free(heap, only);
    EXPECT_EQ(tlsf_check(heap), 0);
}

TEST(Tlsf, FreeMergesNeighboursAndKeepsTheListsConsistent)
{
    TlsfFixture fixture(256 * 1024);
    ASSERT_NE(fixture.heap, nullptr);
    std::vector<void*> blocks;
    for (size_t size : {1, 12, 24, 100, 127, 128, 1000, 4096, 30000})
    {
        void* ptr = tlsf_malloc(fixture.heap, size);
        ASSERT_NE(ptr, nullptr);
        EXPECT_GE(tlsf_block_size(ptr), size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % tlsf::kAlignSize, 0u);
        std::memset(ptr, 0x5C, size);
        blocks.push_back(ptr);
    }
    for (size_t alignment : {16, 64, 256, 4096})
    {
        void* ptr = tlsf_memalign(fixture.heap, alignment, 40);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % alignment, 0u);
        blocks.push_back(ptr);
    }
    EXPECT_EQ(tlsf_check(fixture.heap), 0);
    // Free every other block, then the rest: everything merges back into one free block.
    for (size_t i = 0; i < blocks.size(); i += 2)
        tlsf_free(fixture.heap, blocks[i]);
    EXPECT_EQ(tlsf_check(fixture.heap), 0);
    for (size_t i = 1; i < blocks.size(); i += 2)
        tlsf_free(fixture.heap, blocks[i]);
    EXPECT_EQ(tlsf_check(fixture.heap), 0);
    WalkSummary summary;
    tlsf_walk_pool(fixture.heap, SummaryWalker, &summary);
    EXPECT_EQ(summary.usedBlocks, 0u);
    EXPECT_EQ(summary.freeBlocks, 1u);
    EXPECT_EQ(summary.freeBytes, 256 * 1024 - tlsf::kControlSize - tlsf::kPoolOverhead);
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
}

TEST(Tlsf, AlignedReallocationGrowsInPlaceSplitsAndMoves)
{
    TlsfFixture fixture(64 * 1024);
    char* ptr = static_cast<char*>(tlsf_memalign(fixture.heap, 16, 64));
    std::memcpy(ptr, "payload", 8);
    // The successor is free: growth happens in place.
    char* grown = static_cast<char*>(tlsf_realloc_aligned(fixture.heap, ptr, 16, 1000));
    EXPECT_EQ(grown, ptr);
    EXPECT_GE(tlsf_block_size(grown), 1000u);
    // Shrinking by a lot splits the tail off in place.
    char* shrunk = static_cast<char*>(tlsf_realloc_aligned(fixture.heap, grown, 16, 64));
    EXPECT_EQ(shrunk, ptr);
    EXPECT_LT(tlsf_block_size(shrunk), 1000u);
    // A used successor forces a move, with the content.
    void* blocker = tlsf_malloc(fixture.heap, 32);
    char* moved = static_cast<char*>(tlsf_realloc_aligned(fixture.heap, shrunk, 16, 5000));
    EXPECT_NE(moved, ptr);
    EXPECT_STREQ(moved, "payload");
    // A stricter alignment than the block has also moves it.
    char* realigned = static_cast<char*>(tlsf_realloc_aligned(fixture.heap, moved, 4096, 100));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 4096, 0u);
    EXPECT_STREQ(realigned, "payload");
    // Too large for any list: null, the block stays.
    EXPECT_EQ(tlsf_realloc_aligned(fixture.heap, realigned, 16, tlsf::kBlockSizeMax), nullptr);
    EXPECT_STREQ(realigned, "payload");
    EXPECT_EQ(tlsf_realloc_aligned(fixture.heap, realigned, 16, 0), nullptr);
    tlsf_free(fixture.heap, blocker);
    EXPECT_EQ(tlsf_check(fixture.heap), 0);
}

// ---------------------------------------------------------------------------------------------------------

TEST(DynamicHeapAllocator, RequestSizeRounding)
{
    struct Case
    {
        size_t size, alignment, expected;
    };
    const Case cases[] = {{1, 16, 16},      {32, 16, 32},         {40, 16, 48},     {1000, 16, 1008},
                          {100000, 16, 100352}, {100, 64, 128},   {3000, 16, 3008}, {3100, 16, 3136}, {0xF0000000u, 16, 0xF0000000u}};
    for (const Case& c : cases)
    {
        size_t rounded = 0;
        EXPECT_TRUE(DynamicHeapAllocator::RoundRequestSize(c.size, c.alignment, &rounded)) << c.size;
        EXPECT_EQ(rounded, c.expected) << c.size;
    }
    size_t rounded = 0;
    EXPECT_FALSE(DynamicHeapAllocator::RoundRequestSize(0xFFFFFFF0u, 16, &rounded));
    EXPECT_FALSE(DynamicHeapAllocator::RoundRequestSize(0xFFFF0000u, 16, &rounded)) << "rounds up to 2^32";
    EXPECT_FALSE(DynamicHeapAllocator::RoundRequestSize((size_t(1) << 32) + 16, 16, &rounded));

    DynamicHeapAllocator heap(4 * kMB, 0, false, nullptr, "TEST");
    LogTestCapture capture;
    EXPECT_EQ(heap.Allocate(size_t(1) << 33, 16), nullptr);
    EXPECT_TRUE(capture.Contains("Size overflow in allocator.", kLogTypeError)) << capture.All();
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, PoolBlocksCountersAndRelease)
{
    DynamicHeapAllocator heap(1 * kMB, 0, true, nullptr, "TEST");
    void* a = heap.Allocate(40, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    size_t poolSize = 0;
    heap.GetPoolSizes(false, &poolSize, 1);
    EXPECT_EQ(poolSize, 1 * kMB) << "the first request creates a pool of the full block size";
    EXPECT_EQ(heap.GetReservedMemorySize(), 1 * kMB);
    EXPECT_GE(heap.GetPtrSize(a), 48u);
    EXPECT_EQ(heap.GetPtrSize(a), tlsf_block_size(a));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(a));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);

    void* b = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.GetPtrSize(b), 1008u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    const size_t peak = heap.GetAllocatedMemorySize();
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_TRUE(heap.Contains(b));
    EXPECT_TRUE(heap.CheckIntegrity());

    heap.Deallocate(a);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), peak);
    EXPECT_TRUE(heap.TryDeallocate(b));
    // Freeing the last block releases the pool at once.
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_FALSE(heap.Contains(a));

    int local = 0;
    EXPECT_FALSE(heap.TryDeallocate(&local));
    EXPECT_TRUE(heap.TryDeallocate(nullptr));
    EXPECT_EQ(heap.GetPtrSize(&local), 0u);
    EXPECT_EQ(heap.Reallocate(&local, 10, 16), nullptr) << "foreign blocks are left untouched";
}

TEST(DynamicHeapAllocator, SmallRequestThresholdSelectsTheList)
{
    DynamicHeapAllocator heap(1 * kMB, 1024, false, nullptr, "TEST");
    void* small = heap.Allocate(100, 16);
    EXPECT_EQ(heap.GetPoolCount(true), 1u);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
    void* big = heap.Allocate(2000, 16);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    heap.Deallocate(small);
    heap.Deallocate(big);
    EXPECT_EQ(heap.GetPoolCount(true) + heap.GetPoolCount(false), 0u);
}

TEST(DynamicHeapAllocator, RequestPathsByPoolBlockSize)
{
    DynamicHeapAllocator heap(4 * kMB, 0, false, nullptr, "TEST");
    // From a quarter of the pool size up: an empty list means a large block at once.
    void* early = heap.Allocate(2 * kMB, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
    heap.Deallocate(early);

    // With a pool at the front, a 2 MB request is tried there first...
    void* small = heap.Allocate(100, 16);
    void* inPool = heap.Allocate(2 * kMB, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0u);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    // ...and becomes a large block when the front pool cannot hold it.
    void* large = heap.Allocate(2 * kMB, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    // 900 KB requests fill the front pool; one that no pool can hold creates a new pool.
    void* medium1 = heap.Allocate(900 * 1024, 16);
    void* medium2 = heap.Allocate(900 * 1024, 16);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    void* medium = heap.Allocate(900 * 1024, 16);
    EXPECT_EQ(heap.GetPoolCount(false), 2u);
    // The pool size and more: a large block directly.
    void* huge = heap.Allocate(4 * kMB, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 2u);
    EXPECT_EQ(heap.GetPoolCount(false), 2u);
    for (void* ptr : {small, inPool, large, medium1, medium2, medium, huge})
        heap.Deallocate(ptr);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookkeepingMemorySize(), 0u);
}

// Refuses system blocks above a limit and records every size asked for.
struct RefusingSystem
{
    size_t limit = SIZE_MAX;
    std::vector<size_t> asked;
    void* lastBlock = nullptr;
    static void* Allocate(size_t size, void* user)
    {
        RefusingSystem& self = *static_cast<RefusingSystem*>(user);
        self.asked.push_back(size);
        self.lastBlock = size > self.limit ? nullptr : SystemAlignedAlloc(size);
        return self.lastBlock;
    }
};

TEST(DynamicHeapAllocator, RefusedPoolBlocksAreRetriedSmaller)
{
    DynamicHeapAllocator heap(4 * kMB, 0, false, nullptr, "TEST");
    RefusingSystem system;
    system.limit = 1 * kMB;
    heap.SetSystemAllocFunction(&RefusingSystem::Allocate, &system);
    void* ptr = heap.Allocate(100, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(system.asked, (std::vector<size_t>{4 * kMB, 2 * kMB, 1 * kMB}));
    EXPECT_EQ(heap.GetReservedMemorySize(), 1 * kMB);

    // Sizes are only tried while they exceed twice the request; then the large block path follows.
    system.asked.clear();
    system.limit = 0;
    LogTestCapture capture;
    const size_t request = 1040000; // too big for the 1 MB pool, below a quarter of the pool block size
    void* second = heap.Allocate(request, 16);
    EXPECT_EQ(second, nullptr);
    const size_t largeBlock = request + 16 + DynamicHeapAllocator::kLargeHeaderSize - 1;
    const std::vector<size_t> expected = {4 * kMB, 2 * kMB, largeBlock, largeBlock, largeBlock, largeBlock, largeBlock};
    EXPECT_EQ(system.asked, expected);
    heap.Deallocate(ptr);
}

TEST(DynamicHeapAllocator, LargeBlockLayoutAndFailure)
{
    DynamicHeapAllocator heap(1 * kMB, 0, true, nullptr, "TEST");
    RefusingSystem system;
    heap.SetSystemAllocFunction(&RefusingSystem::Allocate, &system);
    const size_t size = 2 * kMB + 3;
    unsigned char* user = static_cast<unsigned char*>(heap.Allocate(size, 64));
    ASSERT_NE(user, nullptr);
    unsigned char* start = static_cast<unsigned char*>(system.lastBlock);
    EXPECT_EQ(system.asked.back(), size + 64 + DynamicHeapAllocator::kLargeHeaderSize - 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % 64, 0u);
    EXPECT_GE(user, start + DynamicHeapAllocator::kLargeHeaderSize);

    size_t header;
    std::memcpy(&header, user - sizeof(size_t), sizeof(size_t));
    EXPECT_EQ(header >> 1, size);
    const size_t padding = static_cast<size_t>(user - sizeof(size_t) - start);
    if (padding != 0)
    {
        EXPECT_EQ(header & 1, 1u);
        size_t storedPadding;
        std::memcpy(&storedPadding, user - 2 * sizeof(size_t), sizeof(size_t));
        EXPECT_EQ(storedPadding, padding);
        for (size_t i = 0; i + sizeof(size_t) < padding; ++i)
            EXPECT_EQ(start[i], 0xAA) << i;
    }
    EXPECT_EQ(heap.GetPtrSize(user), size);
    EXPECT_TRUE(heap.Contains(user));
    EXPECT_FALSE(heap.Contains(user + 1)) << "only the user pointer of a large block is owned";
    EXPECT_EQ(heap.GetAllocatedMemorySize(), size);
    EXPECT_EQ(heap.GetReservedMemorySize(), size);
    EXPECT_EQ(heap.GetBookkeepingMemorySize(), 64 + DynamicHeapAllocator::kLargeHeaderSize - 1);

    // Reallocating a large block moves it with its content.
    user[0] = 0x11;
    user[size - 1] = 0x22;
    unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(user, size + 100, 64));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[0], 0x11);
    EXPECT_EQ(moved[size - 1], 0x22);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);

    // Five refused attempts: four probe messages, the final message, null; the old block stays valid.
    system.limit = 0;
    system.asked.clear();
    LogTestCapture capture;
    EXPECT_EQ(heap.Reallocate(moved, 8 * kMB, 16), nullptr);
    EXPECT_EQ(system.asked.size(), 5u);
    EXPECT_TRUE(capture.Contains("DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large "
                                 "allocation 8388608.\n"))
        << capture.All();
    EXPECT_FALSE(capture.Contains("allocation probe 5"));
    EXPECT_TRUE(capture.Contains("DynamicHeapAllocator out of memory - Could not get memory for large allocation "
                                 "8388608!\n"));
    EXPECT_EQ(moved[size - 1], 0x22);
    heap.Deallocate(moved);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST(DynamicHeapAllocator, PoolReallocationKeepsContentAndCounters)
{
    DynamicHeapAllocator heap(1 * kMB, 0, false, nullptr, "TEST");
    void* keeper = heap.Allocate(16, 16);
    char* ptr = static_cast<char*>(heap.Allocate(100, 16));
    std::memcpy(ptr, "abcdef", 7);
    char* grown = static_cast<char*>(heap.Reallocate(ptr, 5000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abcdef");
    EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(keeper) + heap.GetPtrSize(grown));
    char* realigned = static_cast<char*>(heap.Reallocate(grown, 5000, 256));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 256, 0u);
    EXPECT_STREQ(realigned, "abcdef");
    // Growing past the pool moves the block to a large block.
    char* large = static_cast<char*>(heap.Reallocate(realigned, 3 * kMB, 16));
    EXPECT_STREQ(large, "abcdef");
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2u);
    EXPECT_EQ(heap.Reallocate(large, 0, 16), nullptr);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    heap.Deallocate(keeper);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
}

TEST(DynamicHeapAllocator, DoubleFreeIsReportedAndLeftAlone)
{
    DynamicHeapAllocator heap(1 * kMB, 0, false, nullptr, "TEST");
    void* keeper = heap.Allocate(64, 16);
    void* ptr = heap.Allocate(64, 16);
    heap.Deallocate(ptr);
    LogTestCapture capture;
    EXPECT_TRUE(heap.TryDeallocate(ptr));
    EXPECT_TRUE(capture.Contains(
        "DynamicHeapAllocator: a block was freed twice or is not the start of a block; it is left alone.",
        kLogTypeError))
        << capture.All();
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    void* again = heap.Allocate(64, 16);
    EXPECT_NE(again, keeper);
    heap.Deallocate(again);
    heap.Deallocate(keeper);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
}

TEST(DynamicHeapAllocator, BucketAllocatorServesSmallRequestsFirst)
{
    SpyAllocator bucket("BUCKET");
    DynamicHeapAllocator heap(1 * kMB, 0, false, &bucket, "TEST", 128);
    void* small = heap.Allocate(100, 16);
    EXPECT_TRUE(bucket.Contains(small));
    void* wide = heap.Allocate(100, 32);
    EXPECT_FALSE(bucket.Contains(wide)) << "alignment above 16 skips the bucket allocator";
    void* big = heap.Allocate(129, 16);
    EXPECT_FALSE(bucket.Contains(big));
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_EQ(heap.GetPtrSize(small), 100u);
    // A bucket block that outgrows the bucket sizes moves into this allocator.
    char* moved = static_cast<char*>(heap.Reallocate(small, 500, 16));
    EXPECT_FALSE(bucket.Contains(moved));
    EXPECT_EQ(bucket.LiveBlocks(), 0u);
    for (void* ptr : {static_cast<void*>(moved), wide, big})
        heap.Deallocate(ptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST(DynamicHeapAllocator, LockingHeapUnderConcurrentUse)
{
    DynamicHeapAllocator heap(256 * 1024, 0, true, nullptr, "TEST");
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&heap, &corrupted, t] {
            void* live[32] = {};
            for (int i = 0; i < 3000; ++i)
            {
                const int slot = (i * 7 + t) % 32;
                if (live[slot])
                {
                    if (*static_cast<unsigned char*>(live[slot]) != static_cast<unsigned char>(slot + t))
                        ++corrupted;
                    heap.Deallocate(live[slot]);
                }
                live[slot] = heap.Allocate(16 + static_cast<size_t>((i * 37) % 2000), 16);
                *static_cast<unsigned char*>(live[slot]) = static_cast<unsigned char>(slot + t);
            }
            for (void* ptr : live)
                heap.Deallocate(ptr);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}
} // namespace

TEST(DynamicHeapAllocator, KeptFreedBlocksAreReusedCountedAsFreedAndReturnedAtFrameMaintenance)
{
    DynamicHeapAllocator heap(1 * kMB, 0, true, nullptr, "TEST");
    heap.SetKeepsFreedMemory(true);
    void* first = heap.Allocate(3000, 16);
    const size_t allocated = heap.GetAllocatedMemorySize();
    heap.Deallocate(first);
    // Kept, yet freed in every statistic; the pool that emptied stays for the next request.
    EXPECT_EQ(heap.GetKeptBlockCount(), 1u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetPoolCount(false), 1u);
    void* again = heap.Allocate(3000, 16);
    EXPECT_EQ(again, first);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), allocated);
    EXPECT_EQ(heap.GetKeptBlockCount(), 0u);

    // A kept block freed again is reported as a double free and stays kept once.
    heap.Deallocate(again);
    ConsoleCapture capture;
    EXPECT_TRUE(heap.TryDeallocate(again));
    EXPECT_TRUE(capture.Contains("DynamicHeapAllocator: a block was freed twice or is not the start of a block; it "
                                 "is left alone.",
                                 kLogTypeError))
        << capture.All();
    EXPECT_EQ(heap.GetKeptBlockCount(), 1u);

    // A request of another alignment does not take a block that lacks it.
    void* aligned = heap.Allocate(3000, 4096);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 4096, 0u);
    heap.Deallocate(aligned);
    EXPECT_TRUE(heap.CheckIntegrity());

    // Frame maintenance gives the kept blocks and the empty pool back to the system.
    heap.FrameMaintenance(false);
    EXPECT_EQ(heap.GetKeptBlockCount(), 0u);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, KeptBlocksAreBoundedPerSizeAndInAll)
{
    DynamicHeapAllocator heap(4 * kMB, 0, true, nullptr, "TEST");
    heap.SetKeepsFreedMemory(true);
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(heap.Allocate(512, 16));
    for (int i = 0; i < 40; ++i)
        blocks.push_back(heap.Allocate(60000, 16));
    for (void* block : blocks)
        heap.Deallocate(block);
    // At most 32 of one size, and no more than 1 MB of 60000-byte blocks.
    EXPECT_LE(heap.GetKeptBlockCount(), 32u + 1048576u / 60000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    heap.SetKeepsFreedMemory(false);
    EXPECT_EQ(heap.GetKeptBlockCount(), 0u);
    EXPECT_EQ(heap.GetPoolCount(false), 0u);
}
