#include "Runtime/Serialize/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/PagedBlobAllocator.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace
{
// A structure as the animation code lays it out: a count and an offset pointer to that many values.
struct Values
{
    uint32_t count;
    const int32_t* data;
};

// Transfers one Values record by the builder's protocol (the root block holds the count and the pointer).
void TransferValues(BlobBuilder& builder, const Values& values, BlobBuilder::DedupRecord& dedup)
{
    builder.WriteValue(values.count);
    builder.PatchOffsetPointer(values.data != nullptr, &dedup, 4);
    if (builder.HasData())
    {
        builder.PushBlock(values.count * 4, values.data, 4);
        builder.AlignTopCursor(4);
        builder.EndBlockHook();
        for (uint32_t i = 0; i < values.count; ++i)
            builder.WriteValue(values.data[i]);
        builder.PopBlock();
    }
    builder.DeduplicateBlock(&dedup, 4);
}

int32_t ReadInt32(const dynamic_array<uint8_t>& buffer, uint32_t at)
{
    int32_t value;
    std::memcpy(&value, buffer.data() + at, 4);
    return value;
}
} // namespace

TEST(BlobBuilder, OffsetPointersAndPointerWidths)
{
    const int32_t numbers[3] = {7, 8, 9};
    for (int32_t target : {-2, 5, 19, 24, 25})
    {
        const bool wide = target == 19 || target == 24 || target == 25;
        EXPECT_EQ(BlobBuilder::UsesEightBytePointers(target), wide);
        dynamic_array<uint8_t> buffer;
        BlobBuilder builder(buffer, 0, target);
        EXPECT_TRUE(builder.HasData());
        EXPECT_EQ(builder.UsesFourBytePointers(), !wide);
        builder.PushBlock(4 + (wide ? 8 : 4), nullptr, 16);
        BlobBuilder::DedupRecord dedup{};
        TransferValues(builder, Values{3, numbers}, dedup);
        EXPECT_EQ(builder.GetBlocks().back().cursor, wide ? 12u : 8u);
        // The values follow the root block; the offset is relative to the pointer field at 4.
        const uint32_t valuesAt = wide ? 12 : 8;
        ASSERT_EQ(buffer.size(), valuesAt + 12);
        if (wide)
        {
            int64_t offset;
            std::memcpy(&offset, buffer.data() + 4, 8);
            EXPECT_EQ(offset, static_cast<int64_t>(valuesAt) - 4);
        }
        else
        {
            EXPECT_EQ(ReadInt32(buffer, 4), static_cast<int32_t>(valuesAt) - 4);
        }
        EXPECT_EQ(ReadInt32(buffer, valuesAt + 8), 9);
    }
}

