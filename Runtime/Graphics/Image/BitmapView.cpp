#include "Runtime/Graphics/Image/BitmapView.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/ImageBlit.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int kTrailingBytes = 16;

// width x bytes per pixel, or -1 when it does not fit a row stride.
int64_t TightRowBytes(int width, TextureFormat format)
{
    const int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    return rowBytes > INT32_MAX || rowBytes < INT32_MIN ? -1 : rowBytes;
}
} // namespace

bool IsBitmapFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == kTexFormatRG16 ||
           format == kTexFormatR8 || format == kTexFormatABGR32 || format == kTexFormatARGB1555;
}

BitmapView::BitmapView(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && IsSupported(width, height, format))
        m_Pixels = static_cast<uint8_t*>(data);
}

BitmapView::BitmapView(int width, int height, TextureFormat format)
    : m_Format(format), m_Width(width), m_Height(height)
{
    const int64_t rowBytes = TightRowBytes(width, format);
    m_RowBytes = rowBytes < 0 ? 0 : int(rowBytes);
}

bool BitmapView::IsValid() const
{
    return m_Pixels != nullptr && IsSupported(m_Width, m_Height, m_Format);
}

bool BitmapView::IsSupported(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && IsBitmapFormat(format);
}

bool BitmapView::Differs(int width, int height, TextureFormat format) const
{
    return width != m_Width || height != m_Height || format != m_Format;
}

bool BitmapView::Equals(const BitmapView& other) const
{
    if (m_Width != other.m_Width || m_Height != other.m_Height || m_RowBytes != other.m_RowBytes ||
        m_Format != other.m_Format)
        return false;
    if (m_Pixels == nullptr || other.m_Pixels == nullptr)
        return m_Pixels == other.m_Pixels;
    if (m_RowBytes < 0)
        return true;
    return std::memcmp(m_Pixels, other.m_Pixels, size_t(m_RowBytes) * size_t(m_Height)) == 0;
}

BitmapView BitmapView::ClipRect(int x, int y, int width, int height) const
{
    if (m_Pixels == nullptr)
        return BitmapView(0, 0, 0, m_Format, nullptr);
    const int64_t x0 = x >= 0 ? std::min(x, m_Width) : 0;
    const int64_t y0 = y >= 0 ? std::min(y, m_Height) : 0;
    const int64_t w = std::max<int64_t>(0, std::min<int64_t>(m_Width, x0 + width) - x0);
    const int64_t h = std::max<int64_t>(0, std::min<int64_t>(m_Height, y0 + height) - y0);
    uint8_t* start = m_Pixels + y0 * m_RowBytes + x0 * GetBytesPerPixel(m_Format);
    return BitmapView(int(w), int(h), m_RowBytes, m_Format, start);
}

BitmapView BitmapView::Flipped() const
{
    if (m_Pixels == nullptr)
        return BitmapView(m_Width, m_Height, -m_RowBytes, m_Format, nullptr);
    return BitmapView(m_Width, m_Height, -m_RowBytes, m_Format, GetRow(m_Height - 1));
}

void BitmapView::BlitAt(const BitmapView& dest, int x, int y) const
{
    if (m_Pixels == nullptr || !dest.HasPixels())
        return;
    const int64_t width = std::min<int64_t>(int64_t(m_Width) + x, dest.m_Width) - std::max(x, 0);
    const int64_t height = std::min<int64_t>(int64_t(m_Height) + y, dest.m_Height) - std::max(y, 0);
    if (width <= 0 || height <= 0)
        return;
    const int64_t dx = std::max(x, 0);
    const int64_t dy = std::max(y, 0);
    const int64_t sx = dx - x;
    const int64_t sy = dy - y;
    const BitmapView destRegion(int(width), int(height), dest.m_RowBytes, dest.m_Format,
                                dest.m_Pixels + dy * dest.m_RowBytes + dx * GetBytesPerPixel(dest.m_Format));
    const BitmapView sourceRegion(int(width), int(height), m_RowBytes, m_Format,
                                  m_Pixels + sy * m_RowBytes + sx * GetBytesPerPixel(m_Format));
    BlitImageCore(sourceRegion, destRegion, kBlitNoScale);
}

void BitmapView::BlitFlipped(const BitmapView& dest, int mode) const
{
    BlitImageCore(Flipped(), dest, mode);
}

void BitmapView::BlitFlippedAt(const BitmapView& dest, int x, int y) const
{
    Flipped().BlitAt(dest, x, y);
}

Bitmap::Bitmap(int width, int height, TextureFormat format) : BitmapView(width, height, format)
{
    m_RowBytes = 0;
    const int64_t rowBytes = TightRowBytes(width, format);
    if (rowBytes >= 0)
    {
        m_RowBytes = int(rowBytes);
        Allocate();
    }
}

Bitmap::~Bitmap()
{
    Free();
}

Bitmap::Bitmap(Bitmap&& other) noexcept : BitmapView(other)
{
    other.m_Pixels = nullptr;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other)
    {
        Free();
        static_cast<BitmapView&>(*this) = other;
        other.m_Pixels = nullptr;
    }
    return *this;
}

void Bitmap::Allocate()
{
    m_Pixels = nullptr;
    if (!IsSupported(m_Width, m_Height, m_Format) || m_RowBytes <= 0)
        return;
    const uint64_t imageBytes = uint64_t(m_RowBytes) * uint64_t(m_Height);
    if (imageBytes > uint64_t(INT64_MAX) - kTrailingBytes)
        return;
    m_Pixels = static_cast<uint8_t*>(TOLVO_MALLOC_ALIGNED(kMemNewDelete, imageBytes + kTrailingBytes, 16));
    if (m_Pixels != nullptr)
        std::memset(m_Pixels + imageBytes, 0, kTrailingBytes);
}

void Bitmap::Free()
{
    if (m_Pixels != nullptr)
        TOLVO_FREE(kMemNewDelete, m_Pixels);
    m_Pixels = nullptr;
}

void Bitmap::Reformat(int width, int height, TextureFormat format, bool exactSize)
{
    const int64_t oldSize = int64_t(m_RowBytes) * m_Height + GetBytesPerPixel(m_Format);
    const int64_t rowBytes = TightRowBytes(width, format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes < 0 ? 0 : int(rowBytes);
    const int64_t newSize = int64_t(m_RowBytes) * height + GetBytesPerPixel(format);
    const bool keep = m_Pixels != nullptr && IsSupported(width, height, format) && rowBytes >= 0 &&
                      (exactSize ? newSize == oldSize : newSize <= oldSize);
    if (keep)
        return;
    Free();
    if (format != kTexFormatNone && rowBytes >= 0)
        Allocate();
}
