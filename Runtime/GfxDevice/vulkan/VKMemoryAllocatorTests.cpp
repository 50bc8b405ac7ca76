// Device memory: dedicated allocations, buddy blocks in chunks, the fallbacks and the bind and range helpers,
// against the recording Vulkan table.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKMemoryAllocator.h"

namespace
{
const VkMemoryPropertyFlags kHostVisible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
const VkMemoryPropertyFlags kDeviceLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;

// Two heaps: type 0 device-local only, type 1 host-visible and device-local, type 2 host-visible only.
class VKMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Properties.memoryTypeCount = 3;
        m_Properties.memoryTypes[0] = {kDeviceLocal, 0};
        m_Properties.memoryTypes[1] = {kDeviceLocal | kHostVisible, 0};
        m_Properties.memoryTypes[2] = {kHostVisible, 1};
        m_Properties.memoryHeapCount = 2;
        m_Properties.memoryHeaps[0] = {uint64_t(1) << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
        m_Properties.memoryHeaps[1] = {uint64_t(1) << 30, 0};
        m_Table.vkAllocateMemory = [this](VkDevice, const VkMemoryAllocateInfo* info, const VkAllocationCallbacks*,
                                          VkDeviceMemory* out) {
            if (m_FailAllocations > 0)
            {
                --m_FailAllocations;
                return VK_ERROR_OUT_OF_DEVICE_MEMORY;
            }
            m_Sizes.push_back(info->allocationSize);
            *out = RecordingVulkanTable::Handle<VkDeviceMemory>(0x10000 * ++m_Made);
            m_Live.insert(*out);
            return VK_SUCCESS;
        };
        m_Table.vkMapMemory = [this](VkDevice, VkDeviceMemory memory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags,
                                     void** out) {
            *out = reinterpret_cast<void*>(uintptr_t(memory) * 16);
            return VK_SUCCESS;
        };
        m_Table.vkFreeMemory = [this](VkDevice, VkDeviceMemory memory, const VkAllocationCallbacks*) {
            EXPECT_EQ(1u, m_Live.erase(memory));
        };
    }
    void TearDown() override { EXPECT_TRUE(m_Live.empty()) << "memory objects left"; }

    VkDevice Device() const { return RecordingVulkanTable::Handle<VkDevice>(0x3000); }

    RecordingVulkanTable m_Table;
    VkPhysicalDeviceMemoryProperties m_Properties = {};
    std::vector<uint64_t> m_Sizes;
    std::set<VkDeviceMemory> m_Live;
    int m_Made = 0;
    int m_FailAllocations = 0;
};
} // namespace

TEST_F(VKMemoryTest, DedicatedAllocationMapsHostVisibleMemoryWhole)
{
    VKDeviceMemoryAllocator* dedicated = GetDedicatedMemoryAllocator();
    const VKMemoryAllocation mapped = dedicated->Allocate(Device(), &m_Properties, 1000, 1, 65536);
    ASSERT_TRUE(mapped.IsValid());
    EXPECT_EQ(0u, mapped.offset); // the alignment is not used: a memory object starts at 0
    EXPECT_EQ(1000u, mapped.size);
    EXPECT_EQ(1u, mapped.memoryTypeIndex);
    EXPECT_EQ(0u, mapped.blockHandle);
    EXPECT_EQ(kDeviceLocal | kHostVisible, mapped.propertyFlags);
    EXPECT_EQ(reinterpret_cast<void*>(uintptr_t(mapped.memory) * 16), mapped.mapped);
    EXPECT_EQ(1, m_Table.Count("vkMapMemory"));

    const VKMemoryAllocation local = dedicated->Allocate(Device(), &m_Properties, 64, 0, 1);
    EXPECT_EQ(nullptr, local.mapped);
    EXPECT_EQ(1, m_Table.Count("vkMapMemory"));

    m_Table.calls.clear();
    dedicated->Free(Device(), mapped);
    dedicated->Free(Device(), local);
    EXPECT_EQ((std::vector<std::string>{"vkUnmapMemory", "vkFreeMemory", "vkFreeMemory"}), m_Table.Names());
}

