// VKCommandBuffer: the unit of GPU work recording. Owns one command pool, hands out Vulkan command buffers
// from it and records either directly or into its command stream for the submission thread. Declared resource
// uses become requests that are resolved into barriers at the flush points (Begin of a primary buffer, around
// render passes, End). One thread records an object at a time; no field is locked.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/GrowableBuffer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VKCommandStream.h"
#include "Runtime/GfxDevice/vulkan/VKResourceAccess.h"

enum VKRecordingMode : int32_t
{
    kVKRecordPrimary = 0,          // direct recording into primary buffers, one per render pass
    kVKRecordSecondaryStream = 1,  // secondary buffer for draws; passes, copies and requests go to the stream
    kVKRecordSecondaryDirect = 2,  // as 1, but transfers go straight into the secondary buffer
    kVKRecordIdle = 3,
};

uint32_t HashVKBufferHandle(const VkBuffer& buffer);
uint32_t HashVKImageRange(const VKImageRange& range);

class VKCommandBuffer
{
public:
    struct BufferRequest
    {
        VkPipelineStageFlags stages;
        VkAccessFlags accesses;
        VKAccessState* state; // of the last request
    };
    struct ImageRequest
    {
        VkPipelineStageFlags stages;
        VkAccessFlags accesses;
        VkImageLayout layout; // of the last request
    };
    using BufferRequests = VKKeyedTable<VkBuffer, BufferRequest, &HashVKBufferHandle>;
    using ImageRequests = VKKeyedTable<VKImageRange, ImageRequest, &HashVKImageRange>;

    VKCommandBuffer(VkDevice device, uint32_t queueFamily, bool primaryPool);
    ~VKCommandBuffer();
    VKCommandBuffer(const VKCommandBuffer&) = delete;
    VKCommandBuffer& operator=(const VKCommandBuffer&) = delete;

    VkCommandBuffer AcquireVkCommandBuffer();
    VkCommandBuffer GetPrologueCommandBuffer();

    void Reset(uint64_t frameStamp);
    void Begin(VKRecordingMode mode, VkRenderPass renderPass, VkFramebuffer framebuffer, uint32_t subpass);
    void End();
    void BeginRenderPass(const VkRenderPassBeginInfo* info, VkSubpassContents contents);
    void EndRenderPass(uint64_t renderPassA, uint64_t renderPassB);
    void NextSubpass();
    void FlushPendingBarriers();
    void FlushBeforePassContents();

    void ClearDepthStencilImage(VkImage image, VkImageLayout layout, const VkClearDepthStencilValue* value,
                                uint32_t rangeCount, const VkImageSubresourceRange* ranges);
    void ClearColorImage(VkImage image, VkImageLayout layout, const VkClearColorValue* value, uint32_t rangeCount,
                         const VkImageSubresourceRange* ranges);
    void CopyBuffer(VkBuffer source, VkBuffer destination, uint32_t regionCount, const VkBufferCopy* regions);
    void CopyImage(VkImage source, VkImageLayout sourceLayout, VkImage destination, VkImageLayout destinationLayout,
                   uint32_t regionCount, const VkImageCopy* regions);
    void CopyBufferToImage(VkBuffer buffer, VkImage image, VkImageLayout layout, uint32_t regionCount,
                           const VkBufferImageCopy* regions);
    void CopyImageToBuffer(VkImage image, VkImageLayout layout, VkBuffer buffer, uint32_t regionCount,
                           const VkBufferImageCopy* regions);
    void BlitImage(VkImage source, VkImageLayout sourceLayout, VkImage destination, VkImageLayout destinationLayout,
                   uint32_t regionCount, const VkImageBlit* regions, VkFilter filter);
    void ResolveImage(VkImage source, VkImageLayout sourceLayout, VkImage destination,
                      VkImageLayout destinationLayout, uint32_t regionCount, const VkImageResolve* regions);
    void WriteTimestamp(VkPipelineStageFlagBits stage, VkQueryPool pool, uint32_t query);
    void CopyQueryResultsAndReset(VkQueryPool pool, uint32_t count, VkBuffer buffer);
    // Op 12: a block the caller fills later. Its stream position (the stream may move as it grows: take the
    // address with ReservedRecord just before writing), ~0u when recording directly.
    uint32_t ReserveRecord(const void* initial);
    void* ReservedRecord(uint32_t position) { return position != ~0u ? m_Stream.data + position : nullptr; }
    void RecordMarker();

