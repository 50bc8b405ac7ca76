#include "Runtime/Graphics/Mesh/VertexLayoutUtility.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
int32_t BuildChannels(ChannelInfo* out, uint32_t usedMask, uint32_t reservedMask,
                      const VertexChannelFormatAndDimension* (*pick)(int, const void*), const void* context)
{
    const uint32_t fullMask = usedMask | reservedMask;
    if (static_cast<int32_t>(fullMask) <= 0)
        return 0;
    uint8_t stride = 0;
    ChannelInfo remembered = {};
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= fullMask; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((fullMask & bit) == 0)
            continue;
        ChannelInfo& c = out[i];
        c.stream = 0;
        if ((usedMask & bit) != 0)
        {
            const VertexChannelFormatAndDimension& pair = *pick(i, context);
            c.offset = stride;
            c.format = pair.format;
            c.SetDimension(pair.dimension);
            stride = static_cast<uint8_t>(stride + GetVertexChannelFormatSize(pair.format) * pair.dimension);
            remembered = c;
        }
        else
        {
            c.offset = remembered.offset;
            c.format = remembered.format;
            c.dimension = remembered.dimension;
        }
    }
    return stride;
}

struct WithDefaults
{
    const VertexChannelsLayout* layout;
    uint32_t layoutMask;
};
} // namespace

int32_t ComputeChannelOffsets(uint32_t channelMask, const VertexChannelsLayout& layout, int32_t* offsets)
{
    if (static_cast<int32_t>(channelMask) <= 0)
        return 0;
    int32_t sum = 0;
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= channelMask; ++i)
    {
        if ((channelMask & (1u << i)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[i] = sum;
        sum += static_cast<uint8_t>(GetVertexChannelFormatSize(layout.channels[i].format) *
                                    layout.channels[i].dimension);
    }
    return sum;
}

int32_t BuildChannelsFromLayout(ChannelInfo* out, const VertexChannelsLayout& layout, uint32_t usedMask,
                                uint32_t reservedMask)
{
    return BuildChannels(
        out, usedMask, reservedMask,
        [](int i, const void* ctx) { return &static_cast<const VertexChannelsLayout*>(ctx)->channels[i]; },
        &layout);
}

int32_t BuildChannelsFromDefaultLayout(ChannelInfo* out, uint32_t usedMask, uint32_t reservedMask)
{
    return BuildChannelsFromLayout(out, kDefaultVertexChannelsLayout, usedMask, reservedMask);
}

int32_t BuildChannelsFromLayoutWithDefaults(ChannelInfo* out, const VertexChannelsLayout& layout,
                                            uint32_t layoutMask, uint32_t defaultsMask, uint32_t reservedMask)
{
    const WithDefaults context = {&layout, layoutMask};
    return BuildChannels(
        out, layoutMask | defaultsMask, reservedMask,
        [](int i, const void* ctx) {
            const WithDefaults& c = *static_cast<const WithDefaults*>(ctx);
            return ((c.layoutMask >> i) & 1u) ? &c.layout->channels[i] : &kDefaultVertexChannelsLayout.channels[i];
        },
        &context);
}

int GetShaderChannelFromName(const CoreString& name)
{
    const CoreString lower = ToLower(name);
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        const char* candidate = GetShaderChannelName(i);
        const size_t length = std::strlen(candidate);
        if (lower.size() == length && std::memcmp(lower.c_str(), candidate, length) == 0)
            return i;
    }
    return -1;
}

void RemapVertexDataChannels(const uint32_t* sourceIndices, uint32_t count, VertexData& data)
{
    VertexData remapped;
    remapped.SetOwnerLabel(data.GetOwnerLabel());
    remapped.Resize(count, data.GetChannelMask(), 0, data.GetStreamsLayout(), data.GetChannelsLayout());
    if (remapped.GetDataPtr() != nullptr && data.GetDataPtr() != nullptr)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (!data.HasChannel(channel))
                continue;
            const uint32_t size = data.GetChannel(channel).CalcSize();
            const uint32_t srcStride = data.GetChannelStride(channel);
            const uint32_t dstStride = remapped.GetChannelStride(channel);
            const uint8_t* src = data.GetChannelDataPtr(channel);
            uint8_t* dst = remapped.GetChannelDataPtr(channel);
            for (uint32_t i = 0; i < count; ++i)
            {
                if (sourceIndices[i] < data.GetVertexCount())
                    std::memcpy(dst + static_cast<size_t>(i) * dstStride,
                                src + static_cast<size_t>(sourceIndices[i]) * srcStride, size);
                else
                    ErrorString("Index out of range in RemapVertexDataChannels()");
            }
        }
    }
    data.Swap(remapped);
    remapped.Deallocate();
}

void VertexData::ReorderVertices(const int32_t* newIndexOfOldVertex)
{
    uint8_t* reordered = AllocateDataBlock(m_DataSize);
    if (reordered == nullptr)
        return;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!HasChannel(channel) || m_Data == nullptr)
            continue;
        const ChannelInfo& c = m_Channels[channel];
        const StreamInfo& s = m_Streams[c.stream];
        const size_t base = s.offset + c.offset;
        const uint32_t size = c.CalcSize();
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            const uint32_t target = static_cast<uint32_t>(newIndexOfOldVertex[v]);
            if (target >= m_VertexCount)
                continue; // not a permutation: the element is dropped rather than written out of bounds
            std::memcpy(reordered + base + static_cast<size_t>(target) * s.stride,
                        m_Data + base + static_cast<size_t>(v) * s.stride, size);
        }
    }
    FreeDataBlock(m_Data);
    m_Data = reordered;
}

void VertexData::SetChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask)
{
    if (static_cast<int32_t>(channelMask) <= 0 || m_Data == nullptr)
        return;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0 || !HasChannel(channel))
            continue;
        const uint32_t size = m_Channels[channel].CalcSize();
        const uint32_t stride = GetChannelStride(channel);
        const int value = channel == kShaderChannelColor ? 0xFF : 0;
        uint8_t* p = GetChannelDataPtr(channel, firstVertex);
        for (uint32_t v = 0; v < vertexCount && firstVertex + v < m_VertexCount; ++v)
            std::memset(p + static_cast<size_t>(v) * stride, value, size);
    }
}
