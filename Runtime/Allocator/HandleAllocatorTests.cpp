// Tests of HandleAllocator: versions, reuse, FreeAll and the index limit.
#include "Runtime/Allocator/HandleAllocator.h"

#include <gtest/gtest.h>

namespace
{
TEST(HandleAllocator, VersionsMakeStaleHandlesInvalid)
{
    HandleAllocator handles(kMemDefault);
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
    EXPECT_EQ(handles.Allocate(), 0x01000002u);
    EXPECT_TRUE(handles.IsValid(0x01000001u));
    handles.Free(0x01000001u);
    EXPECT_FALSE(handles.IsValid(0x01000001u)) << "freed";
    EXPECT_EQ(handles.Allocate(), 0x02000001u);
    EXPECT_FALSE(handles.IsValid(0x01000001u)) << "stale version";
    EXPECT_TRUE(handles.IsValid(0x02000001u));
    EXPECT_FALSE(handles.IsValid(0));
    EXPECT_FALSE(handles.IsValid(0x01000003u)) << "beyond the slot count";
    EXPECT_EQ(handles.AllocateIndex(), 3u);
}

TEST(HandleAllocator, FreeAllInvalidatesEveryHandleAndReusesHighestFirst)
{
    HandleAllocator handles(kMemDefault);
    const uint32_t a = handles.Allocate(), b = handles.Allocate(), c = handles.Allocate();
    handles.Free(b);
    handles.FreeAll();
    for (uint32_t handle : {a, b, c})
        EXPECT_FALSE(handles.IsValid(handle));
    EXPECT_EQ(handles.AllocateIndex(), 3u);
    EXPECT_EQ(handles.AllocateIndex(), 1u);
    EXPECT_EQ(handles.AllocateIndex(), 2u) << "b was on the list before FreeAll";
    EXPECT_EQ(handles.Allocate(), 0x01000004u);
}

TEST(HandleAllocator, VersionsWrapAfter256Reuses)
{
    HandleAllocator handles(kMemDefault);
    uint32_t handle = 0;
    for (int i = 0; i < 256; ++i)
    {
        handle = handles.Allocate();
        handles.Free(handle);
    }
    EXPECT_EQ(handle, 0x00000001u) << "version 256 wraps to 0";
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
    handles.Clear();
    EXPECT_EQ(handles.GetSlotCount(), 0u);
}

TEST(HandleAllocator, IndicesStopBeforeTheyWrapIntoTheVersion)
{
    HandleAllocator handles(kMemDefault);
    for (uint32_t i = 1; i < HandleAllocator::kMaxSlotCount; ++i)
        ASSERT_EQ(handles.AllocateIndex(), i);
    EXPECT_EQ(handles.AllocateIndex(), 0u) << "refused instead of linking past 24 bits";
    EXPECT_EQ(handles.Allocate(), 0u);
    handles.Free(77);
    EXPECT_EQ(handles.AllocateIndex(), 77u);
}
} // namespace
