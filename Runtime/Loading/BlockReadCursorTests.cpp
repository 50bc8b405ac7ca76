#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Loading/BlockWriteCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A reader over a byte vector in 256-byte blocks that counts its uncached reads.
class TestCacheReader : public CacheReaderBase
{
public:
    explicit TestCacheReader(uint32_t size) : m_Bytes(size)
    {
        for (uint32_t i = 0; i < size; ++i)
            m_Bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    void ReadUncached(void* destination, uint32_t position, uint32_t size) override
    {
        m_UncachedReads.push_back(size);
        std::memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockBlock(uint32_t block, const char*& begin, const char*& end) override
    {
        const uint64_t offset = static_cast<uint64_t>(block) * 256;
        if (offset >= m_Bytes.size())
        {
            begin = end = nullptr;
            return;
        }
        begin = reinterpret_cast<const char*>(m_Bytes.data()) + offset;
        end = begin + std::min<uint64_t>(256, m_Bytes.size() - offset);
    }
    void UnlockBlock(uint32_t) override {}
    uint32_t GetBlockSize() const override { return 256; }
    CoreString GetSourceName() const override { return CoreString("test.bytes"); }
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_Bytes.size()); }

    std::vector<uint8_t> m_Bytes;
    std::vector<uint32_t> m_UncachedReads;
};

class TestCacheWriter : public CacheWriterBase
{
public:
    bool FinishWriting(uint32_t size) override
    {
        m_Finished = size;
        m_Bytes.resize(size);
        return true;
    }
    void LockBlock(uint32_t block, char*& begin, char*& end) override
    {
        if (m_Bytes.size() < (block + 1) * 256u)
            m_Bytes.resize((block + 1) * 256u);
        m_Locked.push_back(block);
        begin = reinterpret_cast<char*>(m_Bytes.data()) + block * 256u;
        end = begin + 256;
    }
    void UnlockBlock(uint32_t) override {}
    uint32_t GetBlockSize() const override { return 256; }
    CoreString GetSourceName() const override { return CoreString("out"); }

    std::vector<uint8_t> m_Bytes;
    std::vector<uint32_t> m_Locked;
    uint32_t m_Finished = 0;
};

std::string CorruptedMessage()
{
    return std::string("The file '") + "test.bytes" +
           "' is corrupted! Remove it and launch tolvo again!\n[Position out of bounds!]";
}

uint32_t Expected32(const TestCacheReader& cache, uint32_t position)
{
    uint32_t value;
    std::memcpy(&value, cache.m_Bytes.data() + position, 4);
    return value;
}
}

TEST(BlockReadCursor, ValuesAcrossAndAtBlockEnds)
{
    TestCacheReader cache(1024);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 255, 600);
    uint32_t value = 0;
    cursor.Read(value); // first byte is the last byte of block 0
    EXPECT_EQ(value, Expected32(cache, 255));
    EXPECT_EQ(cursor.GetPosition(), 259u);
    cursor.SeekTo(508);
    cursor.Read(value); // ends exactly at the block end
    EXPECT_EQ(value, Expected32(cache, 508));
    EXPECT_EQ(cursor.GetPosition(), 512u);
    cursor.Read(value);
    EXPECT_EQ(value, Expected32(cache, 512));
    EXPECT_EQ(cursor.End(), 516u);
}

TEST(BlockReadCursor, ReadDirectMovesWholeBlocksInOneRead)
{
    TestCacheReader cache(2048);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 100, 1000);
    std::vector<uint8_t> out(896);
    cursor.ReadDirect(out.data(), 896);
    EXPECT_EQ(cache.m_UncachedReads, std::vector<uint32_t>{512});
    EXPECT_EQ(out, std::vector<uint8_t>(cache.m_Bytes.begin() + 100, cache.m_Bytes.begin() + 996));
    EXPECT_EQ(cursor.GetPosition(), 996u);
    cursor.ReadDirect(out.data(), 0);
    EXPECT_EQ(cursor.End(), 996u);
}

