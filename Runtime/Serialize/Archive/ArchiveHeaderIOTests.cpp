#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"

#include <gtest/gtest.h>

#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Utilities/EngineVersionText.h"

using namespace ArchiveTest;

namespace
{
// An accessor reading the given bytes (kept alive by the caller).
struct BytesFile
{
    explicit BytesFile(Bytes& bytes)
    {
        EXPECT_TRUE(file.Open(MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, bytes.data(), bytes.size(), false),
                              kFileOpenRead, 0));
    }
    FileAccessor file;
};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
Bytes Str(const std::string& text)
{
    Bytes out;
    PutString(out, text);
    return out;
}
Bytes U32(uint32_t value)
{
    Bytes out;
    PutU32(out, value);
    return out;
}
Bytes U64(uint64_t value)
{
    Bytes out;
    PutU64(out, value);
    return out;
}
} // namespace

TEST(ArchiveHeaderIO, HeaderLengthAndPositionsFollowTheVersionStrings)
{
    struct Case
    {
        const char* minimum;
        const char* engine;
        uint32_t flags;
        uint64_t headerSize;
        uint64_t directoryOffset;
    } cases[] = {
        {"5.x.x", "2018.4.0f1", 0, 49, 49},
        {"", "", 0, 34, 34},
        {"5.x.x", "2018.4.0f1", kWebSignatureHeader, 51, 51},
        {"5.x.x", "abc", kDirectoryHasNodes, 42, 42},
    };
    for (const Case& c : cases)
    {
        ArchiveHeader header;
        header.minimumPlayerVersion = c.minimum;
        header.engineVersion = c.engine;
        header.flags = c.flags;
        header.compressedDirectorySize = header.uncompressedDirectorySize = 100;
        EXPECT_EQ(c.headerSize, ArchiveHeaderSize(header)) << c.minimum << "/" << c.engine;
        EXPECT_EQ(c.directoryOffset, DirectoryOffset(header));
        EXPECT_EQ(c.headerSize + 100, DataOffset(header));
        if ((c.flags & kWebSignatureHeader) == 0)
        {
            const Bytes written = WriteToMemory([&](FileAccessor& file) { EXPECT_TRUE(WriteArchiveHeader(file, header)); });
            EXPECT_EQ(c.headerSize, written.size());
        }
    }
}

TEST(ArchiveHeaderIO, DirectoryAtEndPositions)
{
    ArchiveHeader header;
    header.flags = kDirectoryAtEnd;
    header.compressedDirectorySize = 56;
    header.totalSize = 1000;
    EXPECT_EQ(944u, DirectoryOffset(header));
    EXPECT_EQ(ArchiveHeaderSize(header), DataOffset(header));
    EXPECT_EQ(944u, StreamStartOffset(header));
    // A total size of 0, or one too small for the directory, has no directory position.
    header.totalSize = 0;
    EXPECT_EQ(kArchiveInvalidOffset, DirectoryOffset(header));
    EXPECT_EQ(0u, StreamStartOffset(header));
    header.totalSize = 10;
    EXPECT_EQ(kArchiveInvalidOffset, DirectoryOffset(header));
}

