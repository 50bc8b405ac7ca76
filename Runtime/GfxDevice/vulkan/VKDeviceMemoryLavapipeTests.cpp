// End to end on lavapipe under the validation layer: memory from the chunked allocator, work recorded into a
// pooled command buffer with declared uses only, a frame fence, deferred release and the bytes read back.
#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VKDeferredReleaseQueue.h"
#include "Runtime/GfxDevice/vulkan/VKFence.h"
#include "Runtime/GfxDevice/vulkan/VKMemoryAllocator.h"

namespace
{
const VkMemoryPropertyFlags kHostMemory = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

struct TestBuffer
{
    VkBuffer buffer = VK_NULL_HANDLE;
    VKMemoryAllocation memory = {};
    VKAccessState state = {};
};

// Destroys a buffer and gives its memory back once the frame that used it has completed.
class BufferHolder : public VKFrameStampedObject
{
public:
    BufferHolder(VKDeferredReleaseQueue* queue, VkDevice device, VKDeviceMemoryAllocator* allocator,
                 const TestBuffer& buffer, bool* destroyed)
        : VKFrameStampedObject(queue), m_Device(device), m_Allocator(allocator), m_Buffer(buffer),
          m_Destroyed(destroyed)
    {
    }
    ~BufferHolder() override
    {
        vulkan.vkDestroyBuffer(m_Device, m_Buffer.buffer, nullptr);
        m_Allocator->Free(m_Device, m_Buffer.memory);
        *m_Destroyed = true;
    }

private:
    VkDevice m_Device;
    VKDeviceMemoryAllocator* m_Allocator;
    TestBuffer m_Buffer;
    bool* m_Destroyed;
};
} // namespace

