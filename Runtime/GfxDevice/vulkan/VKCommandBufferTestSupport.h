// Test helpers of the command-buffer tests: fake handles, numbered command buffers and the barriers a
// recording Vulkan table received, kept whole.
#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"

template <class T>
T FakeVkHandle(uintptr_t value)
{
    return RecordingVulkanTable::Handle<T>(value);
}

struct RecordedBarrier
{
    VkCommandBuffer target;
    VkPipelineStageFlags src, dst;
    std::vector<VkBufferMemoryBarrier> buffers;
    std::vector<VkImageMemoryBarrier> images;
};

// vkAllocateCommandBuffers hands out 0x1001, 0x1002, ... (levels noted when asked), and every
// vkCmdPipelineBarrier is kept; a call must never carry memory barriers or a count without its array.
inline void RecordCommandBuffersAndBarriers(RecordingVulkanTable& table, std::vector<RecordedBarrier>& barriers,
                                            std::vector<VkCommandBufferLevel>* levels = nullptr)
{
    table.vkAllocateCommandBuffers = [levels, next = uintptr_t(0x1000)](VkDevice,
                                                                       const VkCommandBufferAllocateInfo* info,
                                                                       VkCommandBuffer* out) mutable {
        if (levels != nullptr)
            levels->push_back(info->level);
        *out = FakeVkHandle<VkCommandBuffer>(++next);
        return VK_SUCCESS;
    };
    table.vkCmdPipelineBarrier = [&barriers](VkCommandBuffer target, VkPipelineStageFlags src,
                                             VkPipelineStageFlags dst, VkDependencyFlags flags, uint32_t memoryCount,
                                             const VkMemoryBarrier* memory, uint32_t bufferCount,
                                             const VkBufferMemoryBarrier* buffers, uint32_t imageCount,
                                             const VkImageMemoryBarrier* images) {
        EXPECT_EQ(0u, flags);
        EXPECT_EQ(0u, memoryCount);
        EXPECT_EQ(nullptr, memory);
        EXPECT_EQ(bufferCount == 0, buffers == nullptr);
        EXPECT_EQ(imageCount == 0, images == nullptr);
        barriers.push_back({target, src, dst, std::vector<VkBufferMemoryBarrier>(buffers, buffers + bufferCount),
                            std::vector<VkImageMemoryBarrier>(images, images + imageCount)});
    };
}
