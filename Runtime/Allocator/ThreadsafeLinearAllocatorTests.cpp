// Tests of ThreadsafeLinearAllocator: overflow, block recycling, invalid frees, frame-age leak reports and
// concurrent allocation and freeing.
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A test manager whose "TempOverflow" allocator is a spy.
class ThreadsafeLinearAllocatorTest : public testing::Test
{
protected:
    SpyAllocator fallback{"TEST_FALLBACK"};
    SpyAllocator overflow{"TEST_OVERFLOW"};
    MemoryManager manager{&fallback};
    void SetUp() override
    {
        manager.SetLabelAllocator(kMemTempOverflow, &overflow);
        manager.SetActive(true);
    }
};

TEST_F(ThreadsafeLinearAllocatorTest, LargeRequestsOverflowEvenWithEmptyBlocks)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_JOB", &manager);
    void* fits = allocator.Allocate(4096 - 16 - 12, 16);
    EXPECT_TRUE(allocator.Contains(fits));
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
    void* spills = allocator.Allocate(4096 - 16 - 11, 16);
    EXPECT_EQ(overflow.LiveBlocks(), 1u);
    EXPECT_EQ(allocator.GetLiveOverflowAllocations(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(spills) % 16, 0u);
    EXPECT_EQ(allocator.GetPtrSize(spills), 4096u - 27u);
    int outside = 0;
    EXPECT_FALSE(allocator.Contains(&outside));
    allocator.Deallocate(spills);
    allocator.Deallocate(fits);
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, FreeingTwiceReportsAnInvalidPointer)
{
    LogTestCapture capture;
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_JOB", &manager);
    void* ptr = allocator.Allocate(32, 16);
    allocator.Deallocate(ptr);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kInvalidPointerMessage));
    EXPECT_TRUE(allocator.TryDeallocate(ptr));
    EXPECT_TRUE(capture.Contains("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!",
                                 kLogTypeError));
}

TEST_F(ThreadsafeLinearAllocatorTest, FullBlocksOverflowUntilABlockEmpties)
{
    ThreadsafeLinearAllocator allocator(1024, 2, "TEST_JOB", &manager);
    // Spans of 100 + 16 + 11 = 127 bytes: eight fill a 1024-byte block.
    std::vector<void*> first, second;
    for (int i = 0; i < 8; ++i)
        first.push_back(allocator.Allocate(100, 16));
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    for (int i = 0; i < 8; ++i)
        second.push_back(allocator.Allocate(100, 16));
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 2048u);
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
    void* spilled = allocator.Allocate(100, 16);
    EXPECT_EQ(overflow.LiveBlocks(), 1u) << "both blocks full and the maximum reached";
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);
    for (void* ptr : first)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 0) << "the emptied block becomes current";
    void* back = allocator.Allocate(100, 16);
    EXPECT_EQ(back, first[0]) << "allocation starts again at the block's start";
    allocator.Deallocate(back);
    allocator.Deallocate(spilled);
    for (void* ptr : second)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

void* RefuseAll(size_t, void*)
{
    return nullptr;
}

// A block that empties while another block is current must not leave the allocator overflowing for good
// once the current block fills and no new block can be had.
TEST_F(ThreadsafeLinearAllocatorTest, AnEmptiedNonCurrentBlockIsFoundAgain)
{
    ThreadsafeLinearAllocator allocator(1024, 2, "TEST_JOB", &manager);
    std::vector<void*> first, second;
    for (int i = 0; i < 8; ++i)
        first.push_back(allocator.Allocate(100, 16));
    for (int i = 0; i < 8; ++i)
        second.push_back(allocator.Allocate(100, 16));
    for (void* ptr : first)
        allocator.Deallocate(ptr); // block 0 empties while block 1 is current
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 1);
    void* next = allocator.Allocate(100, 16);
    EXPECT_EQ(next, first[0]) << "block 1 is full: block 0 is reused";
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
    allocator.Deallocate(next);
    for (void* ptr : second)
        allocator.Deallocate(ptr);

    ThreadsafeLinearAllocator refused(1024, 4, "TEST_JOB", &manager);
    refused.SetSystemAllocFunction(&RefuseAll, nullptr);
    std::vector<void*> held;
    for (int i = 0; i < 9; ++i)
        held.push_back(refused.Allocate(100, 16));
    EXPECT_EQ(overflow.LiveBlocks(), 1u) << "no second block could be had";
    for (void* ptr : held)
        refused.Deallocate(ptr);
    EXPECT_EQ(refused.Allocate(100, 16), held[0]) << "the emptied block serves again";
    refused.Deallocate(held[0]);
}