TEST(BlockReadCursor, ReadingPastTheRangeReportsOnceAndYieldsZeros)
{
    LogTestCapture capture;
    TestCacheReader cache(1024);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 10, 6);
    uint32_t value = 0;
    cursor.Read(value);
    EXPECT_EQ(cursor.GetRemainingBytes(), 2u);
    value = 123;
    cursor.Read(value); // two bytes left
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(cursor.IsOutOfRange());
    EXPECT_EQ(cursor.GetPosition(), 14u);
    uint8_t block[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    cursor.ReadDirect(block, 8);
    cursor.Skip(100);
    EXPECT_EQ(block[7], 0);
    EXPECT_EQ(cursor.GetRemainingBytes(), 0u);
    EXPECT_EQ(cursor.End(), 14u);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, CorruptedMessage());
    EXPECT_EQ(entries[0].mode, 0x8011);
}

TEST(BlockReadCursor, BeginPastTheSource)
{
    LogTestCapture capture;
    TestCacheReader cache(300);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 600, 16); // fails "past the source" only
    uint64_t value = 5;
    cursor.Read(value);
    EXPECT_EQ(value, 0u);
    cursor.End();
    EXPECT_EQ(capture.Entries().size(), 1u);

    // Fails "past the source" and "past the range": two identical messages.
    LogTestCapture second;
    BlockReadCursor other;
    other.Begin(&cache, 0, 100);
    uint8_t bytes[400];
    other.ReadDirect(bytes, 400);
    const auto entries = second.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, entries[1].message);
}

TEST(BlockWriteCursor, BlockEndsAndAlignment)
{
    TestCacheWriter cache;
    BlockWriteCursor cursor;
    cursor.Begin(&cache);
    std::vector<uint8_t> block(256, 9);
    cursor.Write(block.data(), 256); // one whole block: the next one is locked afterwards
    EXPECT_EQ(cache.m_Locked, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(cursor.GetPosition(), 256u);
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 256u);
    const uint8_t one = 1;
    cursor.Write(one);
    cursor.SeekTo(509);
    const uint32_t value = 0x04030201u;
    cursor.Write(value); // 3 bytes in block 1, 1 byte in block 2
    cursor.Align();
    EXPECT_EQ(cursor.GetPosition(), 516u);
    EXPECT_TRUE(cursor.End());
    EXPECT_EQ(cache.m_Finished, 516u);
    EXPECT_EQ(cache.m_Bytes[509], 1);
    EXPECT_EQ(cache.m_Bytes[512], 4);
    EXPECT_EQ(cache.m_Bytes[513], 0);
}

TEST(BlockReadCursor, ExactRangeEndsWithoutReport)
{
    LogTestCapture capture;
    TestCacheReader cache(1024);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 200, 112); // ends inside block 1
    std::vector<uint8_t> out(112);
    cursor.ReadDirect(out.data(), 112);
    EXPECT_EQ(cursor.End(), 312u);
    EXPECT_TRUE(capture.Entries().empty());
}

