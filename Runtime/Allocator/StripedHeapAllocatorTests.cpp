#include "Runtime/Allocator/StripedHeapAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DynamicHeapAllocator.h"

namespace
{
constexpr size_t kMB = 1024 * 1024;

// Four stripes that keep freed memory, as the worker heap's are.
struct Stripes
{
    Stripes()
    {
        AllocatorBase* parts[kCount];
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
