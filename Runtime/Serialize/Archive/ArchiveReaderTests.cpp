#include "Runtime/Serialize/Archive/ArchiveReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

using namespace ArchiveTest;

namespace
{
Bytes Slice(const Bytes& data, size_t from, size_t count)
{
    return Bytes(data.begin() + from, data.begin() + from + count);
}

class ArchiveReaderTest : public TestTemporaryFolder
{
protected:
    // Writes the bytes and opens them; the file is released again after the open.
    int Open(ArchiveReader& reader, const Bytes& bytes, const char* name = "archive.tolvo", uint64_t start = 0)
    {
        WriteFile(Path(name), bytes);
        const int result = reader.OpenFromPath(CorePath(name), start);
        if (result == 0)
            reader.ReleaseFile();
        return result;
    }

    Bytes Read(ArchiveReader& reader, uint64_t position, uint64_t size, bool* ok = nullptr)
    {
        EXPECT_TRUE(reader.AcquireFile());
        Bytes out(size);
        uint64_t got = 0;
        const bool result = reader.ReadAt(position, size, out.data(), &got);
        if (ok != nullptr)
            *ok = result;
        else
            EXPECT_TRUE(result);
        reader.ReleaseFile();
        out.resize(got);
        return out;
    }
};
} // namespace

// One data stream cut into blocks of every kind: stored, LZ4 (codes 2 and 3), LZMA whole and streamed.
TEST_F(ArchiveReaderTest, ReadsAcrossBlocksOfEveryCompression)
{
    if (!LzmaApi::Get().Available())
        GTEST_SKIP() << "liblzma.so.5 is needed to make LZMA blocks";
    const Bytes stream = Text(400000);
    const size_t cuts[] = {0, 1000, 61000, 131072, 200000, 400000};
    std::vector<Block> blocks;
    for (int i = 0; i < 5; ++i)
    {
        const Bytes part = Slice(stream, cuts[i], cuts[i + 1] - cuts[i]);
        const uint32_t size = static_cast<uint32_t>(part.size());
        switch (i)
        {
            case 0: blocks.push_back({part, size, kCompressionNone}); break;
            case 1: blocks.push_back({LZ4Encode(part), size, kCompressionLZ4}); break;
            case 2: blocks.push_back({LZ4Encode(part), size, kCompressionLZ4HC}); break;
            case 3: blocks.push_back({LzmaEncode(part), size, kCompressionLZMA}); break;
            case 4: blocks.push_back({LzmaEncode(part), size, uint16_t(kCompressionLZMA | kBlockStreamed)}); break;
        }
    }
    const std::vector<Node> nodes = {{"whole", 0, stream.size(), 0}, {"middle", 999, 150000, 0}};
    for (bool atEnd : {false, true})
    {
        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, BuildArchive(blocks, nodes, atEnd)));
        ASSERT_TRUE(reader.IsDirectoryRead());
        EXPECT_EQ(stream.size(), reader.GetDataStreamSize());
        EXPECT_EQ(stream, Read(reader, 0, stream.size()));
        // Reads that cross each block boundary: 3 bytes before it, 7 after.
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(Slice(stream, cuts[i] - 3, 10), Read(reader, cuts[i] - 3, 10)) << "boundary " << i;
        // A streamed block read far in, then near its start, is decoded again from the start.
        EXPECT_EQ(Slice(stream, 390000, 5000), Read(reader, 390000, 5000));
        EXPECT_EQ(Slice(stream, 200100, 100), Read(reader, 200100, 100));
        uint32_t streamedIndex = 0;
        EXPECT_TRUE(reader.FindCompressedStreamedBlock(&streamedIndex));
        EXPECT_EQ(4u, streamedIndex);
    }
}

