#include "Runtime/Allocator/StripedHeapAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
constexpr size_t kMB = 1024 * 1024;

// Four stripes that keep freed memory, as the worker heap's are.
struct Stripes
{
    Stripes()
    {
        DynamicHeapAllocator* parts[kCount];
        for (int i = 0; i < kCount; ++i)
        {
            DynamicHeapAllocator* heap = new (storage[i]) DynamicHeapAllocator(1 * kMB, 1024, true, nullptr, "TEST");
            heap->SetKeepsFreedMemory(true);
            parts[i] = heap;
        }
        striped = new (stripedStorage) StripedHeapAllocator("TEST_STRIPED", parts, kCount);
    }
    ~Stripes() { striped->~StripedHeapAllocator(); }
    static constexpr int kCount = 4;
    alignas(64) unsigned char storage[kCount][sizeof(DynamicHeapAllocator)];
    alignas(64) unsigned char stripedStorage[sizeof(StripedHeapAllocator)];
    StripedHeapAllocator* striped;
};
} // namespace

TEST(StripedHeapAllocator, BlocksFreedOnOtherThreadsAreReturnedAndEmptiedHeapsGiveTheirPoolsBack)
{
    Stripes stripes;
    StripedHeapAllocator& heap = *stripes.striped;
    // Each thread allocates from its own stripe; every block is freed by another thread.
    constexpr int kThreads = 4;
    constexpr int kBlocks = 300;
    std::vector<std::vector<void*>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
            {
                void* block = heap.Allocate(static_cast<size_t>(200 + (i * 37 + t * 101) % 20000), 16);
                ASSERT_NE(block, nullptr);
                std::memset(block, t, 16);
                blocks[static_cast<size_t>(t)].push_back(block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetNumberOfAllocations(), static_cast<size_t>(kThreads * kBlocks));
    EXPECT_GT(heap.GetAllocatedMemorySize(), 0u);
    for (const std::vector<void*>& list : blocks)
    {
        for (void* block : list)
        {
            EXPECT_TRUE(heap.Contains(block));
            EXPECT_GE(heap.GetPtrSize(block), 200u);
        }
    }
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (void* block : blocks[static_cast<size_t>((t + 1) % kThreads)])
                EXPECT_TRUE(heap.TryDeallocate(block));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
    // What the stripes kept goes back to the system at frame maintenance.
    heap.FrameMaintenance(false);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    for (int i = 0; i < heap.GetStripeCount(); ++i)
    {
        EXPECT_EQ(static_cast<DynamicHeapAllocator*>(heap.GetStripe(i))->GetPoolCount(false), 0u);
        EXPECT_EQ(static_cast<DynamicHeapAllocator*>(heap.GetStripe(i))->GetPoolCount(true), 0u);
    }
}

TEST(StripedHeapAllocator, ReallocationMovesABlockOfAnotherStripeToTheCallersOwn)
{
    Stripes stripes;
    StripedHeapAllocator& heap = *stripes.striped;
    void* block = nullptr;
    AllocatorBase* otherStripe = nullptr;
    std::thread([&] {
        block = heap.Allocate(5000, 16);
        std::memset(block, 0x5A, 5000);
        otherStripe = heap.GetCurrentStripe();
    }).join();
    AllocatorBase* own = heap.GetCurrentStripe();
    ASSERT_NE(own, otherStripe) << "threads are dealt stripes in turn";
    void* moved = heap.Reallocate(block, 8000, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(own->Contains(moved));
    EXPECT_EQ(static_cast<unsigned char*>(moved)[4999], 0x5A);
    EXPECT_EQ(otherStripe->GetNumberOfAllocations(), 0u);
    heap.Deallocate(moved);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
}

TEST(StripedHeapAllocator, ThreadCachesServeFreedBlocksAgainAndCountThemAsFreed)
{
    Stripes stripes;
    StripedHeapAllocator& heap = *stripes.striped;
    void* first = heap.Allocate(3000, 16);
    ASSERT_NE(first, nullptr);
    const size_t blockSize = heap.GetPtrSize(first);
    EXPECT_GE(blockSize, 3000u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), blockSize);
    // The refill put a few more blocks of the size in the cache: none of them counts as allocated.
    EXPECT_GT(heap.GetThreadCachedBlockCount(), 0u);

    heap.Deallocate(first);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_GE(heap.GetThreadCachedBytes(), blockSize);
    // The block freed last is the one served next, whatever size within its class is asked for.
    void* again = heap.Allocate(2990, 16);
    EXPECT_EQ(again, first);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), blockSize);
    heap.Deallocate(again);

    // Blocks over the cached limit, or with a larger alignment, go to the stripe as before.
    void* large = heap.Allocate(StripedHeapAllocator::kCachedSizeLimit + 1, 16);
    void* aligned = heap.Allocate(100, 64);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    const size_t cached = heap.GetThreadCachedBlockCount();
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetThreadCachedBlockCount(), cached);
    heap.Deallocate(aligned);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);

    // Frame maintenance empties the calling thread's cache at once and the stripes give their pools back.
    heap.FrameMaintenance(false);
    EXPECT_EQ(heap.GetThreadCachedBlockCount(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(StripedHeapAllocator, AnotherThreadsCacheEmptiesAtItsNextCallAfterFrameMaintenance)
{
    Stripes stripes;
    StripedHeapAllocator& heap = *stripes.striped;
    std::atomic<int> step{0};
    size_t cachedBefore = 0;
    size_t cachedAfter = 0;
    std::thread worker([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 100; ++i)
            blocks.push_back(heap.Allocate(static_cast<size_t>(500 + i * 40), 16));
        for (void* block : blocks)
            heap.Deallocate(block);
        cachedBefore = heap.GetThreadCachedBlockCount();
        step.store(1);
        while (step.load() != 2)
            std::this_thread::yield();
        // The first call after maintenance gives the whole cache back before it is served.
        heap.Deallocate(heap.Allocate(100, 16));
        cachedAfter = heap.GetThreadCachedBytes();
        step.store(3);
        while (step.load() != 4)
            std::this_thread::yield();
    });
    while (step.load() != 1)
        std::this_thread::yield();
    EXPECT_GE(cachedBefore, 100u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_GT(heap.GetReservedMemorySize(), 0u) << "a thread that has not called since still holds its blocks";
    heap.FrameMaintenance(false);
    step.store(2);
    while (step.load() != 3)
        std::this_thread::yield();
    EXPECT_LT(cachedAfter, 16384u) << "only the last refill is left";
    heap.FrameMaintenance(false);
    step.store(4);
    worker.join();
    // The thread's exit gave back what it still held; the next maintenance returns the pools.
    heap.FrameMaintenance(false);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(StripedHeapAllocator, ACachedBlockFreedAgainIsReportedAndNotCachedTwice)
{
    Stripes stripes;
    StripedHeapAllocator& heap = *stripes.striped;
    LogTestCapture capture;
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(block, nullptr);
    heap.Deallocate(block);
    const size_t cached = heap.GetThreadCachedBlockCount();
    heap.Deallocate(block);
    EXPECT_TRUE(capture.Contains(
        "DynamicHeapAllocator: a block was freed twice or is not the start of a block; it is left alone."))
        << capture.All();
    EXPECT_EQ(heap.GetThreadCachedBlockCount(), cached);
    // Freed again on another thread, whose own cache does not hold it: refused all the same.
    size_t otherCached = 1;
    std::thread([&] {
        heap.Deallocate(block);
        otherCached = heap.GetThreadCachedBlockCount();
    }).join();
    EXPECT_EQ(otherCached, 0u);
    const std::vector<std::string> messages = capture.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), DynamicHeapAllocator::kInvalidFreeMessage), 2)
        << capture.All();
    void* first = heap.Allocate(1000, 16);
    void* second = heap.Allocate(1000, 16);
    EXPECT_NE(first, second);
    heap.Deallocate(first);
    heap.Deallocate(second);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}
