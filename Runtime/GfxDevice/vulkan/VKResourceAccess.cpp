// The access rules and barrier batches.
#include "Runtime/GfxDevice/vulkan/VKResourceAccess.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"

namespace
{
const uint32_t kVKHashSeed = 0x8F37154Bu;

VkBufferMemoryBarrier BufferBarrier(VkBuffer buffer, VkAccessFlags srcAccess, VkAccessFlags dstAccess)
{
    VkBufferMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
    barrier.srcAccessMask = srcAccess;
    barrier.dstAccessMask = dstAccess;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.buffer = buffer;
    barrier.offset = 0;
    barrier.size = VK_WHOLE_SIZE;
    return barrier;
}

// With a batch, the barrier joins its stage pair; without, it is issued alone on target (the prologue buffer
// when target is null).
template <class Barrier>
void Emit(VKCommandBuffer& cmd, VkCommandBuffer target, VKBarrierBatch* batch, VkPipelineStageFlags src,
          VkPipelineStageFlags dst, const Barrier& barrier)
{
    constexpr bool isBuffer = std::is_same_v<Barrier, VkBufferMemoryBarrier>;
    if (batch != nullptr)
    {
        if constexpr (isBuffer)
            batch->For(src, dst).buffers.push_back(barrier);
        else
            batch->For(src, dst).images.push_back(barrier);
        return;
    }
    if (target == VK_NULL_HANDLE)
        target = cmd.GetPrologueCommandBuffer();
    vulkan.vkCmdPipelineBarrier(target, src, dst, 0, 0, nullptr, isBuffer ? 1 : 0,
                                isBuffer ? reinterpret_cast<const VkBufferMemoryBarrier*>(&barrier) : nullptr,
                                isBuffer ? 0 : 1,
                                isBuffer ? nullptr : reinterpret_cast<const VkImageMemoryBarrier*>(&barrier));
}

VkImageMemoryBarrier ImageBarrier(const VKTrackedImage& image, VkAccessFlags srcAccess, VkAccessFlags dstAccess,
                                  VkImageLayout oldLayout, VkImageLayout newLayout, uint32_t mip, uint32_t mipCount,
                                  uint32_t layer, uint32_t layerCount)
{
    VkImageMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.srcAccessMask = srcAccess;
    barrier.dstAccessMask = dstAccess;
    barrier.oldLayout = oldLayout;
    barrier.newLayout = newLayout;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image.image;
    barrier.subresourceRange = {image.aspectMask, mip, mipCount, layer, layerCount};
    return barrier;
}

// Runs rule on every state the range covers (mips inner, layers outer); rule returns true when it wants a
// barrier and fills src, srcAccess and the old layout.
template <class Rule>
void ForEachState(VKCommandBuffer& cmd, VkCommandBuffer target, const VKImageRange* range, VkImageLayout newLayout,
                  VkPipelineStageFlags dstStage, VkAccessFlags dstAccess, VKBarrierBatch* batch, Rule rule)
{
    if (range == nullptr || range->image == nullptr || range->image->states == nullptr)
        return;
    const VKTrackedImage& image = *range->image;
    VkPipelineStageFlags src = 0;
    VkAccessFlags srcAccess = 0;
    VkImageLayout oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (!image.perSubresource)
    {
        if (rule(image.states[0], src, srcAccess, oldLayout))
            Emit(cmd, target, batch, src, dstStage,
                      ImageBarrier(image, srcAccess, dstAccess, oldLayout, newLayout, 0, image.mipCount, 0,
                                   image.layerCount));
        return;
    }
    // Ranges past the image are clipped to it rather than reaching outside the state array.
    const uint32_t baseMip = uint32_t(std::max(range->baseMip, 0));
    const uint32_t baseLayer = uint32_t(std::max(range->baseLayer, 0));
    if (baseMip >= image.mipCount || baseLayer >= image.layerCount)
        return;
    uint32_t mips = range->mipCount < 0 ? image.mipCount - baseMip : uint32_t(range->mipCount);
    uint32_t layers = range->layerCount < 0 ? image.layerCount - baseLayer : uint32_t(range->layerCount);
    mips = std::min(mips, image.mipCount - baseMip);
    layers = std::min(layers, image.layerCount - baseLayer);
    for (uint32_t layer = baseLayer; layer < baseLayer + layers; ++layer)
        for (uint32_t mip = baseMip; mip < baseMip + mips; ++mip)
            if (rule(image.states[mip + layer * image.mipCount], src, srcAccess, oldLayout))
                Emit(cmd, target, batch, src, dstStage,
                          ImageBarrier(image, srcAccess, dstAccess, oldLayout, newLayout, mip, 1, layer, 1));
}
} // namespace

VKImageRange MakeVKImageRange(const VKTrackedImage* image, int32_t baseMip, int32_t mipCount, int32_t baseLayer,
                              int32_t layerCount)
{
    VKImageRange range;
    std::memset(&range, 0, sizeof(range));
    range.image = image;
    range.aspect = image != nullptr ? image->aspectMask : 0;
    range.baseMip = baseMip;
    range.mipCount = mipCount;
    range.baseLayer = baseLayer;
    range.layerCount = layerCount;
    return range;
}

bool operator==(const VKImageRange& a, const VKImageRange& b)
{
    return std::memcmp(&a, &b, sizeof(VKImageRange)) == 0;
}

