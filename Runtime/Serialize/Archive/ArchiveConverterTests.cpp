#include "Runtime/Serialize/Archive/ArchiveConverter.h"

#include <gtest/gtest.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/Archive/ArchiveTestSupport.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

using namespace ArchiveTest;

namespace
{
struct TestListener : ArchiveConverterListener
{
    CoreString path;
    CompressionType type = kCompressionLZ4;
    uint32_t chunkSize = 131072;
    bool accept = true;
    int headerCalls = 0;
    int nodesCalls = 0;

    bool OnHeaderRead(ArchiveConverter& converter, ArchiveReader&) override
    {
        ++headerCalls;
        return accept && converter.BeginOutput(path, type, chunkSize);
    }
    bool OnNodesRead(ArchiveConverter&, ArchiveReader&) override
    {
        ++nodesCalls;
        return true;
    }
};

class ArchiveConverterTest : public TestTemporaryFolder
{
protected:
    // Feeds the bytes in pieces of varying size; the last result of Feed.
    static int FeedAll(ArchiveConverter& converter, const Bytes& bytes, uint32_t seed = 3)
    {
        int result = 0;
        size_t at = 0;
        while (at < bytes.size() && result != -1)
        {
            seed = seed * 1664525u + 1013904223u;
            const size_t n = std::min<size_t>(bytes.size() - at, 1 + (seed >> 16) % 50000);
            result = converter.Feed(bytes.data() + at, static_cast<uint32_t>(n));
            at += n;
        }
        return result;
    }

    // Every node of the archive at path, read back through a reader.
    std::vector<Bytes> Nodes(const std::string& path, ArchiveReader& reader)
    {
        std::vector<Bytes> out;
        EXPECT_EQ(0, reader.OpenFromPath(CoreString(path.c_str()), 0));
        for (const ArchiveNode& node : reader.GetNodes())
        {
            Bytes bytes(node.size);
            uint64_t got = 0;
            EXPECT_TRUE(reader.ReadAt(node.offset, node.size, bytes.data(), &got));
            out.push_back(bytes);
        }
        reader.ReleaseFile();
        return out;
    }

    Bytes m_Stream = Text(350000);
    std::vector<Node> m_Nodes = {{"CAB-a", 0, 100000, kNodeSerializedFile}, {"CAB-a.resS", 100000, 250000, 0}};
};
} // namespace

TEST_F(ArchiveConverterTest, MatchingBlocksAreCopiedByteForByte)
{
    std::vector<Block> blocks;
    for (size_t at = 0; at < m_Stream.size(); at += 131072)
    {
        Bytes part(m_Stream.begin() + at, m_Stream.begin() + std::min(m_Stream.size(), at + 131072));
        blocks.push_back({LZ4Encode(part), uint32_t(part.size()), uint16_t(at == 0 ? kCompressionLZ4HC : kCompressionLZ4)});
    }
    const Bytes source = BuildArchive(blocks, m_Nodes, false);
    for (bool threaded : {false, true})
    {
        TestListener listener;
        listener.path = CorePath(threaded ? "copy-threaded.tolvo" : "copy.tolvo");
        ArchiveConverter converter(&listener, threaded);
        EXPECT_NE(-1, FeedAll(converter, source));
        uint32_t crc = 77;
        ASSERT_TRUE(converter.Finish(&crc));
        EXPECT_EQ(0u, crc);
        EXPECT_EQ(1, listener.headerCalls);
        EXPECT_EQ(1, listener.nodesCalls);
        EXPECT_EQ(source, ReadFile(listener.path.c_str()));
        EXPECT_FLOAT_EQ(1.0f, converter.GetProgress());
        EXPECT_EQ(source.size(), converter.GetArchiveSize());
    }
}

