#include "Runtime/Serialize/Archive/ArchiveCreator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

using namespace ArchiveTest;

namespace
{
class ArchiveCreatorTest : public TestTemporaryFolder
{
protected:
    // Opens the archive and reads every node back.
    std::vector<Bytes> ReadBack(const std::string& path, ArchiveReader& reader)
    {
        std::vector<Bytes> contents;
        EXPECT_EQ(0, reader.OpenFromPath(CoreString(path.c_str()), 0));
        for (const ArchiveNode& node : reader.GetNodes())
        {
            Bytes bytes(node.size);
            uint64_t got = 0;
            EXPECT_TRUE(node.size == 0 || reader.ReadAt(node.offset, node.size, bytes.data(), &got));
            EXPECT_EQ(node.size, node.size == 0 ? 0 : got);
            contents.push_back(bytes);
        }
        reader.ReleaseFile();
        return contents;
    }

    std::vector<std::string> Messages(LogTestCapture& log) { return log.Messages(); }
};
} // namespace

TEST_F(ArchiveCreatorTest, WorkedArchiveBytesWithTheDirectoryAtEitherEnd)
{
    const Bytes data = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (bool atStart : {false, true})
    {
        const std::string path = Path(atStart ? "start.tolvo" : "end.tolvo");
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(CoreString(path.c_str()), atStart));
        ASSERT_TRUE(creator.BeginChunkedBlock(kCompressionNone, 1, 131072));
        ASSERT_TRUE(creator.AddNodeWithData("a", kNodeSerializedFile, data.data(), 10));
        uint32_t crc = 123;
        ASSERT_TRUE(creator.Finalize(&crc));
        EXPECT_EQ(atStart ? ComputeCRC32(data.data(), 10) : 0u, crc);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

        const uint64_t H = 34 + 5 + std::strlen(TOLVO_ENGINE_VERSION);
        Bytes expectedHeader;
        PutString(expectedHeader, "TolvoFS");
        PutU32(expectedHeader, 6);
        PutString(expectedHeader, "5.x.x");
        PutString(expectedHeader, TOLVO_ENGINE_VERSION);
        PutU64(expectedHeader, H + 66);
        PutU32(expectedHeader, 56);
        PutU32(expectedHeader, 56);
        PutU32(expectedHeader, kDirectoryHasNodes | (atStart ? 0 : kDirectoryAtEnd));
        Bytes directory(16, 0);
        PutU32(directory, 1);
        PutU32(directory, 10);
        PutU32(directory, 10);
        directory.push_back(0);
        directory.push_back(0);
        PutU32(directory, 1);
        PutU64(directory, 0);
        PutU64(directory, 10);
        PutU32(directory, kNodeSerializedFile);
        PutString(directory, "a");
        ASSERT_EQ(56u, directory.size());
        Bytes expected = expectedHeader;
        ASSERT_EQ(H, expected.size());
        if (atStart)
            expected.insert(expected.end(), directory.begin(), directory.end());
        expected.insert(expected.end(), data.begin(), data.end());
        if (!atStart)
            expected.insert(expected.end(), directory.begin(), directory.end());
        EXPECT_EQ(expected, ReadFile(path)) << (atStart ? "directory at start" : "directory at end");
    }
}

TEST_F(ArchiveCreatorTest, EveryCompressionRoundTripsThroughTheReader)
{
    const Bytes text = Text(300000);
    const Bytes noise = Noise(70000);
    struct Case
    {
        const char* name;
        bool streamed;
        CompressionType type;
        uint32_t chunkSize;
        bool directoryAtStart;
    } cases[] = {
        {"stored chunks", false, kCompressionNone, 65536, true},
        {"LZ4 chunks", false, kCompressionLZ4, 131072, false},
        {"LZ4 small chunks", false, kCompressionLZ4, 1000, true},
        {"stored stream", true, kCompressionNone, 0, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path(std::string(c.name) + ".tolvo");
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(CoreString(path.c_str()), c.directoryAtStart)) << c.name;
        ASSERT_TRUE(c.streamed ? creator.BeginStreamedBlock(c.type, 1) : creator.BeginChunkedBlock(c.type, 1, c.chunkSize));
        ASSERT_TRUE(creator.AddNodeWithData("data/text.bin", 0, text.data(), static_cast<uint32_t>(text.size())));
        ASSERT_TRUE(creator.AddNodeWithData("data/empty", 0, nullptr, 0));
        ASSERT_TRUE(creator.AddNodeWithData("data/noise.bin", kNodeSerializedFile, noise.data(),
                                            static_cast<uint32_t>(noise.size())));
        ASSERT_TRUE(creator.Finalize(nullptr)) << c.name;
        EXPECT_EQ(std::filesystem::file_size(path), creator.GetHeader().totalSize);

        ArchiveReader reader(kMemFile);
        const std::vector<Bytes> contents = ReadBack(path, reader);
        ASSERT_EQ(3u, contents.size()) << c.name;
        EXPECT_EQ(text, contents[0]) << c.name;
        EXPECT_TRUE(contents[1].empty());
        EXPECT_EQ(noise, contents[2]) << c.name;
        EXPECT_EQ(text.size() + noise.size(), reader.GetDataStreamSize());
        const ArchiveHeader& header = reader.GetHeader();
        EXPECT_EQ(header.compressedDirectorySize, header.uncompressedDirectorySize);
        EXPECT_EQ(0u, header.flags & kDirectoryCompressionMask);
        EXPECT_NE(0u, header.flags & kDirectoryHasNodes);
    }
}

