// BitmapView describes pixels in memory {format, width, height, row stride, pixels} without owning them;
// Bitmap owns its pixels. The invariant: a view has pixels only when its size is positive and its format is
// one the image operations address, so "has pixels" is the one test every operation makes before touching
// memory.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// The formats the image types can hold: 1-8, 13-23, 62, 63, 1000 and 1002.
bool IsBitmapFormat(TextureFormat format);

class BitmapView
{
public:
    BitmapView() = default;
    BitmapView(int width, int height, int rowBytes, TextureFormat format, void* data);
    // A description without pixels.
    BitmapView(int width, int height, TextureFormat format);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetRow(int row) const { return m_Pixels + int64_t(row) * m_RowBytes; }
    bool HasPixels() const { return m_Pixels != nullptr; }

    bool IsValid() const;
    static bool IsSupported(int width, int height, TextureFormat format);
    bool Differs(int width, int height, TextureFormat format) const;
    bool Equals(const BitmapView& other) const;
    BitmapView ClipRect(int x, int y, int width, int height) const;

    // This view is the source; the argument is the destination.
    void BlitAt(const BitmapView& dest, int x, int y) const;
    void BlitFlipped(const BitmapView& dest, int mode) const;
    void BlitFlippedAt(const BitmapView& dest, int x, int y) const;

    // This view is the destination. Modes 0-2 are the converter-table blits, 3 the filtered resample; sRGB
    // filters colour in linear light (mode 3 only).
    void BlitImage(const BitmapView& source, int mode) const;
    void BlitImage(const BitmapView& source, bool sRGB, int mode) const;
    void BlitImageFlipped(const BitmapView& source, int mode) const;
    void BlitImageFlipped(const BitmapView& source, bool sRGB, int mode) const;
    // Places the source with its first pixel at (x, y) of this image, clipped.
    void CopyInto(int x, int y, const BitmapView& source) const;
    void CopyIntoFlipped(int x, int y, const BitmapView& source) const;

    // Mode bit 0 writes red, green and blue, bit 1 alpha.
    void ClearChannels(const Color32& color, int mode) const;
    void FlipRows() const;

    // The view of the same pixels upside down (negative stride, starting at the last row).
    BitmapView Flipped() const;

protected:
    TextureFormat m_Format = kTexFormatNone;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

// A view that owns its pixels: rowBytes x height bytes, rows tightly packed, followed by 16 zeroed bytes,
// aligned to 16 and allocated under the NewDelete label. Never copied implicitly.
class Bitmap : public BitmapView
{
public:
    Bitmap() = default;
    Bitmap(int width, int height, TextureFormat format);
    // Allocates like the constructor above and copies in the pixels of `data` (row stride rowBytes).
    Bitmap(int width, int height, int rowBytes, TextureFormat format, const void* data);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    // New size and format; keeps the block when it is large enough (exactly as large with exactSize). The
    // pixel contents are undefined afterwards.
    void Reformat(int width, int height, TextureFormat format, bool exactSize);
    // Becomes a copy of the source (size, format and pixels).
    void ReformatLike(const BitmapView& source, bool exactSize);
    // New size and format with the old pixels blitted in with the mode.
    void ReformatAndConvert(int width, int height, TextureFormat format, int mode);
    void ReformatAndConvertFrom(const BitmapView& source, int width, int height, TextureFormat format, int mode);
    void FlipVertically();
    void Clear(const Color32& color, int mode);

private:
    void Allocate();
    void Free();
};

void BlitImageWithOptions(const BitmapView& dest, const BitmapView& source, bool sRGB, int mode, bool flip);
// One row of count pixels from one format to another.
void ConvertPixels(const void* source, TextureFormat sourceFormat, void* dest, TextureFormat destFormat, int count);
// A tightly packed image into RGBA32 rows of outRowBytes bytes; format 9 reads its high byte as grey.
void ConvertImageToRGBA32(const void* data, TextureFormat format, Color32* out, int width, int height,
                          int outRowBytes);
