#include "Runtime/GfxDevice/VertexFormat.h"

namespace
{
const char* const kFormatNames[kChannelFormatCount] = {"Float",   "Float16", "Color",  "UNorm8", "SNorm8",
                                                       "UNorm16", "SNorm16", "UInt8",  "SInt8",  "UInt16",
                                                       "SInt16",  "UInt32",  "SInt32"};
const uint8_t kFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};

uint32_t ReadWord(const ChannelInfo& c)
{
    return static_cast<uint32_t>(c.stream) | (static_cast<uint32_t>(c.offset) << 8) |
           (static_cast<uint32_t>(c.format) << 16) | (static_cast<uint32_t>(c.dimension) << 24);
}
} // namespace

bool ChannelInfoArrayEqual(const ChannelInfo* a, const ChannelInfo* b)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (ReadWord(a[i]) != ReadWord(b[i]))
            return false;
    return true;
}

bool ChannelInfoArrayNotEqual(const ChannelInfo* a, const ChannelInfo* b)
{
    return !ChannelInfoArrayEqual(a, b);
}

bool ChannelInfoArrayLess(const ChannelInfo* a, const ChannelInfo* b)
{
    for (int i = kShaderChannelCount - 1; i >= 0; --i)
    {
        const uint32_t wa = ReadWord(a[i]);
        const uint32_t wb = ReadWord(b[i]);
        if (wa != wb)
            return wa < wb;
    }
    return false;
}

const char* GetVertexChannelFormatName(int format)
{
    return format >= 0 && format < kChannelFormatCount ? kFormatNames[format] : "";
}

uint8_t GetVertexChannelFormatSize(int format)
{
    return format >= 0 && format < kChannelFormatCount ? kFormatSizes[format] : 0;
}

uint8_t ChannelInfo::CalcSize() const
{
    return static_cast<uint8_t>(GetVertexChannelFormatSize(format) * GetDimension());
}

bool IsBatchableVertexLayout(const ChannelInfo* channels, uint32_t channelMask)
{
    uint32_t expected = 0;
    // Position, normal and tangent have fixed formats and follow one another from offset 0.
    const uint8_t fixedDims[3] = {3, 3, 4};
    for (int i = 0; i < 3; ++i)
    {
        const ChannelInfo& c = channels[i];
        if (!c.IsValid())
            continue;
        if (c.stream != 0 || c.format != kChannelFormatFloat || c.GetDimension() != fixedDims[i] ||
            c.offset != expected)
            return false;
        expected += 4u * fixedDims[i];
    }
    bool first = true;
    uint32_t next = 0;
    uint32_t total = 0;
    for (int i = 3; i < kShaderChannelCount; ++i)
    {
        const ChannelInfo& c = channels[i];
        if (!c.IsValid() || (channelMask & (1u << i)) == 0)
            continue;
        if (c.stream != 0 || (!first && c.offset != next))
            return false;
        first = false;
        next = c.offset + c.CalcSize();
        total += c.CalcSize();
    }
    return total % 4 == 0;
}

VertexFormatCaps& GetVertexFormatCaps()
{
    // Float: 1-4; 16-bit formats: 2 and 4; 8-bit formats: 4; 32-bit integers: 1-4.
    static VertexFormatCaps s_Caps = {{0xF, 0xA, 0x8, 0x8, 0x8, 0xA, 0xA, 0x8, 0x8, 0xA, 0xA, 0xF, 0xF}};
    return s_Caps;
}

bool IsVertexFormatFetchable(const VertexFormatCaps& caps, int format, int dimension)
{
    if (format < 0 || format >= kChannelFormatCount || dimension < 1 || dimension > 8)
        return false;
    return (caps.fetchableDimensions[format] >> (dimension - 1)) & 1u;
}