TEST_F(ArchiveReaderTest, ReadBoundsAtTheStreamEnd)
{
    const Bytes stream = Text(1000);
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{stream, 1000, kCompressionNone}}, {{"a", 0, 1000, 0}}, false)));
    bool ok = true;
    EXPECT_TRUE(Read(reader, 1000, 0, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Read(reader, 5000, 1, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Read(reader, 999, 0, &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(Slice(stream, 990, 10), Read(reader, 990, 100));
    uint32_t block = 7;
    EXPECT_TRUE(reader.FindBlockForOffset(999, &block));
    EXPECT_EQ(0u, block);
    EXPECT_FALSE(reader.FindBlockForOffset(1000, &block));
}

TEST_F(ArchiveReaderTest, ConcurrentReadersShareDecodedBlocks)
{
    const Bytes stream = Text(600000);
    std::vector<Block> blocks;
    for (size_t at = 0; at < stream.size(); at += 131072)
    {
        const Bytes part = Slice(stream, at, std::min<size_t>(131072, stream.size() - at));
        blocks.push_back({LZ4Encode(part), static_cast<uint32_t>(part.size()), kCompressionLZ4});
    }
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive(blocks, {{"all", 0, stream.size(), 0}}, true)));
    ASSERT_TRUE(reader.AcquireFile());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            uint32_t seed = 1234u + t;
            Bytes out(20000);
            for (int i = 0; i < 60; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const uint64_t at = seed % (stream.size() - out.size());
                uint64_t got = 0;
                if (!reader.ReadAt(at, out.size(), out.data(), &got) || got != out.size() ||
                    std::memcmp(out.data(), stream.data() + at, out.size()) != 0)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    // Never more entries than readers could hold at once (two blocks per read).
    EXPECT_LE(reader.GetCacheEntryCount(), 16u);
    reader.ReleaseFile();
    EXPECT_EQ(0u, reader.GetCacheEntryCount());
}

// Stored, whole and streamed blocks read at once by more threads than the reader keeps file accessors for;
// an entry that changes from a whole block to a streamed one while its last reader leaves it must not lose
// its lock to that reader. Then the file is released (closing the accessors) and read again.
TEST_F(ArchiveReaderTest, ConcurrentReadersOfMixedBlocks)
{
    if (!LzmaApi::Get().Available())
        GTEST_SKIP() << "liblzma.so.5 is needed to make LZMA streams";
    const Bytes stream = Text(360000);
    std::vector<Block> blocks;
    for (size_t at = 0, i = 0; at < stream.size(); at += 40000, ++i)
    {
        const Bytes part = Slice(stream, at, 40000);
        switch (i % 3)
        {
            case 0: blocks.push_back({part, 40000, kCompressionNone}); break;
            case 1: blocks.push_back({LZ4Encode(part), 40000, kCompressionLZ4}); break;
            case 2: blocks.push_back({LzmaEncode(part), 40000, uint16_t(kCompressionLZMA | kBlockStreamed)}); break;
        }
    }
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive(blocks, {{"all", 0, stream.size(), 0}}, false)));
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(reader.AcquireFile());
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        const int threadCount = int(ArchiveReader::kMaxReadAccessors) + 4;
        for (int t = 0; t < threadCount; ++t)
        {
            threads.emplace_back([&, t] {
                uint32_t seed = 77u + uint32_t(t) * 131u + uint32_t(round);
                Bytes out(3000);
                for (int i = 0; i < 12; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    const uint64_t at = seed % (stream.size() - out.size());
                    uint64_t got = 0;
                    if (!reader.ReadAt(at, out.size(), out.data(), &got) || got != out.size() ||
                        std::memcmp(out.data(), stream.data() + at, out.size()) != 0)
                        ++failures;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(0, failures.load()) << "round " << round;
        reader.ReleaseFile();
        EXPECT_EQ(0, reader.GetOpenCount());
    }
}

TEST_F(ArchiveReaderTest, UndecodableBlocksFailTheRead)
{
    const Bytes stream = Text(5000);
    const Bytes packed = LZ4Encode(stream);
    struct Case
    {
        const char* name;
        Block block;
        bool reportsCode;
    } cases[] = {
        {"code 4", {packed, 5000, 4}, true},
        {"streamed LZ4", {packed, 5000, uint16_t(kCompressionLZ4 | kBlockStreamed)}, false},
        {"corrupt LZ4", {Noise(packed.size()), 5000, kCompressionLZ4}, false},
        {"LZ4 claiming 4 GiB", {packed, 0xFFFFFFF0u, kCompressionLZ4}, false},
    };
    for (Case& c : cases)
    {
        LogTestCapture log;
        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, BuildArchive({c.block}, {{"a", 0, 5000, 0}}, false))) << c.name;
        bool ok = true;
        EXPECT_TRUE(Read(reader, 0, 100, &ok).empty()) << c.name;
        EXPECT_FALSE(ok) << c.name;
        if (c.reportsCode)
        {
            ASSERT_EQ(1u, log.Entries().size());
            EXPECT_EQ(Format(kDecompressingNotSupportedMessage, 4).c_str(), log.Entries()[0].message);
        }
    }
    // A compressed, non-streamed block whose two sizes are equal is stored.
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{stream, 5000, kCompressionLZMA}}, {{"a", 0, 5000, 0}}, false)));
    EXPECT_EQ(stream, Read(reader, 0, 5000));
}

