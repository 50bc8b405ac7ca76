// Tests of BucketAllocator: size classes and limits, slice carving and exhaustion, reallocation, counters and
// concurrent use from many threads.
#include "Runtime/Allocator/BucketAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/DefaultAllocatorSetup.h"

namespace
{
using namespace DefaultAllocatorSetup;

// The set-up's configuration: 16-byte steps, 8 classes, one 4 MB block.
struct SetupBucket : BucketAllocator
{
    SetupBucket()
        : BucketAllocator("TEST_BUCKET", kBucketSizeStep, kBucketClassCount, kBucketLargeBlockSize,
                          kBucketMaxLargeBlocks)
    {
    }
};

TEST(BucketAllocator, SizeClassesAndLimits)
{
    SetupBucket bucket;
    struct Case
    {
        size_t size;
        size_t alignment;
        size_t expectedSlot; // 0 = refused
    };
    const Case cases[] = {{0, 16, 16}, {1, 4, 16}, {16, 16, 16}, {17, 16, 32}, {48, 16, 48},
                          {128, 16, 128}, {129, 16, 0}, {8, 32, 0}};
    for (const Case& c : cases)
    {
        void* ptr = bucket.Allocate(c.size, c.alignment);
        if (c.expectedSlot == 0)
        {
            EXPECT_EQ(ptr, nullptr) << c.size << "/" << c.alignment;
            continue;
        }
        ASSERT_NE(ptr, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 16, 0u);
        EXPECT_EQ(bucket.GetPtrSize(ptr), c.expectedSlot) << c.size;
        EXPECT_TRUE(bucket.Contains(ptr));
        bucket.Deallocate(ptr);
    }
    int outside = 0;
    EXPECT_EQ(bucket.GetPtrSize(&outside), 0u);
    EXPECT_FALSE(bucket.Contains(&outside));
    EXPECT_FALSE(bucket.TryDeallocate(&outside));
}

TEST(BucketAllocator, SlicesHandOutTheHighestSlotFirstAndReuseTheLastFreed)
{
    SetupBucket bucket;
    char* first = static_cast<char*>(bucket.Allocate(16, 16));
    char* second = static_cast<char*>(bucket.Allocate(16, 16));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first - 16) << "slots were pushed in address order";
    // 1023 slots of 16 bytes in a slice, the last ending at or before its end.
    EXPECT_EQ((reinterpret_cast<uintptr_t>(first) & (BucketAllocator::kSliceSize - 1)), 16u + 1022u * 16u);
    EXPECT_EQ(bucket.GetSlicesTaken(0), 1u);
    bucket.Deallocate(first);
    EXPECT_EQ(bucket.Allocate(16, 16), first);
    bucket.Deallocate(first);
    bucket.Deallocate(second);
    EXPECT_EQ(bucket.GetUsedSlots(0), 0u);
}

TEST(BucketAllocator, ReallocateKeepsGrowsOrRefuses)
{
    SetupBucket bucket;
    char* slot = static_cast<char*>(bucket.Allocate(32, 16));
    for (int i = 0; i < 32; ++i)
        slot[i] = static_cast<char>(i + 1);
    EXPECT_EQ(bucket.Reallocate(slot, 20, 16), slot);
    char* grown = static_cast<char*>(bucket.Reallocate(slot, 100, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, slot);
    EXPECT_EQ(bucket.GetPtrSize(grown), 112u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(grown[i], static_cast<char>(i + 1));
    EXPECT_EQ(bucket.GetUsedSlots(1), 0u) << "the old slot was freed";
    EXPECT_EQ(bucket.Reallocate(grown, 200, 16), nullptr);
    EXPECT_EQ(bucket.GetPtrSize(grown), 112u) << "the slot is kept";
    EXPECT_EQ(bucket.Reallocate(grown, 0, 16), nullptr);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);
}

TEST(BucketAllocator, ExhaustsAfter254SlicesUntilSlotsAreFreed)
{
    SetupBucket bucket;
    const size_t slotsPerSlice = (BucketAllocator::kSliceSize - BucketAllocator::kSliceHeaderSize) / 128;
    ASSERT_EQ(slotsPerSlice, 127u);
    std::vector<void*> slots;
    for (;;)
    {
        void* ptr = bucket.Allocate(128, 16);
        if (ptr == nullptr)
            break;
        slots.push_back(ptr);
    }
    EXPECT_EQ(bucket.GetSlicesTaken(7), 254u);
    EXPECT_EQ(slots.size(), 254u * slotsPerSlice);
    EXPECT_EQ(bucket.Allocate(120, 16), nullptr) << "keeps refusing";
    EXPECT_EQ(bucket.Allocate(16, 16), nullptr) << "every class shares the exhausted block";
    bucket.Deallocate(slots.back());
    EXPECT_EQ(bucket.Allocate(128, 16), slots.back()) << "a freed slot of the class is reused";
    EXPECT_EQ(bucket.GetReservedMemorySize(), kBucketLargeBlockSize);
    EXPECT_EQ(bucket.GetAllocatedMemorySize(), slots.size() * 128);
    EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), slots.size() * 128);
    for (void* ptr : slots)
        bucket.Deallocate(ptr);
    EXPECT_EQ(bucket.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), slots.size() * 128);
}

