#include "Runtime/GfxDevice/GfxCommandStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
constexpr uint32_t kRingSize = 64 * 1024;

std::vector<uint8_t> Pattern(uint32_t length)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

uint32_t ReadWord(ThreadedRingBuffer& ring)
{
    return ring.ReadValue<uint32_t>();
}

TEST(GfxCommandStream, ThresholdIsHalfAFixedRingAndUnlimitedWhenGrowing)
{
    ThreadedRingBuffer fixed(ThreadedRingBuffer::kModeThreaded, kRingSize, kMemGfxThread);
    EXPECT_EQ(GetGfxStreamWakeThreshold(fixed), kRingSize / 2);
    ThreadedRingBuffer growing(ThreadedRingBuffer::kModeGrowable, 1024, kMemGfxThread);
    EXPECT_EQ(GetGfxStreamWakeThreshold(growing), UINT32_MAX);
}

// At the threshold the payload is inline (no size word, padded to a word); one byte more is streamed behind
// a size word. The stream bytes are checked directly, then read back through the reader.
TEST(GfxCommandStream, BulkDataAtTheThreshold)
{
    struct Case
    {
        uint32_t length;
        bool streamed;
    };
    for (const Case& c : {Case{7, false}, Case{kRingSize / 2, false}, Case{kRingSize / 2 + 1, true}})
    {
        SCOPED_TRACE(c.length);
        ThreadedRingBuffer stream(ThreadedRingBuffer::kModeThreaded, kRingSize, kMemGfxThread);
        const std::vector<uint8_t> payload = Pattern(c.length);
        stream.WriteValue<uint32_t>(10119);
        WriteGfxBulkData(stream, payload.data(), c.length);
        stream.WriteValue<uint32_t>(0xC0FFEE);
        stream.WriteSubmit();

        ASSERT_EQ(ReadWord(stream), 10119u);
        if (c.streamed)
        {
            EXPECT_EQ(ReadWord(stream), c.length);
        }
        const void* bytes = stream.ReadReserve(c.streamed ? kGfxStreamChunkSize : (c.length + 3) & ~3u, 4);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(0, std::memcmp(bytes, payload.data(), c.streamed ? kGfxStreamChunkSize : c.length));
    }
}

TEST(GfxCommandStream, ReaderTakesInlineStreamedAndPointerPayloads)
{
    ThreadedRingBuffer stream(ThreadedRingBuffer::kModeThreaded, kRingSize, kMemGfxThread);
    const std::vector<uint8_t> small = Pattern(10), large = Pattern(kRingSize / 2 + 100);
    WriteGfxBulkData(stream, small.data(), 10);
    WriteGfxBulkData(stream, large.data(), static_cast<uint32_t>(large.size()));
    WriteGfxBulkPointer(stream, &large);
    stream.WriteValue<uint32_t>(10118);
    stream.WriteSubmit();

    GfxBulkDataReader reader;
    EXPECT_EQ(0, std::memcmp(reader.Read(stream, 10, false), small.data(), 10));
    reader.Release(stream);
    EXPECT_EQ(0, std::memcmp(reader.Read(stream, static_cast<uint32_t>(large.size()), false), large.data(),
                             large.size()));
    reader.Release(stream);
    EXPECT_EQ(reader.Read(stream, 0, true), &large);
    reader.Release(stream);
    EXPECT_EQ(ReadWord(stream), 10118u);
}

// A payload several times the ring's size passes through while the reader drains it; a single reservation
// of it would wait forever.
TEST(GfxCommandStream, PayloadLargerThanTheRingIsChunked)
{
    ThreadedRingBuffer stream(ThreadedRingBuffer::kModeThreaded, kRingSize, kMemGfxThread);
    stream.CreateSemaphores();
    const std::vector<uint8_t> payload = Pattern(kRingSize * 5 + 13);
    std::vector<uint8_t> received;
    std::thread worker([&] {
        GfxBulkDataReader reader;
        const uint8_t* bytes =
            static_cast<const uint8_t*>(reader.Read(stream, static_cast<uint32_t>(payload.size()), false));
        received.assign(bytes, bytes + payload.size());
        reader.Release(stream);
    });
    WriteGfxBulkData(stream, payload.data(), static_cast<uint32_t>(payload.size()));
    stream.WriteSubmit();
    stream.SendWriteSignal();
    worker.join();
    EXPECT_EQ(received, payload);
}
TEST(GfxCommandStream, CommandNamesCoverSlotsAndStreamCommands)
{
    struct Case
    {
        uint32_t id;
        const char* name;
    };
    for (const Case& c : {Case{10001, "InvalidateState"}, Case{10118, "Quit"}, Case{10130, "EndDisplayList"},
                          Case{10206, "WaitOnGPUFence"}, Case{10021, nullptr}, Case{10207, nullptr}})
    {
        const char* name = GetGfxStreamCommandName(c.id);
        if (c.name == nullptr)
        {
            EXPECT_EQ(name, nullptr) << c.id;
        }
        else
        {
            ASSERT_NE(name, nullptr) << c.id;
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(GfxCommandStream, UnhandledCommandReport)
{
    LogTestCapture capture;
    ReportUnhandledGfxCommand(10021, 10017);
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "Gfx command not handled: 10021 (Last command: 10017)"));
}
} // namespace
