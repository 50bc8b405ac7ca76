// Tests of BucketAllocator: size classes and limits, slice carving and exhaustion, reallocation, counters and
// concurrent use from many threads.
#include "Runtime/Allocator/BucketAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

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

TEST(BucketAllocatorConcurrency, SlotsAreNeverHandedOutTwice)
{
    BucketAllocator bucket("TEST_BUCKET", 16, 8, 1048576, 4);
    constexpr int kThreads = 8;
    constexpr int kRounds = 400;
    constexpr int kBatch = 64;
    std::atomic<int> corruptions{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> held;
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 0; i < kBatch; ++i)
                {
                    const size_t size = 16 + static_cast<size_t>((i * 7 + t) % 8) * 16;
                    unsigned char* ptr = static_cast<unsigned char*>(bucket.Allocate(size, 16));
                    if (ptr == nullptr)
                        continue;
                    std::memset(ptr + 8, t + 1, size - 8); // the first word is the free-list link
                    held.push_back(ptr);
                }
                for (unsigned char* ptr : held)
                {
                    const size_t size = bucket.GetPtrSize(ptr);
                    for (size_t b = 8; b < size; ++b)
                        if (ptr[b] != t + 1)
                        {
                            corruptions.fetch_add(1);
                            break;
                        }
                    bucket.Deallocate(ptr);
                }
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(corruptions.load(), 0);
    EXPECT_EQ(bucket.GetNumberOfAllocations(), 0u);
}
} // namespace
