#include "Runtime/VirtualFileSystem/StreamedResource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
StreamedResource MakeResource(const char* source)
{
    StreamedResource resource;
    resource.m_Source = CoreString(source);
    resource.m_Offset = 0x0102030405060708ull;
    resource.m_Size = 77;
    return resource;
}

std::vector<uint8_t> LittleEndian(uint64_t value, int bytes)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}
} // namespace

TEST(StreamedResource, BinaryLayoutAlignsTheSourceBeforeTheTwoValues)
{
    struct Case
    {
        const char* source;
        uint32_t fill;
    } cases[] = {{"", 0}, {"a.res", 3}, {"abcd", 0}};
    for (const Case& c : cases)
    {
        StreamedResource resource = MakeResource(c.source);
        const std::vector<uint8_t> bytes = WriteValueBytes(resource);
        std::vector<uint8_t> expected = LittleEndian(std::strlen(c.source), 4);
        expected.insert(expected.end(), c.source, c.source + std::strlen(c.source));
        expected.insert(expected.end(), c.fill, 0);
        for (uint64_t value : {resource.m_Offset, resource.m_Size})
        {
            const std::vector<uint8_t> part = LittleEndian(value, 8);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(expected, bytes) << c.source;
    }
}

TEST(StreamedResource, TypeTreeAndReadsInBothByteOrders)
{
    StreamedResource resource = MakeResource("clip.resource");
    const TypeTree tree = BuildValueTypeTree(resource);
    std::vector<std::string> fields;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, static_cast<int32_t>(i));
        char text[96];
        std::snprintf(text, sizeof(text), "%s %s %d %x", node.Name(), node.Type(), node.GetNode().m_ByteSize,
                      node.GetNode().m_MetaFlag & kStreamedResourceFieldFlags);
        fields.push_back(text);
    }
    ASSERT_GE(fields.size(), 7u);
    EXPECT_EQ("Base StreamedResource -1 0", fields[0]);
    EXPECT_EQ("m_Source string -1 1", fields[1]);
    EXPECT_EQ("m_Offset UInt64 8 1", fields[fields.size() - 2]);
    EXPECT_EQ("m_Size UInt64 8 1", fields.back());

    for (bool swapped : {false, true})
    {
        const std::vector<uint8_t> bytes =
            swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(resource) : WriteValueBytes(resource);
        StreamedResource read;
        const ConvertingReadResult result =
            ConvertingReadValue(tree, bytes, read, swapped ? uint32_t(kSerializeSwapEndianness) : 0u);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(bytes.size(), result.endPosition);
        EXPECT_EQ(resource.m_Source, read.m_Source);
        EXPECT_EQ(resource.m_Offset, read.m_Offset) << swapped;
        EXPECT_EQ(resource.m_Size, read.m_Size);
    }
}