TEST_F(ArchiveCreatorTest, ChunkingAndRawFallback)
{
    const Bytes text = Text(300000);
    const Bytes noise = Noise(5000);
    ArchiveCreator creator;
    ASSERT_TRUE(creator.Open(CorePath("chunks.tolvo"), false));
    ASSERT_TRUE(creator.BeginChunkedBlock(kCompressionLZ4, 1, 131072));
    // Added in pieces that do not line up with the chunks.
    for (size_t at = 0; at < text.size(); at += 70001)
        ASSERT_TRUE(creator.AddData(text.data() + at, static_cast<uint32_t>(std::min<size_t>(70001, text.size() - at))));
    // A chunk that does not get smaller is stored raw, its compression bits 0.
    ASSERT_TRUE(creator.BeginChunkedBlock(kCompressionLZ4, 1, 131072));
    ASSERT_TRUE(creator.AddData(noise.data(), static_cast<uint32_t>(noise.size())));
    ASSERT_TRUE(creator.BeginStreamedBlock(kCompressionNone, 1));
    ASSERT_TRUE(creator.AddData(text.data(), 1000));
    ASSERT_TRUE(creator.AddNode("all", 0, 0, creator.GetTotalUncompressed()));
    ASSERT_TRUE(creator.Finalize(nullptr));

    const auto& blocks = creator.GetBlockTable().blocks;
    ASSERT_EQ(5u, blocks.size());
    EXPECT_EQ(131072u, blocks[0].uncompressedSize);
    EXPECT_EQ(131072u, blocks[1].uncompressedSize);
    EXPECT_EQ(37856u, blocks[2].uncompressedSize);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(uint32_t(kCompressionLZ4), GetBlockCompression(blocks[i]));
        EXPECT_LT(blocks[i].compressedSize, blocks[i].uncompressedSize);
    }
    EXPECT_EQ(0u, blocks[3].flags);
    EXPECT_EQ(5000u, blocks[3].compressedSize);
    EXPECT_EQ(1000u, blocks[4].uncompressedSize);
    EXPECT_EQ(1000u, blocks[4].compressedSize);
    EXPECT_EQ(kBlockStreamed, blocks[4].flags);

    ArchiveReader reader(kMemFile);
    const std::vector<Bytes> contents = ReadBack(Path("chunks.tolvo"), reader);
    Bytes expected = text;
    expected.insert(expected.end(), noise.begin(), noise.end());
    expected.insert(expected.end(), text.begin(), text.begin() + 1000);
    ASSERT_EQ(1u, contents.size());
    EXPECT_EQ(expected, contents[0]);
}

TEST_F(ArchiveCreatorTest, DuplicateOverlappingAndOutOfRangeNodesAreRefused)
{
    LogTestCapture log;
    ArchiveCreator creator;
    ASSERT_TRUE(creator.Open(CorePath("nodes.tolvo"), false));
    ASSERT_TRUE(creator.BeginChunkedBlock(kCompressionNone, 1, 4096));
    const Bytes data = Text(30);
    ASSERT_TRUE(creator.AddData(data.data(), 30));
    EXPECT_TRUE(creator.AddNode("a", 0, 0, 10));
    EXPECT_TRUE(creator.AddNode("b", 0, 10, 10));
    EXPECT_FALSE(creator.AddNode("c", 0, 5, 10));
    EXPECT_FALSE(creator.AddNode("a", 0, 20, 5));
    // The refused attempt took the name.
    EXPECT_FALSE(creator.AddNode("c", 0, 20, 10));
    // Empty nodes overlap only when strictly inside another node.
    EXPECT_TRUE(creator.AddNode("e1", 0, 10, 0));
    EXPECT_TRUE(creator.AddNode("e2", 0, 10, 0));
    EXPECT_FALSE(creator.AddNode("e3", 0, 15, 0));
    EXPECT_FALSE(creator.AddNode("wraps", 0, ~0ull - 2, 10));
    const std::vector<std::string> expected = {
        Format("Node '%s' overlaps with existing node '%s' in the archive", "c", "a").c_str(),
        Format("Node '%s' already exists in the archive", "a").c_str(),
        Format(kArchiveNodeExistsMessage, "c").c_str(),
        Format(kArchiveNodeOverlapsMessage, "e3", "b").c_str(),
        Format("Node '%s' ends past the data of the archive '%s'", "wraps", Path("nodes.tolvo").c_str()).c_str(),
    };
    EXPECT_EQ(expected, Messages(log));
    ASSERT_EQ(4u, creator.GetNodes().size());

}

