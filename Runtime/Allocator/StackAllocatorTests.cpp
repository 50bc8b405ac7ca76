// Tests of the per-thread temporary memory: StackAllocator's release order, fallback, reallocation and block
// resizing, and the TLSAllocator router.
#include "Runtime/Allocator/StackAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A stack over a test manager whose "TempJobAlloc" allocator is a spy.
class StackAllocatorTest : public testing::Test
{
protected:
    SpyAllocator fallback{"TEST_FALLBACK"};
    SpyAllocator jobHeap{"TEST_JOB"};
    MemoryManager manager{&fallback};
    void SetUp() override { manager.SetLabelAllocator(kMemTempJobAlloc, &jobHeap); }
};

TEST_F(StackAllocatorTest, FreeingTheTopReleasesFreedAllocationsBeneathIt)
{
    StackAllocator stack(4096, kMemTempJobAlloc, "TEST_STACK", &manager);
    void* a = stack.Allocate(10, 16);
    void* b = stack.Allocate(20, 16);
    void* c = stack.Allocate(30, 16);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 60u);
    EXPECT_EQ(stack.GetBookkeepingMemorySize(), 3 * StackAllocator::kHeaderSize);
    EXPECT_TRUE(stack.TryDeallocate(b));
    EXPECT_EQ(stack.GetTop(), c) << "B is only marked";
    stack.Deallocate(c);
    EXPECT_EQ(stack.GetTop(), a) << "C and B are released together";
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 60u);
    // The space is reused from the block start.
    EXPECT_EQ(stack.Allocate(10, 16), a);
}

TEST_F(StackAllocatorTest, FreeingTheBottomFirstEmptiesAtTheLastFree)
{
    StackAllocator stack(4096, kMemTempJobAlloc, "TEST_STACK", &manager);
    void* a = stack.Allocate(10, 16);
    void* b = stack.Allocate(10, 16);
    void* c = stack.Allocate(10, 16);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetTop(), c);
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetTop(), c);
    stack.Deallocate(c);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, RequestsThatDoNotFitGoToTheFallbackLabel)
{
    StackAllocator stack(256, kMemTempJobAlloc, "TEST_STACK", &manager);
    void* big = stack.Allocate(300, 4);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(jobHeap.Contains(big)) << "too large even for the empty block";
    EXPECT_EQ(jobHeap.lastAlignment, 16u) << "alignment rounded up to 16";
    // The aligned size must fit: 240 bytes need 256 with their header.
    void* a = stack.Allocate(200, 16);
    EXPECT_TRUE(stack.Contains(a));
    void* b = stack.Allocate(40, 16);
    EXPECT_TRUE(jobHeap.Contains(b));
    stack.Deallocate(b);
    stack.Deallocate(big);
    EXPECT_EQ(jobHeap.LiveBlocks(), 0u);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    // An empty stack defers Contains to the fallback allocator.
    void* other = jobHeap.Allocate(8, 16);
    EXPECT_TRUE(stack.Contains(other));
    jobHeap.Deallocate(other);
}

TEST_F(StackAllocatorTest, ReallocateInPlaceOnlyAtTheTop)
{
    StackAllocator stack(4096, kMemTempJobAlloc, "TEST_STACK", &manager);
    char* a = static_cast<char*>(stack.Allocate(32, 16));
    std::memset(a, 7, 32);
    char* b = static_cast<char*>(stack.Allocate(32, 16));
    EXPECT_EQ(stack.Reallocate(b, 100, 16), b) << "the top grows in place";
    EXPECT_EQ(stack.GetPtrSize(b), 100u);
    EXPECT_EQ(stack.Reallocate(a, 16, 16), a) << "shrinking never moves";
    char* moved = static_cast<char*>(stack.Reallocate(a, 64, 16));
    ASSERT_NE(moved, a) << "a non-top allocation grows only by moving";
    EXPECT_EQ(moved[0], 7);
    EXPECT_EQ(stack.GetTop(), moved);
    char* big = static_cast<char*>(stack.Reallocate(moved, 5000, 16));
    EXPECT_TRUE(jobHeap.Contains(big)) << "too large for the block: moved to the fallback allocator";
    EXPECT_EQ(big[0], 7);
    stack.Deallocate(big);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, BlockSizeRequestsWaitForAnEmptyStack)
{
    StackAllocator stack(4096, kMemTempJobAlloc, "TEST_STACK", &manager);
    void* a = stack.Allocate(8, 16);
    stack.SetRequestedBlockSize(8192);
    EXPECT_EQ(stack.GetBlockSize(), 4096u);
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 4096u) << "the stack still holds an allocation";
    stack.Deallocate(a);
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), 8192u);
    EXPECT_EQ(stack.GetReservedMemorySize(), 8192u);
    stack.SetRequestedBlockSize(2048);
    EXPECT_EQ(stack.GetBlockSize(), 2048u) << "applied at once while empty";
}

TEST(TLSAllocator, RoutesToTheCallingThreadsStackAllocator)
{
    SpyAllocator fallback{"TEST_FALLBACK"};
    MemoryManager manager{&fallback};
    TLSAllocator router("TEST_ROUTER", &manager);
    EXPECT_FALSE(router.IsActive());
    EXPECT_EQ(router.Allocate(8, 16), nullptr);
    int outside = 0;
    EXPECT_FALSE(router.TryDeallocate(&outside));
    EXPECT_FALSE(router.Contains(&outside));

    void* memory = manager.Allocate(sizeof(StackAllocator), 16, kMemManager);
    router.ThreadInitialize(new (memory) StackAllocator(4096, kMemTempOverflow, "ALLOC_TEMP_THREAD", &manager));
    EXPECT_TRUE(router.IsActive());
    void* ptr = router.Allocate(40, 16);
    EXPECT_TRUE(router.Contains(ptr));
    EXPECT_EQ(router.GetPtrSize(ptr), 40u);
    EXPECT_EQ(router.GetAllocatedMemorySize(), 40u);
    EXPECT_EQ(router.GetReservedMemorySize(), 4096u);

    // Another thread has no allocator of its own.
    std::thread([&] {
        EXPECT_EQ(router.Allocate(8, 16), nullptr);
        EXPECT_FALSE(router.IsActive());
    }).join();

    EXPECT_TRUE(router.TryDeallocate(ptr));
    EXPECT_EQ(router.GetRegisteredThreadCount(), 1);
    router.ThreadCleanup();
    EXPECT_EQ(router.GetRegisteredThreadCount(), 0);
    EXPECT_FALSE(router.IsActive());
    EXPECT_EQ(fallback.LiveBlocks(), 0u) << "the allocator object was freed under label Manager";
}

TEST(TLSAllocator, ASecondInstanceIsReported)
{
    LogTestCapture capture;
    TLSAllocator first("TEST_ROUTER");
    EXPECT_FALSE(capture.Contains(TLSAllocator::kOnlyOneInstanceMessage));
    {
        TLSAllocator second("TEST_ROUTER_2");
        EXPECT_TRUE(capture.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation",
                                     kLogTypeError));
    }
}
} // namespace
