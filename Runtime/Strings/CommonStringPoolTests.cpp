// The common-string block (offsets are part of the serialized-file format), the pool's buckets, and
// SharedConstString's sharing and reference counts.
#include "Runtime/Strings/CommonStringPool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Strings/SharedConstString.h"

namespace
{
class CommonStringPoolTest : public testing::Test
{
protected:
    void SetUp() override { CommonStringPool::Create(); }
    void TearDown() override { CommonStringPool::Destroy(); }
};
} // namespace

TEST(CommonStringBlock, OffsetsAndContentAreFixed)
{
    struct Case
    {
        const char* text;
        uint32_t offset;
    };
    const Case cases[] = {
        {"AABB", 0},       {"Array", 49},    {"Base", 55},   {"char", 81},          {"data", 106},
        {"int", 222},      {"m_Name", 427},  {"PPtr<Object>", 633}, {"string", 840}, {"TypelessData", 894},
        {"UInt8", 928},    {"vector", 981},  {"Type*", 1051}, {"BoundsInt", 1083},  {"", 1093},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, kCommonStringBlock + c.offset) << c.offset;

    // 105 strings, each followed by exactly one NUL.
    uint32_t count = 0;
    uint32_t offset = 0;
    while (offset < kCommonStringBlockSize)
    {
        offset += static_cast<uint32_t>(std::strlen(kCommonStringBlock + offset)) + 1;
        ++count;
    }
    EXPECT_EQ(kCommonStringBlockSize, offset);
    EXPECT_EQ(kCommonStringCount, count);
}

TEST(CommonStringBlock, FNV1aHash)
{
    EXPECT_EQ(0x811C9DC5u, CommonStringHash(""));
    EXPECT_EQ(0x66EFDB57u, CommonStringHash("AABB"));
    EXPECT_EQ(1u, CommonStringHash("") % 20);
    EXPECT_EQ(7u, CommonStringHash("AABB") % 20);
}

TEST_F(CommonStringPoolTest, BucketsAreFilledInBlockOrderAndTrimmed)
{
    const CommonStringPool* pool = CommonStringPool::Get();
    ASSERT_NE(nullptr, pool);
    uint32_t total = 0;
    for (uint32_t i = 0; i < CommonStringPool::kBucketCount; ++i)
    {
        const dynamic_array<CommonStringPool::Entry>& bucket = pool->GetBucket(i);
        EXPECT_GE(bucket.size(), 2u);
        EXPECT_LE(bucket.size(), 9u);
        EXPECT_EQ(bucket.size(), bucket.capacity());
        EXPECT_EQ(kMemString, bucket.get_memory_label());
        for (uint32_t k = 1; k < bucket.size(); ++k)
            EXPECT_LT(bucket[k - 1].text, bucket[k].text); // block order
        total += bucket.size();
    }
    EXPECT_EQ(kCommonStringCount, total);
    EXPECT_EQ(2u, pool->GetBucket(19).size());
    EXPECT_EQ(9u, pool->GetBucket(1).size());
    EXPECT_EQ(9u, pool->GetBucket(8).size());
}

TEST_F(CommonStringPoolTest, LookupFindsTheBlockCopy)
{
    const CommonStringPool* pool = CommonStringPool::Get();
    char transform[] = "Transform";
    EXPECT_TRUE(IsCommonString(pool->Lookup(transform)));
    EXPECT_STREQ("Transform", pool->Lookup(transform));
    EXPECT_EQ(kCommonStringBlock + kCommonStringEmptyOffset, pool->Lookup(""));
    EXPECT_EQ(kCommonStringBlock + 49, pool->Lookup(kCommonStringBlock + 49)); // inside the block: unchanged
    EXPECT_EQ(nullptr, pool->Lookup("NotCommon"));
    EXPECT_EQ(nullptr, pool->Lookup("transform"));
    EXPECT_EQ(nullptr, pool->Lookup(nullptr));
}

TEST_F(CommonStringPoolTest, SharedConstStringSharesCommonAndCountsHeapText)
{
    SharedConstString common;
    common.AssignText("Transform");
    EXPECT_TRUE(common.IsCommon());
    EXPECT_EQ(0, common.GetReferenceCount());

    SharedConstString a;
    SharedConstString b;
    a.AssignText("my own text", kMemTempAlloc);
    b.AssignText("my own text", kMemTempAlloc);
    EXPECT_FALSE(a.IsCommon());
    EXPECT_NE(a.c_str(), b.c_str()); // two separate blocks
    EXPECT_EQ(1, a.GetReferenceCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a.c_str() - SharedConstString::kHeaderSize) % 16);

    SharedConstString c;
    c.Assign(a);
    EXPECT_EQ(a.c_str(), c.c_str());
    EXPECT_EQ(2, a.GetReferenceCount());
    c.Assign(a); // the same text again: the count is unchanged
    EXPECT_EQ(2, a.GetReferenceCount());
    c.Assign(c);
    EXPECT_EQ(2, a.GetReferenceCount());

    // Assigning a handle from its own characters copies before releasing.
    a.AssignText(a.c_str(), kMemTempAlloc);
    EXPECT_STREQ("my own text", a.c_str());
    EXPECT_EQ(1, c.GetReferenceCount());

    c.Clear();
    EXPECT_EQ(kCommonStringBlock + kCommonStringEmptyOffset, c.c_str());
    EXPECT_TRUE(c.IsCommon());
    c.Reset();
    EXPECT_TRUE(c.IsNull());

    SharedConstString fromNull;
    fromNull.AssignText(nullptr);
    EXPECT_STREQ("", fromNull.c_str());
    EXPECT_TRUE(fromNull.IsCommon());
}
