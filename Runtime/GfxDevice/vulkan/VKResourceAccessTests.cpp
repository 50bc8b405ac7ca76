// The access rules for buffers and images, request merging inside passes and barrier batches, checked by the
// exact barriers a primary command buffer issues through the recording Vulkan table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"
#include "Runtime/GfxDevice/vulkan/VKCommandBufferTestSupport.h"

namespace
{
const VkPipelineStageFlags kTransfer = VK_PIPELINE_STAGE_TRANSFER_BIT;
const VkPipelineStageFlags kVertexInput = VK_PIPELINE_STAGE_VERTEX_INPUT_BIT;
const VkPipelineStageFlags kFragment = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
const VkPipelineStageFlags kShaders = 0x888;
const VkAccessFlags kTransferRead = VK_ACCESS_TRANSFER_READ_BIT;
const VkAccessFlags kTransferWrite = VK_ACCESS_TRANSFER_WRITE_BIT;
const VkAccessFlags kAttribute = VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT;
const VkAccessFlags kShaderRead = VK_ACCESS_SHADER_READ_BIT;

template <class T>
T H(uintptr_t value)
{
    return FakeVkHandle<T>(value);
}

// A primary command buffer recording directly: every declaration outside a pass resolves at once.
class VKResourceAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordCommandBuffersAndBarriers(m_Table, emitted);
        m_Cmd.Reset(1);
        m_Cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    }
    void TearDown() override { m_Cmd.End(); }

    // Declares a use and answers the one barrier it gave (src, dst, srcAccess, dstAccess), or all zero.
    std::array<uint32_t, 4> Buffer(bool write, VkPipelineStageFlags stage, VkAccessFlags access)
    {
        emitted.clear();
        if (write)
            m_Cmd.RequestBufferWrite(m_Buffer, &m_State, stage, access);
        else
            m_Cmd.RequestBufferRead(m_Buffer, &m_State, stage, access);
        EXPECT_LE(emitted.size(), 1u);
        if (emitted.empty())
            return {0, 0, 0, 0};
        const VkBufferMemoryBarrier& b = emitted[0].buffers.at(0);
        EXPECT_EQ(m_Buffer, b.buffer);
        EXPECT_EQ(0u, b.offset);
        EXPECT_EQ(VK_WHOLE_SIZE, b.size);
        EXPECT_EQ(VK_QUEUE_FAMILY_IGNORED, b.srcQueueFamilyIndex);
        EXPECT_EQ(VK_QUEUE_FAMILY_IGNORED, b.dstQueueFamilyIndex);
        EXPECT_EQ(m_Cmd.GetCurrent(), emitted[0].target);
        return {emitted[0].src, emitted[0].dst, b.srcAccessMask, b.dstAccessMask};
    }

    RecordingVulkanTable m_Table;
    VKCommandBuffer m_Cmd{H<VkDevice>(0x3000), 0, true};
    VkBuffer m_Buffer = H<VkBuffer>(0x900);
    VKAccessState m_State = {};
    std::vector<RecordedBarrier> emitted;
};
} // namespace

TEST_F(VKResourceAccessTest, BufferRulesGiveTheExpectedBarriers)
{
    struct Step
    {
        bool write;
        VkPipelineStageFlags stage;
        VkAccessFlags access;
        std::array<uint32_t, 4> barrier; // src, dst, srcAccess, dstAccess; zeros for none
    };
    const Step steps[] = {
        {false, kFragment, kShaderRead, {0, 0, 0, 0}},                   // fresh buffer: no barrier
        {true, kTransfer, kTransferWrite, {kFragment, kTransfer, kShaderRead, kTransferWrite}}, // after a read
        {true, kTransfer, kTransferWrite, {0, 0, 0, 0}},                 // write after write, no read between
        {false, kVertexInput, kAttribute, {kTransfer, kVertexInput, kTransferWrite, kAttribute}},
        {false, kVertexInput, kAttribute, {0, 0, 0, 0}},                 // that stage already waited
        {false, kFragment, kShaderRead, {kTransfer, kFragment, kTransferWrite, kShaderRead}},
        // A write whose access reads waits for the last write and the reads since.
        {true, kTransfer, kTransferWrite | kTransferRead,
         {kTransfer | kVertexInput | kFragment, kTransfer, kAttribute | kShaderRead | kTransferWrite,
          kTransferWrite | kTransferRead}},
    };
    int i = 0;
    for (const Step& step : steps)
        EXPECT_EQ(step.barrier, Buffer(step.write, step.stage, step.access)) << "step " << i++;
    // The last write keeps only its write bits.
    EXPECT_EQ(kTransferWrite, m_State.writeAccess);
    EXPECT_EQ(kVKAllPendingStages, m_State.pendingStages);
    EXPECT_EQ(0u, m_State.readStages);
}