TEST(ArchiveHeaderIO, HeaderRoundTripsAndVersionsAreChecked)
{
    ArchiveHeader written;
    written.totalSize = 0x123456789ull;
    written.compressedDirectorySize = 70;
    written.uncompressedDirectorySize = 90;
    written.flags = kDirectoryHasNodes | kDirectoryAtEnd | kCompressionLZ4;
    Bytes bytes = WriteToMemory([&](FileAccessor& file) { WriteArchiveHeader(file, written); });
    {
        BytesFile in(bytes);
        ArchiveHeader read;
        ASSERT_EQ(0, ReadArchiveSignature(in.file, read));
        ASSERT_EQ(0, ReadArchiveHeader(in.file, read));
        EXPECT_STREQ("TolvoFS", read.signature.c_str());
        EXPECT_EQ(6u, read.version);
        EXPECT_STREQ("5.x.x", read.minimumPlayerVersion.c_str());
        EXPECT_STREQ(TOLVO_ENGINE_VERSION, read.engineVersion.c_str());
        EXPECT_EQ(written.totalSize, read.totalSize);
        EXPECT_EQ(70u, read.compressedDirectorySize);
        EXPECT_EQ(90u, read.uncompressedDirectorySize);
        EXPECT_EQ(written.flags, read.flags);
    }

    struct Case
    {
        uint32_t version;
        uint32_t compressed;
        uint32_t uncompressed;
        int expected;
    } cases[] = {{0, 10, 10, 0}, {6, 10, 10, 0}, {7, 10, 10, -1}, {6, 10, 9, -1}, {6, 0, 0, 0}};
    for (const Case& c : cases)
    {
        Bytes header = Concat({Str("TolvoFS"), U32(c.version), Str("5.x.x"), Str("e"), U64(100), U32(c.compressed),
                               U32(c.uncompressed), U32(0)});
        BytesFile in(header);
        ArchiveHeader read;
        ASSERT_EQ(0, ReadArchiveSignature(in.file, read));
        EXPECT_EQ(c.expected, ReadArchiveHeader(in.file, read)) << c.version << " " << c.compressed << " " << c.uncompressed;
    }
    // Cut anywhere, the header ends early.
    Bytes full = Concat({Str("TolvoFS"), U32(6), Str("5.x.x"), Str("e"), U64(100), U32(1), U32(1), U32(0)});
    for (size_t cut = 9; cut < full.size(); cut += 3)
    {
        Bytes part(full.begin(), full.begin() + cut);
        BytesFile in(part);
        ArchiveHeader read;
        ReadArchiveSignature(in.file, read);
        EXPECT_EQ(1, ReadArchiveHeader(in.file, read)) << cut;
    }
}

TEST(ArchiveHeaderIO, SignaturesAreClassifiedWithABoundedRead)
{
    struct Case
    {
        Bytes bytes;
        int expected;
        const char* signature;
        uint64_t positionAfter;
    } cases[] = {
        {Str("TolvoFS"), 0, "TolvoFS", 8},
        {Str("TolvoArchive"), 0, "TolvoArchive", 13},
        {Str("TolvoRaw"), 0, "TolvoRaw", 9},
        {Concat({Str("TolvoWeb"), U32(6)}), 0, "TolvoFS", 9},
        {Concat({Str("TolvoWeb"), U32(3)}), 0, "TolvoWeb", 9},
        // The version probe fails at the end of the file; the position is restored.
        {Str("TolvoWeb"), 0, "TolvoWeb", 9},
        {Str("TolvoFSX"), -1, nullptr, 0},
        {Str("Tolvo"), -1, nullptr, 0},
        {Bytes{'T', 'o', 'l', 'v', 'o', 'F', 'S'}, 0, "TolvoFS", 7},
        {Bytes(100000, 'A'), -1, nullptr, 0},
    };
    for (Case& c : cases)
    {
        BytesFile in(c.bytes);
        ArchiveHeader header;
        EXPECT_EQ(c.expected, ReadArchiveSignature(in.file, header));
        if (c.signature != nullptr)
        {
            EXPECT_STREQ(c.signature, header.signature.c_str());
            EXPECT_EQ(c.positionAfter, in.file.Position());
        }
        else
        {
            // Never more than the longest signature and its NUL are read.
            EXPECT_LE(in.file.Position(), uint64_t(kArchiveMaxSignatureLength) + 1);
        }
    }
    Bytes web = Str("TolvoWeb");
    BytesFile in(web);
    ArchiveHeader header;
    ASSERT_EQ(0, ReadArchiveSignature(in.file, header));
    ArchiveBlockTable blocks;
    EXPECT_EQ(1, ReadLegacyHeader(in.file, header, blocks));
}

