// Command buffers: pool, recording modes, render-pass boundaries, transfers, the stream and barrier requests.
#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"

#include <xxhash.h>

#include <type_traits>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKGraphicsCaps.h"

namespace
{
const uint32_t kStreamFirstCapacity = 1024;
const uint32_t kStreamMinimumGrowth = 1024;
} // namespace

uint32_t HashVKBufferHandle(const VkBuffer& buffer)
{
    const uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(buffer));
    return HashMapIntegerHash(uint32_t(value)) ^ HashMapIntegerHash(uint32_t(value >> 32));
}

uint32_t HashVKImageRange(const VKImageRange& range)
{
    return XXH32(&range, sizeof(range), 0x8F37154Bu);
}

VKCommandBuffer::VKCommandBuffer(VkDevice device, uint32_t queueFamily, bool)
    : m_Device(device), m_QueueFamily(queueFamily), m_Stream(kMemGfxDevice, kStreamFirstCapacity, kStreamMinimumGrowth)
{
    CreatePool();
}

VKCommandBuffer::~VKCommandBuffer()
{
    if (m_Pool != VK_NULL_HANDLE)
        vulkan.vkDestroyCommandPool(m_Device, m_Pool, nullptr);
    ReleaseRequests();
}

void VKCommandBuffer::CreatePool()
{
    VkCommandPoolCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    info.flags = 0;
    info.queueFamilyIndex = m_QueueFamily;
    m_Pool = VK_NULL_HANDLE;
    vulkan.vkCreateCommandPool(m_Device, &info, nullptr, &m_Pool);
}

VkCommandBuffer VKCommandBuffer::AcquireVkCommandBuffer()
{
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    const int level = m_Mode != kVKRecordPrimary ? 1 : 0;
    if (!m_FreeBuffers[level].empty())
    {
        buffer = m_FreeBuffers[level].back();
        m_FreeBuffers[level].pop_back();
    }
    else
    {
        VkCommandBufferAllocateInfo info = {};
        info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        info.commandPool = m_Pool;
        info.level = level != 0 ? VK_COMMAND_BUFFER_LEVEL_SECONDARY : VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        info.commandBufferCount = 1;
        vulkan.vkAllocateCommandBuffers(m_Device, &info, &buffer);
    }
    m_UsedBuffers[level].push_back(buffer);
    return buffer;
}

VkCommandBuffer VKCommandBuffer::GetPrologueCommandBuffer()
{
    if (m_Prologue != VK_NULL_HANDLE)
        return m_Prologue;
    m_Prologue = AcquireVkCommandBuffer();
    VkCommandBufferBeginInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vulkan.vkBeginCommandBuffer(m_Prologue, &info);
    return m_Prologue;
}

void VKCommandBuffer::Reset(uint64_t frameStamp)
{
    if ((GetGraphicsCaps().vulkan.workarounds & kVKWorkaroundRecreateCommandPools) != 0)
    {
        // The driver mishandles pool resets: a new pool takes the old one's buffers with it.
        vulkan.vkDestroyCommandPool(m_Device, m_Pool, nullptr);
        CreatePool();
    }
    else
    {
        vulkan.vkResetCommandPool(m_Device, m_Pool, 0);
        for (int level = 0; level < 2; ++level)
            for (VkCommandBuffer buffer : m_UsedBuffers[level])
                m_FreeBuffers[level].push_back(buffer);
    }
    m_UsedBuffers[0].clear();
    m_UsedBuffers[1].clear();
    m_Stream.used = 0;
    m_FrameStamp = frameStamp;
    m_Current = VK_NULL_HANDLE;
    m_Prologue = VK_NULL_HANDLE;
    m_RenderPass = VK_NULL_HANDLE;
    m_Framebuffer = VK_NULL_HANDLE;
    m_Mode = kVKRecordIdle;
    m_InRenderPass = false;
    ReleaseRequests();
}

void VKCommandBuffer::Begin(VKRecordingMode mode, VkRenderPass renderPass, VkFramebuffer framebuffer,
                            uint32_t subpass)
{
    m_Mode = mode;
    m_Current = AcquireVkCommandBuffer();
    VkCommandBufferBeginInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VkCommandBufferInheritanceInfo inheritance = {};
    if (mode != kVKRecordPrimary)
    {
        inheritance.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO;
        inheritance.renderPass = renderPass;
        inheritance.subpass = subpass;
        inheritance.framebuffer = framebuffer;
        info.pInheritanceInfo = &inheritance;
        if (renderPass != VK_NULL_HANDLE && framebuffer != VK_NULL_HANDLE)
        {
            info.flags |= VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT;
            m_InRenderPass = true;
        }
    }
    vulkan.vkBeginCommandBuffer(m_Current, &info);
    m_RenderPass = renderPass;
    m_Framebuffer = framebuffer;
    if (mode == kVKRecordPrimary)
        FlushPendingBarriers();
}

