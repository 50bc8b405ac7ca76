#include "Runtime/Loading/ChunkedByteQueue.h"

#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Threads/WaitTestSupport.h"

namespace
{
struct UploadRecord
{
    uint64_t fence;
    int32_t id;
} __attribute__((packed));
static_assert(sizeof(UploadRecord) == 12, "12-byte records");
}

TEST(ChunkedByteQueue, RecordsNeverStraddleTheRingEnd)
{
    ChunkedByteQueue queue(16, -1, kMemSerialization);
    UploadRecord record{1, 10};
    ASSERT_TRUE(queue.Write(&record, 12));
    UploadRecord out{};
    ASSERT_TRUE(queue.Read(&out, 12));
    record = {2, 20};
    ASSERT_TRUE(queue.Write(&record, 12)); // 4 bytes left before the end: skipped, counted as written
    EXPECT_EQ(queue.GetPendingBytes(), 16u);
    EXPECT_EQ(queue.GetTotalCapacity(), 16u);
    ASSERT_TRUE(queue.Read(&out, 12));
    EXPECT_EQ(out.fence, 2u);
    EXPECT_EQ(out.id, 20);
    EXPECT_EQ(queue.GetPendingBytes(), 0u);
    EXPECT_FALSE(queue.Read(&out, 12));
}

TEST(ChunkedByteQueue, GrowsGeometricallyAndFreesReadBlocks)
{
    ChunkedByteQueue queue(3000, -1, kMemSerialization); // rounded up to 4096
    EXPECT_EQ(queue.GetTotalCapacity(), 4096u);
    for (int32_t id = 0; id < 3000; ++id)
        ASSERT_TRUE(queue.Write(&id, 4));
    EXPECT_EQ(queue.GetTotalCapacity(), 4096u + 4096u + 8192u);
    for (int32_t expected = 0; expected < 3000; ++expected)
    {
        int32_t id = -1;
        ASSERT_TRUE(queue.Read(&id, 4));
        ASSERT_EQ(id, expected);
    }
    EXPECT_EQ(queue.GetTotalCapacity(), 8192u); // the drained blocks were freed
    queue.FreeBlocks();
    EXPECT_EQ(queue.GetTotalCapacity(), 0u);
    const int32_t again = 5;
    EXPECT_TRUE(queue.Write(&again, 4));
}

TEST(ChunkedByteQueue, ByteLimitRefusesOnlyWhenReached)
{
    ChunkedByteQueue queue(8, 8, kMemSerialization);
    const int32_t id = 1;
    EXPECT_TRUE(queue.Write(&id, 4));
    EXPECT_TRUE(queue.Write(&id, 4));
    EXPECT_FALSE(queue.Write(&id, 4));
    int32_t out;
    EXPECT_TRUE(queue.Read(&out, 4));
    EXPECT_TRUE(queue.Write(&id, 4));
}

// One writer thread and one reader thread without a lock.
TEST(ChunkedByteQueue, SingleProducerSingleConsumer)
{
    ChunkedByteQueue queue(64, -1, kMemSerialization);
    constexpr int32_t kCount = 100000;
    std::thread writer([&] {
        for (int32_t id = 0; id < kCount; ++id)
        {
            UploadRecord record{static_cast<uint64_t>(id) * 3, id};
            queue.Write(&record, 12);
        }
    });
    int32_t expected = 0;
    bool inOrder = true;
    EXPECT_TRUE(WaitUntil(
        [&] {
            UploadRecord record{};
            while (inOrder && queue.Read(&record, 12))
            {
                EXPECT_EQ(record.id, expected);
                EXPECT_EQ(record.fence, static_cast<uint64_t>(expected) * 3);
                inOrder = record.id == expected && record.fence == static_cast<uint64_t>(expected) * 3;
                ++expected;
            }
            return expected == kCount || !inOrder;
        },
        "every record the writer wrote"));
    writer.join();
    ASSERT_TRUE(inOrder);
    EXPECT_EQ(expected, kCount);
    EXPECT_EQ(queue.GetPendingBytes(), 0u);
}
