// Row functions of the eight float and half formats: converters among them, to ARGB32 (clamped and rounded,
// with a four-wide path for RFloat) and from ARGB32, and their bilinear row scalers.
#pragma once

#include "Runtime/Graphics/Image/PixelConverters.h"

// RFloat, RGFloat, RGBFloat, RGBAFloat, ARGBFloat, RHalf, RGHalf, RGBAHalf are 0..7; -1 for any other.
int GetFloatFormatIndex(TextureFormat format);

struct SimdRowConverter
{
    PixelRowFunction scalar;
    PixelRowFunction vector;
    uint32_t vectorStep;
};

// Null calls for a format outside the eight (or the diagonal of the converter table).
PixelRowCall GetFloatConverter(TextureFormat source, TextureFormat dest);
PixelRowCall GetFloatToARGB32Converter(TextureFormat source);
PixelRowCall GetARGB32ToFloatConverter(TextureFormat dest);
PixelRowCall GetFloatBilinearScaler(TextureFormat format);