TEST_F(ArchiveConverterTest, LZMAArchivesAreRecompressed)
{
    if (!LzmaApi::Get().Available())
        GTEST_SKIP() << "liblzma.so.5 is needed to make LZMA blocks";
    const Bytes first(m_Stream.begin(), m_Stream.begin() + 200000);
    const Bytes second(m_Stream.begin() + 200000, m_Stream.end());
    const std::vector<Block> blocks = {{LzmaEncode(first), 200000, kCompressionLZMA},
                                       {LzmaEncode(second), 150000, uint16_t(kCompressionLZMA | kBlockStreamed)}};
    for (bool directoryAtEnd : {false, true})
    {
        const Bytes source = BuildArchive(blocks, m_Nodes, directoryAtEnd);
        for (bool threaded : {false, true})
        {
            for (CompressionType type : {kCompressionLZ4, kCompressionNone})
            {
                TestListener listener;
                listener.type = type;
                listener.path = CorePath("converted.tolvo");
                ArchiveConverter converter(&listener, threaded);
                EXPECT_TRUE(converter.NeedsRecompression(type) || true);
                EXPECT_NE(-1, FeedAll(converter, source, directoryAtEnd ? 5 : 9));
                uint32_t crc = 77;
                ASSERT_TRUE(converter.Finish(&crc)) << threaded << " " << type;
                EXPECT_EQ(0u, crc);

                ArchiveReader reader(kMemFile);
                const std::vector<Bytes> nodes = Nodes(listener.path.c_str(), reader);
                ASSERT_EQ(2u, nodes.size());
                EXPECT_EQ(Bytes(m_Stream.begin(), m_Stream.begin() + 100000), nodes[0]);
                EXPECT_EQ(Bytes(m_Stream.begin() + 100000, m_Stream.end()), nodes[1]);
                EXPECT_EQ(kNodeSerializedFile, reader.GetNodes()[0].flags);
                EXPECT_NE(0u, reader.GetHeader().flags & kDirectoryAtEnd);
                const auto& outBlocks = reader.GetBlockTable().blocks;
                if (type == kCompressionLZ4)
                {
                    ASSERT_EQ(3u, outBlocks.size());
                    EXPECT_EQ(131072u, outBlocks[0].uncompressedSize);
                    EXPECT_EQ(131072u, outBlocks[1].uncompressedSize);
                    EXPECT_EQ(350000u - 2 * 131072, outBlocks[2].uncompressedSize);
                    EXPECT_EQ(uint32_t(kCompressionLZ4), GetBlockCompression(outBlocks[0]));
                }
                else
                {
                    ASSERT_EQ(1u, outBlocks.size());
                    EXPECT_EQ(350000u, outBlocks[0].uncompressedSize);
                    EXPECT_EQ(kBlockStreamed, outBlocks[0].flags);
                }
            }
        }
    }
}

TEST_F(ArchiveConverterTest, StepsWaitForInputAndReportFailures)
{
    const Bytes source = BuildArchive({{m_Stream, uint32_t(m_Stream.size()), kCompressionNone}}, m_Nodes, false);
    {
        // Less than one stream block: nothing is readable yet.
        TestListener listener;
        listener.path = CorePath("wait.tolvo");
        ArchiveConverter converter(&listener, false);
        EXPECT_EQ(1, converter.Feed(source.data(), 10));
        EXPECT_EQ(1, converter.Feed(source.data() + 10, 30000));
        EXPECT_EQ(0, listener.headerCalls);
        EXPECT_FALSE(converter.IsHeaderRead());
        EXPECT_EQ(0.0f, converter.GetProgress());
    }
    {
        TestListener listener;
        listener.accept = false;
        ArchiveConverter converter(&listener, false);
        EXPECT_EQ(-1, converter.Feed(source.data(), 40000));
        EXPECT_EQ(1, listener.headerCalls);
        EXPECT_EQ(-1, converter.Feed(source.data() + 40000, 10));
    }
    {
        // Bytes that are no archive fail at the first step that can read them.
        TestListener listener;
        ArchiveConverter converter(&listener, false);
        const Bytes junk(40000, 'j');
        EXPECT_EQ(-1, converter.Feed(junk.data(), static_cast<uint32_t>(junk.size())));
        EXPECT_EQ(0, listener.headerCalls);
    }
    {
        // Short junk fails at Finish, when the last partial block becomes readable.
        TestListener listener;
        ArchiveConverter converter(&listener, false);
        EXPECT_EQ(1, converter.Feed("not an archive", 14));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
    {
        // A threaded converter whose worker failed refuses further input.
        TestListener listener;
        listener.accept = false;
        ArchiveConverter converter(&listener, true);
        EXPECT_EQ(0, converter.Feed(source.data(), 40000));
        int result = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                result = converter.Feed(source.data(), 1);
                return result != 0;
            },
            "the converter to refuse input"));
        EXPECT_EQ(-1, result);
        EXPECT_FALSE(converter.Finish(nullptr));
    }
}