// Blocks whose bytes show corruption only while they decode: each read of them fails, never gives data.
TEST_F(ArchiveReaderTest, CorruptBlocksFailTheirReads)
{
    const Bytes text = [] {
        Bytes bytes;
        for (int i = 0; i < 20; ++i)
            bytes.insert(bytes.end(), {'T', 'o', 'l', 'v', 'o', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e', ' ', 'b', 'l',
                                       'o', 'c', 'k', ' '});
        return bytes;
    }();
    // The 400 bytes above as an LZMA block: the properties, then the 35 stream bytes.
    const Bytes lzma = {0x5d, 0x00, 0x00, 0x01, 0x00, 0x00, 0x2a, 0x1b, 0xc9, 0x87, 0x99, 0xf3, 0xdd, 0xd6,
                        0x2f, 0x22, 0xfe, 0x55, 0x17, 0xbc, 0xda, 0x79, 0xf1, 0xad, 0xd5, 0xbe, 0x1d, 0x1e,
                        0x21, 0x05, 0xac, 0xdc, 0x8d, 0xb3, 0xff, 0xff, 0xfa, 0xa8, 0xc0, 0x00};
    const uint16_t streamedLZMA = uint16_t(kCompressionLZMA | kBlockStreamed);
    struct Case
    {
        const char* name;
        Block block;
        bool reportsCorruption;
    } cases[] = {
        // The stored bytes end after 20 of the stream's 35 bytes.
        {"streamed LZMA cut short", {Slice(lzma, 0, 25), 400, streamedLZMA}, true},
        // The whole stream, declared 10 bytes longer than it decodes.
        {"streamed LZMA declared too long", {lzma, 410, streamedLZMA}, true},
        // "A", a match of 8 bytes at offset 0 (invalid), then "BCDEF".
        {"LZ4 match at offset 0", {{0x14, 'A', 0, 0, 0x50, 'B', 'C', 'D', 'E', 'F'}, 14, kCompressionLZ4}, false},
    };
    for (const Case& c : cases)
    {
        LogTestCapture log;
        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, BuildArchive({c.block}, {{"a", 0, c.block.uncompressedSize, 0}}, false))) << c.name;
        bool ok = true;
        Read(reader, 0, c.block.uncompressedSize, &ok);
        EXPECT_FALSE(ok) << c.name;
        if (c.reportsCorruption)
        {
            ASSERT_EQ(1u, log.Entries().size()) << c.name;
            EXPECT_EQ("The file '" + Path("archive.tolvo") +
                          "' is corrupted! Remove it and launch tolvo again!\n[Archive block 0 ends before its bytes]",
                      log.Entries()[0].message)
                << c.name;
        }
    }
    // The sound block reads whole.
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{lzma, 400, streamedLZMA}}, {{"a", 0, 400, 0}}, false)));
    EXPECT_EQ(text, Read(reader, 0, 400));
}

// A stored block holds exactly its bytes: two different sizes would shift every later node.
TEST_F(ArchiveReaderTest, StoredBlockWithTwoSizesIsRefused)
{
    const Bytes stream = Text(2000);
    for (uint32_t declared : {900u, 1100u})
    {
        LogTestCapture log;
        ArchiveReader reader(kMemFile);
        EXPECT_EQ(-1, Open(reader,
                           BuildArchive({{Slice(stream, 0, 1000), declared, kCompressionNone},
                                         {Slice(stream, 1000, 1000), 1000, kCompressionNone}},
                                        {{"a", 0, 1000, 0}, {"b", declared, 1000, 0}}, false)));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ("Unable to read header from archive file: " + Path("archive.tolvo"), log.Entries()[0].message);
    }
}

// An archive path that names a pipe (no writer ever comes) or a folder is refused at once, never waited on.
TEST_F(ArchiveReaderTest, PathThatIsNotARegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(0, mkfifo(Path("pipe.tolvo").c_str(), 0600));
    ASSERT_EQ(0, mkdir(Path("folder.tolvo").c_str(), 0700));
    for (const char* name : {"pipe.tolvo", "folder.tolvo"})
    {
        LogTestCapture log;
        ArchiveReader reader(kMemFile);
        EXPECT_EQ(-1, reader.OpenFromPath(CorePath(name), 0)) << name;
        ASSERT_EQ(1u, log.Entries().size()) << name;
        EXPECT_EQ("Unable to open archive file: " + Path(name), log.Entries()[0].message);
    }
}