TEST(ArchiveHeaderIO, TablesWriteAndReadBack)
{
    ArchiveBlockTable blocks;
    blocks.hash.hashData.bytes[3] = 9;
    blocks.blocks.push_back(ArchiveBlock{100, 50, kCompressionLZ4});
    blocks.blocks.push_back(ArchiveBlock{0xFFFFFFFFu, 7, kCompressionLZMA | kBlockStreamed});
    ArchiveNodeTable nodes = MakeNodeTable({{"a/b", 5, 10, kNodeSerializedFile}, {"", 0, 0, kNodeDirectory}});
    Bytes bytes = WriteToMemory([&](FileAccessor& file) {
        EXPECT_TRUE(WriteBlockTable(file, blocks));
        EXPECT_TRUE(WriteNodeTable(file, nodes));
    });
    ASSERT_EQ(BlockTableSize(blocks) + NodeTableSize(nodes), bytes.size());
    EXPECT_EQ(40u, BlockTableSize(blocks));
    EXPECT_EQ(4u + 24 + 21, NodeTableSize(nodes));

    BytesFile in(bytes);
    ArchiveBlockTable readBlocks;
    ArchiveNodeTable readNodes(kMemFile);
    ArchiveHeader header;
    ASSERT_EQ(0, ReadBlockTable(in.file, readBlocks, bytes.size()));
    ASSERT_EQ(0, ReadNodeTable(in.file, header, readNodes, bytes.size() - 40));
    EXPECT_EQ(blocks.hash, readBlocks.hash);
    ASSERT_EQ(2u, readBlocks.blocks.size());
    EXPECT_EQ(0xFFFFFFFFu, readBlocks.blocks[1].uncompressedSize);
    EXPECT_EQ(kCompressionLZMA | kBlockStreamed, readBlocks.blocks[1].flags);
    ASSERT_EQ(2u, readNodes.size());
    EXPECT_STREQ("a/b", readNodes[0].path.c_str());
    EXPECT_EQ(5u, readNodes[0].offset);
    EXPECT_EQ(10u, readNodes[0].size);
    EXPECT_EQ(uint32_t(kNodeSerializedFile), readNodes[0].flags);

    ArchiveNodeTable empty(kMemFile);
    EXPECT_EQ(4u, NodeTableSize(empty));
    EXPECT_EQ(20u, BlockTableSize(ArchiveBlockTable()));
    EXPECT_EQ((Bytes{0, 0, 0, 0}), WriteToMemory([&](FileAccessor& file) { WriteNodeTable(file, empty); }));
}

TEST(ArchiveHeaderIO, CountsAndRangesAreBoundedByTheDirectory)
{
    ArchiveHeader header;
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool nodes;
        int expected;
    } cases[] = {
        {"block count past the blob", Concat({Bytes(16, 0), U32(0xFFFFFFFFu)}), false, -1},
        {"block count one past", Concat({Bytes(16, 0), U32(2), Bytes(10, 0)}), false, -1},
        {"node count past the blob", Concat({U32(0x10000000u), Bytes(30, 1)}), true, -1},
        {"node range wraps", Concat({U32(1), U64(~0ull - 5), U64(10), U32(0), Str("x")}), true, -1},
        {"node path cut", Concat({U32(1), U64(0), U64(10), U32(0), Bytes{'x', 'y'}}), true, 1},
    };
    for (Case& c : cases)
    {
        BytesFile in(c.bytes);
        ArchiveBlockTable blocks;
        ArchiveNodeTable nodes(kMemFile);
        const int result = c.nodes ? ReadNodeTable(in.file, header, nodes, c.bytes.size())
                                   : ReadBlockTable(in.file, blocks, c.bytes.size());
        EXPECT_EQ(c.expected, result) << c.name;
    }
}

