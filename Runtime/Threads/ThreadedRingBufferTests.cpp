#include "Runtime/Threads/ThreadedRingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h"

namespace
{
// The console text of what f reported; the entries themselves (type and context) go to entries.
template <class F>
std::string CaptureLog(F&& f, std::vector<LogTestCapture::Entry>* entries = nullptr)
{
    LogTestCapture capture;
    f();
    if (entries != nullptr)
        *entries = capture.Entries();
    return capture.Text();
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}
} // namespace

TEST(ThreadedRingBuffer, ReservationPastTheEndStartsAtZeroOnBothSides)
{
    ThreadedRingBuffer ring(ThreadedRingBuffer::kModeThreaded, 64, kMemTest);
    EXPECT_EQ(ring.GetLargestWrite(), 32u);
    const std::vector<uint8_t> first = Pattern(40, 1);
    const std::vector<uint8_t> second = Pattern(40, 100);
    uint8_t* slot = static_cast<uint8_t*>(ring.WriteReserve(40));
    ASSERT_NE(slot, nullptr);
    std::memcpy(slot, first.data(), 40);
    ring.WriteSubmit();
    EXPECT_TRUE(ring.HasDataToRead());
    const uint8_t* read = static_cast<const uint8_t*>(ring.ReadReserve(40));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, first.data(), 40), 0);
    ring.ReadRelease();
    EXPECT_FALSE(ring.HasDataToRead());

    uint8_t* wrapped = static_cast<uint8_t*>(ring.WriteReserve(40));
    ASSERT_EQ(wrapped, slot); // offset 0 again: the 24-byte tail is skipped
    std::memcpy(wrapped, second.data(), 40);
    ring.WriteSubmit();
    const uint8_t* readWrapped = static_cast<const uint8_t*>(ring.ReadReserve(40));
    ASSERT_EQ(readWrapped, read);
    EXPECT_EQ(std::memcmp(readWrapped, second.data(), 40), 0);
    ring.ReadRelease();
}

TEST(ThreadedRingBuffer, ReservationsLargerThanTheRingAreRefused)
{
    ThreadedRingBuffer ring(ThreadedRingBuffer::kModeThreaded, 64, kMemTest);
    EXPECT_NE(ring.WriteReserve(ring.GetLargestWrite()), nullptr); // exactly the largest single write
    ring.WriteSubmit();
    std::vector<LogTestCapture::Entry> entries;
    const std::string log = CaptureLog([&] { EXPECT_EQ(ring.WriteReserve(65), nullptr); }, &entries);
    EXPECT_NE(log.find("ThreadedRingBuffer: a reservation of 65 bytes"), std::string::npos) << log;
    ASSERT_EQ(entries.size(), 1u) << log;
    EXPECT_EQ(entries[0].type, kLogTypeError);
    EXPECT_EQ(entries[0].message,
              "ThreadedRingBuffer: a reservation of 65 bytes can never be satisfied (buffer size 64 bytes)");
}