void VKCommandBuffer::End()
{
    FlushPendingBarriers();
    VKStreamWriter writer(m_Stream);
    if (m_Current != VK_NULL_HANDLE)
        vulkan.vkEndCommandBuffer(m_Current);
    if (m_Prologue != VK_NULL_HANDLE)
    {
        vulkan.vkEndCommandBuffer(m_Prologue);
        writer.Op(kVKOpFinishedCommandBuffer);
        writer.Put(m_Prologue);
        m_Prologue = VK_NULL_HANDLE;
    }
    if (m_Current != VK_NULL_HANDLE)
    {
        writer.Op(kVKOpFinishedCommandBuffer);
        writer.Put(m_Current);
        m_Current = VK_NULL_HANDLE;
    }
}

void VKCommandBuffer::BeginRenderPass(const VkRenderPassBeginInfo* info, VkSubpassContents contents)
{
    FlushPendingBarriers();
    if (m_Mode != kVKRecordPrimary)
    {
        VKStreamWriter writer(m_Stream);
        writer.Op(kVKOpBeginRenderPass);
        // The pointers would dangle by replay time; the clear values follow the record instead.
        VkRenderPassBeginInfo copy = *info;
        copy.pNext = nullptr;
        copy.pClearValues = nullptr;
        writer.Put(copy);
        writer.PutElements(info->clearValueCount, info->pClearValues);
    }
    else
    {
        // Every render pass starts a fresh primary buffer, so the barriers that its resources need (collected
        // in this buffer's prologue) run before the pass.
        if (m_Current != VK_NULL_HANDLE)
            End();
        Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
        vulkan.vkCmdBeginRenderPass(m_Current, info, contents);
    }
    m_InRenderPass = true;
    m_RenderPass = info->renderPass;
    m_Framebuffer = info->framebuffer;
}

void VKCommandBuffer::EndRenderPass(uint64_t renderPassA, uint64_t renderPassB)
{
    if (m_Mode != kVKRecordPrimary)
    {
        VKStreamWriter writer(m_Stream);
        writer.Op(kVKOpEndRenderPass);
        writer.Put(renderPassA);
        writer.Put(renderPassB);
    }
    else
    {
        vulkan.vkCmdEndRenderPass(m_Current);
        FlushPendingBarriers(); // still recorded as inside the pass: they land in the prologue
    }
    m_RenderPass = VK_NULL_HANDLE;
    m_Framebuffer = VK_NULL_HANDLE;
    m_InRenderPass = false;
}

void VKCommandBuffer::NextSubpass()
{
    if (m_Mode != kVKRecordPrimary)
    {
        VKStreamWriter(m_Stream).Op(kVKOpNextSubpass);
        return;
    }
    vulkan.vkCmdNextSubpass(m_Current, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
}

void VKCommandBuffer::FlushPendingBarriers()
{
    if (HasPendingRequests())
        FlushBarrierRequests();
}

void VKCommandBuffer::FlushBeforePassContents()
{
    if (!m_InRenderPass)
        return;
    FlushPendingBarriers();
    if (m_Mode == kVKRecordSecondaryStream)
        VKStreamWriter(m_Stream).Op(kVKOpPassContentsBegun);
}

void VKCommandBuffer::ClearDepthStencilImage(VkImage image, VkImageLayout layout,
                                             const VkClearDepthStencilValue* value, uint32_t rangeCount,
                                             const VkImageSubresourceRange* ranges)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdClearDepthStencilImage(m_Current, image, layout, value, rangeCount, ranges);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpClearDepthStencilImage);
    writer.Put(image);
    writer.Put(layout);
    writer.Put(*value);
    writer.PutArray(rangeCount, ranges);
}

void VKCommandBuffer::ClearColorImage(VkImage image, VkImageLayout layout, const VkClearColorValue* value,
                                      uint32_t rangeCount, const VkImageSubresourceRange* ranges)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdClearColorImage(m_Current, image, layout, value, rangeCount, ranges);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpClearColorImage);
    writer.Put(image);
    writer.Put(layout);
    writer.Put(*value);
    writer.PutArray(rangeCount, ranges);
}

void VKCommandBuffer::CopyBuffer(VkBuffer source, VkBuffer destination, uint32_t regionCount,
                                 const VkBufferCopy* regions)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdCopyBuffer(m_Current, source, destination, regionCount, regions);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpCopyBuffer);
    writer.Put(source);
    writer.Put(destination);
    writer.PutArray(regionCount, regions);
}

