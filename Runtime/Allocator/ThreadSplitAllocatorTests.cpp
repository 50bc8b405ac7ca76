// Tests of ThreadSplitAllocator (bucket front end, main/other-thread heaps, deferred cross-thread frees) and of
// SystemAllocator (system blocks registered in the address bitmap).
#include "Runtime/Allocator/ThreadSplitAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/SystemAllocator.h"

namespace
{
constexpr size_t kMB = 1048576;

// "ALLOC_DEFAULT" as the set-up builds it, over real heaps and a bucket allocator of its own.
class ThreadSplitAllocatorTest : public testing::Test
{
protected:
    BucketAllocator bucket{"TEST_BUCKET", 16, 8, 4 * kMB, 1};
    DynamicHeapAllocator mainHeap{4 * kMB, 1024, false, nullptr, "TEST_MAIN"};
    DynamicHeapAllocator threadHeap{1 * kMB, 1024, true, nullptr, "TEST_THREAD"};
    ThreadSplitAllocator split{"TEST_SPLIT", &bucket, &mainHeap, &threadHeap};

    template <class Function>
    static void OnWorker(Function function)
    {
        std::thread(function).join();
    }
};

TEST_F(ThreadSplitAllocatorTest, SmallRequestsUseTheBucketOthersTheThreadsHeap)
{
    void* small = split.Allocate(100, 16);
    EXPECT_TRUE(bucket.Contains(small));
    void* aligned = split.Allocate(100, 32);
    EXPECT_TRUE(mainHeap.Contains(aligned)) << "alignment above 16 skips the bucket";
    void* fromWorker = nullptr;
    OnWorker([&] { fromWorker = split.Allocate(1000, 16); });
    EXPECT_TRUE(threadHeap.Contains(fromWorker));
    EXPECT_TRUE(split.Contains(fromWorker));
    EXPECT_EQ(split.GetPtrSize(small), 112u);
    EXPECT_EQ(split.GetPtrSize(fromWorker), threadHeap.GetPtrSize(fromWorker)) << "asked of the owning heap";
    EXPECT_EQ(split.GetNumberOfAllocations(), 2u) << "the two heaps' blocks; the bucket counts its own";
    EXPECT_EQ(split.GetAllocatedMemorySize(),
              mainHeap.GetAllocatedMemorySize() + threadHeap.GetAllocatedMemorySize());
    EXPECT_TRUE(split.CheckIntegrity());
    for (void* ptr : {small, aligned, fromWorker})
        EXPECT_TRUE(split.TryDeallocate(ptr));
    EXPECT_EQ(split.GetNumberOfAllocations(), 0u);
}

TEST_F(ThreadSplitAllocatorTest, WorkerFreesOfMainHeapBlocksWaitForTheMainThread)
{
    struct Case
    {
        const char* when;
        void (*drain)(ThreadSplitAllocator& split);
    };
    const Case cases[] = {
        {"next heap allocation", [](ThreadSplitAllocator& s) { s.Deallocate(s.Allocate(4000, 16)); }},
        {"frame maintenance", [](ThreadSplitAllocator& s) { s.FrameMaintenance(false); }},
        {"thread clean-up", [](ThreadSplitAllocator& s) { s.ThreadCleanup(); }},
    };
    for (const Case& c : cases)
    {
        void* block = split.Allocate(2000, 16);
        ASSERT_TRUE(mainHeap.Contains(block));
        OnWorker([&] { EXPECT_TRUE(split.TryDeallocate(block)); });
        EXPECT_EQ(split.GetPendingFreeCount(), 1u) << c.when;
        EXPECT_EQ(mainHeap.GetNumberOfAllocations(), 1u) << "still allocated before " << c.when;
        c.drain(split);
        EXPECT_EQ(mainHeap.GetNumberOfAllocations(), 0u) << "freed at " << c.when;
        EXPECT_EQ(split.GetPendingFreeCount(), 0u);
    }
    split.FrameMaintenance(true); // releases the list
    EXPECT_EQ(threadHeap.GetNumberOfAllocations(), 0u);
}

TEST_F(ThreadSplitAllocatorTest, AWorkerFreeOfAForeignPointerIsNotQueued)
{
    DynamicHeapAllocator foreign{kMB, 0, true, nullptr, "TEST_FOREIGN"};
    void* block = foreign.Allocate(2000, 16);
    OnWorker([&] { EXPECT_FALSE(split.TryDeallocate(block)) << "left to the caller's owner search"; });
    EXPECT_EQ(split.GetPendingFreeCount(), 0u);
    EXPECT_EQ(foreign.GetNumberOfAllocations(), 1u);
    foreign.Deallocate(block);
}

TEST_F(ThreadSplitAllocatorTest, ReallocatingBucketBlocks)
{
    unsigned char* slot = static_cast<unsigned char*>(split.Allocate(64, 16));
    ASSERT_TRUE(bucket.Contains(slot));
    for (int i = 0; i < 64; ++i)
        slot[i] = static_cast<unsigned char>(i);
    unsigned char* moved = static_cast<unsigned char*>(split.Reallocate(slot, 200, 16));
    EXPECT_TRUE(mainHeap.Contains(moved));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], i) << "the slot's full size is copied";
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);

    unsigned char* again = static_cast<unsigned char*>(split.Allocate(64, 16));
    std::memset(again, 9, 64);
    unsigned char* realigned = static_cast<unsigned char*>(split.Reallocate(again, 8, 32));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 32, 0u);
    EXPECT_EQ(realigned[7], 9);
    EXPECT_EQ(mainHeap.GetPtrSize(realigned) >= 8, true);
    split.Deallocate(moved);
    split.Deallocate(realigned);
}