TEST_F(ArchiveCreatorTest, NodesEndingPastTheDataAreRefusedAtFinalize)
{
    LogTestCapture log;
    const Bytes data = Text(30);
    ArchiveCreator past;
    ASSERT_TRUE(past.Open(CorePath("past.tolvo"), false));
    ASSERT_TRUE(past.BeginChunkedBlock(kCompressionNone, 1, 4096));
    ASSERT_TRUE(past.AddData(data.data(), 30));
    ASSERT_TRUE(past.AddNode("late", 0, 20, 11));
    EXPECT_FALSE(past.Finalize(nullptr));
    EXPECT_EQ(std::vector<std::string>{Format(kArchiveNodePastDataMessage, "late", Path("past.tolvo").c_str()).c_str()},
              Messages(log));
}

TEST_F(ArchiveCreatorTest, MisuseIsReported)
{
    const CoreString path = CorePath("misuse.tolvo");
    {
        LogTestCapture log;
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(path, false));
        EXPECT_FALSE(creator.AddData("x", 1));
        EXPECT_FALSE(creator.Finalize(nullptr));
        const std::vector<std::string> expected = {
            Format("BeginBlock must be called before adding any data to the archive '%s'!", path.c_str()).c_str(),
            Format(kArchiveBeginBlockFirstMessage, path.c_str()).c_str(),
            Format("Unable to process final block of to archive file: '%s'", path.c_str()).c_str(),
        };
        EXPECT_EQ(expected, Messages(log));
    }
    {
        LogTestCapture log;
        // A chunk size of 0 would never fill a chunk.
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(path, false));
        EXPECT_FALSE(creator.BeginChunkedBlock(kCompressionLZ4, 1, 0));
        EXPECT_EQ(
            std::vector<std::string>{Format("Chunk size 0 is not valid for the archive '%s'!", path.c_str()).c_str()},
            Messages(log));
    }
    {
        LogTestCapture log;
        // LZMA has no compressor in the player; the factory reports it.
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(path, false));
        EXPECT_FALSE(creator.BeginChunkedBlock(kCompressionLZMA, 1, 100));
        ASSERT_EQ(1u, Messages(log).size());
        EXPECT_EQ(Format(kCompressingNotSupportedMessage, 1).c_str(), Messages(log)[0]);
    }
    {
        LogTestCapture log;
        ArchiveCreator creator;
        EXPECT_FALSE(creator.Open(CorePath("missing/folder/x.tolvo"), false));
        ASSERT_EQ(1u, Messages(log).size());
        EXPECT_NE(std::string::npos, Messages(log)[0].find("Unable to open archive file for writing"));
    }
}

TEST_F(ArchiveCreatorTest, AddFileTakesFilesAndDirectories)
{
    const Bytes text = Text(200000);
    WriteFile(Path("source.bin"), text);
    std::filesystem::create_directories(Path("folder"));
    for (bool streamed : {false, true})
    {
        const std::string path = Path(streamed ? "files-streamed.tolvo" : "files.tolvo");
        ArchiveCreator creator;
        ASSERT_TRUE(creator.Open(CoreString(path.c_str()), true));
        ASSERT_TRUE(streamed ? creator.BeginStreamedBlock(kCompressionNone, 1)
                             : creator.BeginChunkedBlock(kCompressionLZ4, 1, 65536));
        ASSERT_TRUE(creator.AddFile(CorePath("folder"), "folder", 0));
        ASSERT_TRUE(creator.AddFile(CorePath("source.bin"), "folder/source.bin", 0));
        EXPECT_FALSE(creator.AddFile(CorePath("absent.bin"), "absent", 0));
        uint32_t crc = 0;
        ASSERT_TRUE(creator.Finalize(&crc));
        EXPECT_EQ(ComputeCRC32(text.data(), text.size()), crc);

        ArchiveReader reader(kMemFile);
        const std::vector<Bytes> contents = ReadBack(path, reader);
        ASSERT_EQ(2u, contents.size());
        EXPECT_EQ(kNodeDirectory, reader.GetNodes()[0].flags);
        EXPECT_TRUE(contents[0].empty());
        EXPECT_EQ(text, contents[1]);
    }
}

TEST(ArchiveCreator, EstimateOverheadSize)
{
    EXPECT_EQ(1024u + 2096 * 3 + 12 * (10 + 1), ArchiveCreator::EstimateOverheadSize(3, 1310720, 131072));
    EXPECT_EQ(1024u + 12, ArchiveCreator::EstimateOverheadSize(0, 5, 131072));
}
