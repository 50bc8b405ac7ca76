#include "Runtime/GfxDevice/BuddyAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
uint32_t LevelOf(uint32_t handle)
{
    return (handle >> kBuddyOffsetBits) - 1;
}
}

TEST(BuddyAllocator, FirstAllocationSplitsDownAndFreeMergesBack)
{
    BuddyAllocator a;
    ASSERT_TRUE(a.Initialize(kMemGfxDevice, 256, 4096, 1));
    EXPECT_EQ(5, a.GetLevelCount());
    const uint32_t h = a.Allocate(1);
    EXPECT_EQ(0u, LevelOf(h));
    EXPECT_EQ(0u, BuddyAllocator::GetOffset(h));
    EXPECT_EQ(256u, a.GetBlockSize(h));
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(1, a.GetFreeBlockCount(l)) << l;
    EXPECT_EQ(0, a.GetFreeBlockCount(4));
    EXPECT_FALSE(a.IsFullyFree());
    a.Free(h);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(0, a.GetFreeBlockCount(l)) << l;
    EXPECT_TRUE(a.IsFullyFree());
}

TEST(BuddyAllocator, SizesLimitsAndBuddies)
{
    BuddyAllocator a;
    ASSERT_TRUE(a.Initialize(kMemGfxDevice, 200, 3000, 0)); // rounded to 256 / 4096, count 1
    EXPECT_EQ(256u, a.GetMinimumBlockSize());
    EXPECT_EQ(4096u, a.GetMaximumBlockSize());
    EXPECT_EQ(0u, a.Allocate(4097));
    EXPECT_EQ(0u, a.GetBlockSize(0));
    a.Free(0);
    const uint32_t x = a.Allocate(256), y = a.Allocate(100);
    EXPECT_EQ(0u, BuddyAllocator::GetOffset(x));
    EXPECT_EQ(256u, BuddyAllocator::GetOffset(y));
    const uint32_t z = a.Allocate(1000); // level 2
    EXPECT_EQ(2u, LevelOf(z));
    EXPECT_EQ(1024u, BuddyAllocator::GetOffset(z));
    const uint32_t whole = a.Allocate(4096);
    EXPECT_EQ(0u, whole);
    a.Free(x);
    a.Free(y);
    a.Free(z);
    EXPECT_TRUE(a.IsFullyFree());
    EXPECT_NE(0u, a.Allocate(4096));
}

TEST(BuddyAllocator, RefusesRangesBeyondTheHandleOffsetBits)
{
    LogTestCapture capture;
    BuddyAllocator a;
    EXPECT_FALSE(a.Initialize(kMemGfxDevice, 256, 1u << 20, 64)); // exactly 2^26
    EXPECT_TRUE(capture.HasEntry("BuddyAllocator: 64 blocks of 1048576 bytes exceed the range a handle can address"));
    EXPECT_EQ(0u, a.Allocate(256));
    EXPECT_FALSE(a.IsFullyFree());
    ASSERT_TRUE(a.Initialize(kMemGfxDevice, 256, 1u << 20, 63));
    // The last top block's offset still fits.
    std::vector<uint32_t> blocks;
    for (int i = 0; i < 63; ++i)
        blocks.push_back(a.Allocate(1u << 20));
    uint32_t highest = 0;
    for (uint32_t h : blocks)
        highest = std::max(highest, BuddyAllocator::GetOffset(h));
    EXPECT_EQ(62u << 20, highest);
    EXPECT_EQ(0u, a.Allocate(1u << 20));
}

TEST(BuddyAllocator, ConcurrentThreadsNeverShareABlock)
{
    BuddyAllocator a;
    const uint32_t kMin = 64, kMax = 64 * 1024, kCount = 8;
    ASSERT_TRUE(a.Initialize(kMemGfxDevice, kMin, kMax, kCount));
    const int kThreads = 8, kRounds = 400;
    std::vector<std::atomic<uint8_t>> owner(kMax * kCount / kMin);
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<uint32_t> held;
            for (int r = 0; r < kRounds; ++r)
            {
                const uint32_t size = kMin << ((r * 7 + t) % 6);
                const uint32_t h = a.Allocate(size);
                if (h != 0)
                {
                    const uint32_t first = BuddyAllocator::GetOffset(h) / kMin;
                    for (uint32_t b = first; b < first + a.GetBlockSize(h) / kMin; ++b)
                        if (owner[b].exchange(1) != 0)
                            overlaps.fetch_add(1);
                    held.push_back(h);
                }
                if (held.size() > 6 || (r % 5 == 4 && !held.empty()))
                {
                    const uint32_t f = held.front();
                    held.erase(held.begin());
                    const uint32_t first = BuddyAllocator::GetOffset(f) / kMin;
                    for (uint32_t b = first; b < first + a.GetBlockSize(f) / kMin; ++b)
                        owner[b].store(0);
                    a.Free(f);
                }
            }
            for (uint32_t f : held)
            {
                const uint32_t first = BuddyAllocator::GetOffset(f) / kMin;
                for (uint32_t b = first; b < first + a.GetBlockSize(f) / kMin; ++b)
                    owner[b].store(0);
                a.Free(f);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, overlaps.load());
    EXPECT_TRUE(a.IsFullyFree());
}