// Sizes near 4 GiB must not wrap the end of the checked range back into the source.
TEST(BlockReadCursor, HugeSizesNeverWrapPastTheChecks)
{
    struct Case
    {
        const char* name;
        void (*act)(BlockReadCursor&);
    };
    const Case cases[] = {
        {"CheckRange", [](BlockReadCursor& c) { c.CheckRange(c.GetPosition(), 0xFFFFFFF0u); }},
        {"Skip", [](BlockReadCursor& c) { c.Skip(0xFFFFFFF0u); }},
        {"SeekTo", [](BlockReadCursor& c) { c.SeekTo(0xFFFFFFF0u); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        LogTestCapture capture;
        TestCacheReader cache(1024);
        BlockReadCursor cursor;
        cursor.Begin(&cache, 100, 900);
        test.act(cursor);
        EXPECT_TRUE(cursor.IsOutOfRange());
        EXPECT_EQ(cursor.GetPosition(), 100u);
        EXPECT_FALSE(capture.Entries().empty());
    }
}

// Once corrupted, even values that fit in the locked block read as zeros.
TEST(BlockReadCursor, OutOfRangeSilencesTheInlinePath)
{
    LogTestCapture capture;
    TestCacheReader cache(1024);
    BlockReadCursor cursor;
    cursor.Begin(&cache, 0, 8);
    cursor.SeekTo(9); // past the range: reported, position kept
    uint32_t value = 7;
    cursor.Read(value);
    EXPECT_EQ(value, 0u);
    uint8_t byte = 7;
    cursor.Read(byte);
    EXPECT_EQ(byte, 0u);
    EXPECT_EQ(cursor.End(), 0u);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST(CacheReaderBase, ReadThroughBlocksZeroFillsWhatTheSourceLacks)
{
    TestCacheReader cache(600);
    std::vector<uint8_t> out(200, 0xAA);
    cache.ReadThroughBlocks(out.data(), 500, 200);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 100, cache.m_Bytes.begin() + 500));
    EXPECT_EQ(std::count(out.begin() + 100, out.end(), 0), 100);
}

namespace
{
// Every block is the same scratch buffer: lets a test write at positions near 4 GiB without the storage.
class ScratchCacheWriter : public CacheWriterBase
{
public:
    bool FinishWriting(uint32_t) override { return true; }
    void LockBlock(uint32_t, char*& begin, char*& end) override
    {
        begin = m_Block;
        end = m_Block + sizeof(m_Block);
    }
    void UnlockBlock(uint32_t) override {}
    uint32_t GetBlockSize() const override { return sizeof(m_Block); }
    CoreString GetSourceName() const override { return CoreString("scratch"); }

    char m_Block[256];
};
}

TEST(BlockWriteCursor, WritesPastFourGigabytesAreRefused)
{
    LogTestCapture capture;
    ScratchCacheWriter cache;
    BlockWriteCursor cursor;
    cursor.Begin(&cache);
    cursor.SeekTo(0xFFFFFF00u);
    std::vector<uint8_t> data(512, 1);
    cursor.Write(data.data(), 512);
    EXPECT_TRUE(cursor.HasFailed());
    EXPECT_FALSE(cursor.End());
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Serialized data of 4 GB or more cannot be written.");
}

namespace
{
// Records every lock and unlock, so a test can tell whose block is held and that each lock is undone once.
class LockCountingCacheReader : public TestCacheReader
{
public:
    using TestCacheReader::TestCacheReader;
    void LockBlock(uint32_t block, const char*& begin, const char*& end) override
    {
        m_Events.push_back("lock " + std::to_string(block));
        TestCacheReader::LockBlock(block, begin, end);
    }
    void UnlockBlock(uint32_t block) override { m_Events.push_back("unlock " + std::to_string(block)); }
    std::vector<std::string> m_Events;
};
} // namespace

TEST(BlockReadCursor, BeginWithinSharesTheOuterBlockAndLocksOnlyWhatItMovesTo)
{
    LockCountingCacheReader cache(1024);
    BlockReadCursor outer;
    outer.Begin(&cache, 10, 600);
    outer.SeekTo(40);

    // Inside the outer block: no lock of its own, the same bytes, and its end leaves the block locked.
    BlockReadCursor inner;
    inner.BeginWithin(outer, 100, 510);
    uint32_t value = 0;
    inner.Read(value);
    EXPECT_EQ(value, Expected32(cache, 100));
    EXPECT_EQ(inner.GetRemainingBytes(), 506u);
    EXPECT_EQ(inner.End(), 104u);
    EXPECT_EQ(cache.m_Events, (std::vector<std::string>{"lock 0"}));

    // Moving on to the next block locks it, leaves the borrowed one alone, and unlocks only its own.
    inner.BeginWithin(outer, 200, 410);
    inner.SeekTo(300);
    inner.Read(value);
    EXPECT_EQ(value, Expected32(cache, 300));
    inner.End();
    EXPECT_EQ(cache.m_Events, (std::vector<std::string>{"lock 0", "lock 1", "unlock 1"}));

    // A start outside the outer block, or a range past the outer range, begins as Begin does.
    inner.BeginWithin(outer, 300, 100);
    inner.End();
    inner.BeginWithin(outer, 100, 600);
    inner.End();
    EXPECT_EQ(cache.m_Events, (std::vector<std::string>{"lock 0", "lock 1", "unlock 1", "lock 1", "unlock 1",
                                                        "lock 0", "unlock 0"}));

    // Reading past its range reports and stops as any cursor does; the outer cursor reads on.
    {
        LogTestCapture capture;
        inner.BeginWithin(outer, 100, 2);
        inner.Read(value);
        EXPECT_TRUE(inner.IsOutOfRange());
        EXPECT_EQ(value, 0u);
        inner.End();
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Messages()[0],
                  "The file 'test.bytes' is corrupted! Remove it and launch tolvo again!\n[Position out of bounds!]");
    }
    outer.Read(value);
    EXPECT_EQ(value, Expected32(cache, 40));
    EXPECT_FALSE(outer.IsOutOfRange());
    outer.End();
    EXPECT_EQ(cache.m_Events.back(), "unlock 0");
}
