// BitmapView::ClearChannels and BitmapView::FlipRows: in-place work on integer (and, for flips, float) pixels
// laid out by the format's PixelFormatDesc.
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/SpriteRenderer/PixelFormatDesc.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
template <int Bytes>
void FillRow(uint8_t* row, int count, uint32_t fill, uint32_t keep)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t p = 0;
        std::memcpy(&p, row + size_t(i) * Bytes, Bytes);
        p = fill | (p & keep);
        std::memcpy(row + size_t(i) * Bytes, &p, Bytes);
    }
}

// The byte of P at `byteShift` moved so that its top bit lands on the highest bit of the channel's mask.
uint32_t ChannelFill(uint32_t packed, uint32_t mask, int byteShift)
{
    if (mask == 0)
        return 0;
    const int t = (31 - __builtin_clz(mask)) - (byteShift + 7);
    const uint32_t byteMask = 0xFFu << byteShift;
    const uint32_t moved = t > 0 ? packed << t : packed >> -t;
    const uint32_t movedMask = t > 0 ? byteMask << t : byteMask >> -t;
    return moved & movedMask & mask;
}

template <int Bytes>
void SwapRows(uint8_t* a, uint8_t* b, size_t bytes)
{
    uint8_t element[Bytes];
    for (size_t i = 0; i + Bytes <= bytes; i += Bytes)
    {
        std::memcpy(element, a + i, Bytes);
        std::memcpy(a + i, b + i, Bytes);
        std::memcpy(b + i, element, Bytes);
    }
}
} // namespace

void BitmapView::ClearChannels(const Color32& color, int mode) const
{
    if (IsFloatTextureFormat(m_Format) || IsHalfTextureFormat(m_Format))
    {
        ErrorString(kClearFloatImagesMessage);
        return;
    }
    // A format without a record of its own (RGB9E5) must not be cleared with another format's masks.
    if (m_Pixels == nullptr || !HasOwnPixelFormatDesc(m_Format))
        return;
    const PixelFormatDesc* desc = GetPixelFormatDesc(m_Format);
    uint32_t writeMask = 0;
    if (mode & 1)
        writeMask |= desc->red.mask | desc->green.mask | desc->blue.mask;
    if (mode & 2)
        writeMask |= desc->alpha.mask;
    if (writeMask == 0)
        return;
    const uint32_t packed = color.GetPacked();
    const uint32_t fill = (ChannelFill(packed, desc->red.mask, 0) | ChannelFill(packed, desc->green.mask, 8) |
                           ChannelFill(packed, desc->blue.mask, 16) | ChannelFill(packed, desc->alpha.mask, 24)) &
                          writeMask;
    const uint32_t keep = ~writeMask;
    void (*fillRow)(uint8_t*, int, uint32_t, uint32_t) = nullptr;
    switch (desc->bytesPerPixel)
    {
        case 1: fillRow = FillRow<1>; break;
        case 2: fillRow = FillRow<2>; break;
        case 3: fillRow = FillRow<3>; break;
        case 4: fillRow = FillRow<4>; break;
        default: return;
    }
    for (int r = 0; r < m_Height; ++r)
        fillRow(GetRow(r), m_Width, fill, keep);
}

void BitmapView::FlipRows() const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Pixels == nullptr)
        return;
    const PixelFormatDesc* desc = GetPixelFormatDesc(m_Format);
    const size_t bytes = size_t(m_Width) * size_t(GetBytesPerPixel(m_Format));
    void (*swap)(uint8_t*, uint8_t*, size_t) = nullptr;
    if (desc->isHalf)
        swap = SwapRows<2>;
    else if (desc->isFloat)
        swap = SwapRows<4>;
    else if (desc->isPackedInteger)
    {
        switch (desc->bytesPerPixel)
        {
            case 1: swap = SwapRows<1>; break;
            case 2: swap = SwapRows<2>; break;
            case 3: swap = SwapRows<3>; break;
            case 4: swap = SwapRows<4>; break;
            default: return;
        }
    }
    if (swap == nullptr)
        return;
    // Views whose rows run backwards in memory stay as they are.
    for (int r = 0; r < m_Height / 2; ++r)
    {
        uint8_t* top = GetRow(r);
        uint8_t* bottom = GetRow(m_Height - 1 - r);
        if (top >= bottom)
            break;
        swap(top, bottom, bytes);
    }
}