TEST_F(ArchiveReaderTest, StoredBytesPastTheFileAreAShortRead)
{
    const Bytes stream = Text(5000);
    Bytes archive = BuildArchive({{stream, 5000, kCompressionNone}, {LZ4Encode(stream), 5000, kCompressionLZ4}},
                                 {{"a", 0, 10000, 0}}, false);
    archive.resize(archive.size() - 100); // the LZ4 block is cut
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, archive));
    bool ok = false;
    EXPECT_EQ(stream, Read(reader, 0, 10000, &ok));
    EXPECT_TRUE(ok);
}

TEST_F(ArchiveReaderTest, OpenFailures)
{
    Bytes archiveV4;
    PutString(archiveV4, "TolvoArchive");
    PutU64(archiveV4, 21);
    PutU32(archiveV4, 4);
    Bytes good = BuildArchive({{Text(100), 100, kCompressionNone}}, {{"a", 0, 100, 0}}, true);
    Bytes atEndNoSize = good;
    // Total size field lies after the signature, version and the two strings.
    const size_t totalAt = 8 + 4 + 6 + std::strlen(TOLVO_ENGINE_VERSION) + 1;
    std::memset(atEndNoSize.data() + totalAt, 0, 8);
    Bytes cut = Slice(good, 0, 30);
    Bytes huge = good;
    // A total size past the end puts the directory beyond the file: the file ended early.
    huge[totalAt] = 0x7F;

    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
        bool headerMessage;
    } cases[] = {
        {"legacy archive version 4", archiveV4, -1, true},
        {"directory at end with total size 0", atEndNoSize, -1, true},
        {"cut header", cut, 1, false},
        {"directory past the file", huge, 1, false},
        {"not an archive", Bytes(40, 'x'), -1, true},
    };
    for (Case& c : cases)
    {
        LogTestCapture log;
        ArchiveReader reader(kMemFile);
        EXPECT_EQ(c.expected, Open(reader, c.bytes)) << c.name;
        const std::string message =
            Format("Unable to read header from archive file: %s", Path("archive.tolvo").c_str()).c_str();
        EXPECT_EQ(c.headerMessage ? 1u : 0u, log.Entries().size()) << c.name;
        if (c.headerMessage && !log.Entries().empty())
        {
            EXPECT_EQ(message, log.Entries()[0].message);
        }
        EXPECT_EQ(0, reader.GetOpenCount());
    }
    LogTestCapture log;
    ArchiveReader reader(kMemFile);
    EXPECT_EQ(-1, reader.OpenFromPath(CorePath("missing.tolvo"), 0));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ(Format("Unable to open archive file: %s", Path("missing.tolvo").c_str()).c_str(),
              log.Entries()[0].message);
}

TEST_F(ArchiveReaderTest, DirectoryVariants)
{
    // Without kDirectoryHasNodes the blob is the block table alone.
    {
        const Bytes stream = Text(100);
        ArchiveBlockTable blocks = MakeBlockTable({{stream, 100, kCompressionNone}});
        Bytes directory = WriteToMemory([&](FileAccessor& file) { WriteBlockTable(file, blocks); });
        ArchiveHeader header;
        header.compressedDirectorySize = header.uncompressedDirectorySize = static_cast<uint32_t>(directory.size());
        Bytes bytes = WriteToMemory([&](FileAccessor& file) { WriteArchiveHeader(file, header); });
        bytes.insert(bytes.end(), directory.begin(), directory.end());
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, bytes));
        EXPECT_TRUE(reader.IsDirectoryRead());
        EXPECT_TRUE(reader.GetNodes().empty());
        EXPECT_EQ(stream, Read(reader, 0, 100));
    }
    // An LZ4-compressed directory blob, at a start offset inside a bigger file.
    {
        const Bytes stream = Text(3000);
        std::vector<Node> nodes;
        for (int i = 0; i < 40; ++i)
            nodes.push_back({"folder/file" + std::to_string(i), uint64_t(i) * 75, 75, 0});
        ArchiveBlockTable blocks = MakeBlockTable({{stream, 3000, kCompressionNone}});
        ArchiveNodeTable nodeTable = MakeNodeTable(nodes);
        Bytes directory = WriteToMemory([&](FileAccessor& file) {
            WriteBlockTable(file, blocks);
            WriteNodeTable(file, nodeTable);
        });
        const Bytes packed = LZ4Encode(directory);
        ASSERT_LT(packed.size(), directory.size());
        ArchiveHeader header;
        header.flags = kDirectoryHasNodes | kCompressionLZ4;
        header.compressedDirectorySize = static_cast<uint32_t>(packed.size());
        header.uncompressedDirectorySize = static_cast<uint32_t>(directory.size());
        Bytes bytes(77, 'p');
        Bytes headerBytes = WriteToMemory([&](FileAccessor& file) { WriteArchiveHeader(file, header); });
        bytes.insert(bytes.end(), headerBytes.begin(), headerBytes.end());
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, bytes, "offset.bin", 77));
        ASSERT_EQ(40u, reader.GetNodes().size());
        const ArchiveNode* node = reader.FindNode("folder/file7");
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(Slice(stream, 525, 75), Read(reader, node->offset, node->size));
        EXPECT_EQ(nullptr, reader.FindNode("folder/file"));

        // The decoded length must match the header exactly.
        Bytes wrong = bytes;
        Bytes wrongHeader = headerBytes;
        header.uncompressedDirectorySize += 1;
        wrongHeader = WriteToMemory([&](FileAccessor& file) { WriteArchiveHeader(file, header); });
        std::copy(wrongHeader.begin(), wrongHeader.end(), wrong.begin() + 77);
        ArchiveReader bad(kMemFile);
        EXPECT_EQ(1, Open(bad, wrong, "wrong.bin", 77));
    }
}

