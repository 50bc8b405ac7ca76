// Tests of BatchAllocator (one block for a tree of arrays, the entry limit) and GrowableBuffer.
#include "Runtime/Allocator/BatchAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/GrowableBuffer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
struct Root
{
    int* numbers;
    double* values;
};

TEST(BatchAllocator, ARootAndTwoChildrenInOneBlock)
{
    Root* root = nullptr;
    BatchAllocator batch;
    ASSERT_TRUE(batch.Allocate(&root, -1, sizeof(Root), 1, alignof(Root)));
    ASSERT_TRUE(batch.Allocate(offsetof(Root, numbers), 0, sizeof(int), 3, 4));
    ASSERT_TRUE(batch.Allocate(offsetof(Root, values), 0, sizeof(double), 5, 32));
    EXPECT_EQ(batch.GetAlignment(), 32u);
    void* block = batch.Commit(kMemDefault);
    ASSERT_EQ(block, root);
    char* base = reinterpret_cast<char*>(root);
    EXPECT_EQ(reinterpret_cast<char*>(root->numbers), base + sizeof(Root));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(root->values) % 32, 0u);
    EXPECT_GE(reinterpret_cast<char*>(root->values), reinterpret_cast<char*>(root->numbers + 3));
    EXPECT_EQ(reinterpret_cast<char*>(root->values + 5), base + batch.GetSize());
    FreeWithLabel(root, kMemDefault);
}

TEST(BatchAllocator, AllocateAndCopyMovesAtMostCountElements)
{
    int old[6] = {1, 2, 3, 4, 5, 6};
    int* array = old;
    BatchAllocator batch;
    batch.AllocateAndCopy(&array, sizeof(int), 4, 10, 4);
    batch.AlignTo64();
    EXPECT_EQ(batch.GetSize(), 64u);
    EXPECT_EQ(batch.GetAlignment(), 64u);
    ASSERT_NE(batch.Commit(kMemDefault), nullptr);
    EXPECT_NE(array, old);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array) % 64, 0u);
    EXPECT_EQ(array[3], 4);
    FreeWithLabel(array, kMemDefault);
}

TEST(BatchAllocator, MoreThan64EntriesAreRefused)
{
    LogTestCapture capture;
    void* pointers[BatchAllocator::kMaxEntries + 1] = {};
    BatchAllocator batch;
    for (int i = 0; i < BatchAllocator::kMaxEntries; ++i)
        ASSERT_TRUE(batch.Allocate(&pointers[i], -1, 4, 1, 4));
    EXPECT_FALSE(batch.Allocate(&pointers[BatchAllocator::kMaxEntries], -1, 4, 1, 4));
    EXPECT_TRUE(capture.Contains("BatchAllocator: more than 64 arrays in one batch; the batch is refused."));
    EXPECT_EQ(batch.GetEntryCount(), BatchAllocator::kMaxEntries);
    EXPECT_EQ(batch.Commit(kMemDefault), nullptr) << "an incomplete tree is never handed out";
    EXPECT_EQ(pointers[0], nullptr);
}

TEST(GrowableBuffer, GrowsByTheMinimumGrowthAndCopies)
{
    GrowableBuffer buffer(kMemDefault, 256, 8192);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 64, 0u);
    buffer.used = 250;
    ASSERT_TRUE(buffer.Grow(252, 260));
    EXPECT_EQ(buffer.capacity, 256u + 8192u) << "a slight overrun still grows by the minimum";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 64, 0u);
    ASSERT_TRUE(buffer.Grow(0, 20000));
    EXPECT_EQ(buffer.capacity, 256u + 8192u + 20000u);

    GrowableBuffer small(kMemDefault, 8, 1);
    char* record = static_cast<char*>(small.Append(7));
    std::memcpy(record, "abcdefg", 7);
    char* next = static_cast<char*>(small.Append(6));
    EXPECT_EQ(next - small.data, 8) << "records start at 4-byte-aligned positions";
    EXPECT_GE(small.capacity, 14u) << "grown past the write position even with a tiny minimum";
    GrowableBuffer copy(small);
    EXPECT_EQ(copy.used, small.used);
    EXPECT_EQ(copy.capacity, small.capacity);
    EXPECT_EQ(std::memcmp(copy.data, "abcdefg", 7), 0);
    EXPECT_FALSE(small.Grow(0, GrowableBuffer::kMaxCapacity + 1));
}
} // namespace
