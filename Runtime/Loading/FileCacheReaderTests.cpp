#include "Runtime/Loading/FileCacheReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/BlockArrayCacheReader.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class FileCacheReaderTest : public TestTemporaryFolder
{
protected:
    // A file of size bytes whose byte i is a function of i.
    std::string MakeFile(const char* name, uint32_t size)
    {
        std::string bytes(size, '\0');
        for (uint32_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 13 + i / 251);
        const std::string path = Path(name);
        WriteText(path, bytes);
        m_Bytes = bytes;
        return path;
    }
    std::string Slice(uint32_t position, uint32_t size) const { return m_Bytes.substr(position, size); }

    std::string m_Bytes;
};

std::string Range(const char* begin, const char* end)
{
    return std::string(begin, static_cast<size_t>(end - begin));
}
}

TEST_F(FileCacheReaderTest, BlocksCoverTheFileAndRereadOnlyOnMiss)
{
    const std::string path = MakeFile("data.assets", 10000);
    FileCacheReader reader(kMemFile, CoreString(path.c_str()), FileCacheReader::kDefaultBlockSize, false);
    EXPECT_EQ(reader.GetLength(), 10000u);
    EXPECT_EQ(std::string(reader.GetSourceName().c_str()), path);

    const char* begin = nullptr;
    const char* end = nullptr;
    reader.LockBlock(1, begin, end);
    EXPECT_EQ(Range(begin, end), Slice(7168, 2832));
    reader.UnlockBlock(1);
    reader.LockBlock(1, begin, end); // same block again: no new read
    reader.UnlockBlock(1);
    EXPECT_EQ(reader.GetFileReadCount(), 1u);

    reader.LockBlock(2, begin, end); // starts at the file's length: empty, no read
    EXPECT_EQ(begin, end);
    reader.UnlockBlock(2);
    EXPECT_EQ(reader.GetFileReadCount(), 1u);

    // Without read-ahead only slot 1 is refilled, so alternating blocks re-read on every switch.
    for (uint32_t block : {0u, 1u, 0u, 1u})
    {
        reader.LockBlock(block, begin, end);
        EXPECT_EQ(Range(begin, end), Slice(block * 7168, block == 0 ? 7168 : 2832));
        reader.UnlockBlock(block);
    }
    EXPECT_EQ(reader.GetFileReadCount(), 5u);
}

TEST_F(FileCacheReaderTest, CursorReadsValuesAndBulkThroughTheFile)
{
    const std::string path = MakeFile("cursor.assets", 30000);
    FileCacheReader reader(kMemFile, CoreString(path.c_str()), FileCacheReader::kDefaultBlockSize, false);
    BlockReadCursor cursor;
    cursor.Begin(&reader, 7166, 20000);
    uint32_t value = 0;
    cursor.Read(value); // crosses the first block end
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&value), 4), Slice(7166, 4));
    std::string bulk(19996, '\0');
    cursor.ReadDirect(bulk.data(), 19996); // one whole block goes straight to the destination
    EXPECT_EQ(bulk, Slice(7170, 19996));
    EXPECT_EQ(cursor.End(), 27166u);
}

TEST_F(FileCacheReaderTest, UncachedReadPastTheEndReportsAndZeroFills)
{
    LogTestCapture capture;
    const std::string path = MakeFile("short.assets", 1000);
    FileCacheReader reader(kMemFile, CoreString(path.c_str()), 256, false);
    std::string out(100, 'x');
    reader.ReadUncached(out.data(), 950, 100);
    EXPECT_EQ(out.substr(0, 50), Slice(950, 50));
    EXPECT_EQ(out.substr(50), std::string(50, '\0'));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "m_FileSize - position < size");
    EXPECT_EQ(entries[0].mode, 0x8011);
}