void VKCommandBuffer::CopyImage(VkImage source, VkImageLayout sourceLayout, VkImage destination,
                                VkImageLayout destinationLayout, uint32_t regionCount, const VkImageCopy* regions)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdCopyImage(m_Current, source, sourceLayout, destination, destinationLayout, regionCount, regions);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpCopyImage);
    writer.Put(source);
    writer.Put(sourceLayout);
    writer.Put(destination);
    writer.Put(destinationLayout);
    writer.PutArray(regionCount, regions);
}

void VKCommandBuffer::CopyBufferToImage(VkBuffer buffer, VkImage image, VkImageLayout layout, uint32_t regionCount,
                                        const VkBufferImageCopy* regions)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdCopyBufferToImage(m_Current, buffer, image, layout, regionCount, regions);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpCopyBufferToImage);
    writer.Put(buffer);
    writer.Put(image);
    writer.Put(layout);
    writer.PutArray(regionCount, regions);
}

void VKCommandBuffer::CopyImageToBuffer(VkImage image, VkImageLayout layout, VkBuffer buffer, uint32_t regionCount,
                                        const VkBufferImageCopy* regions)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdCopyImageToBuffer(m_Current, image, layout, buffer, regionCount, regions);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpCopyImageToBuffer);
    writer.Put(image);
    writer.Put(layout);
    writer.Put(buffer);
    writer.PutArray(regionCount, regions);
}

void VKCommandBuffer::BlitImage(VkImage source, VkImageLayout sourceLayout, VkImage destination,
                                VkImageLayout destinationLayout, uint32_t regionCount, const VkImageBlit* regions,
                                VkFilter filter)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdBlitImage(m_Current, source, sourceLayout, destination, destinationLayout, regionCount, regions,
                              filter);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpBlitImage);
    writer.Put(source);
    writer.Put(sourceLayout);
    writer.Put(destination);
    writer.Put(destinationLayout);
    writer.PutArray(regionCount, regions);
    writer.Put(filter);
}

void VKCommandBuffer::ResolveImage(VkImage source, VkImageLayout sourceLayout, VkImage destination,
                                   VkImageLayout destinationLayout, uint32_t regionCount,
                                   const VkImageResolve* regions)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdResolveImage(m_Current, source, sourceLayout, destination, destinationLayout, regionCount,
                                 regions);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpResolveImage);
    writer.Put(source);
    writer.Put(sourceLayout);
    writer.Put(destination);
    writer.Put(destinationLayout);
    writer.PutArray(regionCount, regions);
}

void VKCommandBuffer::WriteTimestamp(VkPipelineStageFlagBits stage, VkQueryPool pool, uint32_t query)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdWriteTimestamp(m_Current, stage, pool, query);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpWriteTimestamp);
    writer.Put(uint32_t(stage));
    writer.Put(pool);
    writer.Put(query);
}

void VKCommandBuffer::CopyQueryResultsAndReset(VkQueryPool pool, uint32_t count, VkBuffer buffer)
{
    if (RecordsDirectly())
    {
        vulkan.vkCmdCopyQueryPoolResults(m_Current, pool, 0, count, buffer, 0, 16,
                                         VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
        vulkan.vkCmdResetQueryPool(m_Current, pool, 0, count);
        return;
    }
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpCopyQueryResultsAndReset);
    writer.Put(pool);
    writer.Put(count);
    writer.Put(buffer);
}

uint32_t VKCommandBuffer::ReserveRecord(const void* initial)
{
    if (RecordsDirectly())
        return ~0u;
    VKStreamWriter writer(m_Stream);
    writer.Op(kVKOpReservedBlock);
    const uint32_t position = writer.Reserve(kVKReservedBlockAlignment, kVKReservedBlockSize);
    if (position != ~0u && initial != nullptr)
        std::memcpy(m_Stream.data + position, initial, kVKReservedBlockSize);
    return position;
}

void VKCommandBuffer::RecordMarker()
{
    if (!RecordsDirectly())
        VKStreamWriter(m_Stream).Op(kVKOpMarker);
}

namespace
{
// A request merges into its table entry: stages and accesses accumulate, the last state or layout wins.
template <class Table, class Key, class Last>
void MergeRequest(Table& table, const Key& key, VkPipelineStageFlags stage, VkAccessFlags access, Last last)
{
    auto& request = table.FindOrInsert(key);
    request.stages |= stage;
    request.accesses |= access;
    if constexpr (std::is_pointer_v<Last>)
        request.state = last;
    else
        request.layout = last;
}
} // namespace

