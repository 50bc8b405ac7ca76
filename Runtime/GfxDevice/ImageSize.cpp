#include "Runtime/GfxDevice/ImageSize.h"

#include "Runtime/GfxDevice/TextureFormatInfo.h"

#include <algorithm>

namespace
{
uint64_t CeilDiv(int value, int divisor)
{
    return (uint64_t(value) + uint64_t(divisor) - 1) / uint64_t(divisor);
}

uint64_t BlockSize(int w, int h, int blockWidth, int blockHeight, int blockBytes)
{
    return MultiplyImageSize(MultiplyImageSize(CeilDiv(w, blockWidth), CeilDiv(h, blockHeight)), blockBytes);
}

// Formats sized by bits per pixel over an image raised to a minimum size.
uint64_t BitsPerPixelSize(int w, int h, int minWidth, int minHeight, int bitsPerPixel)
{
    const uint64_t bits = MultiplyImageSize(MultiplyImageSize(uint64_t(std::max(w, minWidth)), uint64_t(bitsPerPixel)),
                                            uint64_t(std::max(h, minHeight)));
    return bits == 0 ? 0 : (bits + 7) / 8;
}
} // namespace

int CalculateMipCount(int width, int height, int depth)
{
    const uint32_t largest = std::max({uint32_t(width), uint32_t(height), uint32_t(depth)});
    return largest == 0 ? 0 : 32 - __builtin_clz(largest);
}

uint64_t CalculateImageSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatBC4: return BlockSize(width, height, 4, 4, 8);
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatBC6H:
        case kTexFormatBC7:
        case kTexFormatBC5:
        case kTexFormatASTC_RGB_4x4:
        case kTexFormatASTC_RGBA_4x4: return BlockSize(width, height, 4, 4, 16);
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2: return BitsPerPixelSize(width, height, 16, 8, 2);
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: return BitsPerPixelSize(width, height, 8, 8, 4);
        case kTexFormatETC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1:
        case kTexFormatETC_RGB4_3DS: return BitsPerPixelSize(width, height, 4, 4, 4);
        case kTexFormatEAC_RG:
        case kTexFormatEAC_RG_SIGNED:
        case kTexFormatETC2_RGBA8:
        case kTexFormatETC_RGBA8_3DS: return BitsPerPixelSize(width, height, 4, 4, 8);
        case kTexFormatASTC_RGB_5x5:
        case kTexFormatASTC_RGBA_5x5: return BlockSize(width, height, 5, 5, 16);
        case kTexFormatASTC_RGB_6x6:
        case kTexFormatASTC_RGBA_6x6: return BlockSize(width, height, 6, 6, 16);
        case kTexFormatASTC_RGB_8x8:
        case kTexFormatASTC_RGBA_8x8: return BlockSize(width, height, 8, 8, 16);
        case kTexFormatASTC_RGB_10x10:
        case kTexFormatASTC_RGBA_10x10: return BlockSize(width, height, 10, 10, 16);
        case kTexFormatASTC_RGB_12x12:
        case kTexFormatASTC_RGBA_12x12: return BlockSize(width, height, 12, 12, 16);
        default:
            return MultiplyImageSize(MultiplyImageSize(uint64_t(width), uint64_t(GetBytesPerPixel(format))),
                                     uint64_t(height));
    }
}

uint64_t CalculateMipLevelImageSize(int width, int height, TextureFormat format, int mipLevel)
{
    return CalculateImageSize(MipLevelDimension(width, mipLevel), MipLevelDimension(height, mipLevel), format);
}

uint64_t CalculateMipChainImageSize(int width, int height, TextureFormat format, int mipCount)
{
    if (width <= 0 || height <= 0)
        return 0;
    uint64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        if (__builtin_add_overflow(total, CalculateMipLevelImageSize(width, height, format, level), &total))
            return 0;
    }
    return total;
}

uint64_t CalculateFullMipChainImageSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    return CalculateMipChainImageSize(width, height, format, CalculateMipCount(width, height, 1));
}