TEST_F(VKMemoryTest, FailedAllocationIsTheZeroRecordAndFreesNothing)
{
    m_FailAllocations = 1;
    const VKMemoryAllocation failed = GetDedicatedMemoryAllocator()->Allocate(Device(), &m_Properties, 64, 1, 1);
    EXPECT_FALSE(failed.IsValid());
    EXPECT_EQ(0u, failed.size);
    EXPECT_EQ(nullptr, failed.mapped);
    EXPECT_EQ(0, m_Table.Count("vkMapMemory"));
    m_Table.calls.clear();
    GetDedicatedMemoryAllocator()->Free(Device(), failed);
    EXPECT_TRUE(m_Table.calls.empty());
    // A type index outside the table never reaches Vulkan.
    EXPECT_FALSE(GetDedicatedMemoryAllocator()->Allocate(Device(), &m_Properties, 64, 3, 1).IsValid());
    EXPECT_TRUE(m_Table.calls.empty());
}

TEST_F(VKMemoryTest, BlocksArePowersOfTwoFromTheSmallestBlock)
{
    VKChunkedMemoryAllocator allocator;
    struct Case
    {
        uint64_t size, alignment, blockSize;
    };
    const Case cases[] = {{1, 1, 256}, {256, 256, 256}, {300, 256, 512}, {4097, 16, 8192}, {262144, 4, 262144}};
    for (const Case& c : cases)
    {
        const VKMemoryAllocation block = allocator.Allocate(Device(), &m_Properties, c.size, 0, c.alignment);
        ASSERT_TRUE(block.IsValid()) << c.size;
        EXPECT_NE(0u, block.blockHandle) << c.size;
        EXPECT_EQ(c.blockSize, block.size) << c.size;
        EXPECT_EQ(0u, block.offset % c.blockSize) << c.size;
        EXPECT_LE(block.offset + block.size, uint64_t(kVKMemoryChunkSize)) << c.size;
        allocator.Free(Device(), block);
    }
    // Chunk 0 is made at the type's first request, other chunks when a block first lands in them; every
    // memory object is one chunk and no block is ever freed to Vulkan.
    ASSERT_FALSE(m_Sizes.empty());
    for (uint64_t size : m_Sizes)
        EXPECT_EQ(uint64_t(kVKMemoryChunkSize), size);
    EXPECT_EQ(256u, allocator.GetMinimumBlockSize(0));
    EXPECT_EQ(0, m_Table.Count("vkFreeMemory"));
}

TEST_F(VKMemoryTest, FirstAlignmentFixesTheTypesSmallestBlock)
{
    VKChunkedMemoryAllocator allocator;
    const VKMemoryAllocation first = allocator.Allocate(Device(), &m_Properties, 16, 2, 1024);
    EXPECT_EQ(1024u, allocator.GetMinimumBlockSize(2));
    EXPECT_EQ(1024u, first.size);
    const VKMemoryAllocation later = allocator.Allocate(Device(), &m_Properties, 16, 2, 4);
    EXPECT_EQ(1024u, later.size);
    EXPECT_NE(0u, later.blockHandle);
    // Another type keeps its own floor.
    const VKMemoryAllocation other = allocator.Allocate(Device(), &m_Properties, 16, 0, 4);
    EXPECT_EQ(256u, other.size);
    for (const VKMemoryAllocation& a : {first, later, other})
        allocator.Free(Device(), a);
}

TEST_F(VKMemoryTest, MappedPointerIncludesTheOffsetInTheChunk)
{
    VKChunkedMemoryAllocator allocator;
    const VKMemoryAllocation a = allocator.Allocate(Device(), &m_Properties, 256, 1, 256);
    const VKMemoryAllocation b = allocator.Allocate(Device(), &m_Properties, 256, 1, 256);
    ASSERT_EQ(a.memory, b.memory);
    ASSERT_NE(a.offset, b.offset);
    uint8_t* base = reinterpret_cast<uint8_t*>(uintptr_t(a.memory) * 16);
    EXPECT_EQ(base + a.offset, a.mapped);
    EXPECT_EQ(base + b.offset, b.mapped);
    EXPECT_FALSE(IsSameAllocation(a, b));
    EXPECT_TRUE(IsSameAllocation(a, a));
    allocator.Free(Device(), a);
    allocator.Free(Device(), b);
}