TEST(ArchiveHeaderIO, LegacyStreamedHeaders)
{
    // TolvoWeb version 3: no hash or CRC, complete size and one skipped field present.
    Bytes web = Concat({Str("TolvoWeb"), U32(3), Str("5.x.x"), Str("2.6"), U32(0), U32(60), U32(1), U32(2),
                        U32(10), U32(20), U32(300), U32(500), U32(4242), U32(0)});
    {
        BytesFile in(web);
        ArchiveHeader header;
        ArchiveBlockTable blocks;
        ASSERT_EQ(0, ReadArchiveSignature(in.file, header));
        ASSERT_EQ(0, ReadWebOrRawHeader(in.file, header, blocks));
        EXPECT_EQ(60u, header.compressedDirectorySize);
        EXPECT_EQ(4242u, header.totalSize);
        EXPECT_EQ(0u, header.flags);
        ASSERT_EQ(1u, blocks.blocks.size());
        EXPECT_EQ(300u, blocks.blocks[0].compressedSize);
        EXPECT_EQ(500u, blocks.blocks[0].uncompressedSize);
        EXPECT_EQ(kCompressionLZMA | kBlockStreamed, blocks.blocks[0].flags);
        EXPECT_EQ(60u, StreamStartOffset(header));
        EXPECT_EQ(60u, DataOffset(header));
    }
    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
        uint32_t compressed;
        uint32_t uncompressed;
    } cases[] = {
        {"zero levels", Concat({Str("TolvoRaw"), U32(1), Str("a"), Str("b"), U32(0), U32(40), U32(0), U32(0)}), 0, 0, 0},
        {"more before streaming than levels",
         Concat({Str("TolvoRaw"), U32(1), Str("a"), Str("b"), U32(0), U32(40), U32(2), U32(1), U32(1), U32(1)}), 1, 0, 0},
        {"level count past the file", Concat({Str("TolvoRaw"), U32(1), Str("a"), Str("b"), U32(0), U32(40), U32(0),
                                              U32(0x7FFFFFFF)}), 1, 0, 0},
        {"version 4 with hash and CRC",
         Concat({Str("TolvoRaw"), U32(4), Str("a"), Str("b"), Bytes(20, 0), U32(0), U32(40), U32(1), U32(1), U32(7),
                 U32(7), U32(99), U32(0)}), 0, 7, 7},
    };
    for (Case& c : cases)
    {
        BytesFile in(c.bytes);
        ArchiveHeader header;
        ArchiveBlockTable blocks;
        ASSERT_EQ(0, ReadArchiveSignature(in.file, header));
        EXPECT_EQ(c.expected, ReadLegacyHeader(in.file, header, blocks)) << c.name;
        if (c.expected == 0)
        {
            ASSERT_EQ(1u, blocks.blocks.size());
            EXPECT_EQ(c.compressed, blocks.blocks[0].compressedSize) << c.name;
            EXPECT_EQ(c.uncompressed, blocks.blocks[0].uncompressedSize) << c.name;
            EXPECT_EQ(kCompressionNone | kBlockStreamed, blocks.blocks[0].flags);
        }
    }
}

TEST(ArchiveHeaderIO, LegacyDirectoryFlagsComeFromTheExtension)
{
    Bytes bytes = Concat({U32(5), Str("level0"), U32(0), U32(3), Str("a/x.assets"), U32(3), U32(4), Str("s.sharedAssets"),
                          U32(7), U32(1), Str("x.resS"), U32(8), U32(2), Str("dir.v/file"), U32(10), U32(0)});
    BytesFile in(bytes);
    ArchiveNodeTable nodes(kMemFile);
    ASSERT_EQ(0, ReadLegacyDirectory(in.file, nodes, bytes.size()));
    ASSERT_EQ(5u, nodes.size());
    const uint32_t expected[] = {kNodeSerializedFile, kNodeSerializedFile, kNodeSerializedFile, 0, kNodeSerializedFile};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], nodes[i].flags) << nodes[i].path.c_str();
    EXPECT_EQ(3u, nodes[1].offset);
    EXPECT_EQ(4u, nodes[1].size);
}