TEST(ThreadedRingBuffer, GrowableModeGrowsTo4096ThenDoubles)
{
    ThreadedRingBuffer buffer(ThreadedRingBuffer::kModeGrowable, 0, kMemTest);
    ASSERT_NE(buffer.WriteReserve(10), nullptr);
    EXPECT_EQ(buffer.GetBufferSize(), 4096u);
    EXPECT_EQ(buffer.GetCurrentSize(), 12u); // bytes written so far
    uint8_t* more = static_cast<uint8_t*>(buffer.WriteReserve(4096));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(buffer.GetBufferSize(), 8192u);
    std::memset(more, 0x5A, 4096);
    buffer.WriteValue<uint32_t>(0xC0FFEEu);
    buffer.WriteSubmit();
    EXPECT_EQ(buffer.GetCurrentSize(), 12u + 4096u + 4u);
    // The same thread reads it back, and nothing beyond it.
    buffer.ReadReserve(10);
    const uint8_t* block = static_cast<const uint8_t*>(buffer.ReadReserve(4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[4095], 0x5A);
    EXPECT_EQ(buffer.ReadValue<uint32_t>(), 0xC0FFEEu);
    EXPECT_EQ(buffer.ReadReserve(4), nullptr);
}

TEST(ThreadedRingBuffer, ReadOnlyViewReadsUpToItsEnd)
{
    const uint32_t words[3] = {1, 2, 3};
    ThreadedRingBuffer view(kMemTest);
    view.CreateReadOnly(words, sizeof(words));
    EXPECT_EQ(view.ReadValue<uint32_t>(), 1u);
    EXPECT_EQ(view.ReadValue<uint32_t>(), 2u);
    EXPECT_EQ(view.ReadValue<uint32_t>(), 3u);
    EXPECT_EQ(view.ReadReserve(4), nullptr);
}

// One writer and one reader stream records larger than the ring and small ones; both sides sleep at times.
TEST(ThreadedRingBuffer, ConcurrentStreamingThroughASmallRing)
{
    ThreadedRingBuffer ring(ThreadedRingBuffer::kModeThreaded, 1024, kMemTest);
    std::atomic<int> writerSlept{0}, readerSlept{0};
    ring.SetWriterBlockedCallback([](bool blocked, void* c) { if (blocked) static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &writerSlept);
    ring.SetReaderBlockedCallback([](bool blocked, void* c) { if (blocked) static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &readerSlept);
    const std::vector<uint8_t> big = Pattern(3 * 1024 + 17, 3);
    const int kRounds = 40;
    std::thread reader([&] {
        std::vector<uint8_t> received(big.size());
        for (int round = 0; round < kRounds; ++round)
        {
            EXPECT_EQ(ring.ReadValue<uint32_t>(), static_cast<uint32_t>(round));
            ring.ReadRelease();
            if (round % 2 == 0)
            {
                ring.ReadStreamingData(received.data(), static_cast<uint32_t>(received.size()), false);
                EXPECT_EQ(received, big);
            }
            else
            {
                ring.ReadStreamingData(nullptr, static_cast<uint32_t>(big.size()), false); // skipped, not copied
            }
            if (round % 8 == 0)
                Thread::Sleep(0.002); // let the writer fill the ring and sleep
        }
    });
    for (int round = 0; round < kRounds; ++round)
    {
        if (round % 8 == 4)
            Thread::Sleep(0.002); // let the reader drain the ring and sleep
        ring.WriteValue<uint32_t>(static_cast<uint32_t>(round));
        ring.WriteSubmit();
        ring.WriteStreamingData(big.data(), static_cast<uint32_t>(big.size()), true);
    }
    reader.join();
    EXPECT_GT(writerSlept.load() + readerSlept.load(), 0);
}

TEST(ThreadedRingBuffer, CallbackStreamingRoundTrip)
{
    ThreadedRingBuffer ring(ThreadedRingBuffer::kModeThreaded, 512, kMemTest);
    struct Source
    {
        uint32_t next = 0;
        uint32_t total = 1000;
        static bool Produce(void* destination, uint32_t capacity, uint32_t* produced, void* d)
        {
            Source* s = static_cast<Source*>(d);
            uint32_t n = 0;
            while (n < capacity && s->next < s->total)
                static_cast<uint8_t*>(destination)[n++] = static_cast<uint8_t>(s->next++);
            *produced = n;
            return s->next < s->total;
        }
    };
    struct Sink
    {
        std::vector<uint8_t> bytes;
        static void Consume(const void* source, uint32_t size, void* d)
        {
            const uint8_t* b = static_cast<const uint8_t*>(source);
            static_cast<Sink*>(d)->bytes.insert(static_cast<Sink*>(d)->bytes.end(), b, b + size);
        }
    };
    Source source;
    Sink sink;
    uint32_t read = 0;
    std::thread reader([&] { read = ring.ReadStreamingDataCallback(&Sink::Consume, &sink, true, 4, 100); });
    const uint32_t written = ring.WriteStreamingDataCallback(&Source::Produce, &source, true, 4, 100);
    reader.join();
    EXPECT_EQ(written, 1000u);
    EXPECT_EQ(read, 1000u);
    ASSERT_EQ(sink.bytes.size(), 1000u);
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(sink.bytes[i], static_cast<uint8_t>(i));
}

namespace
{
void* AllocateChunk(uint32_t size)
{
    return MallocWithLabel(size, 16, kMemTest);
}
void FreeChunk(void* chunk, uint32_t)
{
    FreeWithLabel(chunk, kMemTest);
}
} // namespace

TEST(GrowableThreadedRingBuffer, WriterNeverWaitsAndReaderFollowsTheChunks)
{
    GrowableThreadedRingBuffer stream;
    stream.CreateGrowable(256, &AllocateChunk, &FreeChunk);
    EXPECT_EQ(stream.GetLargestWrite(), 128u);
    // Far more than one chunk, written before the reader starts: the writer never blocks.
    const int kValues = 1000;
    for (int i = 0; i < kValues; ++i)
    {
        stream.WriteValue<uint32_t>(static_cast<uint32_t>(i));
        stream.WriteSubmit();
    }
    const std::vector<uint8_t> big = Pattern(700, 9);
    stream.WriteStreamingData(big.data(), static_cast<uint32_t>(big.size()), true);
    EXPECT_GT(stream.GetChunkCount(), 10u);
    std::thread reader([&] {
        for (int i = 0; i < kValues; ++i)
            ASSERT_EQ(stream.ReadValue<uint32_t>(), static_cast<uint32_t>(i));
        std::vector<uint8_t> received(big.size());
        stream.ReadStreamingData(received.data(), static_cast<uint32_t>(received.size()), true);
        EXPECT_EQ(received, big);
    });
    reader.join();
}

TEST(GrowableThreadedRingBuffer, WakeReaderRunsThePollHookOfASleepingReader)
{
    GrowableThreadedRingBuffer stream;
    stream.CreateGrowable(128, &AllocateChunk, &FreeChunk);
    std::atomic<int> polls{0};
    stream.SetReaderPollCallback([](ThreadedRingBuffer*, void* p) { static_cast<std::atomic<int>*>(p)->fetch_add(1); },
                                 &polls);
    uint32_t value = 0;
    std::thread reader([&] { value = stream.ReadValue<uint32_t>(); });
    Thread::Sleep(0.01);
    EXPECT_EQ(polls.load(), 0);
    stream.WakeReader();
    EXPECT_TRUE(WaitUntil([&] { return polls.load() != 0; }, "the reader's poll hook"));
    EXPECT_EQ(polls.load(), 1);
    stream.WriteValue<uint32_t>(77);
    stream.WriteSubmit();
    reader.join();
    EXPECT_EQ(value, 77u);
}

namespace
{
class PositionProbe : public ThreadedRingBuffer
{
public:
    PositionProbe() : ThreadedRingBuffer(kModeThreaded, 0x10000, kMemGfxThread) {}
    uint64_t PublishedWrite() const { return __atomic_load_n(&m_PublishedWrite, __ATOMIC_SEQ_CST); }
    uint64_t PublishedRead() const { return __atomic_load_n(&m_PublishedRead, __ATOMIC_SEQ_CST); }
};
} // namespace

TEST(ThreadedRingBuffer, PositionsKeepCountingPast4GiB)
{
    PositionProbe ring;
    const uint32_t piece = 0x8000;
    const uint64_t total = (uint64_t(1) << 32) + 3 * uint64_t(piece);
    for (uint64_t done = 0; done < total; done += piece)
    {
        ASSERT_NE(ring.WriteReserve(piece, 4), nullptr);
        ring.WriteSubmit();
        ASSERT_NE(ring.ReadReserve(piece, 4), nullptr);
        ring.ReadRelease();
    }
    EXPECT_EQ(ring.PublishedWrite(), total);
    EXPECT_EQ(ring.PublishedRead(), total);
    EXPECT_FALSE(ring.HasDataToRead());
    uint32_t* word = static_cast<uint32_t*>(ring.WriteReserve(4, 4));
    ASSERT_NE(word, nullptr);
    *word = 0x1234;
    ring.WriteSubmit();
    EXPECT_TRUE(ring.HasDataToRead());
    EXPECT_EQ(ring.ReadValue<uint32_t>(), 0x1234u);
}