    void RequestBufferRead(VkBuffer buffer, VKAccessState* state, VkPipelineStageFlags stage, VkAccessFlags access,
                           VKBarrierBatch* batch = nullptr);
    void RequestBufferWrite(VkBuffer buffer, VKAccessState* state, VkPipelineStageFlags stage,
                            VkAccessFlags access, VKBarrierBatch* batch = nullptr);
    void RequestImageRead(const VKImageRange* range, VkImageLayout layout, VkPipelineStageFlags stage,
                          VkAccessFlags access, VKBarrierBatch* batch = nullptr);
    void RequestImageWrite(const VKImageRange* range, VkImageLayout layout, VkPipelineStageFlags stage,
                           VkAccessFlags access, VKBarrierBatch* batch = nullptr);
    void FlushBarrierRequests();
    bool HasPendingRequests() const;

    VkCommandBuffer GetCurrent() const { return m_Current; }
    VKRecordingMode GetMode() const { return m_Mode; }
    bool IsInRenderPass() const { return m_InRenderPass; }
    uint64_t GetFrameStamp() const { return m_FrameStamp; }
    VkCommandPool GetPool() const { return m_Pool; }
    const GrowableBuffer& GetStream() const { return m_Stream; }
    GrowableBuffer& GetStream() { return m_Stream; }
    // Per level (0 primary, 1 secondary): a buffer is only ever reused at the level it was allocated with.
    const dynamic_array<VkCommandBuffer>& GetFreeBuffers(int level = 0) const { return m_FreeBuffers[level]; }
    const dynamic_array<VkCommandBuffer>& GetUsedBuffers(int level = 0) const { return m_UsedBuffers[level]; }
    const BufferRequests& GetBufferReads() const { return m_BufferReads; }
    const BufferRequests& GetBufferWrites() const { return m_BufferWrites; }
    const ImageRequests& GetImageReads() const { return m_ImageReads; }
    const ImageRequests& GetImageWrites() const { return m_ImageWrites; }

private:
    void CreatePool();
    bool RecordsDirectly() const
    {
        return m_Current != VK_NULL_HANDLE && (m_Mode == kVKRecordPrimary || m_Mode == kVKRecordSecondaryDirect);
    }
    // Only the primary buffers' owner changes access records at once; a secondary buffer's requests reach them
    // through the submission thread's replay.
    bool AppliesAtOnce() const
    {
        return m_Current != VK_NULL_HANDLE && !m_InRenderPass && m_Mode == kVKRecordPrimary;
    }
    void ReleaseRequests();

    VkCommandBuffer m_Current = VK_NULL_HANDLE;
    VkCommandBuffer m_Prologue = VK_NULL_HANDLE;
    VkDevice m_Device;
    uint32_t m_QueueFamily;
    VKRecordingMode m_Mode = kVKRecordIdle;
    dynamic_array<VkCommandBuffer> m_FreeBuffers[2] = {dynamic_array<VkCommandBuffer>(kMemGfxDevice),
                                                       dynamic_array<VkCommandBuffer>(kMemGfxDevice)};
    dynamic_array<VkCommandBuffer> m_UsedBuffers[2] = {dynamic_array<VkCommandBuffer>(kMemGfxDevice),
                                                       dynamic_array<VkCommandBuffer>(kMemGfxDevice)};
    VkCommandPool m_Pool = VK_NULL_HANDLE;
    GrowableBuffer m_Stream;
    bool m_InRenderPass = false;
    VkRenderPass m_RenderPass = VK_NULL_HANDLE;
    VkFramebuffer m_Framebuffer = VK_NULL_HANDLE;
    uint64_t m_FrameStamp = 0;
    BufferRequests m_BufferReads{kMemThread};
    BufferRequests m_BufferWrites{kMemThread};
    ImageRequests m_ImageReads{kMemHashMap};
    ImageRequests m_ImageWrites{kMemHashMap};
};
