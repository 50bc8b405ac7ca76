// StringBuilder: chunking, write spans and the numeric appends.
#include "Runtime/Strings/StringBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Strings/NumberConversion.h"

namespace
{
std::string ToStd(const StringBuilder& builder)
{
    const CoreString text = builder.ToString();
    return std::string(text.data(), text.size());
}
} // namespace

TEST(StringBuilder, AppendsFillChunksInOrder)
{
    StringBuilder builder(512, kMemTempAlloc);
    std::string expected;
    for (int i = 0; i < 1200; ++i)
        expected.push_back(static_cast<char>('a' + i % 26));
    builder.Append(expected.data(), 1200);

    const dynamic_array<StringBuilderChunk>& chunks = builder.GetChunks();
    ASSERT_EQ(3u, chunks.size());
    EXPECT_EQ(512u, chunks[0].used);
    EXPECT_EQ(512u, chunks[1].used);
    EXPECT_EQ(176u, chunks[2].used);
    EXPECT_EQ(1024u, builder.GetCommitted());
    EXPECT_EQ(1200u, builder.GetLength());
    EXPECT_EQ(expected, ToStd(builder));
    EXPECT_EQ(kMemTempAlloc, builder.ToString().get_memory_label());
}

TEST(StringBuilder, EmptyAppendsOpenNothingAndAFullChunkIsFollowedOnlyWhenNeeded)
{
    StringBuilder builder(512, kMemTempAlloc);
    builder.Append("").Append(nullptr, 0);
    EXPECT_TRUE(builder.GetChunks().empty());
    EXPECT_EQ("", ToStd(builder));

    const std::string full(512, 'x');
    builder.Append(full.c_str());
    EXPECT_EQ(1u, builder.GetChunks().size());
    EXPECT_EQ(0u, builder.GetCommitted());

    // A full chunk without needSpace gives an empty span, not a new chunk.
    char* position = nullptr;
    char* start = builder.GetWriteSpan(&position, false);
    EXPECT_EQ(start, position);
    EXPECT_EQ(1u, builder.GetChunks().size());

    builder.Append("y");
    EXPECT_EQ(2u, builder.GetChunks().size());
    EXPECT_EQ(512u, builder.GetCommitted());
    EXPECT_EQ(full + "y", ToStd(builder));
}

TEST(StringBuilder, ProducersWriteThroughSpans)
{
    StringBuilder builder(16, kMemTempAlloc);
    builder.Append("head:");
    char* end = nullptr;
    char* cursor = builder.GetWriteSpan(&end, true);
    std::string expected = "head:";
    for (int i = 0; i < 40; ++i)
    {
        if (cursor == end)
        {
            end = cursor;
            cursor = builder.GetWriteSpan(&end, true);
        }
        *cursor++ = static_cast<char>('0' + i % 10);
        expected.push_back(static_cast<char>('0' + i % 10));
    }
    end = cursor;
    builder.GetWriteSpan(&end, false); // commit
    builder.Append(":tail");
    EXPECT_EQ(expected + ":tail", ToStd(builder));
}

TEST(StringBuilder, NumericAppends)
{
    StringBuilder builder(8, kMemTempAlloc);
    builder.AppendInt(-2147483647 - 1);
    EXPECT_EQ(11u, builder.GetLength());
    builder.Append(" ")
        .Append(static_cast<int8_t>(-5))
        .Append(" ")
        .Append(static_cast<uint8_t>(250))
        .Append(" ")
        .Append(static_cast<int16_t>(-300))
        .Append(" ")
        .Append(static_cast<uint16_t>(65535))
        .Append(" ")
        .Append(4000000000u)
        .Append(" ")
        .Append(static_cast<int64_t>(-9000000000LL))
        .Append(" ")
        .Append(static_cast<uint64_t>(18000000000000000000ULL))
        .Append(" ")
        .Append(0.5f)
        .Append(" ")
        .Append(2.25);
    const std::string half(DoubleToString(0.5).c_str());
    const std::string quarter(DoubleToString(2.25).c_str());
    EXPECT_EQ("-2147483648 -5 250 -300 65535 4000000000 -9000000000 18000000000000000000 " + half + " " + quarter,
              ToStd(builder));
}
