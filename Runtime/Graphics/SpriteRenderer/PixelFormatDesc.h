// Per-format layout of the uncompressed pixel formats: kind, pixel size and channel masks. Read by the image
// operations (clears, flips, blits), which depend on these exact values.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>

struct PixelChannelDesc
{
    int32_t bits;
    int32_t shift;
    uint32_t mask;
};

struct PixelFormatDesc
{
    uint8_t isPackedInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    int32_t bytesPerPixel;
    PixelChannelDesc luminance;
    PixelChannelDesc alpha;
    PixelChannelDesc red;
    PixelChannelDesc green;
    PixelChannelDesc blue;
};

// Formats without a record of their own (1001, 22, block formats, anything out of range) read RGBA32's.
const PixelFormatDesc* GetPixelFormatDesc(TextureFormat format);
// Whether the format has a record of its own rather than the stand-in.
bool HasOwnPixelFormatDesc(TextureFormat format);
