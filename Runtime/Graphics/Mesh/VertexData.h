// A mesh's vertices: one byte block holding up to four interleaved vertex streams, described by twelve
// channel descriptors and four stream records. The same descriptors drive conversion between layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/GfxDevice/VertexFormat.h"

enum ShaderChannel : int
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelTangent,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTexCoord4,
    kShaderChannelTexCoord5,
    kShaderChannelTexCoord6,
    kShaderChannelTexCoord7,
};

enum : uint32_t
{
    kShaderChannelsNormalTangentColor = 0xe,
    kShaderChannelsTexCoords = 0xff0,
    kShaderChannelsAll = 0xfff,
};

// "vertices", "normals", ... as messages name them; "vertex", "normal", ... as shaders name them.
const char* GetVertexChannelMessageName(int channel);
const char* GetShaderChannelName(int channel);

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint16_t reserved16; // always zero
    uint8_t reserved8;   // always zero
    uint8_t stride;

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && reserved16 == o.reserved16 &&
               reserved8 == o.reserved8 && stride == o.stride;
    }
};

// Which stream each channel goes to: the first stream whose mask holds it.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

struct VertexChannelFormatAndDimension
{
    uint8_t format;
    uint8_t dimension;
};

struct VertexChannelsLayout
{
    VertexChannelFormatAndDimension channels[kShaderChannelCount];
};

extern const VertexStreamsLayout kDefaultVertexStreamsLayout; // {0xfff, 0, 0, 0}
extern const VertexStreamsLayout kSkinnedVertexStreamsLayout; // {0x7, 0xff8, 0, 0}
extern const VertexChannelsLayout kDefaultVertexChannelsLayout;

void CopyChannelInfoArray(ChannelInfo* dst, const ChannelInfo* src);

class VertexData
{
public:
    VertexData();
    // A copy of the source's vertices of `channels` in the given layout.
    VertexData(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
               const VertexChannelsLayout& channelsLayout, MemoryLabel ownerLabel);
    // A copy keeping the source's stream assignment and formats, restricted to `channels`.
    VertexData(const VertexData& source, uint32_t channels, MemoryLabel ownerLabel);
    // The block is freed explicitly by the owner (Deallocate), never by a destructor.
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void ComputeLayout(uint32_t vertexCount, uint32_t setChannels, uint32_t clearChannels,
                       const VertexStreamsLayout& streams, const VertexChannelsLayout& channels);
    void UpdateStreams();
    void Resize(uint32_t vertexCount, uint32_t setChannels, uint32_t clearChannels,
                const VertexStreamsLayout& streams, const VertexChannelsLayout& channels);
    void Swap(VertexData& other);
    void Deallocate();
    // Makes this freshly constructed object a view on caller memory holding one channel in stream 0.
    void AttachExternalChannel(void* data, uint32_t vertexCount, int channel,
                               const VertexChannelFormatAndDimension& format);

    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;
    int GetActiveStreamCount() const;
    int GetStreamIndex(int channel) const;

    // Moves every old vertex v to newIndexOfOldVertex[v]; the indices are a permutation.
    void ReorderVertices(const int32_t* newIndexOfOldVertex);
    // Colour bytes become 0xFF, everything else zero.
    void SetChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask);

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    ChannelInfo* GetChannelsWritable() { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1u; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsBatchable() const { return m_Batchable != 0; }
    MemoryLabel GetOwnerLabel() const { return m_OwnerLabel; }
    void SetOwnerLabel(MemoryLabel label) { m_OwnerLabel = label; }

    // Byte address of a channel's element for vertex 0 and the distance between vertices; null without data.
    uint8_t* GetChannelDataPtr(int channel, uint32_t vertex = 0);
    const uint8_t* GetChannelDataPtr(int channel, uint32_t vertex = 0) const;
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    // Zero-filled block of size + 16 bytes, 32-byte aligned; null when memory runs out.
    static uint8_t* AllocateDataBlock(size_t dataSize);
    static void FreeDataBlock(uint8_t* data);

private:
    void CopyFrom(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
                  const VertexChannelsLayout& channelsLayout);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
    uint8_t m_Batchable;
    MemoryLabel m_OwnerLabel;
};

void FreeVertexDataBuffer(VertexData* data);

// Converts `vertexCount` vertices of every channel in `channelMask` from one layout into another, changing
// each channel's component format and count on the way.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams,
                           const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                           const ChannelInfo* dstChannels, uint8_t* dstData);
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& src, VertexData& dst);