void VKCommandBuffer::RequestBufferRead(VkBuffer buffer, VKAccessState* state, VkPipelineStageFlags stage,
                                        VkAccessFlags access, VKBarrierBatch* batch)
{
    if (AppliesAtOnce())
        ApplyBufferReadBarrier(*this, m_Current, buffer, state, stage, access, batch);
    else
        MergeRequest(m_BufferReads, buffer, stage, access, state);
}

void VKCommandBuffer::RequestBufferWrite(VkBuffer buffer, VKAccessState* state, VkPipelineStageFlags stage,
                                         VkAccessFlags access, VKBarrierBatch* batch)
{
    if (AppliesAtOnce())
        ApplyBufferWriteBarrier(*this, m_Current, buffer, state, stage, access, batch);
    else
        MergeRequest(m_BufferWrites, buffer, stage, access, state);
}

void VKCommandBuffer::RequestImageRead(const VKImageRange* range, VkImageLayout layout, VkPipelineStageFlags stage,
                                       VkAccessFlags access, VKBarrierBatch* batch)
{
    if (AppliesAtOnce())
        ApplyImageReadBarrier(*this, m_Current, range, layout, stage, access, batch);
    else
        MergeRequest(m_ImageReads, *range, stage, access, layout);
}

void VKCommandBuffer::RequestImageWrite(const VKImageRange* range, VkImageLayout layout, VkPipelineStageFlags stage,
                                        VkAccessFlags access, VKBarrierBatch* batch)
{
    if (AppliesAtOnce())
        ApplyImageWriteBarrier(*this, m_Current, range, layout, stage, access, batch);
    else
        MergeRequest(m_ImageWrites, *range, stage, access, layout);
}

bool VKCommandBuffer::HasPendingRequests() const
{
    return !m_BufferReads.empty() || !m_BufferWrites.empty() || !m_ImageReads.empty() || !m_ImageWrites.empty();
}

void VKCommandBuffer::FlushBarrierRequests()
{
    if (m_Mode != kVKRecordPrimary)
    {
        // Secondary buffers resolve nothing: the submission thread merges these lists into its own requests.
        VKStreamWriter writer(m_Stream);
        writer.Op(kVKOpBarrierRequests);
        for (const BufferRequests* table : {&m_BufferReads, &m_BufferWrites})
        {
            writer.Put(table->size());
            writer.AlignFor<VKStreamBufferRequest>();
            for (const auto& entry : *table)
                writer.Put(VKStreamBufferRequest{entry.key, entry.value.state, entry.value.stages,
                                                 entry.value.accesses});
        }
        for (const ImageRequests* table : {&m_ImageReads, &m_ImageWrites})
        {
            writer.Put(table->size());
            writer.AlignFor<VKStreamImageRequest>();
            for (const auto& entry : *table)
                writer.Put(VKStreamImageRequest{entry.key, entry.value.stages, entry.value.accesses,
                                                entry.value.layout});
        }
    }
    else
    {
        const VkCommandBuffer target = m_InRenderPass ? VK_NULL_HANDLE : m_Current;
        VKBarrierBatch batch(kMemTempAlloc);
        for (const auto& entry : m_BufferReads)
            ApplyBufferReadBarrier(*this, target, entry.key, entry.value.state, entry.value.stages,
                                   entry.value.accesses, &batch);
        for (const auto& entry : m_BufferWrites)
            ApplyBufferWriteBarrier(*this, target, entry.key, entry.value.state, entry.value.stages,
                                    entry.value.accesses, &batch);
        for (const auto& entry : m_ImageReads)
            ApplyImageReadBarrier(*this, target, &entry.key, entry.value.layout, entry.value.stages,
                                  entry.value.accesses, &batch);
        for (const auto& entry : m_ImageWrites)
            ApplyImageWriteBarrier(*this, target, &entry.key, entry.value.layout, entry.value.stages,
                                   entry.value.accesses, &batch);
        if (batch.GetPairCount() != 0)
            batch.Submit(target != VK_NULL_HANDLE ? target : GetPrologueCommandBuffer());
    }
    // Emptied but kept: a frame flushes around every pass, and regrowing the tables each time costs more than
    // the merge itself. Reset releases them.
    m_BufferReads.Clear();
    m_BufferWrites.Clear();
    m_ImageReads.Clear();
    m_ImageWrites.Clear();
}

void VKCommandBuffer::ReleaseRequests()
{
    m_BufferReads.Release();
    m_BufferWrites.Release();
    m_ImageReads.Release();
    m_ImageWrites.Release();
}