namespace
{
struct ImageStep
{
    bool write;
    VkImageLayout layout;
    VkPipelineStageFlags stage;
    VkAccessFlags access;
    bool barrier;
    VkPipelineStageFlags src;
    VkAccessFlags srcAccess;
    VkImageLayout oldLayout;
};
} // namespace

TEST_F(VKResourceAccessTest, ImageRulesTransitionAndWait)
{
    VKSubresourceState state = {};
    VKTrackedImage image = {H<VkImage>(0xA00), VK_IMAGE_ASPECT_COLOR_BIT, 3, 2, &state, false};
    const VKImageRange range = MakeVKImageRange(&image, 1, 1, 0, 1); // a single-state image ignores the range
    const VkImageLayout kDst = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    const ImageStep steps[] = {
        // UNDEFINED read as shader-read: src = dst stage, no source access.
        {false, kRead, kShaders, kShaderRead, true, kShaders, 0, VK_IMAGE_LAYOUT_UNDEFINED},
        {false, kRead, kShaders, kShaderRead, false, 0, 0, kRead},             // same layout, nothing pending
        {true, kDst, kTransfer, kTransferWrite, true, kShaders, kShaderRead, kRead}, // write after reads
        {true, kDst, kTransfer, kTransferWrite, false, 0, 0, kDst},             // write after write, same layout
        {false, kRead, kFragment, kShaderRead, true, kTransfer, kTransferWrite, kDst},
        {false, kRead, kVertexInput, kShaderRead, false, 0, 0, kRead},          // transition already waited
        // A write in another layout after a write-then-read waits on both.
        {true, VK_IMAGE_LAYOUT_GENERAL, kTransfer, kTransferWrite, true, kFragment | kVertexInput, kShaderRead,
         kRead},
    };
    int i = 0;
    for (const ImageStep& step : steps)
    {
        emitted.clear();
        if (step.write)
            m_Cmd.RequestImageWrite(&range, step.layout, step.stage, step.access);
        else
            m_Cmd.RequestImageRead(&range, step.layout, step.stage, step.access);
        ASSERT_EQ(step.barrier ? 1u : 0u, emitted.size()) << "step " << i;
        if (step.barrier)
        {
            const VkImageMemoryBarrier& b = emitted[0].images.at(0);
            EXPECT_EQ(step.src, emitted[0].src) << "step " << i;
            EXPECT_EQ(step.stage, emitted[0].dst) << "step " << i;
            EXPECT_EQ(step.srcAccess, b.srcAccessMask) << "step " << i;
            EXPECT_EQ(step.access, b.dstAccessMask) << "step " << i;
            EXPECT_EQ(step.oldLayout, b.oldLayout) << "step " << i;
            EXPECT_EQ(step.layout, b.newLayout) << "step " << i;
            EXPECT_EQ(image.image, b.image);
            // The whole image: all mips and layers.
            EXPECT_EQ(0u, b.subresourceRange.baseMipLevel);
            EXPECT_EQ(3u, b.subresourceRange.levelCount);
            EXPECT_EQ(2u, b.subresourceRange.layerCount);
            EXPECT_EQ(VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT), b.subresourceRange.aspectMask);
        }
        ++i;
    }
}

TEST_F(VKResourceAccessTest, PerSubresourceRangesCoverTheirMipsAndLayers)
{
    std::vector<VKSubresourceState> states(5 * 3, VKSubresourceState{});
    VKTrackedImage image = {H<VkImage>(0xB00), VK_IMAGE_ASPECT_COLOR_BIT, 5, 3, states.data(), true};
    struct Case
    {
        int32_t baseMip, mipCount, baseLayer, layerCount;
        std::vector<std::pair<uint32_t, uint32_t>> covered; // (mip, layer) in barrier order
    };
    const Case cases[] = {
        {2, -1, 0, 1, {{2, 0}, {3, 0}, {4, 0}}},                 // -1: to the last mip
        {0, 2, 1, -1, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},          // mips inner, layers outer
        {4, 9, 2, 9, {{4, 2}}},                                   // clipped to the image
        {5, 1, 0, 1, {}},                                         // past the last mip: nothing
    };
    for (const Case& c : cases)
    {
        std::fill(states.begin(), states.end(), VKSubresourceState{});
        emitted.clear();
        const VKImageRange range = MakeVKImageRange(&image, c.baseMip, c.mipCount, c.baseLayer, c.layerCount);
        m_Cmd.RequestImageRead(&range, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kShaders, kShaderRead);
        std::vector<std::pair<uint32_t, uint32_t>> covered;
        for (const RecordedBarrier& e : emitted)
            for (const VkImageMemoryBarrier& b : e.images)
            {
                EXPECT_EQ(1u, b.subresourceRange.levelCount);
                EXPECT_EQ(1u, b.subresourceRange.layerCount);
                covered.push_back({b.subresourceRange.baseMipLevel, b.subresourceRange.baseArrayLayer});
            }
        EXPECT_EQ(c.covered, covered) << c.baseMip << " " << c.baseLayer;
        for (const auto& [mip, layer] : c.covered)
            EXPECT_EQ(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, states[mip + layer * 5].layout);
    }
}