TEST_F(LavapipeTest, FillCopyAndImageTransitionsWithDeclaredUsesOnly)
{
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    const VkDevice device = context->device;
    VkPhysicalDeviceMemoryProperties properties;
    vulkan.vkGetPhysicalDeviceMemoryProperties(context->physicalDevice, &properties);
    {
        VKChunkedMemoryAllocator allocator;
        auto makeBuffer = [&](TestBuffer& out) {
            VkBufferCreateInfo info = {};
            info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
            info.size = 256;
            info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            ASSERT_EQ(VK_SUCCESS, vulkan.vkCreateBuffer(device, &info, nullptr, &out.buffer));
            out.memory = AllocateBufferMemory(device, &properties, &allocator, out.buffer, kHostMemory);
            ASSERT_TRUE(out.memory.IsValid());
            ASSERT_NE(nullptr, out.memory.mapped);
            std::memset(out.memory.mapped, 0, 256);
        };
        TestBuffer source, middle, readback;
        makeBuffer(source);
        makeBuffer(middle);
        makeBuffer(readback);
        EXPECT_EQ(source.memory.memory, middle.memory.memory); // blocks of one chunk
        EXPECT_NE(source.memory.offset, middle.memory.offset);

        VkImageCreateInfo imageInfo = {};
        imageInfo.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
        imageInfo.imageType = VK_IMAGE_TYPE_2D;
        imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
        imageInfo.extent = {4, 4, 1};
        imageInfo.mipLevels = 1;
        imageInfo.arrayLayers = 1;
        imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
        imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
        imageInfo.usage =
            VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        VkImage vkImage = VK_NULL_HANDLE;
        ASSERT_EQ(VK_SUCCESS, vulkan.vkCreateImage(device, &imageInfo, nullptr, &vkImage));
        const VKMemoryAllocation imageMemory = AllocateImageMemory(device, &properties, &allocator, vkImage, 0);
        ASSERT_TRUE(imageMemory.IsValid());
        VKSubresourceState imageState = {};
        VKTrackedImage image = {vkImage, VK_IMAGE_ASPECT_COLOR_BIT, 1, 1, &imageState, false};
        const VKImageRange range = MakeVKImageRange(&image);

        uint64_t frame = VKFence::Initialize(device, 3);
        VKDeferredReleaseQueue releases(device);
        {
            VKCommandBuffer cmd(device, context->queueFamilyIndex, true);
            cmd.Reset(frame);
            cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
            const VkPipelineStageFlags transfer = VK_PIPELINE_STAGE_TRANSFER_BIT;
            cmd.RequestBufferWrite(source.buffer, &source.state, transfer, VK_ACCESS_TRANSFER_WRITE_BIT);
            vulkan.vkCmdFillBuffer(cmd.GetCurrent(), source.buffer, 0, 64, 0x11223344u);
            cmd.RequestBufferRead(source.buffer, &source.state, transfer, VK_ACCESS_TRANSFER_READ_BIT);
            cmd.RequestBufferWrite(middle.buffer, &middle.state, transfer, VK_ACCESS_TRANSFER_WRITE_BIT);
            const VkBufferCopy copy = {0, 0, 64};
            cmd.CopyBuffer(source.buffer, middle.buffer, 1, &copy);

            cmd.RequestBufferRead(middle.buffer, &middle.state, transfer, VK_ACCESS_TRANSFER_READ_BIT);
            cmd.RequestImageWrite(&range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, transfer,
                                  VK_ACCESS_TRANSFER_WRITE_BIT);
            VkBufferImageCopy region = {};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {4, 4, 1};
            cmd.CopyBufferToImage(middle.buffer, vkImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            // Sampled by the shaders, then read back by a transfer: two transitions, both from declarations.
            cmd.RequestImageRead(&range, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0x888, VK_ACCESS_SHADER_READ_BIT);
            cmd.RequestImageRead(&range, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, transfer, VK_ACCESS_TRANSFER_READ_BIT);
            cmd.RequestBufferWrite(readback.buffer, &readback.state, transfer, VK_ACCESS_TRANSFER_WRITE_BIT);
            cmd.CopyImageToBuffer(vkImage, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback.buffer, 1, &region);
            cmd.RequestBufferRead(readback.buffer, &readback.state, VK_PIPELINE_STAGE_HOST_BIT,
                                  VK_ACCESS_HOST_READ_BIT);
            cmd.End();

            std::vector<VkCommandBuffer> buffers;
            VKStreamReader reader(cmd.GetStream().data, cmd.GetStream().used);
            VKStreamOp op;
            VkCommandBuffer finished;
            while (!reader.AtEnd() && reader.Op(op) && op == kVKOpFinishedCommandBuffer && reader.Get(finished))
                buffers.push_back(finished);
            ASSERT_EQ(1u, buffers.size());

            const uint64_t usedFrame = frame;
            const VkFence fence = VKFence::TakeFence(device, frame);
            ASSERT_NE(VkFence(VK_NULL_HANDLE), fence);
            VkSubmitInfo submit = {};
            submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
            submit.commandBufferCount = uint32_t(buffers.size());
            submit.pCommandBuffers = buffers.data();
            ASSERT_EQ(VK_SUCCESS, vulkan.vkQueueSubmit(context->graphicsQueue, 1, &submit, fence));

            // The source buffer is let go while the GPU may still use it: it waits for its frame.
            bool sourceDestroyed = false;
            BufferHolder* holder = TOLVO_NEW(BufferHolder, kMemGfxDevice)(&releases, device, &allocator, source,
                                                                          &sourceDestroyed);
            holder->SetFrameNumber(usedFrame);
            ReleaseFrameStamped(holder);
            EXPECT_FALSE(sourceDestroyed);

            ASSERT_EQ(VK_SUCCESS, vulkan.vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX));
            VKFence::RetireSignalled(device);
            EXPECT_EQ(usedFrame, VKFence::GetCompletedCount());
            releases.ReleaseCompleted();
            EXPECT_TRUE(sourceDestroyed);

            const uint8_t expected[4] = {0x44, 0x33, 0x22, 0x11};
            const uint8_t* bytes = static_cast<const uint8_t*>(readback.memory.mapped);
            const uint8_t* copied = static_cast<const uint8_t*>(middle.memory.mapped);
            for (int i = 0; i < 64; ++i)
            {
                ASSERT_EQ(expected[i % 4], bytes[i]) << i;
                ASSERT_EQ(expected[i % 4], copied[i]) << i;
            }
            EXPECT_EQ(0, bytes[64]);
            EXPECT_EQ(VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, imageState.layout);
        }
        VKFence::Shutdown(device);
        for (TestBuffer* b : {&middle, &readback})
        {
            vulkan.vkDestroyBuffer(device, b->buffer, nullptr);
            allocator.Free(device, b->memory);
        }
        vulkan.vkDestroyImage(device, vkImage, nullptr);
        allocator.Free(device, imageMemory);
    }
    for (const LogTestCapture::Line& line : Capture().ConsoleLines())
        EXPECT_EQ(std::string::npos, line.text.find("VULKAN DEBUG")) << line.text;
}
