// The data stream's bytes against hand-assembled tables: header, block header and footer, every message kind,
// block boundaries and payload continuation across blocks.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Profiler/ProfilerDispatcher.h"
#include "Runtime/Profiler/ProfilerMarker.h"
#include "Runtime/Profiler/ProfilerTestSupport.h"

namespace
{
typedef std::vector<uint8_t> Bytes;
} // namespace

TEST(ProfilerStreamFormat, ABlockAndItsMessagesMatchTheByteTable)
{
    RecordingWriter writer(256);
    writer.m_ThreadID = 0x1122334455667788ull;
    writer.WriteState(true, 0x0102030405060708ll, 7);
    writer.WriteSampleEvent(36, 0, 5, 9);
    writer.WriteSampleEventWithValue(37, 5, 10, 0xAABBCCDD);
    writer.WriteSampleEventWithMetadata(36, 6, 12, 2);
    writer.WriteAllocation(100);
    writer.WriteGPUSampleLink(3);
    writer.WriteGPUSampleResult(3, 0xFFFFFFFF, 0x42, true);
    writer.WriteThreadEnd(11);
    const uint32_t pair[2] = {0x01020304, 0x05060708};
    writer.WriteValuePairs(9, pair, 1);
    dynamic_array<uint32_t> words(kMemProfiler);
    words.push_back(0xDEADBEEF);
    writer.WriteWordArray(words);
    const int32_t i32 = -2;
    writer.WriteMetadataValue(2, &i32, 4);
    const double f64 = 1.0;
    writer.WriteMetadataValue(7, &f64, 8);
    writer.SubmitCurrentBlock();

    const Bytes expected = {
        0xAD, 0x7E, 0x0C, 0xB1, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 140, 0, 0, 0,
        // state: kind 0, on 1, time, frame 7
        0, 0, 1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 7, 0, 0, 0,
        // sample begin: kind 36, flags 0, marker 5, time 9
        36, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0,
        // sample end with value
        37, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA,
        // sample with metadata count 2
        36, 0, 0, 6, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 2,
        // allocation 100
        52, 0, 100, 0, 0, 0,
        // GPU sample link 3
        53, 0, 3, 0, 0, 0,
        // GPU sample result: id 3, no result, argument 0x42
        55, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x42,
        // thread end at 11
        56, 0, 11, 0, 0, 0, 0, 0, 0, 0,
        // value pairs: value 9, one pair
        3, 0, 9, 0, 0, 0, 1, 4, 3, 2, 1, 8, 7, 6, 5,
        // word array
        4, 0, 1, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE,
        // metadata int32 and double
        2, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
        // footer: next block number 1
        1, 0, 0, 0, 0x07, 0xF0, 0x0C, 0xB1,
    };
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST(ProfilerStreamFormat, InformationTablesAndFramesMatchTheByteTable)
{
    RecordingWriter writer(256);
    writer.m_ThreadID = ~0ull;
    ProfilerMarker marker(CoreString("AB"), 22, 0, 3);
    ProfilerMarkerMetadataDesc descriptor;
    descriptor.type = 4;
    descriptor.name = "v";
    writer.WriteMarkerInfo(marker);
    marker.SetMetadataDescs(&descriptor);
    writer.WriteMarkerInfo(marker);
    marker.SetMetadataDescs(nullptr);
    writer.WriteThreadInfo(0x8877665544332211ull, 1, CoreString("G"), CoreString("Name"));
    const uint8_t table[4] = {1, 2, 3, 4};
    const uint8_t blob[2] = {9, 8};
    writer.WriteTableAndBlob(table, 4, blob, 2);
    writer.WriteThreeTables(table, 4, table, 4, table, 0, blob, 2);
    writer.WriteTableBlobAndWords(table, 4, blob, 0, table, 4);
    writer.WriteFrame(0x10, 2);

    const std::vector<ParsedProfilerBlock> blocks = writer.Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    const Bytes first = {
        // marker information without descriptors: id 3, flags 0, category 22, "AB", 0 descriptors
        1, 0, 3, 0, 0, 0, 0, 0, 22, 0, 2, 0, 0, 0, 'A', 'B', 0,
        // with one descriptor: type 4, name "v"
        1, 0, 3, 0, 0, 0, 0, 0, 22, 0, 2, 0, 0, 0, 'A', 'B', 1, 4, 0, 1, 0, 0, 0, 'v',
        // thread information: the full 64-bit id, flags 1, "G", "Name"
        33, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 1, 0, 0, 0, 1, 0, 0, 0, 'G', 4, 0, 0, 0, 'N', 'a', 'm', 'e',
        // table and blob
        6, 0, 4, 0, 0, 0, 1, 2, 3, 4, 2, 0, 0, 0, 9, 8,
        // three tables in words: 1, 1, 0 words, blob of 2 bytes
        5, 0, 1, 0, 0, 0, 1, 2, 3, 4, 1, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 2, 0, 0, 0, 9, 8,
        // table, blob and words, counted in bytes
        7, 0, 4, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4,
    };
    EXPECT_EQ(blocks[0].payload, first);
    EXPECT_EQ(blocks[0].threadID, ~0ull);
    // The frame is alone in its block: payload length 14.
    const Bytes frame = {34, 0, 2, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(blocks[1].payload, frame);
    EXPECT_EQ(blocks[1].number, 1u);
    EXPECT_EQ(blocks[0].footerNumber, 1u);
}

TEST(ProfilerStreamFormat, BlocksFillUpToTheFooterAndNumbersChainAcrossBlocks)
{
    // 48-byte blocks: 20 bytes of room, exactly one 15-byte sample event (reservation 20) per block.
    RecordingWriter writer(48);
    for (int i = 0; i < 3; ++i)
        writer.WriteSampleEvent(36, 0, static_cast<uint32_t>(i), 0);
    EXPECT_EQ(writer.GetRoom(), 5u);
    writer.SubmitCurrentBlock();
    const std::vector<ParsedProfilerBlock> blocks = writer.Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(blocks[i].number, i);
        EXPECT_EQ(blocks[i].footerNumber, i + 1);
        EXPECT_EQ(blocks[i].payload.size(), 15u);
        EXPECT_EQ(blocks[i].payload[3], i);
    }
    // Two frames in a row: two blocks that each hold only the frame.
    RecordingWriter frames(256);
    frames.WriteFrame(1, 1);
    frames.WriteFrame(2, 2);
    EXPECT_EQ(frames.Blocks().size(), 2u);
}

TEST(ProfilerStreamFormat, PayloadsContinueAcrossBlocksWithoutRepeatingTagOrLength)
{
    struct Case
    {
        uint32_t length;
        uint32_t blockSize;
    };
    // 64-byte blocks hold 36 payload bytes: 5 of tag and length, then pieces of 31 and 36.
    const Case cases[] = {{0, 64}, {10, 64}, {100, 64}, {1000, 128}};
    for (const Case& c : cases)
    {
        RecordingWriter writer(c.blockSize);
        Bytes text(c.length);
        for (uint32_t i = 0; i < c.length; ++i)
            text[i] = static_cast<uint8_t>(i * 7);
        writer.WriteMetadataPayload(8, text.data(), c.length);
        writer.SubmitCurrentBlock();
        Bytes joined;
        for (const ParsedProfilerBlock& block : writer.Blocks())
            joined.insert(joined.end(), block.payload.begin(), block.payload.end());
        Bytes expected = {8, static_cast<uint8_t>(c.length), static_cast<uint8_t>(c.length >> 8), 0, 0};
        expected.insert(expected.end(), text.begin(), text.end());
        EXPECT_EQ(joined, expected) << c.length;
    }

    // With fewer than 4 bytes of room after the tag and length, the bytes start at offset 20 of the next block
    // and the bytes left over stay outside the payload length.
    RecordingWriter tight(50); // 22 bytes of room
    tight.WriteSampleEvent(36, 0, 1, 0); // 7 left
    const Bytes value = {'x', 'y'};
    tight.WriteMetadataPayload(11, value.data(), 2); // 2 left after tag and length
    tight.SubmitCurrentBlock();
    const std::vector<ParsedProfilerBlock> blocks = tight.Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].payload.size(), 20u);
    EXPECT_EQ(Bytes(blocks[0].payload.begin() + 15, blocks[0].payload.end()), Bytes({11, 2, 0, 0, 0}));
    EXPECT_EQ(blocks[1].payload, Bytes({'x', 'y'}));
}

