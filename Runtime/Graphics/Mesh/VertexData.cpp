#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
const char* const kMessageNames[kShaderChannelCount] = {"vertices", "normals", "tangents", "colors",
                                                        "uv",       "uv2",     "uv3",      "uv4",
                                                        "uv5",      "uv6",     "uv7",      "uv8"};
const char* const kShaderNames[kShaderChannelCount] = {"vertex",    "normal",    "tangent",   "color",
                                                       "texcoord",  "texcoord1", "texcoord2", "texcoord3",
                                                       "texcoord4", "texcoord5", "texcoord6", "texcoord7"};

} // namespace

const VertexStreamsLayout kDefaultVertexStreamsLayout = {{kShaderChannelsAll, 0, 0, 0}};
const VertexStreamsLayout kSkinnedVertexStreamsLayout = {{0x7, 0xff8, 0, 0}};
const VertexChannelsLayout kDefaultVertexChannelsLayout = {{{kChannelFormatFloat, 3},
                                                            {kChannelFormatFloat, 3},
                                                            {kChannelFormatFloat, 4},
                                                            {kChannelFormatColor, 4},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2}}};

const char* GetVertexChannelMessageName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kMessageNames[channel] : "";
}

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kShaderNames[channel] : "";
}

void CopyChannelInfoArray(ChannelInfo* dst, const ChannelInfo* src)
{
    std::memcpy(dst, src, sizeof(ChannelInfo) * kShaderChannelCount);
}

uint8_t* VertexData::AllocateDataBlock(size_t dataSize)
{
    void* block = MallocWithLabel(dataSize + 16, 32, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (block != nullptr)
        std::memset(block, 0, dataSize + 16);
    return static_cast<uint8_t*>(block);
}

void VertexData::FreeDataBlock(uint8_t* data)
{
    if (data != nullptr)
        FreeWithLabel(data, kMemVertexData);
}

VertexData::VertexData()
    : m_Channels{}, m_Streams{}, m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0),
      m_DataSize(0), m_Batchable(1), m_OwnerLabel(kMemVertexData)
{
}

VertexData::VertexData(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& channelsLayout, MemoryLabel ownerLabel)
    : VertexData()
{
    m_OwnerLabel = ownerLabel;
    CopyFrom(source, channels, streams, channelsLayout);
}

VertexData::VertexData(const VertexData& source, uint32_t channels, MemoryLabel ownerLabel) : VertexData()
{
    m_OwnerLabel = ownerLabel;
    CopyFrom(source, channels, source.GetStreamsLayout(), source.GetChannelsLayout());
}

void VertexData::CopyFrom(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
                          const VertexChannelsLayout& channelsLayout)
{
    ComputeLayout(source.m_VertexCount, channels, 0, streams, channelsLayout);
    m_Data = AllocateDataBlock(m_DataSize);
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    const bool identical = m_DataSize == source.m_DataSize && channels == source.m_CurrentChannels &&
                           ChannelInfoArrayEqual(m_Channels, source.m_Channels) &&
                           std::equal(m_Streams, m_Streams + kMaxVertexStreams, source.m_Streams);
    if (identical)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyVertexChannels(m_VertexCount, channels & source.m_CurrentChannels, source, *this);
}

void VertexData::ComputeLayout(uint32_t vertexCount, uint32_t setChannels, uint32_t clearChannels,
                               const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    m_VertexCount = vertexCount;
    m_CurrentChannels = (m_CurrentChannels & ~clearChannels) | setChannels;
    uint32_t streamOffsets[kMaxVertexStreams] = {};
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        ChannelInfo& c = m_Channels[i];
        const uint32_t bit = 1u << i;
        if ((m_CurrentChannels & bit) == 0)
        {
            c = ChannelInfo{};
            continue;
        }
        int stream = 0;
        while (stream < kMaxVertexStreams && (streams.channelMasks[stream] & bit) == 0)
            ++stream;
        if (stream == kMaxVertexStreams)
        {
            ErrorString("Channel missing from vertex stream layout");
            c = ChannelInfo{};
            continue;
        }
        c.stream = static_cast<uint8_t>(stream);
        if ((setChannels & bit) != 0)
        {
            c.format = channels.channels[i].format;
            c.SetDimension(channels.channels[i].dimension);
        }
        const uint32_t size = GetVertexChannelFormatSize(c.format) * c.GetDimension();
        // Offsets and strides are single bytes: a record that would pass 255 bytes cannot be described.
        if (streamOffsets[stream] + size > 255)
        {
            ErrorString(Format("Vertex channel %s does not fit in the 255-byte record of vertex stream %d",
                               GetVertexChannelMessageName(i), stream)
                            .c_str());
            c = ChannelInfo{};
            continue;
        }
        c.offset = static_cast<uint8_t>(streamOffsets[stream]);
        streamOffsets[stream] += size;
    }
    UpdateStreams();
}