TEST_F(ArchiveReaderTest, EnumerateUsesAPlainPrefixTest)
{
    // "a/b/late" stands apart from the other "a/b" nodes: the walk ends before it.
    const std::vector<Node> nodes = {{"a/b/c", 0, 1, 0},     {"a/bc", 1, 1, 0},  {"x/other", 2, 1, 0},
                                     {"x/Y.TMP", 4, 1, 0},   {"x/.hidden", 5, 1, 0}, {"x/CVS", 6, 1, 0},
                                     {"x/file~", 7, 1, 0},   {"a/b/late", 3, 1, 0}};
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{Text(8), 8, kCompressionNone}}, nodes, false)));
    auto list = [&](const char* prefix, uint32_t options) {
        DirectoryListing listing;
        EXPECT_TRUE(reader.Enumerate(CoreString(prefix), &listing, options));
        std::vector<std::string> out;
        for (uint32_t i = 0; i < listing.size(); ++i)
            out.push_back(listing[i].path);
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"a/b/c", "a/bc"}), list("a/b", 0));
    EXPECT_EQ((std::vector<std::string>{"x/other", "x/.hidden", "x/CVS", "x/file~"}), list("x/", kEnumerateSkipTemporaryFiles));
    EXPECT_EQ((std::vector<std::string>{"x/other", "x/Y.TMP"}), list("x/", kEnumerateSkipVersionControl));
    EXPECT_TRUE(list("", kEnumerateSkipFiles).empty());
    EXPECT_EQ(8u, list("", 0).size());
    EXPECT_FALSE(reader.Enumerate(CoreString(""), nullptr, 0));
}

TEST_F(ArchiveReaderTest, MapRangeToFileOnlyForStoredBlocks)
{
    const Bytes stream = Text(3000);
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{Slice(stream, 0, 1000), 1000, kCompressionNone},
                                            {Slice(stream, 1000, 1000), 1000, kCompressionNone},
                                            {LZ4Encode(Slice(stream, 2000, 1000)), 1000, kCompressionLZ4}},
                                           {{"a", 0, 3000, 0}}, false)));
    CoreString path;
    uint64_t offset = 0, size = 0;
    ASSERT_TRUE(reader.MapRangeToFile(1500, 20, path, offset, size));
    EXPECT_STREQ(Path("archive.tolvo").c_str(), path.c_str());
    EXPECT_EQ(reader.GetDataStart() + 1500, offset);
    EXPECT_EQ(20u, size);
    const Bytes file = ReadFile(Path("archive.tolvo"));
    EXPECT_EQ(Slice(stream, 1500, 20), Slice(file, offset, 20));
    EXPECT_TRUE(reader.MapRangeToFile(500, 1000, path, offset, size));
    EXPECT_FALSE(reader.MapRangeToFile(1990, 20, path, offset, size));
    EXPECT_FALSE(reader.MapRangeToFile(2990, 20, path, offset, size));

}