void* RefuseAll(size_t, void*)
{
    return nullptr;
}

TEST(BucketAllocator, WithoutALargeBlockEveryRequestIsRefused)
{
    BucketAllocator bucket("TEST_BUCKET", 16, 8, kBucketLargeBlockSize, 1, &RefuseAll, nullptr);
    EXPECT_EQ(bucket.GetLargeBlockCount(), 0);
    EXPECT_EQ(bucket.Allocate(16, 16), nullptr);
    EXPECT_EQ(bucket.Allocate(128, 16), nullptr);
    EXPECT_EQ(bucket.GetReservedMemorySize(), 0u);
}

TEST(BucketAllocator, GrowsIntoFurtherLargeBlocksUpToTheLimit)
{
    // 64 KB blocks yield two usable slices each; two blocks at most.
    BucketAllocator bucket("TEST_BUCKET", 16, 8, 65536, 2);
    std::vector<void*> slots;
    while (void* ptr = bucket.Allocate(128, 16))
        slots.push_back(ptr);
    EXPECT_EQ(bucket.GetLargeBlockCount(), 2);
    EXPECT_EQ(slots.size(), 4u * 127u);
    for (void* ptr : slots)
        EXPECT_TRUE(bucket.TryDeallocate(ptr));
    // The limit of 256 blocks (the cursor's index byte) is enforced at construction.
    BucketAllocator clamped("TEST_BUCKET", 16, 1, 65536, 100000);
    EXPECT_EQ(clamped.GetLargeBlockCount(), 1);
}

// The per-thread magazines: slots cached by a thread count as free, return to the shared stacks when the
// thread cleans up or exits, and the statistics add every thread's counts exactly.
TEST(BucketAllocatorThreadCache, ThreadExitReturnsCachedSlotsAndFoldsCounts)
{
    BucketAllocator bucket("TEST_BUCKET", 16, 8, 1048576, 1);
    std::vector<void*> kept;
    std::thread worker([&] {
        std::vector<void*> freed;
        for (int i = 0; i < 10; ++i)
            kept.push_back(bucket.Allocate(48, 16));
        for (int i = 0; i < 5; ++i)
            freed.push_back(bucket.Allocate(48, 16));
        for (void* ptr : freed)
            bucket.Deallocate(ptr);
        EXPECT_GT(bucket.GetThreadCachedSlots(2), 0u);
        EXPECT_EQ(bucket.GetUsedSlots(2), 10u) << "cached slots are not in use";
        EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), 15u * 48u);
    });
    worker.join();
    // The worker's cache is gone: its counts are folded and its free slots are back on the shared stack.
    EXPECT_EQ(bucket.GetUsedSlots(2), 10u);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 10u);
    EXPECT_EQ(bucket.GetAllocatedMemorySize(), 10u * 48u);
    EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), 15u * 48u);
    EXPECT_EQ(bucket.GetThreadCachedSlots(2), 0u);
    // One slice of the class serves everything: nothing cached by the dead thread was lost.
    std::vector<void*> rest;
    const size_t slotsPerSlice = (BucketAllocator::kSliceSize - BucketAllocator::kSliceHeaderSize) / 48;
    for (size_t i = 0; i < slotsPerSlice - kept.size(); ++i)
        rest.push_back(bucket.Allocate(48, 16));
    EXPECT_EQ(bucket.GetSlicesTaken(2), 1u);
    for (void* ptr : rest)
        bucket.Deallocate(ptr);
    for (void* ptr : kept)
        bucket.Deallocate(ptr);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), slotsPerSlice * 48u);
}

