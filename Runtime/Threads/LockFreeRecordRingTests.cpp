#include "Runtime/Threads/LockFreeRecordRing.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
bool Put(LockFreeRecordRing& ring, const void* data, uint32_t size)
{
    void* record = ring.Reserve(size);
    if (record == nullptr)
        return false;
    ring.Commit(record, data, 0, size);
    return true;
}
} // namespace

TEST(LockFreeRecordRing, ReservationLimits)
{
    LockFreeRecordRing ring;
    ASSERT_TRUE(ring.Initialize(4096));
    // 4088 payload bytes take 4092 with the size word and fit into an empty ring; 4092 never fits.
    EXPECT_EQ(ring.Reserve(4092), nullptr);
    EXPECT_EQ(ring.Reserve(0xFFFFFFFFu), nullptr);
    std::vector<uint8_t> big(4088, 0xAB);
    ASSERT_TRUE(Put(ring, big.data(), 4088));
    // Full: 4 bytes stay free, so not even an empty record fits.
    EXPECT_EQ(ring.Reserve(0), nullptr);
    EXPECT_EQ(ring.PeekSize(), 4088u);
    std::vector<uint8_t> out(4088);
    ASSERT_TRUE(ring.Read(out.data()));
    EXPECT_EQ(out, big);
    EXPECT_FALSE(ring.Read(out.data()));

    EXPECT_FALSE(ring.Initialize(100)); // not a power of two
}

TEST(LockFreeRecordRing, RecordsLargerThanTheFreeSpaceAreRefused)
{
    LockFreeRecordRing ring;
    ASSERT_TRUE(ring.Initialize(64));
    uint8_t data[64] = {};
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(Put(ring, data, 20)); // 24 bytes
    ASSERT_TRUE(Put(ring, data, 20)); // 48 bytes used, 16 free
    uint8_t out[64];
    ASSERT_TRUE(ring.Read(out)); // 24 used, reader at 24, writer at 48
    // 40 free (one 4-byte slot always stays free): a 36-byte record fits, 37..40 do not, and nothing may wrap
    // over the unread record.
    EXPECT_EQ(ring.Reserve(33), nullptr); // 4 + 36 = 40
    void* record = ring.Reserve(32);      // 4 + 32 = 36, wraps past the end
    ASSERT_NE(record, nullptr);
    ring.Commit(record, data, 0, 32);
    EXPECT_EQ(ring.Reserve(0), nullptr);
    ASSERT_TRUE(ring.Read(out));
    EXPECT_EQ(std::memcmp(out, data, 20), 0);
    ASSERT_EQ(ring.PeekSize(), 32u);
    ASSERT_TRUE(ring.Read(out)); // the payload crossing the buffer end comes back intact
    EXPECT_EQ(std::memcmp(out, data, 32), 0);
    EXPECT_EQ(ring.PeekSize(), 0u);
}

TEST(LockFreeRecordRing, AFiveBytePayloadOccupiesTwelveBytes)
{
    LockFreeRecordRing ring;
    ASSERT_TRUE(ring.Initialize(32));
    const char text[5] = {'a', 'b', 'c', 'd', 'e'};
    ASSERT_TRUE(Put(ring, text, 5)); // 12
    ASSERT_TRUE(Put(ring, text, 5)); // 24
    EXPECT_EQ(ring.Reserve(1), nullptr); // 8 more would leave fewer than 4 bytes
    EXPECT_NE(ring.Reserve(0), nullptr);
}

TEST(LockFreeRecordRing, CommitsBecomeVisibleInReservationOrder)
{
    LockFreeRecordRing ring;
    ASSERT_TRUE(ring.Initialize(256));
    const uint32_t a = 0xAAAAAAAA;
    const uint32_t b = 0xBBBBBBBB;
    void* recordA = ring.Reserve(4);
    void* recordB = ring.Reserve(4);
    ASSERT_NE(recordA, nullptr);
    ASSERT_NE(recordB, nullptr);
    std::atomic<bool> bCommitted{false};
    std::thread producerB([&] {
        ring.Commit(recordB, &b, 0, 4);
        bCommitted = true;
    });
    Thread::Sleep(0.01);
    EXPECT_FALSE(bCommitted.load()); // B waits for A
    EXPECT_EQ(ring.PeekSize(), 0u);
    ring.Commit(recordA, &a, 0, 4);
    producerB.join();
    uint32_t out = 0;
    ASSERT_TRUE(ring.Read(&out));
    EXPECT_EQ(out, a);
    ASSERT_TRUE(ring.Read(&out));
    EXPECT_EQ(out, b);
}

TEST(LockFreeRecordRing, ManyProducersOneConsumer)
{
    const int kProducers = 4;
    const int kPerProducer = 1500;
    LockFreeRecordRing ring;
    ASSERT_TRUE(ring.Initialize(1024));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                // Variable lengths: 8 to 20 bytes, the first two words identify the record.
                uint32_t record[5] = {static_cast<uint32_t>(p), static_cast<uint32_t>(i), 0, 0, 0};
                const uint32_t size = 8 + 4 * static_cast<uint32_t>(i % 4);
                void* slot;
                while ((slot = ring.Reserve(size)) == nullptr)
                    std::this_thread::yield();
                ring.Commit(slot, record, 0, size);
            }
        });
    }
    int next[kProducers] = {};
    int received = 0;
    uint32_t out[8];
    while (received < kProducers * kPerProducer)
    {
        if (!ring.Read(out))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_LT(out[0], static_cast<uint32_t>(kProducers));
        ASSERT_EQ(out[1], static_cast<uint32_t>(next[out[0]]));
        ++next[out[0]];
        ++received;
    }
    for (std::thread& producer : producers)
        producer.join();
}
