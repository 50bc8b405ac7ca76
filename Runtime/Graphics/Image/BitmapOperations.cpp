// The engine-facing blits (modes 0-3 with the sRGB and flip options), placed copies and the Bitmap
// operations that copy, convert or re-create pixels.
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageResample.h"

#include <cstring>
#include <utility>

namespace
{
constexpr int kBlitResample = 3;

void ResampleThroughWorkingFormat(const BitmapView& dest, const BitmapView& source, bool sRGB)
{
    const TextureFormat w = ChooseResampleWorkingFormat(source.GetFormat(), dest.GetFormat());
    if (w == kTexFormatNone)
        return;
    const bool sourceIsW = source.GetFormat() == w;
    const bool destIsW = dest.GetFormat() == w;
    if (sourceIsW && destIsW)
    {
        ResampleImage(source, dest, sRGB);
        return;
    }
    if (sourceIsW)
    {
        Bitmap scaled(dest.GetWidth(), dest.GetHeight(), w);
        if (ResampleImage(source, scaled, sRGB))
            BlitImageCore(scaled, dest, kBlitNoScale);
        return;
    }
    Bitmap converted(source.GetWidth(), source.GetHeight(), w);
    BlitImageCore(source, converted, kBlitNoScale);
    if (destIsW)
    {
        ResampleImage(converted, dest, sRGB);
        return;
    }
    Bitmap scaled(dest.GetWidth(), dest.GetHeight(), w);
    if (ResampleImage(converted, scaled, sRGB))
        BlitImageCore(scaled, dest, kBlitNoScale);
}
} // namespace

void BlitImageWithOptions(const BitmapView& dest, const BitmapView& source, bool sRGB, int mode, bool flip)
{
    if (!dest.HasPixels() || !source.HasPixels() || mode < 0)
        return;
    if (mode <= kBlitScaleBilinear)
    {
        if (flip)
            source.BlitFlipped(dest, mode);
        else
            BlitImageCore(source, dest, mode);
        return;
    }
    if (mode != kBlitResample)
        return;
    if (source.GetWidth() == dest.GetWidth() && source.GetHeight() == dest.GetHeight())
        BlitImageCore(source, dest, kBlitNoScale);
    else
        ResampleThroughWorkingFormat(dest, source, sRGB);
    if (flip)
        dest.FlipRows();
}

void BitmapView::BlitImage(const BitmapView& source, int mode) const
{
    BlitImageWithOptions(*this, source, false, mode, false);
}

void BitmapView::BlitImage(const BitmapView& source, bool sRGB, int mode) const
{
    BlitImageWithOptions(*this, source, sRGB, mode, false);
}

void BitmapView::BlitImageFlipped(const BitmapView& source, int mode) const
{
    BlitImageWithOptions(*this, source, false, mode, true);
}

void BitmapView::BlitImageFlipped(const BitmapView& source, bool sRGB, int mode) const
{
    BlitImageWithOptions(*this, source, sRGB, mode, true);
}

void BitmapView::CopyInto(int x, int y, const BitmapView& source) const
{
    if (!HasPixels() || !source.HasPixels())
        return;
    if (x == 0 && y == 0)
        BlitImageCore(source, *this, kBlitNoScale);
    else
        source.BlitAt(*this, x, y);
}

void BitmapView::CopyIntoFlipped(int x, int y, const BitmapView& source) const
{
    if (!HasPixels() || !source.HasPixels())
        return;
    if (x == 0 && y == 0)
        source.BlitFlipped(*this, kBlitNoScale);
    else
        source.BlitFlippedAt(*this, x, y);
}

Bitmap::Bitmap(int width, int height, int rowBytes, TextureFormat format, const void* data)
    : Bitmap(width, height, format)
{
    if (data != nullptr && HasPixels())
        BlitImageCore(BitmapView(width, height, rowBytes, format, const_cast<void*>(data)), *this, kBlitNoScale);
}

void Bitmap::ReformatLike(const BitmapView& source, bool exactSize)
{
    if (&source == this)
        return;
    Reformat(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    if (HasPixels() && source.HasPixels())
        BlitImageWithOptions(*this, source, false, kBlitNoScale, false);
}

void Bitmap::ReformatAndConvert(int width, int height, TextureFormat format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    Bitmap converted(width, height, format);
    if (converted.HasPixels() && HasPixels())
        BlitImageWithOptions(converted, *this, false, mode, false);
    *this = std::move(converted);
}

void Bitmap::ReformatAndConvertFrom(const BitmapView& source, int width, int height, TextureFormat format, int mode)
{
    Bitmap converted(width, height, format);
    if (converted.HasPixels() && source.HasPixels())
        BlitImageWithOptions(converted, source, false, mode, false);
    *this = std::move(converted);
}

void Bitmap::FlipVertically()
{
    if (HasPixels())
        FlipRows();
}

void Bitmap::Clear(const Color32& color, int mode)
{
    if (HasPixels())
        ClearChannels(color, mode);
}

void ConvertPixels(const void* source, TextureFormat sourceFormat, void* dest, TextureFormat destFormat, int count)
{
    if (count <= 0)
        return;
    if (sourceFormat == destFormat)
    {
        if (source != dest)
            std::memmove(dest, source, size_t(count) * size_t(GetBytesPerPixel(sourceFormat)));
        return;
    }
    const BitmapView from(count, 1, 0, sourceFormat, const_cast<void*>(source));
    const BitmapView to(count, 1, 0, destFormat, dest);
    if (from.HasPixels() && to.HasPixels())
        BlitImageCore(from, to, kBlitNoScale);
}

void ConvertImageToRGBA32(const void* data, TextureFormat format, Color32* out, int width, int height,
                          int outRowBytes)
{
    if (data == nullptr || out == nullptr || width <= 0 || height <= 0)
        return;
    if (format == kTexFormatR16)
    {
        const uint8_t* source = static_cast<const uint8_t*>(data);
        for (int y = 0; y < height; ++y)
        {
            Color32* row = reinterpret_cast<Color32*>(reinterpret_cast<uint8_t*>(out) + int64_t(y) * outRowBytes);
            for (int x = 0; x < width; ++x)
            {
                const uint8_t grey = source[(size_t(y) * width + x) * 2 + 1];
                row[x] = Color32(grey, grey, grey, 255);
            }
        }
        return;
    }
    const int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    if (rowBytes > INT32_MAX)
        return;
    BlitImageWithOptions(BitmapView(width, height, outRowBytes, kTexFormatRGBA32, out),
                         BitmapView(width, height, int(rowBytes), format, const_cast<void*>(data)), false,
                         kBlitNoScale, false);
}
