// Vertex channel formats and channel descriptors as the device sees them: what one component of a channel is,
// where the channel lives in a vertex record, and whether a layout has the fixed shape the CPU dynamic
// batcher can process.
#pragma once

#include <cstdint>

// The type of one component of a vertex channel (one byte in descriptors and stored data).
enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatUNorm8 = 3,
    kChannelFormatSNorm8 = 4,
    kChannelFormatUNorm16 = 5,
    kChannelFormatSNorm16 = 6,
    kChannelFormatUInt8 = 7,
    kChannelFormatSInt8 = 8,
    kChannelFormatUInt16 = 9,
    kChannelFormatSInt16 = 10,
    kChannelFormatUInt32 = 11,
    kChannelFormatSInt32 = 12,
    kChannelFormatCount = 13
};

enum
{
    kShaderChannelCount = 12,
    kMaxVertexStreams = 4
};

// Four bytes, also the stored record. Only the low three bits of the dimension byte count components; the
// high bits are carried along untouched.
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;

    uint8_t GetDimension() const { return dimension & 7; }
    void SetDimension(int dim) { dimension = static_cast<uint8_t>((dimension & ~7) | (dim & 7)); }
    bool IsValid() const { return GetDimension() != 0; }
    // Computed in 8 bits like every stride.
    uint8_t CalcSize() const;
};
static_assert(sizeof(ChannelInfo) == 4, "ChannelInfo is the four-byte stored record");

bool ChannelInfoArrayEqual(const ChannelInfo* a, const ChannelInfo* b);
bool ChannelInfoArrayNotEqual(const ChannelInfo* a, const ChannelInfo* b);
// Strict order: descriptors read as little-endian words, compared from channel 11 down to channel 0. The mesh
// code's layout map and the devices' vertex declaration caches share it.
bool ChannelInfoArrayLess(const ChannelInfo* a, const ChannelInfo* b);

// "Float", "Float16", ... ; formats above 12 have no name and size 0.
const char* GetVertexChannelFormatName(int format);
uint8_t GetVertexChannelFormatSize(int format);

// True when the table has the shape the dynamic batcher expects: Float × 3 position at offset 0, Float × 3
// normal and Float × 4 tangent following it, all in stream 0, and the channels 3..11 of the mask in stream 0
// back to back in channel order with a combined size that is a multiple of 4. An empty table is batchable.
bool IsBatchableVertexLayout(const ChannelInfo* channels, uint32_t channelMask = 0xFFFu);

// Which dimensions the device can fetch per channel format: bit d - 1 for dimension d. The back end fills it;
// the defaults are what every supported back end can fetch.
struct VertexFormatCaps
{
    uint8_t fetchableDimensions[kChannelFormatCount];
};
VertexFormatCaps& GetVertexFormatCaps();
bool IsVertexFormatFetchable(const VertexFormatCaps& caps, int format, int dimension);