TEST(BucketAllocatorThreadCache, CrossThreadFreesLandInTheFreeingThreadsCache)
{
    BucketAllocator bucket("TEST_BUCKET", 16, 8, 1048576, 1);
    std::vector<void*> slots;
    for (int i = 0; i < 200; ++i)
        slots.push_back(bucket.Allocate(16, 16)); // more than a magazine holds: some counts are folded
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 200u);
    std::vector<void*> reused;
    std::thread freer([&] {
        for (void* ptr : slots)
            bucket.Deallocate(ptr);
        EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u) << "the freeing thread's negative count is added";
        EXPECT_GT(bucket.GetThreadCachedSlots(0), 0u);
        // The freeing thread reuses the slots it took back, latest first.
        reused.push_back(bucket.Allocate(16, 16));
        EXPECT_EQ(reused.back(), slots.back());
    });
    freer.join();
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(bucket.GetPeakAllocatedMemorySize(), 200u * 16u);
    EXPECT_TRUE(bucket.Contains(reused.back()));
    EXPECT_EQ(bucket.GetPtrSize(reused.back()), 16u);
    bucket.Deallocate(reused.back());
    EXPECT_EQ(bucket.GetAllocatedMemorySize(), 0u);
}

TEST(BucketAllocatorThreadCache, ThreadCleanupEmptiesTheCallersCacheAndADestroyedAllocatorDetachesIt)
{
    auto bucket = std::make_unique<BucketAllocator>("TEST_BUCKET", 16, 8, 1048576, 1);
    void* a = bucket->Allocate(64, 16);
    void* b = bucket->Allocate(64, 16);
    bucket->Deallocate(a);
    EXPECT_EQ(bucket->GetThreadCachedSlots(3), BucketAllocator::kMagazineBatch - 1u);
    bucket->ThreadCleanup();
    EXPECT_EQ(bucket->GetThreadCachedSlots(3), 0u);
    EXPECT_EQ(bucket->GetUsedSlots(3), 1u);
    EXPECT_EQ(bucket->Allocate(64, 16), a) << "the returned slots are on the shared stack in order";
    bucket->Deallocate(a);
    bucket->Deallocate(b);
    // A new allocator in place of a destroyed one must not see the old one's cached slots.
    bucket.reset();
    bucket = std::make_unique<BucketAllocator>("TEST_BUCKET", 16, 8, 65536, 1);
    EXPECT_EQ(bucket->GetThreadCachedSlots(3), 0u);
    void* fresh = bucket->Allocate(64, 16);
    EXPECT_TRUE(bucket->Contains(fresh));
    bucket->Deallocate(fresh);
    EXPECT_EQ(bucket->GetNumberOfAllocations(), 0u);
}

TEST(BucketAllocatorConcurrency, SlotsAreNeverHandedOutTwice)
{
    BucketAllocator bucket("TEST_BUCKET", 16, 8, 1048576, 4);
    // The first word of a slot is the free-list link: marks start after it. A full bucket may refuse.
    const ConcurrentStressResult result = StressConcurrentAllocations(
        bucket, 8, 400, 8, [](int, int) { return 64; },
        [](int t, int, int i) { return 16 + static_cast<size_t>((i * 7 + t) % 8) * 16; });
    EXPECT_EQ(result.overwrittenBlocks, 0);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);
}
} // namespace
