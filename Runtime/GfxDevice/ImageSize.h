// Byte sizes of texture images, mip levels and mip chains for any TextureFormat, with the block rounding of
// the compressed formats. Sizes are computed in 64 bits; a size that does not fit is 0, never wrapped.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>

// a * b, or 0 when the product does not fit in 64 bits.
inline uint64_t MultiplyImageSize(uint64_t a, uint64_t b)
{
    uint64_t result;
    return __builtin_mul_overflow(a, b, &result) ? 0 : result;
}

int CalculateMipCount(int width, int height, int depth);
uint64_t CalculateImageSize(int width, int height, TextureFormat format);
uint64_t CalculateMipLevelImageSize(int width, int height, TextureFormat format, int mipLevel);
uint64_t CalculateMipChainImageSize(int width, int height, TextureFormat format, int mipCount);
uint64_t CalculateFullMipChainImageSize(int width, int height, TextureFormat format);

// max(1, size >> level), for any level (a level of 32 or more gives 1).
inline int MipLevelDimension(int size, int level)
{
    if (level < 0)
        level = 0;
    const int shifted = level >= 31 ? 0 : (size >> level);
    return shifted < 1 ? 1 : shifted;
}