TEST_F(ArchiveReaderTest, FileAcquisitionCounts)
{
    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, BuildArchive({{Text(10), 10, kCompressionNone}}, {{"a", 0, 10, 0}}, false)));
    EXPECT_EQ(0, reader.GetOpenCount());
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { EXPECT_TRUE(reader.AcquireFile()); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(4, reader.GetOpenCount());
    for (int i = 0; i < 4; ++i)
        reader.ReleaseFile();
    EXPECT_EQ(0, reader.GetOpenCount());

    // Without auto-close the file stays open.
    WriteFile(Path("kept.tolvo"), BuildArchive({{Text(10), 10, kCompressionNone}}, {{"a", 0, 10, 0}}, false));
    ArchiveReader kept(kMemFile);
    FileEntry entry(Path("kept.tolvo").c_str());
    ASSERT_EQ(0, kept.OpenFromEntry(entry, 0, false));
    kept.ReleaseFile();
    EXPECT_EQ(1, kept.GetOpenCount());
}

TEST_F(ArchiveReaderTest, LegacyStreamedArchives)
{
    if (!LzmaApi::Get().Available())
        GTEST_SKIP() << "liblzma.so.5 is needed to make LZMA streams";
    const Bytes payload = Text(150000);
    // The uncompressed stream: the directory, then the node bytes.
    Bytes directory;
    PutU32(directory, 2);
    PutString(directory, "CAB-1234");
    PutU32(directory, 0);
    PutU32(directory, 0);
    const uint32_t dataAt = 4 + (9 + 8) + (19 + 8);
    PutString(directory, "sharedassets0.resS");
    PutU32(directory, dataAt);
    PutU32(directory, static_cast<uint32_t>(payload.size()));
    ASSERT_EQ(dataAt, directory.size());
    Bytes plain = directory;
    plain.insert(plain.end(), payload.begin(), payload.end());

    for (bool web : {false, true})
    {
        const Bytes stored = web ? LzmaEncode(plain, true) : plain;
        Bytes bytes = LegacyStreamHeader(web ? "TolvoWeb" : "TolvoRaw", static_cast<uint32_t>(stored.size()),
                                         static_cast<uint32_t>(plain.size()));
        bytes.insert(bytes.end(), stored.begin(), stored.end());

        ArchiveReader reader(kMemFile);
        ASSERT_EQ(0, Open(reader, bytes, web ? "web.unity" : "raw.unity")) << web;
        EXPECT_EQ(!web, reader.IsDirectoryRead());
        // The web directory is found once the start of the decoded stream has been read.
        EXPECT_EQ(Slice(plain, 0, 10), Read(reader, 0, 10));
        EXPECT_EQ(Slice(plain, 10, 40000), Read(reader, 10, 40000));
        ASSERT_TRUE(reader.IsDirectoryRead());
        ASSERT_EQ(2u, reader.GetNodes().size());
        EXPECT_EQ(kNodeSerializedFile, reader.GetNodes()[0].flags);
        EXPECT_EQ(0u, reader.GetNodes()[1].flags);
        const ArchiveNode& node = reader.GetNodes()[1];
        EXPECT_EQ(payload, Read(reader, node.offset, node.size));
    }
}

// A web archive whose header declares a 4 GiB stream and whose decoded stream starts with a huge node count:
// the count is bounded by the bytes collected, so nothing is allocated for it and the directory stays unread.
TEST_F(ArchiveReaderTest, LegacyWebDirectoryCountBoundedByCollectedBytes)
{
    if (!LzmaApi::Get().Available())
        GTEST_SKIP() << "liblzma.so.5 is needed to make LZMA streams";
    Bytes plain;
    PutU32(plain, 0x10000000u);
    for (int i = 0; i < 60; ++i)
        plain.push_back(static_cast<uint8_t>('a' + i % 26));
    const Bytes stored = LzmaEncode(plain, true);
    Bytes bytes = LegacyStreamHeader("TolvoWeb", static_cast<uint32_t>(stored.size()), 0xFFFFFFFFu);
    bytes.insert(bytes.end(), stored.begin(), stored.end());

    ArchiveReader reader(kMemFile);
    ASSERT_EQ(0, Open(reader, bytes, "huge.unity"));
    EXPECT_EQ(Slice(plain, 0, 10), Read(reader, 0, 10));
    EXPECT_EQ(Slice(plain, 10, plain.size() - 10), Read(reader, 10, plain.size() - 10));
    EXPECT_FALSE(reader.IsDirectoryRead());
    EXPECT_TRUE(reader.GetNodes().empty());
}
