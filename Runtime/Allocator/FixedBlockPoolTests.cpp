// Tests of FixedBlockPool: block and chunk sizes, the oversized-request report, reuse order and release.
#include "Runtime/Allocator/FixedBlockPool.h"

#include <gtest/gtest.h>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
TEST(FixedBlockPool, SizesAreRoundedUp)
{
    FixedBlockPool pool(kMemPoolAlloc, "mempoolalloc", 2, 5000, 16);
    EXPECT_EQ(pool.GetBlockSize(), FixedBlockPool::kMinBlockSize) << "a block holds the free-list link";
    EXPECT_EQ(pool.GetChunkSize(), 8192u);
}

TEST(FixedBlockPool, BlocksComeInAddressOrderAndTheLastFreedFirst)
{
    FixedBlockPool pool(kMemPoolAlloc, "mempoolalloc", 48, 4096, 16);
    char* a = static_cast<char*>(pool.Allocate(48));
    char* b = static_cast<char*>(pool.AllocateBlock());
    EXPECT_EQ(b, a + 48);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    pool.Deallocate(a);
    EXPECT_EQ(pool.AllocateBlock(), a);
    pool.Deallocate(nullptr);
    // 85 blocks of 48 bytes per 4096-byte chunk; the 86th needs a second chunk.
    for (int i = 2; i < 86; ++i)
        ASSERT_NE(pool.AllocateBlock(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    pool.FreeAllMemory();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
}

TEST(FixedBlockPool, OversizedRequestsAndExhaustionAreReported)
{
    LogTestCapture capture;
    FixedBlockPool pool(kMemPoolAlloc, "EventManager", 16, 4096, 16);
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 17, blocksize: 16", kLogTypeError));
    pool.SetGrowth(false);
    EXPECT_EQ(pool.AllocateBlock(), nullptr) << "a pool that may not grow stays empty";
    FixedBlockPool huge(kMemPoolAlloc, "SimPacketPool", 10000, 4096, 16);
    EXPECT_EQ(huge.AllocateBlock(), nullptr) << "no block fits in a chunk";
    EXPECT_TRUE(capture.Contains("out of memory!", kLogTypeError));
}
} // namespace
