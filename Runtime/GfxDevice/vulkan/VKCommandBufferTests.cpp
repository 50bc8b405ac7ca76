// Command buffers, the recorded stream and barrier tracking against the recording Vulkan table: exact barrier
// contents, call order and stream bytes.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"
#include "Runtime/GfxDevice/vulkan/VKCommandBufferTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKGraphicsCaps.h"

namespace
{
template <class T>
T H(uintptr_t value)
{
    return FakeVkHandle<T>(value);
}

class VKCommandBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Table.vkCreateCommandPool = [this](VkDevice, const VkCommandPoolCreateInfo* info,
                                             const VkAllocationCallbacks*, VkCommandPool* out) {
            EXPECT_EQ(7u, info->queueFamilyIndex);
            EXPECT_EQ(0u, info->flags);
            *out = H<VkCommandPool>(0x500 + ++m_Pools);
            return VK_SUCCESS;
        };
        RecordCommandBuffersAndBarriers(m_Table, barriers, &levels);
        m_Table.vkBeginCommandBuffer = [this](VkCommandBuffer, const VkCommandBufferBeginInfo* info) {
            beginFlags.push_back(info->flags);
            if (info->pInheritanceInfo != nullptr)
                inheritance.push_back(*info->pInheritanceInfo);
            return VK_SUCCESS;
        };
    }
    void TearDown() override { GetGraphicsCaps().vulkan.workarounds = m_Workarounds; }

    VkDevice Device() const { return H<VkDevice>(0x3000); }
    // Stream records: the finished-buffer list at the start of a stream.
    static std::vector<VkCommandBuffer> Finished(const VKCommandBuffer& cmd)
    {
        std::vector<VkCommandBuffer> out;
        VKStreamReader reader(cmd.GetStream().data, cmd.GetStream().used);
        VKStreamOp op;
        while (!reader.AtEnd() && reader.Op(op) && op == kVKOpFinishedCommandBuffer)
        {
            VkCommandBuffer buffer;
            EXPECT_TRUE(reader.Get(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    static std::vector<VKStreamOp> Ops(const VKCommandBuffer& cmd, std::vector<uint32_t>* positions = nullptr);

    RecordingVulkanTable m_Table;
    uint32_t m_Workarounds = GetGraphicsCaps().vulkan.workarounds;
    std::vector<VkCommandBufferLevel> levels;
    std::vector<VkCommandBufferUsageFlags> beginFlags;
    std::vector<VkCommandBufferInheritanceInfo> inheritance;
    std::vector<RecordedBarrier> barriers;
    int m_Pools = 0;
};

// Walks a stream written by the command buffer, skipping every payload by its layout: a reader that knows
// every record proves that the writer kept to the shared layouts.
std::vector<VKStreamOp> VKCommandBufferTest::Ops(const VKCommandBuffer& cmd, std::vector<uint32_t>* positions)
{
    std::vector<VKStreamOp> ops;
    VKStreamReader r(cmd.GetStream().data, cmd.GetStream().used);
    uint64_t handle;
    uint32_t word;
    dynamic_array<VkImageSubresourceRange> ranges;
    while (!r.AtEnd())
    {
        VKStreamOp op;
        if (positions != nullptr)
            positions->push_back(r.Position());
        if (!r.Op(op))
            break;
        ops.push_back(op);
        switch (op)
        {
            case kVKOpFinishedCommandBuffer: r.Get(handle); break;
            case kVKOpBeginRenderPass:
            {
                VkRenderPassBeginInfo info;
                dynamic_array<VkClearValue> clears;
                r.Get(info) && r.GetElements(info.clearValueCount, clears);
                break;
            }
            case kVKOpEndRenderPass: r.Get(handle) && r.Get(handle); break;
            case kVKOpClearDepthStencilImage:
            {
                VkClearDepthStencilValue value;
                r.Get(handle) && r.Get(word) && r.Get(value) && r.GetArray(ranges);
                break;
            }
            case kVKOpClearColorImage:
            {
                VkClearColorValue value;
                r.Get(handle) && r.Get(word) && r.Get(value) && r.GetArray(ranges);
                break;
            }
            case kVKOpCopyBuffer:
            {
                dynamic_array<VkBufferCopy> regions;
                r.Get(handle) && r.Get(handle) && r.GetArray(regions);
                break;
            }
            case kVKOpCopyImage:
            case kVKOpResolveImage:
            {
                dynamic_array<VkImageCopy> regions;
                r.Get(handle) && r.Get(word) && r.Get(handle) && r.Get(word) && r.GetArray(regions);
                break;
            }
            case kVKOpCopyBufferToImage:
            {
                dynamic_array<VkBufferImageCopy> regions;
                r.Get(handle) && r.Get(handle) && r.Get(word) && r.GetArray(regions);
                break;
            }
            case kVKOpCopyImageToBuffer:
            {
                dynamic_array<VkBufferImageCopy> regions;
                r.Get(handle) && r.Get(word) && r.Get(handle) && r.GetArray(regions);
                break;
            }
            case kVKOpBlitImage:
            {
                dynamic_array<VkImageBlit> regions;
                r.Get(handle) && r.Get(word) && r.Get(handle) && r.Get(word) && r.GetArray(regions) && r.Get(word);
                break;
            }
            case kVKOpReservedBlock: r.Skip(kVKReservedBlockAlignment, kVKReservedBlockSize); break;
            case kVKOpWriteTimestamp: r.Get(word) && r.Get(handle) && r.Get(word); break;
            case kVKOpCopyQueryResultsAndReset: r.Get(handle) && r.Get(word) && r.Get(handle); break;
            case kVKOpBarrierRequests:
            {
                dynamic_array<VKStreamBufferRequest> buffers;
                dynamic_array<VKStreamImageRequest> images;
                r.GetArray(buffers) && r.GetArray(buffers) && r.GetArray(images) && r.GetArray(images);
                break;
            }
            default: break;
        }
    }
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(cmd.GetStream().used, r.Position());
    return ops;
}

VkRenderPassBeginInfo PassInfo(uint32_t clearCount, const VkClearValue* clears)
{
    VkRenderPassBeginInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    info.renderPass = H<VkRenderPass>(0x700);
    info.framebuffer = H<VkFramebuffer>(0x800);
    info.renderArea = {{1, 2}, {64, 32}};
    info.clearValueCount = clearCount;
    info.pClearValues = clears;
    return info;
}
} // namespace

TEST_F(VKCommandBufferTest, PoolBuffersAreReusedAfterReset)
{
    VKCommandBuffer cmd(Device(), 7, true);
    EXPECT_EQ(kVKRecordIdle, cmd.GetMode());
    cmd.Reset(5);
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    const VkCommandBuffer first = cmd.GetCurrent();
    cmd.End();
    EXPECT_EQ(1, m_Table.Count("vkAllocateCommandBuffers"));
    EXPECT_EQ(VK_COMMAND_BUFFER_LEVEL_PRIMARY, levels[0]);
    EXPECT_EQ(5u, cmd.GetFrameStamp());

    cmd.Reset(6);
    EXPECT_EQ(2, m_Table.Count("vkResetCommandPool"));
    EXPECT_EQ(0u, cmd.GetStream().used);
    EXPECT_EQ(1u, cmd.GetFreeBuffers().size());
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    EXPECT_EQ(first, cmd.GetCurrent());
    EXPECT_EQ(1, m_Table.Count("vkAllocateCommandBuffers"));
    cmd.End();
    m_Table.calls.clear();
}

TEST_F(VKCommandBufferTest, PoolRecreationWorkaroundAllocatesFromTheNewPool)
{
    GetGraphicsCaps().vulkan.workarounds = kVKWorkaroundRecreateCommandPools;
    VKCommandBuffer cmd(Device(), 7, true);
    const VkCommandPool firstPool = cmd.GetPool();
    cmd.Reset(1);
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    cmd.End();
    cmd.Reset(2);
    EXPECT_EQ(0, m_Table.Count("vkResetCommandPool"));
    EXPECT_EQ(2, m_Table.Count("vkDestroyCommandPool"));
    EXPECT_NE(firstPool, cmd.GetPool());
    EXPECT_TRUE(cmd.GetFreeBuffers().empty());
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    EXPECT_EQ(2, m_Table.Count("vkAllocateCommandBuffers"));
}

TEST_F(VKCommandBufferTest, BeginSetsFlagsAndInheritancePerMode)
{
    VKCommandBuffer cmd(Device(), 7, false);
    cmd.Reset(1);
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    cmd.End();
    cmd.Reset(1);
    cmd.Begin(kVKRecordSecondaryStream, H<VkRenderPass>(0x70), H<VkFramebuffer>(0x80), 2);
    EXPECT_TRUE(cmd.IsInRenderPass());
    cmd.End();
    cmd.Reset(1);
    cmd.Begin(kVKRecordSecondaryDirect, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    EXPECT_FALSE(cmd.IsInRenderPass());
    cmd.End();
    ASSERT_EQ(3u, beginFlags.size());
    EXPECT_EQ(VkCommandBufferUsageFlags(VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT), beginFlags[0]);
    EXPECT_EQ(VkCommandBufferUsageFlags(VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT |
                                        VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT),
              beginFlags[1]);
    EXPECT_EQ(VkCommandBufferUsageFlags(VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT), beginFlags[2]);
    ASSERT_EQ(2u, inheritance.size());
    EXPECT_EQ(H<VkRenderPass>(0x70), inheritance[0].renderPass);
    EXPECT_EQ(2u, inheritance[0].subpass);
    EXPECT_EQ(H<VkFramebuffer>(0x80), inheritance[0].framebuffer);
    EXPECT_EQ(0u, inheritance[0].occlusionQueryEnable);
    // The secondary buffer is reused by the third Begin; the primary one never serves as a secondary.
    EXPECT_EQ((std::vector<VkCommandBufferLevel>{VK_COMMAND_BUFFER_LEVEL_PRIMARY, VK_COMMAND_BUFFER_LEVEL_SECONDARY}),
              levels);
    EXPECT_EQ(1u, cmd.GetUsedBuffers(1).size());
    EXPECT_EQ(1u, cmd.GetFreeBuffers(0).size());
}

TEST_F(VKCommandBufferTest, PrimaryRenderPassStartsAFreshBufferAndPrologueComesFirst)
{
    VKCommandBuffer cmd(Device(), 7, true);
    cmd.Reset(1);
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    const VkCommandBuffer before = cmd.GetCurrent();
    VkBufferCopy region = {0, 0, 16};
    cmd.CopyBuffer(H<VkBuffer>(0x10), H<VkBuffer>(0x11), 1, &region); // direct
    const VkRenderPassBeginInfo info = PassInfo(0, nullptr);
    m_Table.calls.clear();
    cmd.BeginRenderPass(&info, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    const VkCommandBuffer pass = cmd.GetCurrent();
    EXPECT_NE(before, pass);
    EXPECT_EQ((std::vector<std::string>{"vkEndCommandBuffer", "vkAllocateCommandBuffers", "vkBeginCommandBuffer",
                                        "vkCmdBeginRenderPass"}),
              m_Table.Names());

    // A buffer used inside the pass: its barrier goes to the prologue at the end of the pass.
    VKAccessState state = {};
    cmd.RequestBufferWrite(H<VkBuffer>(0x20), &state, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    cmd.RequestBufferRead(H<VkBuffer>(0x20), &state, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT,
                          VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT);
    EXPECT_TRUE(barriers.empty());
    cmd.NextSubpass();
    cmd.EndRenderPass(0, 0);
    ASSERT_EQ(1u, barriers.size());
    const VkCommandBuffer prologue = barriers[0].target;
    EXPECT_NE(pass, prologue);
    cmd.End();
    EXPECT_EQ((std::vector<VkCommandBuffer>{before, prologue, pass}), Finished(cmd));
    EXPECT_EQ(1, m_Table.Count("vkCmdNextSubpass"));
    EXPECT_NE(std::string::npos, m_Table.calls[m_Table.calls.size() - 1].find("vkEndCommandBuffer"));
}

TEST_F(VKCommandBufferTest, TransfersGoDirectOrIntoTheStreamByMode)
{
    struct Case
    {
        VKRecordingMode mode;
        bool begun;
        bool direct;
    };
    const Case cases[] = {{kVKRecordPrimary, true, true},          {kVKRecordSecondaryDirect, true, true},
                          {kVKRecordSecondaryStream, true, false}, {kVKRecordPrimary, false, false}};
    for (const Case& c : cases)
    {
        VKCommandBuffer cmd(Device(), 7, false);
        cmd.Reset(1);
        if (c.begun)
            cmd.Begin(c.mode, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
        m_Table.calls.clear();
        VkBufferCopy region = {0, 0, 16};
        cmd.CopyBuffer(H<VkBuffer>(0x10), H<VkBuffer>(0x11), 1, &region);
        cmd.RecordMarker();
        EXPECT_EQ(c.direct ? ~0u : 12u + 4u, cmd.ReserveRecord(nullptr) == ~0u ? ~0u : 16u) << c.mode;
        EXPECT_EQ(c.direct ? 1 : 0, m_Table.Count("vkCmdCopyBuffer")) << c.mode;
        if (c.direct)
            EXPECT_EQ(0u, cmd.GetStream().used) << c.mode;
        else
            EXPECT_EQ((std::vector<VKStreamOp>{kVKOpCopyBuffer, kVKOpMarker, kVKOpReservedBlock}), Ops(cmd));
    }
    // Mode 2 still records render-pass boundaries in the stream.
    VKCommandBuffer cmd(Device(), 7, false);
    cmd.Reset(1);
    cmd.Begin(kVKRecordSecondaryDirect, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    const VkRenderPassBeginInfo info = PassInfo(0, nullptr);
    cmd.BeginRenderPass(&info, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    cmd.NextSubpass();
    cmd.EndRenderPass(1, 2);
    EXPECT_EQ(0, m_Table.Count("vkCmdBeginRenderPass"));
    EXPECT_EQ((std::vector<VKStreamOp>{kVKOpBeginRenderPass, kVKOpNextSubpass, kVKOpEndRenderPass}), Ops(cmd));
}

TEST_F(VKCommandBufferTest, EveryOpcodeWritesAndReadsBackItsLayout)
{
    VKCommandBuffer cmd(Device(), 7, false);
    cmd.Reset(1);
    cmd.Begin(kVKRecordSecondaryStream, H<VkRenderPass>(0x70), H<VkFramebuffer>(0x80), 0);
    const VkClearValue clears[2] = {{{{0.25f, 0.5f, 0.75f, 1.0f}}}, {{{1.0f, 0.0f, 0.0f, 0.0f}}}};
    const VkRenderPassBeginInfo info = PassInfo(2, clears);
    const VkImageSubresourceRange ranges[2] = {{1, 0, 1, 0, 1}, {1, 1, 2, 0, 1}};
    const VkClearDepthStencilValue depth = {0.5f, 3};
    const VkClearColorValue colour = {{0.1f, 0.2f, 0.3f, 0.4f}};
    const VkBufferCopy bufferCopy = {1, 2, 3};
    VkImageCopy imageCopy = {};
    imageCopy.extent = {4, 5, 1};
    VkBufferImageCopy bufferImage = {};
    bufferImage.bufferOffset = 99;
    bufferImage.imageExtent = {7, 8, 1};
    VkImageBlit blit = {};
    blit.dstOffsets[1] = {9, 9, 1};
    VkImageResolve resolve = {};
    resolve.extent = {2, 2, 1};
    const char block[kVKReservedBlockSize] = "reserved block of 28 bytes!";

    cmd.BeginRenderPass(&info, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    cmd.FlushBeforePassContents();
    cmd.NextSubpass();
    cmd.EndRenderPass(0xAAAA, 0xBBBB);
    cmd.ClearDepthStencilImage(H<VkImage>(0x41), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &depth, 2, ranges);
    cmd.ClearColorImage(H<VkImage>(0x42), VK_IMAGE_LAYOUT_GENERAL, &colour, 2, ranges);
    cmd.CopyBuffer(H<VkBuffer>(0x43), H<VkBuffer>(0x44), 1, &bufferCopy);
    cmd.CopyImage(H<VkImage>(0x45), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, H<VkImage>(0x46),
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &imageCopy);
    cmd.CopyBufferToImage(H<VkBuffer>(0x47), H<VkImage>(0x48), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                          &bufferImage);
    cmd.CopyImageToBuffer(H<VkImage>(0x49), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, H<VkBuffer>(0x4A), 1,
                          &bufferImage);
    cmd.BlitImage(H<VkImage>(0x4B), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, H<VkImage>(0x4C),
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
    cmd.ResolveImage(H<VkImage>(0x4D), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, H<VkImage>(0x4E),
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &resolve);
    const uint32_t reserved = cmd.ReserveRecord(block);
    cmd.RecordMarker();
    cmd.WriteTimestamp(VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, H<VkQueryPool>(0x4F), 3);
    cmd.CopyQueryResultsAndReset(H<VkQueryPool>(0x4F), 4, H<VkBuffer>(0x50));
    VKAccessState state = {};
    VKSubresourceState imageState = {};
    VKTrackedImage image = {H<VkImage>(0x51), VK_IMAGE_ASPECT_COLOR_BIT, 1, 1, &imageState, false};
    const VKImageRange range = MakeVKImageRange(&image);
    cmd.RequestBufferRead(H<VkBuffer>(0x52), &state, 4, 8);
    cmd.RequestImageWrite(&range, VK_IMAGE_LAYOUT_GENERAL, 16, 32);
    cmd.FlushPendingBarriers();
    cmd.End();
    EXPECT_EQ(0, m_Table.Count("vkCmdPipelineBarrier"));
    EXPECT_EQ(0, std::memcmp(cmd.ReservedRecord(reserved), block, kVKReservedBlockSize));

    EXPECT_EQ((std::vector<VKStreamOp>{kVKOpBeginRenderPass, kVKOpPassContentsBegun, kVKOpNextSubpass,
                                       kVKOpEndRenderPass, kVKOpClearDepthStencilImage, kVKOpClearColorImage,
                                       kVKOpCopyBuffer, kVKOpCopyImage, kVKOpCopyBufferToImage, kVKOpCopyImageToBuffer,
                                       kVKOpBlitImage, kVKOpResolveImage, kVKOpReservedBlock, kVKOpMarker,
                                       kVKOpWriteTimestamp, kVKOpCopyQueryResultsAndReset, kVKOpBarrierRequests,
                                       kVKOpFinishedCommandBuffer}),
              Ops(cmd));

    // Values come back as written, from the shared layouts.
    VKStreamReader r(cmd.GetStream().data, cmd.GetStream().used);
    VKStreamOp op;
    VkRenderPassBeginInfo readInfo;
    dynamic_array<VkClearValue> readClears;
    ASSERT_TRUE(r.Op(op) && r.Get(readInfo) && r.GetElements(readInfo.clearValueCount, readClears));
    EXPECT_EQ(info.renderPass, readInfo.renderPass);
    EXPECT_EQ(info.framebuffer, readInfo.framebuffer);
    EXPECT_EQ(64u, readInfo.renderArea.extent.width);
    EXPECT_EQ(nullptr, readInfo.pClearValues); // never a pointer into the caller's memory
    ASSERT_EQ(2u, readClears.size());
    EXPECT_EQ(0.75f, readClears[0].color.float32[2]);
    uint64_t a = 0, b = 0;
    ASSERT_TRUE(r.Op(op) && r.Op(op) && r.Op(op) && r.Get(a) && r.Get(b));
    EXPECT_EQ(0xAAAAu, a);
    EXPECT_EQ(0xBBBBu, b);
    // The barrier lists: op 16 is the one before last.
    std::vector<uint32_t> positions;
    Ops(cmd, &positions);
    VKStreamReader lists(cmd.GetStream().data, cmd.GetStream().used);
    ASSERT_TRUE(lists.Skip(1, positions[positions.size() - 2]) && lists.Op(op));
    ASSERT_EQ(kVKOpBarrierRequests, op);
    dynamic_array<VKStreamBufferRequest> reads, writes;
    dynamic_array<VKStreamImageRequest> imageReads, imageWrites;
    ASSERT_TRUE(lists.GetArray(reads) && lists.GetArray(writes) && lists.GetArray(imageReads) &&
                lists.GetArray(imageWrites));
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(H<VkBuffer>(0x52), reads[0].buffer);
    EXPECT_EQ(&state, reads[0].state);
    EXPECT_EQ(4u, reads[0].stages);
    EXPECT_EQ(8u, reads[0].accesses);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(imageReads.empty());
    ASSERT_EQ(1u, imageWrites.size());
    EXPECT_TRUE(imageWrites[0].range == range);
    EXPECT_EQ(VK_IMAGE_LAYOUT_GENERAL, imageWrites[0].layout);
    EXPECT_EQ(16u, imageWrites[0].stages);
}

TEST_F(VKCommandBufferTest, ClearColourRecordWithTwoRangesIs80Bytes)
{
    VKCommandBuffer cmd(Device(), 7, false);
    cmd.Reset(1);
    const VkImageSubresourceRange ranges[2] = {{1, 0, 1, 0, 1}, {1, 1, 1, 0, 1}};
    const VkClearColorValue colour = {{1, 2, 3, 4}};
    cmd.RecordMarker();
    const uint32_t start = cmd.GetStream().used;
    cmd.ClearColorImage(H<VkImage>(0x42), VK_IMAGE_LAYOUT_GENERAL, &colour, 2, ranges);
    EXPECT_EQ(4u, start);
    // From a 4-aligned start the image handle needs no gap: 4 + 8 + 4 + 16 + 4 + 40.
    EXPECT_EQ(76u, cmd.GetStream().used - start);
    cmd.Reset(1);
    cmd.ClearColorImage(H<VkImage>(0x42), VK_IMAGE_LAYOUT_GENERAL, &colour, 2, ranges);
    EXPECT_EQ(80u, cmd.GetStream().used); // from an 8-aligned start: 4 + 4 (gap) + 8 + 4 + 16 + 4 + 40
    const char* data = cmd.GetStream().data;
    uint64_t image;
    std::memcpy(&image, data + 8, 8);
    EXPECT_EQ(0x42u, image);
    uint32_t count;
    std::memcpy(&count, data + 36, 4);
    EXPECT_EQ(2u, count);
}