TEST_F(ThreadSplitAllocatorTest, MainThreadReallocationOfAThreadHeapBlockMovesIt)
{
    char* block = nullptr;
    OnWorker([&] {
        block = static_cast<char*>(split.Allocate(3000, 16));
        std::memset(block, 5, 3000);
    });
    ASSERT_TRUE(threadHeap.Contains(block));
    char* moved = static_cast<char*>(split.Reallocate(block, 6000, 16));
    EXPECT_TRUE(mainHeap.Contains(moved));
    EXPECT_EQ(moved[2999], 5);
    EXPECT_EQ(threadHeap.GetNumberOfAllocations(), 0u) << "the old block was freed at once";
    split.Deallocate(moved);
}

TEST_F(ThreadSplitAllocatorTest, ConcurrentWorkersQueueWhileTheMainThreadAllocates)
{
    constexpr int kBlocks = 400;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(split.Allocate(200 + static_cast<size_t>(i % 7) * 100, 16));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = next.fetch_add(1); i < kBlocks; i = next.fetch_add(1))
            {
                split.Deallocate(blocks[static_cast<size_t>(i)]);
                split.Deallocate(split.Allocate(64 + static_cast<size_t>(i % 5) * 300, 16));
            }
        });
    for (int round = 0; round < 200; ++round)
        split.Deallocate(split.Allocate(5000, 16)); // drains as it goes
    for (std::thread& worker : workers)
        worker.join();
    split.FrameMaintenance(true);
    EXPECT_EQ(mainHeap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(threadHeap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// SystemAllocator

TEST(SystemAllocator, ContainsFollowsTheBitmapAndTablesAreReleased)
{
    SystemAllocator allocator("TEST_SYSTEM");
    const size_t bookkeepingBefore = allocator.GetBookkeepingMemorySize();
    void* ptr = allocator.Allocate(100, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(allocator.Contains(ptr));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(ptr) + 16)) << "only the user pointer is recorded";
    int outside = 0;
    EXPECT_FALSE(allocator.Contains(&outside));
    EXPECT_EQ(allocator.GetPtrSize(ptr), 100u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 100u + SystemAllocator::kPerBlockOverhead);
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(),
              SystemAllocator::kPerBlockOverhead + 3 * sizeof(void*) * (SystemAllocator::kTableEntries + 1) +
                  SystemAllocator::kLeafWords * 4 + sizeof(size_t));
    allocator.Deallocate(ptr);
    EXPECT_FALSE(allocator.Contains(ptr));
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(), bookkeepingBefore);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST(SystemAllocator, PaddingHeaderAndAlignment)
{
    SystemAllocator allocator("TEST_SYSTEM");
    // A fresh 16-aligned block: the header takes one word, so a full 16-byte step leaves one word of padding.
    unsigned char* ptr = static_cast<unsigned char*>(allocator.Allocate(40, 16));
    size_t header;
    std::memcpy(&header, ptr - sizeof(size_t), sizeof(header));
    EXPECT_EQ(header, (size_t(40) << 1) | 1u);
    size_t padding;
    std::memcpy(&padding, ptr - 2 * sizeof(size_t), sizeof(padding));
    EXPECT_EQ(padding, 8u);

    unsigned char* wide = static_cast<unsigned char*>(allocator.Allocate(10, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    std::memcpy(&padding, wide - 2 * sizeof(size_t), sizeof(padding));
    const unsigned char* start = wide - sizeof(size_t) - padding;
    for (size_t i = 0; i + sizeof(size_t) < padding; ++i)
        ASSERT_EQ(start[i], 0xAA);

    std::memset(ptr, 4, 40);
    unsigned char* grown = static_cast<unsigned char*>(allocator.Reallocate(ptr, 5000, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 64, 0u);
    EXPECT_EQ(grown[0], 4);
    EXPECT_EQ(grown[39], 4);
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_EQ(allocator.GetPtrSize(grown), 5000u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 5010u);
    allocator.Deallocate(grown);
    allocator.Deallocate(wide);
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(), 0u);
}

TEST(SystemAllocatorConcurrency, RegistrationsFromManyThreads)
{
    SystemAllocator allocator("TEST_SYSTEM");
    std::vector<std::thread> threads;
    std::atomic<int> misses{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            std::vector<void*> held;
            for (int i = 0; i < 300; ++i)
                held.push_back(allocator.Allocate(static_cast<size_t>(16 + i), 16));
            for (void* ptr : held)
            {
                misses += !allocator.Contains(ptr);
                allocator.Deallocate(ptr);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetBookkeepingMemorySize(), 0u);
}
} // namespace