TEST_F(VKMemoryTest, OversizedOrOveralignedRequestsBecomeDedicated)
{
    VKChunkedMemoryAllocator allocator;
    const VKMemoryAllocation large = allocator.Allocate(Device(), &m_Properties, 262145, 0, 256);
    const VKMemoryAllocation aligned = allocator.Allocate(Device(), &m_Properties, 64, 0, 512);
    for (const VKMemoryAllocation& a : {large, aligned})
    {
        ASSERT_TRUE(a.IsValid());
        EXPECT_EQ(0u, a.blockHandle);
        EXPECT_EQ(0u, a.offset);
    }
    EXPECT_EQ(262145u, large.size);
    EXPECT_EQ((std::vector<uint64_t>{kVKMemoryChunkSize, 262145, 64}), m_Sizes);
    m_Table.calls.clear();
    allocator.Free(Device(), large);
    EXPECT_EQ((std::vector<std::string>{"vkFreeMemory"}), m_Table.Names());
    allocator.Free(Device(), aligned);
}

TEST_F(VKMemoryTest, FullTypeRangeFallsBackToDedicatedAndFreedBlocksAreReused)
{
    VKChunkedMemoryAllocator allocator;
    std::vector<VKMemoryAllocation> chunks;
    for (uint32_t i = 0; i < kVKMemoryChunkCount; ++i)
        chunks.push_back(allocator.Allocate(Device(), &m_Properties, kVKMemoryChunkSize, 0, 256));
    std::set<std::pair<VkDeviceMemory, uint64_t>> places;
    for (const VKMemoryAllocation& c : chunks)
    {
        EXPECT_NE(0u, c.blockHandle);
        places.insert({c.memory, c.offset});
    }
    EXPECT_EQ(size_t(kVKMemoryChunkCount), places.size());
    EXPECT_EQ(uint32_t(kVKMemoryChunkCount), allocator.GetChunkCount(0)); // 32 MiB in 128 chunks

    const VKMemoryAllocation overflow = allocator.Allocate(Device(), &m_Properties, 256, 0, 256);
    EXPECT_TRUE(overflow.IsValid());
    EXPECT_EQ(0u, overflow.blockHandle);
    allocator.Free(Device(), overflow);

    allocator.Free(Device(), chunks[5]);
    const VKMemoryAllocation again = allocator.Allocate(Device(), &m_Properties, 1000, 0, 256);
    EXPECT_NE(0u, again.blockHandle);
    EXPECT_EQ(chunks[5].memory, again.memory); // the chunk stayed allocated and its blocks come back
    allocator.Free(Device(), again);
    for (size_t i = 0; i < chunks.size(); ++i)
        if (i != 5)
            allocator.Free(Device(), chunks[i]);
}

TEST_F(VKMemoryTest, FailedChunkGivesTheBlockBackBeforeFallingBack)
{
    VKChunkedMemoryAllocator allocator;
    std::vector<VKMemoryAllocation> taken;
    taken.push_back(allocator.Allocate(Device(), &m_Properties, kVKMemoryChunkSize, 0, 256));
    // The next chunk to be made cannot be: that request goes dedicated (which works).
    m_FailAllocations = 1;
    int dedicated = 0;
    for (uint32_t i = 1; i < kVKMemoryChunkCount; ++i)
    {
        taken.push_back(allocator.Allocate(Device(), &m_Properties, kVKMemoryChunkSize, 0, 256));
        ASSERT_TRUE(taken.back().IsValid());
        dedicated += taken.back().blockHandle == 0 ? 1 : 0;
    }
    EXPECT_EQ(0, m_FailAllocations);
    EXPECT_EQ(1, dedicated);
    // Had the block been kept, the range would be full now; it was given back, so one more block fits.
    taken.push_back(allocator.Allocate(Device(), &m_Properties, kVKMemoryChunkSize, 0, 256));
    EXPECT_NE(0u, taken.back().blockHandle);
    taken.push_back(allocator.Allocate(Device(), &m_Properties, kVKMemoryChunkSize, 0, 256));
    EXPECT_EQ(0u, taken.back().blockHandle);
    EXPECT_EQ(uint32_t(kVKMemoryChunkCount), allocator.GetChunkCount(0));
    for (const VKMemoryAllocation& a : taken)
        allocator.Free(Device(), a);
}