TEST(BlobBuilder, NullPointersAndAlignment)
{
    dynamic_array<uint8_t> buffer;
    BlobBuilder builder(buffer, 0, BlobBuilder::kNoBuildTarget);
    builder.SetDeduplicate(true);
    builder.PushBlock(20, nullptr, 4);
    std::memset(buffer.data(), 0xEE, 20);
    BlobBuilder::DedupRecord dedup{};
    builder.PatchOffsetPointer(false, &dedup, 4);
    EXPECT_FALSE(builder.HasData());
    EXPECT_EQ(ReadInt32(buffer, 0), 0);
    EXPECT_EQ(dedup.fieldPosition, BlobBuilder::kNullPosition);
    EXPECT_EQ(dedup.targetPosition, BlobBuilder::kNullPosition);
    EXPECT_EQ(dedup.sizeBeforeTarget, BlobBuilder::kNullPosition);
    builder.DeduplicateBlock(&dedup, 4);
    EXPECT_EQ(buffer.size(), 20u);

    // A 16-aligned block on a 20-byte buffer starts at 32, the padding zero-filled.
    builder.PushBlock(8, nullptr, 16);
    EXPECT_EQ(builder.GetBlocks().back().start, 32u);
    ASSERT_EQ(buffer.size(), 40u);
    for (uint32_t i = 20; i < 32; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
}

TEST(BlobBuilder, SwappedOffsetsAndValues)
{
    dynamic_array<uint8_t> buffer;
    BlobBuilder builder(buffer, kSerializeSwapEndianness, BlobBuilder::kNoBuildTarget);
    builder.PushBlock(16, nullptr, 4);
    builder.WriteOffsetPointer(0, 8);
    builder.GetBlocks().back().cursor = 4;
    builder.WriteValue(uint32_t(0x01020304));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 8, 1, 2, 3, 4}));

    dynamic_array<uint8_t> wide;
    BlobBuilder wideBuilder(wide, kSerializeSwapEndianness, 19);
    wideBuilder.PushBlock(8, nullptr, 8);
    wideBuilder.WriteOffsetPointer(0, -2);
    EXPECT_EQ(std::vector<uint8_t>(wide.begin(), wide.end()),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST(BlobBuilder, DeduplicatesEqualChildArrays)
{
    const int32_t first[2] = {11, 12};
    const int32_t second[2] = {11, 12};
    const int32_t other[2] = {11, 13};
    for (bool deduplicate : {false, true})
    {
        dynamic_array<uint8_t> buffer;
        BlobBuilder builder(buffer, 0, BlobBuilder::kNoBuildTarget);
        builder.SetDeduplicate(deduplicate);
        builder.PushBlock(24, nullptr, 4); // three Values records
        BlobBuilder::DedupRecord dedup{};
        TransferValues(builder, Values{2, first}, dedup);
        const uint32_t afterFirst = buffer.size();
        TransferValues(builder, Values{2, second}, dedup);
        if (deduplicate)
        {
            // The second pointer (field at 12) points back at the first copy (at 24): offset 12.
            EXPECT_EQ(buffer.size(), afterFirst);
            EXPECT_EQ(ReadInt32(buffer, 12), 24 - 12);
        }
        else
        {
            EXPECT_EQ(buffer.size(), afterFirst + 8);
        }
        const uint32_t beforeOther = buffer.size();
        TransferValues(builder, Values{2, other}, dedup);
        EXPECT_EQ(buffer.size(), beforeOther + 8);
    }
}

TEST(PagedBlobAllocator, PagesAndLogicalOffsets)
{
    PagedBlobAllocator allocator(kMemAnimation, 64);
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(10, 4));
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(8, 16));
    EXPECT_EQ(b - a, 16);
    a[0] = 0xA1;
    b[0] = 0xB1;
    // 64 - 24 = 40 bytes remain: an allocation of exactly that opens a new page.
    uint8_t* c = static_cast<uint8_t*>(allocator.Allocate(40, 1));
    ASSERT_EQ(allocator.GetPages().size(), 2u);
    EXPECT_EQ(allocator.GetPages()[1].logicalStart, 24u);
    c[0] = 0xC1;
    uint8_t* big = static_cast<uint8_t*>(allocator.Allocate(100, 4));
    ASSERT_EQ(allocator.GetPages().size(), 3u);
    EXPECT_EQ(allocator.GetPages()[2].capacity, 128u);
    EXPECT_EQ(allocator.GetTotalSize(), 64u + 100u);

    uint32_t offset = 0;
    uint32_t page = 0;
    ASSERT_TRUE(allocator.TranslateAddress(c, offset, page));
    EXPECT_EQ(offset, 24u);
    EXPECT_EQ(page, 1u);
    ASSERT_TRUE(allocator.TranslateAddress(big + 5, offset, page));
    EXPECT_EQ(offset, 69u);
    int unrelated = 0;
    EXPECT_FALSE(allocator.TranslateAddress(&unrelated, offset, page));

    dynamic_array<uint8_t> blob;
    allocator.CopyTo(blob);
    ASSERT_EQ(blob.size(), allocator.GetSizeUpToPage(2));
    EXPECT_EQ(blob[0], 0xA1);
    EXPECT_EQ(blob[16], 0xB1);
    EXPECT_EQ(blob[24], 0xC1);
    EXPECT_EQ(blob[30], 0);
}