void VertexData::UpdateStreams()
{
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        ChannelInfo& c = m_Channels[i];
        if (!c.IsValid())
            continue;
        // Descriptors can come from stored data: a stream outside 0-3 or a record past 255 bytes is dropped
        // rather than wrapped into a layout that addresses the wrong bytes.
        const uint32_t size = c.CalcSize();
        if (c.stream >= kMaxVertexStreams || c.format >= kChannelFormatCount ||
            m_Streams[c.stream].stride + size > 255 || c.offset + size > 255)
        {
            ErrorString(Format("Vertex channel %s has an unsupported layout (stream %d, offset %d, size %d)",
                               GetVertexChannelMessageName(i), static_cast<int>(c.stream),
                               static_cast<int>(c.offset), static_cast<int>(size))
                            .c_str());
            c = ChannelInfo{};
            continue;
        }
        m_CurrentChannels |= 1u << i;
        m_Streams[c.stream].channelMask |= 1u << i;
        m_VertexSize += size;
        m_Streams[c.stream].stride = static_cast<uint8_t>(m_Streams[c.stream].stride + size);
    }
    uint32_t end = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        if (stream.stride == 0)
            continue;
        end = (end + 15) & ~15u;
        stream.offset = end;
        end += stream.stride * m_VertexCount;
    }
    m_DataSize = end;
    m_Batchable = IsBatchableVertexLayout(m_Channels) ? 1 : 0;
}

void VertexData::Resize(uint32_t vertexCount, uint32_t setChannels, uint32_t clearChannels,
                        const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    CopyChannelInfoArray(oldChannels, m_Channels);
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const uint32_t oldDataSize = m_DataSize;
    const uint32_t oldChannelMask = m_CurrentChannels;
    const uint32_t oldVertexCount = m_VertexCount;

    ComputeLayout(vertexCount, setChannels, clearChannels, streams, channels);

    if (vertexCount == 0)
    {
        FreeDataBlock(oldData);
        m_Data = nullptr;
        return;
    }
    const bool sameLayout = ChannelInfoArrayEqual(oldChannels, m_Channels) &&
                            std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    if (oldData != nullptr && sameLayout)
    {
        if (m_DataSize != oldDataSize)
        {
            void* grown = ReallocWithLabel(oldData, m_DataSize + 16, 32, kMemVertexData,
                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
            if (grown == nullptr)
            {
                FreeDataBlock(oldData);
                m_Data = nullptr;
                return;
            }
            // Everything past the kept vertices is zero, the 16 guard bytes included, also when shrinking.
            const uint32_t keep = std::min(oldDataSize, m_DataSize);
            std::memset(static_cast<uint8_t*>(grown) + keep, 0, m_DataSize + 16 - keep);
            m_Data = static_cast<uint8_t*>(grown);
        }
        return;
    }
    m_Data = AllocateDataBlock(m_DataSize);
    if (oldData != nullptr)
    {
        if (m_Data != nullptr)
            ConvertVertexChannels(std::min(oldVertexCount, vertexCount), oldChannelMask & m_CurrentChannels,
                                  oldStreams, oldChannels, oldData, m_Streams, m_Channels, m_Data);
        FreeDataBlock(oldData);
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Batchable, other.m_Batchable);
    std::swap(m_OwnerLabel, other.m_OwnerLabel);
}

void VertexData::Deallocate()
{
    FreeDataBlock(m_Data);
    m_Data = nullptr;
}

void FreeVertexDataBuffer(VertexData* data)
{
    if (data != nullptr)
        data->Deallocate();
}

void VertexData::AttachExternalChannel(void* data, uint32_t vertexCount, int channel,
                                       const VertexChannelFormatAndDimension& format)
{
    ChannelInfo& c = m_Channels[channel];
    c.stream = 0;
    c.offset = 0;
    c.format = format.format;
    c.SetDimension(format.dimension);
    const uint32_t stride = c.CalcSize();
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = static_cast<uint8_t>(stride);
    m_VertexSize = stride;
    m_VertexCount = vertexCount;
    m_DataSize = vertexCount * stride;
    m_CurrentChannels = 1u << channel;
    m_Data = static_cast<uint8_t*>(data);
    m_Batchable = IsBatchableVertexLayout(m_Channels) ? 1 : 0;
}

VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

VertexChannelsLayout VertexData::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int i = 0; i < kShaderChannelCount; ++i)
        layout.channels[i] = {m_Channels[i].format, m_Channels[i].GetDimension()};
    return layout;
}

int VertexData::GetActiveStreamCount() const
{
    int count = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        count += m_Streams[s].channelMask != 0 ? 1 : 0;
    return count;
}

int VertexData::GetStreamIndex(int channel) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask >> channel) & 1u)
            return s;
    return -1;
}

uint8_t* VertexData::GetChannelDataPtr(int channel, uint32_t vertex)
{
    return const_cast<uint8_t*>(static_cast<const VertexData*>(this)->GetChannelDataPtr(channel, vertex));
}

const uint8_t* VertexData::GetChannelDataPtr(int channel, uint32_t vertex) const
{
    if (m_Data == nullptr || !HasChannel(channel))
        return nullptr;
    const ChannelInfo& c = m_Channels[channel];
    const StreamInfo& s = m_Streams[c.stream];
    return m_Data + s.offset + c.offset + static_cast<size_t>(vertex) * s.stride;
}