// A file that shrank after opening: the missing bytes are reported as corruption, never handed out stale.
TEST_F(FileCacheReaderTest, ShortReadsAreCorruptionNotStaleData)
{
    LogTestCapture capture;
    const std::string path = MakeFile("shrinking.assets", 2048);
    FileCacheReader reader(kMemFile, CoreString(path.c_str()), 1024, false);
    const char* begin = nullptr;
    const char* end = nullptr;
    reader.LockBlock(1, begin, end); // fills slot 1 with the old content of block 1
    reader.UnlockBlock(1);
    ASSERT_EQ(truncate(path.c_str(), 1500), 0);

    reader.LockBlock(0, begin, end);
    reader.UnlockBlock(0);
    BlockReadCursor cursor;
    cursor.Begin(&reader, 1400, 200); // block 1 is re-read: only 476 bytes remain
    std::string out(200, 'x');
    cursor.ReadDirect(out.data(), 200);
    EXPECT_EQ(out.substr(0, 100), Slice(1400, 100));
    EXPECT_EQ(out.substr(100), std::string(100, '\0'));
    EXPECT_TRUE(cursor.IsOutOfRange());
    cursor.End();

    std::string uncached(1024, 'x');
    reader.ReadUncached(uncached.data(), 1024, 1024);
    EXPECT_EQ(uncached.substr(476), std::string(548, '\0'));

    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(
        entries[0].message,
        std::string(
            Format("The file '%s' is corrupted! Remove it and launch tolvo again!\n[Read %u of %u bytes at offset %u]",
                   path.c_str(), 476u, 1024u, 1024u)
                .c_str()));
    EXPECT_EQ(entries[0].mode, 0x8011);
}

TEST_F(FileCacheReaderTest, FilesOfFourGigabytesAreRefused)
{
    LogTestCapture capture;
    const std::string path = Path("huge.assets");
    WriteText(path, "x");
    if (truncate(path.c_str(), (1ll << 32) + 16) != 0)
        GTEST_SKIP() << "no sparse files here";
    FileCacheReader reader(kMemFile, CoreString(path.c_str()), 7168, false);
    EXPECT_EQ(reader.GetLength(), 0u); // never the low 32 bits (16)
    BlockReadCursor cursor;
    cursor.Begin(&reader, 0, 16);
    uint32_t value = 1;
    cursor.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(cursor.IsOutOfRange());
    cursor.End();
    const auto entries = capture.Entries();
    ASSERT_GE(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("huge.assets"), std::string::npos);
}

TEST_F(FileCacheReaderTest, ReadAheadFillsTheNextBlockOnTheWorkerPool)
{
    const bool ownQueue = GetBackgroundJobQueuePtr() == nullptr;
    if (ownQueue)
        CreateBackgroundJobQueue();
    {
        const std::string path = MakeFile("ahead.assets", 5000);
        FileCacheReader reader(kMemFile, CoreString(path.c_str()), 512, true);
        BlockReadCursor cursor;
        cursor.Begin(&reader, 0, 5000);
        std::string out(5000, '\0');
        for (uint32_t i = 0; i < 5000; i += 4)
        {
            uint32_t value;
            cursor.Read(value);
            std::memcpy(&out[i], &value, 4);
        }
        EXPECT_EQ(cursor.End(), 5000u);
        EXPECT_EQ(out, m_Bytes);
        // Every block is read exactly once: the first synchronously, the others ahead of the cursor.
        EXPECT_EQ(reader.GetFileReadCount(), 10u);
    }
    if (ownQueue)
        DestroyBackgroundJobQueue();
}

TEST(BlockArrayCacheReader, BlocksAndTheirEnds)
{
    std::vector<char> storage(3 * 256);
    for (size_t i = 0; i < storage.size(); ++i)
        storage[i] = static_cast<char>(i);
    char* blocks[3] = {&storage[0], &storage[256], &storage[512]};
    BlockArrayCacheReader reader(blocks, 600, 256);
    struct Case
    {
        uint32_t block;
        ptrdiff_t size;
    };
    for (const Case& test : {Case{0, 256}, Case{1, 256}, Case{2, 88}, Case{3, 0}, Case{0x7FFFFFFF, 0}})
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        reader.LockBlock(test.block, begin, end);
        EXPECT_EQ(end - begin, test.size) << test.block;
        if (test.size != 0)
        {
            EXPECT_EQ(begin, blocks[test.block]);
        }
    }
    EXPECT_EQ(reader.GetAddressOfMemory(), blocks[0]);
    EXPECT_EQ(std::string(reader.GetSourceName().c_str()), "none");

    // A clone that wrote nothing: no blocks, length 0; reading reports the corruption against "none".
    LogTestCapture capture;
    BlockArrayCacheReader empty(nullptr, 0, 256);
    BlockReadCursor cursor;
    cursor.Begin(&empty, 0, 0);
    uint32_t value = 9;
    cursor.Read(value);
    EXPECT_EQ(value, 0u);
    cursor.End();
    const auto entries = capture.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].message, std::string(kCorruptedFileMessageHead) + "none" + kCorruptedFileMessageTail);
}