TEST(ArchiveHeaderIO, LegacyRandomAccessLayout)
{
    // Header body at 21, directory 40 bytes after it.
    auto make = [](uint32_t version, std::vector<std::pair<uint64_t, uint64_t>> offsets) {
        Bytes out = Concat({Str("TolvoArchive"), U64(21)});
        Bytes body = Concat({U32(version), Str("5.x.x"), Str("e"), Bytes(16, 0), U32(0), U32(0)});
        const uint32_t directoryPosition = static_cast<uint32_t>(body.size() + 4);
        body = Concat({body, U32(directoryPosition)});
        out = Concat({out, body, U32(200), U32(1), U64(0), U64(9), U32(4), Str("n")});
        PutU32(out, static_cast<uint32_t>(offsets.empty() ? 0 : offsets.size() - 1));
        for (auto& o : offsets)
            PutU64(out, o.first);
        for (size_t i = 0; i < offsets.size(); ++i)
        {
            PutU64(out, offsets[i].second);
            PutU32(out, kCompressionLZMA);
            PutU32(out, i == 0 ? 1 : 0);
        }
        return out;
    };
    {
        Bytes bytes = make(5, {{0, 0}, {100, 30}, {150, 80}});
        BytesFile in(bytes);
        ArchiveHeader header;
        ArchiveBlockTable blocks;
        ArchiveNodeTable nodes(kMemFile);
        ASSERT_EQ(0, ReadArchiveSignature(in.file, header));
        ASSERT_EQ(0, ReadArchiveOrRawHeader(in.file, header, blocks, nodes));
        ASSERT_EQ(2u, blocks.blocks.size());
        EXPECT_EQ(100u, blocks.blocks[0].uncompressedSize);
        EXPECT_EQ(30u, blocks.blocks[0].compressedSize);
        EXPECT_EQ(kCompressionLZMA | kBlockStreamed, blocks.blocks[0].flags);
        EXPECT_EQ(50u, blocks.blocks[1].uncompressedSize);
        EXPECT_EQ(50u, blocks.blocks[1].compressedSize);
        EXPECT_EQ(uint32_t(kCompressionLZMA), blocks.blocks[1].flags);
        EXPECT_EQ(uint32_t(kDirectoryHasNodes), header.flags);
        EXPECT_EQ(200u, DataOffset(header));
        ASSERT_EQ(1u, nodes.size());
        EXPECT_STREQ("n", nodes[0].path.c_str());
    }
    struct Case
    {
        const char* name;
        Bytes bytes;
        int expected;
        uint32_t blockCount;
    } cases[] = {
        {"no blocks", make(5, {}), 0, 0},
        {"version 4", make(4, {}), -1, 0},
        {"offsets going back", make(5, {{0, 0}, {100, 30}, {50, 80}}), -1, 0},
        {"stored offsets going back", make(5, {{0, 40}, {100, 30}}), -1, 0},
    };
    for (Case& c : cases)
    {
        BytesFile in(c.bytes);
        ArchiveHeader header;
        ArchiveBlockTable blocks;
        ArchiveNodeTable nodes(kMemFile);
        ASSERT_EQ(0, ReadArchiveSignature(in.file, header));
        EXPECT_EQ(c.expected, ReadArchiveOrRawHeader(in.file, header, blocks, nodes)) << c.name;
        if (c.expected == 0)
        {
            EXPECT_EQ(c.blockCount, blocks.blocks.size());
        }
    }
}

TEST(ArchiveHeaderIO, IsArchiveFileRecognisesTheFourSignatures)
{
    const char* names[] = {"TolvoFS", "TolvoWeb", "TolvoRaw", "TolvoArchive"};
    for (const char* name : names)
    {
        Bytes bytes = Str(name);
        BytesFile in(bytes);
        EXPECT_TRUE(IsArchiveFile(in.file)) << name;
    }
    Bytes other = Str("TolvoFile");
    BytesFile in(other);
    EXPECT_FALSE(IsArchiveFile(in.file));
}