TEST_F(VKMemoryTest, BufferAndImageMemoryPickTheLowestFittingTypeAndBind)
{
    VKChunkedMemoryAllocator allocator;
    m_Table.vkGetBufferMemoryRequirements = [](VkDevice, VkBuffer, VkMemoryRequirements* out) {
        *out = {300, 256, 0b110};
    };
    m_Table.vkGetImageMemoryRequirements = [](VkDevice, VkImage, VkMemoryRequirements* out) {
        *out = {4096, 4096, 0b111};
    };
    const VkBuffer buffer = RecordingVulkanTable::Handle<VkBuffer>(0x77);
    const VkImage image = RecordingVulkanTable::Handle<VkImage>(0x88);

    const VKMemoryAllocation bufferMemory =
        AllocateBufferMemory(Device(), &m_Properties, &allocator, buffer, kHostVisible);
    EXPECT_EQ(1u, bufferMemory.memoryTypeIndex);
    EXPECT_EQ(512u, bufferMemory.size);
    ASSERT_EQ(1, m_Table.Count("vkBindBufferMemory"));
    EXPECT_EQ(m_Table.calls.back(), "vkBindBufferMemory " + GfxRecordText(Device()) + " " + GfxRecordText(buffer) +
                                        " " + GfxRecordText(bufferMemory.memory) + " " +
                                        std::to_string(bufferMemory.offset));

    const VKMemoryAllocation imageMemory = AllocateImageMemory(Device(), &m_Properties, &allocator, image, 0);
    EXPECT_EQ(0u, imageMemory.memoryTypeIndex);
    EXPECT_EQ(1, m_Table.Count("vkBindImageMemory"));

    // No type has the flags; a null object; a failed allocation: nothing is bound.
    EXPECT_FALSE(AllocateBufferMemory(Device(), &m_Properties, &allocator, buffer,
                                      VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT).IsValid());
    EXPECT_FALSE(AllocateImageMemory(Device(), &m_Properties, &allocator, VK_NULL_HANDLE, 0).IsValid());
    m_FailAllocations = 1;
    EXPECT_FALSE(
        AllocateBufferMemory(Device(), &m_Properties, GetDedicatedMemoryAllocator(), buffer, 0).IsValid());
    EXPECT_EQ(1, m_Table.Count("vkBindBufferMemory"));
    EXPECT_EQ(1, m_Table.Count("vkBindImageMemory"));
    allocator.Free(Device(), bufferMemory);
    allocator.Free(Device(), imageMemory);
}

TEST_F(VKMemoryTest, MappedRangesStayInsideTheAllocation)
{
    VKMemoryAllocation allocation = {};
    allocation.memory = RecordingVulkanTable::Handle<VkDeviceMemory>(0x99);
    allocation.offset = 4096;
    allocation.size = 1024;
    const VkMappedMemoryRange whole = MakeMappedMemoryRange(allocation, 256, VK_WHOLE_SIZE);
    EXPECT_EQ(VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, whole.sType);
    EXPECT_EQ(allocation.memory, whole.memory);
    EXPECT_EQ(4096u + 256u, whole.offset);
    EXPECT_EQ(768u, whole.size);
    EXPECT_EQ(100u, MakeMappedMemoryRange(allocation, 0, 100).size);

    std::vector<VkMappedMemoryRange> seen;
    m_Table.vkFlushMappedMemoryRanges = [&](VkDevice, uint32_t count, const VkMappedMemoryRange* ranges) {
        seen.assign(ranges, ranges + count);
        return VK_SUCCESS;
    };
    m_Table.vkInvalidateMappedMemoryRanges = m_Table.vkFlushMappedMemoryRanges;
    FlushAllocationRange(Device(), allocation, 0, VK_WHOLE_SIZE);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(4096u, seen[0].offset);
    EXPECT_EQ(1024u, seen[0].size);
    InvalidateAllocationRange(Device(), allocation, 512, 64);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(4096u + 512u, seen[0].offset);
    EXPECT_EQ(64u, seen[0].size);
}