TEST_F(VKResourceAccessTest, RequestsInsideAPassMergeAndFlushOneBarrierPerStagePair)
{
    // Prepare: buffer 1 and buffer 2 were written by transfers; the image waits in UNDEFINED.
    VKAccessState a = {}, b = {};
    m_Cmd.RequestBufferWrite(H<VkBuffer>(1), &a, kTransfer, kTransferWrite);
    m_Cmd.RequestBufferWrite(H<VkBuffer>(2), &b, kTransfer, kTransferWrite);
    VKSubresourceState imageState = {};
    VKTrackedImage image = {H<VkImage>(0xC00), VK_IMAGE_ASPECT_COLOR_BIT, 1, 1, &imageState, false};
    const VKImageRange range = MakeVKImageRange(&image);
    emitted.clear();

    VkRenderPassBeginInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    m_Cmd.BeginRenderPass(&info, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    const VkCommandBuffer pass = m_Cmd.GetCurrent();
    // Many draws: the same buffers and image declared again and again.
    for (int draw = 0; draw < 50; ++draw)
    {
        m_Cmd.RequestBufferRead(H<VkBuffer>(1), &a, kVertexInput, kAttribute);
        m_Cmd.RequestBufferRead(H<VkBuffer>(1), &a, kFragment, kShaderRead);
        m_Cmd.RequestBufferRead(H<VkBuffer>(2), &b, kFragment, kShaderRead);
        m_Cmd.RequestBufferRead(H<VkBuffer>(2), &b, kVertexInput, kAttribute);
        m_Cmd.RequestImageRead(&range, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kFragment, kShaderRead);
    }
    ASSERT_EQ(2u, m_Cmd.GetBufferReads().size());
    const auto& merged = *m_Cmd.GetBufferReads().begin();
    EXPECT_EQ(kVertexInput | kFragment, merged.value.stages);
    EXPECT_EQ(kAttribute | kShaderRead, merged.value.accesses);
    EXPECT_EQ(1u, m_Cmd.GetImageReads().size());
    EXPECT_TRUE(emitted.empty());

    m_Cmd.EndRenderPass(0, 0);
    EXPECT_FALSE(m_Cmd.HasPendingRequests());
    // Two stage pairs: TRANSFER -> VERTEX_INPUT|FRAGMENT (both buffers), FRAGMENT -> FRAGMENT (the image).
    ASSERT_EQ(2u, emitted.size());
    EXPECT_NE(pass, emitted[0].target); // the prologue, submitted before the pass's buffer
    EXPECT_EQ(emitted[0].target, emitted[1].target);
    EXPECT_EQ(kTransfer, emitted[0].src);
    EXPECT_EQ(kVertexInput | kFragment, emitted[0].dst);
    ASSERT_EQ(2u, emitted[0].buffers.size());
    EXPECT_TRUE(emitted[0].images.empty());
    EXPECT_EQ(H<VkBuffer>(1), emitted[0].buffers[0].buffer);
    EXPECT_EQ(kTransferWrite, emitted[0].buffers[0].srcAccessMask);
    EXPECT_EQ(kAttribute | kShaderRead, emitted[0].buffers[0].dstAccessMask);
    EXPECT_EQ(kFragment, emitted[1].src);
    EXPECT_EQ(kFragment, emitted[1].dst);
    ASSERT_EQ(1u, emitted[1].images.size());
    EXPECT_TRUE(emitted[1].buffers.empty());
    EXPECT_EQ(VK_IMAGE_LAYOUT_UNDEFINED, emitted[1].images[0].oldLayout);
}

TEST_F(VKResourceAccessTest, ImageRangeKeysHaveNoPaddingNoise)
{
    VKTrackedImage image = {};
    VKImageRange dirty;
    std::memset(&dirty, 0xCD, sizeof(dirty));
    dirty = MakeVKImageRange(&image, 1, 2, 3, 4);
    const VKImageRange clean = MakeVKImageRange(&image, 1, 2, 3, 4);
    EXPECT_TRUE(dirty == clean);
    EXPECT_EQ(HashVKImageRange(dirty), HashVKImageRange(clean));
    EXPECT_FALSE(clean == MakeVKImageRange(&image, 1, 2, 3, 5));
}