TEST(ProfilerStreamFormat, TheStreamHeaderAndAStreamsOwnBlocksMatchTheByteTable)
{
    ProfilerBlockPool pool(kMemProfiler, 1024, 4);
    ProfilerDispatcher dispatcher(kMemProfiler, &pool, false);
    MemoryProfilerStream stream(kMemProfiler, nullptr, nullptr, &dispatcher);
    ASSERT_TRUE(stream.WriteHeaderOnce());
    const Bytes header = {'P', 'D', '7', 'K', 1, 0, 0, 0, 0x10, 0x11, 0x17, 0x20, 0xE8, 3, 0, 0, 0, 0, 0, 0,
                          1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(stream.m_Bytes, header);
    // Switching on twice writes one state message; switching off twice writes one.
    stream.SetEnabled(true, 0);
    stream.SetEnabled(true, 0);
    stream.SetEnabled(false, 4);
    stream.SetEnabled(false, 4);
    std::vector<ParsedProfilerBlock> blocks;
    ASSERT_TRUE(ParseProfilerBlocks(stream.m_Bytes.data() + 36, stream.m_Bytes.size() - 36, blocks));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].threadID, ~0ull);
    EXPECT_EQ(blocks[0].payload.size(), 18u);
    EXPECT_EQ(blocks[0].payload[2], 1);
    EXPECT_EQ(blocks[1].payload[2], 0);
    EXPECT_EQ(ReadLE<uint32_t>(blocks[1].payload.data() + 14), 4u);
    EXPECT_EQ(blocks[1].number, 1u);
}