uint32_t HashVKStagePair(const VKStagePair& pair)
{
    const uint32_t words[2] = {pair.src, pair.dst};
    return XXH32(words, sizeof(words), kVKHashSeed);
}

VKBarrierBatch::Barriers& VKBarrierBatch::For(VkPipelineStageFlags src, VkPipelineStageFlags dst)
{
    bool inserted = false;
    Barriers*& barriers = m_Pairs.FindOrInsert({src, dst}, &inserted);
    if (inserted)
    {
        barriers = TOLVO_NEW(Barriers, m_Label)();
        barriers->memory.set_memory_label(m_Label);
        barriers->buffers.set_memory_label(m_Label);
        barriers->images.set_memory_label(m_Label);
    }
    return *barriers;
}

void VKBarrierBatch::Submit(VkCommandBuffer target)
{
    for (const auto& pair : m_Pairs)
    {
        const Barriers& b = *pair.value;
        vulkan.vkCmdPipelineBarrier(target, pair.key.src, pair.key.dst, 0, b.memory.size(),
                                    b.memory.empty() ? nullptr : b.memory.data(), b.buffers.size(),
                                    b.buffers.empty() ? nullptr : b.buffers.data(), b.images.size(),
                                    b.images.empty() ? nullptr : b.images.data());
    }
}

void VKBarrierBatch::Release()
{
    for (auto& pair : m_Pairs)
        TOLVO_DELETE(pair.value, m_Label);
    m_Pairs.Release();
}

void ApplyBufferReadBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, VkBuffer buffer, VKAccessState* state,
                            VkPipelineStageFlags dstStage, VkAccessFlags dstAccess, VKBarrierBatch* batch)
{
    if (state == nullptr)
        return;
    if ((dstStage & state->pendingStages) != 0)
    {
        const VkPipelineStageFlags src = state->writeStage != 0 ? state->writeStage : dstStage;
        Emit(cmd, target, batch, src, dstStage, BufferBarrier(buffer, state->writeAccess, dstAccess));
        state->pendingStages &= ~dstStage;
    }
    state->readStages |= dstStage;
    state->readAccess |= dstAccess;
}

void ApplyBufferWriteBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, VkBuffer buffer, VKAccessState* state,
                             VkPipelineStageFlags dstStage, VkAccessFlags dstAccess, VKBarrierBatch* batch)
{
    if (state == nullptr)
        return;
    VkPipelineStageFlags src = state->readStages;
    VkAccessFlags srcAccess = state->readAccess;
    if ((dstAccess & kVKAccessRead) != 0 && state->writeStage != 0)
    {
        src |= state->writeStage;
        srcAccess |= state->writeAccess;
    }
    if (src != 0)
        Emit(cmd, target, batch, src, dstStage, BufferBarrier(buffer, srcAccess, dstAccess));
    *state = {0, 0, dstStage, dstAccess & kVKAccessWrite, kVKAllPendingStages};
}

void ApplyImageReadBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, const VKImageRange* range,
                           VkImageLayout newLayout, VkPipelineStageFlags dstStage, VkAccessFlags dstAccess,
                           VKBarrierBatch* batch)
{
    ForEachState(cmd, target, range, newLayout, dstStage, dstAccess, batch,
                 [&](VKSubresourceState& s, VkPipelineStageFlags& src, VkAccessFlags& srcAccess,
                     VkImageLayout& oldLayout) {
                     const bool same = newLayout == s.layout;
                     bool emit = true;
                     if ((dstStage & s.pendingStages) != 0)
                     {
                         src = s.writeStage | (same ? 0 : s.readStages);
                         srcAccess = s.writeAccess | (same ? 0 : s.readAccess);
                     }
                     else if (same)
                         emit = false;
                     else
                     {
                         src = s.writeStage | s.readStages;
                         srcAccess = s.writeAccess | s.readAccess;
                     }
                     if (emit)
                     {
                         if (src == 0)
                             src = dstStage;
                         oldLayout = s.layout;
                         s.pendingStages &= ~dstStage;
                         if (!same)
                             s.readStages = s.readAccess = s.writeStage = s.writeAccess = s.pendingStages = 0;
                         s.layout = newLayout;
                     }
                     s.readStages |= dstStage;
                     s.readAccess |= dstAccess;
                     return emit;
                 });
}

void ApplyImageWriteBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, const VKImageRange* range,
                            VkImageLayout newLayout, VkPipelineStageFlags dstStage, VkAccessFlags dstAccess,
                            VKBarrierBatch* batch)
{
    ForEachState(cmd, target, range, newLayout, dstStage, dstAccess, batch,
                 [&](VKSubresourceState& s, VkPipelineStageFlags& src, VkAccessFlags& srcAccess,
                     VkImageLayout& oldLayout) {
                     const bool useWrite =
                         ((dstAccess & kVKAccessRead) != 0 || newLayout != s.layout) && s.writeStage != 0;
                     src = s.readStages | (useWrite ? s.writeStage : 0);
                     srcAccess = s.readAccess | (useWrite ? s.writeAccess : 0);
                     const bool emit = !(s.readStages == 0 && s.layout == newLayout && !useWrite);
                     if (emit && src == 0)
                         src = dstStage;
                     oldLayout = s.layout;
                     s = {0, 0, dstStage, dstAccess & kVKAccessWrite, kVKAllPendingStages, newLayout};
                     return emit;
                 });
}
