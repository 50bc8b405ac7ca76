// The block pool's sizes, keep-free limit and threshold reports, and the dispatcher's delivery rules.
#include "Runtime/Profiler/ProfilerBlockPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Profiler/ProfilerDispatcher.h"
#include "Runtime/Profiler/ProfilerTestSupport.h"

namespace
{
struct Crossings
{
    std::vector<bool> reports;
    static void Record(bool upward, void* userData) { static_cast<Crossings*>(userData)->reports.push_back(upward); }
};
} // namespace

TEST(ProfilerBlockPool, AcquiresStandardExactOrNoBlocksBySize)
{
    ProfilerBlockPool pool(kMemProfiler, 16384, 0);
    struct Case
    {
        uint32_t request;
        uint32_t expectCapacity; // 0: null
    };
    const Case cases[] = {{1, 16384}, {16384, 16384}, {16385, 16385}, {8388608, 8388608}, {8388609, 0}};
    for (const Case& c : cases)
    {
        ProfilerBlock* block = pool.Acquire(c.request);
        EXPECT_EQ(block != nullptr ? block->capacity : 0u, c.expectCapacity) << c.request;
        pool.Release(block);
    }
}

TEST(ProfilerBlockPool, KeepsReleasedBlocksBelowTheKeepFreeLimitAndReportsCrossingsOnce)
{
    // The profiler's pool: 32 blocks of 16 KiB, keep 1 MiB, report at 16 MiB, and back below 8.5 MiB.
    ProfilerBlockPool pool(kMemProfiler, 16384, 32);
    pool.SetKeepFreeLimit(0x100000);
    pool.SetOverflowThreshold(0x1000000);
    Crossings crossings;
    pool.SetThresholdCallback(&Crossings::Record, &crossings);
    EXPECT_EQ(pool.GetFreeBytes(), 32u * 16384);
    EXPECT_EQ(pool.GetTotalBytes(), 32u * 16384);
    pool.SetKeepFreeLimit(10); // never below the initial bytes
    EXPECT_EQ(pool.GetKeepFreeLimit(), 32u * 16384);
    pool.SetKeepFreeLimit(0x100000);

    // Big blocks until the total passes 16 MiB: exactly one upward report, on the crossing allocation.
    std::vector<ProfilerBlock*> held;
    for (int i = 0; i < 32; ++i)
        held.push_back(pool.Acquire(16384));
    EXPECT_EQ(pool.GetFreeBytes(), 0u);
    while (pool.GetTotalBytes() <= 0x1000000)
    {
        EXPECT_TRUE(crossings.reports.empty());
        held.push_back(pool.Acquire(1000000));
    }
    EXPECT_EQ(crossings.reports, std::vector<bool>({true}));
    // Releasing: kept while the free bytes are below 1 MiB, then freed; one downward report at 8.5 MiB.
    const uint32_t total = pool.GetTotalBytes();
    pool.Release(held[0]);
    EXPECT_EQ(pool.GetFreeBytes(), 16384u);
    EXPECT_EQ(pool.GetTotalBytes(), total);
    for (size_t i = held.size() - 1; i >= 1; --i)
    {
        const uint32_t before = pool.GetTotalBytes();
        const uint32_t capacity = held[i]->capacity;
        const bool kept = pool.GetFreeBytes() < 0x100000;
        pool.Release(held[i]);
        EXPECT_EQ(pool.GetTotalBytes(), kept ? before : before - capacity);
        const uint32_t midpoint = (0x1000000 + 0x100000) / 2;
        if (!kept && before - capacity <= midpoint && midpoint < before)
        {
            EXPECT_EQ(crossings.reports.size(), 2u); // reported on the freeing that crossed, not later
        }
    }
    EXPECT_EQ(crossings.reports, std::vector<bool>({true, false}));
}

TEST(ProfilerDispatcher, DisabledBlocksGoBackAndEmptyBlocksReachNoStream)
{
    ProfilerBlockPool pool(kMemProfiler, 1024, 4);
    ProfilerDispatcher dispatcher(kMemProfiler, &pool, false);
    MemoryProfilerStream stream(kMemProfiler, nullptr, nullptr, &dispatcher);
    dispatcher.AddStream(&stream);
    dispatcher.Enable(0);
    const size_t afterOn = stream.m_Bytes.size();

    ProfilerBlock* empty = dispatcher.AcquireBlock(10);
    dispatcher.SubmitBlock(empty);
    dispatcher.Update();
    EXPECT_EQ(stream.m_Bytes.size(), afterOn);

    ProfilerBlock* full = dispatcher.AcquireBlock(10);
    full->usedSize = 3;
    full->data[0] = 7;
    dispatcher.SubmitBlock(full);
    EXPECT_TRUE(dispatcher.PumpOne());
    EXPECT_FALSE(dispatcher.PumpOne());
    ASSERT_EQ(stream.m_Bytes.size(), afterOn + 3);
    EXPECT_EQ(stream.m_Bytes[afterOn], 7);

    // A refusing output keeps the block pending (one reference) and sends it first once it takes data again.
    stream.m_Refusing = true;
    ProfilerBlock* kept = dispatcher.AcquireBlock(10);
    kept->usedSize = 1;
    kept->data[0] = 9;
    dispatcher.SubmitBlock(kept);
    dispatcher.Update();
    EXPECT_EQ(stream.GetPendingCount(), 1u);
    stream.m_Refusing = false;
    EXPECT_TRUE(dispatcher.FlushStreams());
    EXPECT_EQ(stream.m_Bytes.back(), 9);

    dispatcher.Disable(1, false);
    const size_t afterOff = stream.m_Bytes.size();
    ProfilerBlock* late = dispatcher.AcquireBlock(10);
    late->usedSize = 1;
    dispatcher.SubmitBlock(late); // disabled: straight back to the pool
    dispatcher.Update();
    EXPECT_EQ(stream.m_Bytes.size(), afterOff);
    dispatcher.RemoveStream(&stream);
}

TEST(ProfilerDispatcher, UpdateLeavesDeliveryToARunningProfilerThread)
{
    ProfilerBlockPool pool(kMemProfiler, 1024, 4);
    ProfilerDispatcher dispatcher(kMemProfiler, &pool, true);
    dispatcher.Start();
    ASSERT_TRUE(dispatcher.IsThreadRunning());
    MemoryProfilerStream stream(kMemProfiler, nullptr, nullptr, &dispatcher);
    dispatcher.AddStream(&stream);
    dispatcher.Enable(0);
    ProfilerBlock* block = dispatcher.AcquireBlock(10);
    block->usedSize = 2;
    dispatcher.SubmitBlock(block);
    dispatcher.Update(); // does nothing: the thread delivers
    dispatcher.Disable(0, false); // delivers whatever the thread has not taken yet
    dispatcher.RemoveStream(&stream);
    std::vector<ParsedProfilerBlock> blocks;
    // Header, the stream's on block, the 2 bytes, the off block: the 2 bytes arrive exactly once.
    const size_t expected = 36 + (28 + 18) + 2 + (28 + 18);
    EXPECT_EQ(stream.m_Bytes.size(), expected);
}
