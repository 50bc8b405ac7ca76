#include "Runtime/Graphics/Image/GfxFormatConversion.h"

#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

#include <climits>
#include <cstring>

namespace
{
// One compressed image through the software decoders. They write whole 4x4 blocks, RGBA32 pixels (BC6H also
// half or float RGBA), so any other destination layout is refused, and a destination that cannot take the
// block-rounded image gets it through a temporary image.
bool DecompressGfxFormatImage(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                              int dstRowBytes, int width, int height)
{
    const TextureFormat from = GfxFormatToTextureFormat(srcFormat);
    const TextureFormat to = GfxFormatToTextureFormat(dstFormat);
    const bool floatOut = from == kTexFormatBC6H && (to == kTexFormatRGBAHalf || to == kTexFormatRGBAFloat);
    if (to != kTexFormatRGBA32 && !floatOut)
        return false;
    if (width < 1 || height < 1)
        return DecompressTextureImage(from, to, width, height, src, 0, 0, dst);
    const int pixelBytes = GetBytesPerPixel(to);
    const int64_t roundedWidth = (int64_t(width) + 3) & ~int64_t(3);
    const int64_t roundedHeight = (int64_t(height) + 3) & ~int64_t(3);
    if (int64_t(dstRowBytes) < int64_t(width) * pixelBytes || roundedWidth > INT_MAX || roundedHeight > INT_MAX)
        return false;
    if (dstRowBytes % pixelBytes == 0 && dstRowBytes / pixelBytes >= roundedWidth && height == roundedHeight)
        return DecompressTextureImage(from, to, width, height, src, dstRowBytes / pixelBytes, height, dst);
    Bitmap whole(int(roundedWidth), int(roundedHeight), to);
    if (!whole.HasPixels() || !DecompressTextureImage(from, to, width, height, src, whole.GetWidth(),
                                                      whole.GetHeight(), whole.GetPixels()))
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + int64_t(y) * dstRowBytes, whole.GetPixels() + int64_t(y) * whole.GetRowBytes(),
                    size_t(width) * pixelBytes);
    return true;
}
} // namespace

bool ConvertGfxFormatImages(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                            int dstRowBytes, int width, int height, int imageCount)
{
    if (src == nullptr || dst == nullptr)
        return false;
    // Callers pass one image when the source is compressed.
    if (IsCompressedGfxFormat(srcFormat))
        return DecompressGfxFormatImage(srcFormat, src, dstFormat, dst, dstRowBytes, width, height);
    const uint64_t srcImageBytes = ComputeGfxFormatImageSize(width, height, srcFormat);
    const uint64_t dstImageBytes = ComputeGfxFormatImageSize(width, height, dstFormat);
    const BitmapView firstSource(width, height, GetGfxFormatRowBytes(width, srcFormat),
                                 GfxFormatToTextureFormat(srcFormat), const_cast<uint8_t*>(src));
    const BitmapView firstDest(width, height, dstRowBytes, GfxFormatToTextureFormat(dstFormat), dst);
    if (!firstSource.HasPixels() || !firstDest.HasPixels())
        return false;
    for (int i = 0; i < imageCount; ++i)
    {
        const BitmapView source(width, height, firstSource.GetRowBytes(), firstSource.GetFormat(),
                                const_cast<uint8_t*>(src) + srcImageBytes * uint64_t(i));
        const BitmapView dest(width, height, dstRowBytes, firstDest.GetFormat(), dst + dstImageBytes * uint64_t(i));
        BlitImageCore(source, dest, kBlitNoScale);
    }
    return true;
}

bool ConvertGfxFormatImagesPacked(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                                  int width, int height, int imageCount)
{
    return ConvertGfxFormatImages(srcFormat, src, dstFormat, dst, GetGfxFormatRowBytes(width, dstFormat), width,
                                  height, imageCount);
}