TEST_F(ThreadsafeLinearAllocatorTest, AllocationsLiveAtTheFourthMaintenanceAreReportedOnce)
{
    LogTestCapture capture;
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_JOB", &manager);
    void* shortLived = allocator.Allocate(16, 16);
    void* leaked = allocator.Allocate(16, 16);
    for (int frame = 1; frame <= 3; ++frame)
        allocator.FrameMaintenance(false);
    allocator.Deallocate(shortLived);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kFrameLeakMessage));
    allocator.FrameMaintenance(false);
    EXPECT_TRUE(capture.Contains(ThreadsafeLinearAllocator::kFrameLeakMessage, kLogTypeWarning));
    capture.Clear();
    for (int frame = 0; frame < 4; ++frame)
        allocator.FrameMaintenance(false);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kFrameLeakMessage)) << "reported once";

    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kRemainingLeakMessage));
    allocator.FrameMaintenance(true);
    EXPECT_TRUE(capture.Contains(ThreadsafeLinearAllocator::kRemainingLeakMessage, kLogTypeWarning));
    capture.Clear();
    allocator.Deallocate(leaked);
    allocator.FrameMaintenance(true);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kRemainingLeakMessage));
}

TEST_F(ThreadsafeLinearAllocatorTest, ReallocateKeepsOrMoves)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TEST_JOB", &manager);
    char* ptr = static_cast<char*>(allocator.Allocate(64, 16));
    std::memset(ptr, 3, 64);
    EXPECT_EQ(allocator.Reallocate(ptr, 32, 16), ptr);
    char* moved = static_cast<char*>(allocator.Reallocate(ptr, 128, 64));
    ASSERT_NE(moved, ptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
    EXPECT_EQ(moved[63], 3);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    allocator.Deallocate(moved);
}

// With blocks of 1 MB and more each thread bumps its own span; spans go back when their allocations are freed
// and the thread moves on or exits, so blocks keep being recycled and nothing overflows.
TEST_F(ThreadsafeLinearAllocatorTest, ThreadSpansAreReturnedAndBlocksRecycled)
{
    const size_t blockSize = ThreadsafeLinearAllocator::kThreadSpanModeMinBlockSize;
    ThreadsafeLinearAllocator allocator(blockSize, 2, "TEST_JOB", &manager);
    ASSERT_TRUE(allocator.UsesThreadSpans());
    for (int round = 0; round < 24; ++round)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                std::vector<void*> held;
                for (int i = 0; i < 1000; ++i) // about 128 KB per thread and round
                    held.push_back(allocator.Allocate(16 + static_cast<size_t>(i % 8) * 16, 16));
                for (void* ptr : held)
                    allocator.Deallocate(ptr);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
    EXPECT_EQ(allocator.GetLiveOverflowAllocations(), 0);
    EXPECT_LE(allocator.GetBlockCount(), 2);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u) << "every span of the exited threads was handed back";
}

TEST_F(ThreadsafeLinearAllocatorTest, ThreadSpansKeepCountsLeakReportsAndCrossThreadFrees)
{
    LogTestCapture capture;
    ThreadsafeLinearAllocator allocator(ThreadsafeLinearAllocator::kThreadSpanModeMinBlockSize, 4, "TEST_JOB",
                                        &manager);
    std::vector<void*> fromWorker;
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i)
            fromWorker.push_back(allocator.Allocate(40, 16));
        fromWorker.push_back(allocator.Allocate(8000, 64)); // a span of its own
    });
    worker.join();
    void* own = allocator.Allocate(24, 16);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 302u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fromWorker.back()) % 64, 0u);
    EXPECT_EQ(allocator.GetPtrSize(fromWorker.back()), 8000u);
    EXPECT_TRUE(allocator.Contains(fromWorker.front()));
    for (void* ptr : fromWorker)
        allocator.Deallocate(ptr); // freed on another thread than the one that allocated
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    allocator.Deallocate(fromWorker.front());
    EXPECT_TRUE(capture.Contains(ThreadsafeLinearAllocator::kInvalidPointerMessage, kLogTypeError));
    for (int frame = 0; frame < 4; ++frame)
        allocator.FrameMaintenance(false);
    EXPECT_TRUE(capture.Contains(ThreadsafeLinearAllocator::kFrameLeakMessage, kLogTypeWarning));
    allocator.FrameMaintenance(true);
    EXPECT_TRUE(capture.Contains(ThreadsafeLinearAllocator::kRemainingLeakMessage, kLogTypeWarning));
    capture.Clear();
    allocator.Deallocate(own);
    allocator.ThreadCleanup();
    allocator.FrameMaintenance(true);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kRemainingLeakMessage)) << "a held empty span is no leak";
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, ConcurrentAllocationsNeverOverlap)
{
    // Small blocks so that threads keep filling, switching and recycling them.
    ThreadsafeLinearAllocator allocator(2048, 4, "TEST_JOB", &manager);
    const ConcurrentStressResult result = StressConcurrentAllocations(
        allocator, 6, 300, 0, [](int t, int round) { return 1 + (round + t) % 12; },
        [](int, int round, int i) { return 8 + static_cast<size_t>((round * 13 + i * 5) % 120); });
    EXPECT_EQ(result.failedAllocations, 0);
    EXPECT_EQ(result.overwrittenBlocks, 0);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(overflow.LiveBlocks(), 0u);
}
} // namespace
