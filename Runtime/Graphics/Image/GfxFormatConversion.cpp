#include "Runtime/Graphics/Image/GfxFormatConversion.h"

#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"

bool ConvertGfxFormatImages(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                            int dstRowBytes, int width, int height, int imageCount)
{
    if (IsCompressedGfxFormat(srcFormat) || src == nullptr || dst == nullptr)
        return false;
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
