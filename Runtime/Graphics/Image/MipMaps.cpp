#include "Runtime/Graphics/Image/MipMaps.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Half.h"
#include "Runtime/Strings/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
void AverageSlices(uint8_t* out, const uint8_t* other, size_t bytes, TextureFormat format)
{
    if (IsFloatTextureFormat(format))
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float a, b;
            std::memcpy(&a, out + i, 4);
            std::memcpy(&b, other + i, 4);
            const float average = (a + b) * 0.5f;
            std::memcpy(out + i, &average, 4);
        }
    }
    else if (IsHalfTextureFormat(format))
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            uint16_t a, b;
            std::memcpy(&a, out + i, 2);
            std::memcpy(&b, other + i, 2);
            const uint16_t average = FloatToHalf((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            std::memcpy(out + i, &average, 2);
        }
    }
    else
    {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t((out[i] + other[i]) >> 1);
    }
}

BitmapView SliceView(uint8_t* base, int w, int h, int p, int slice, TextureFormat format)
{
    const size_t sliceBytes = size_t(w) * size_t(h) * size_t(p);
    return BitmapView(w, h, w * p, format, base + sliceBytes * size_t(slice));
}
} // namespace

void CreateMipMapChain(void* data, int width, int height, int depth, TextureFormat format)
{
    if (width == 0 || height == 0)
    {
        WarningString(Format(kInvalidMipMapSizeMessage, width, height).c_str());
        return;
    }
    const int levels = CalculateMipCount(width, height, depth);
    if (levels < 2 || data == nullptr || width < 0 || height < 0)
        return;
    const int p = GetBytesPerPixel(format);
    // Rows must fit a 32-bit stride; such sizes are not images the blits could address.
    if (p == 0 || int64_t(width) * p > INT32_MAX)
        return;
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* current = static_cast<uint8_t*>(data);
    uint8_t* temporary = nullptr;
    for (int level = 1; level < levels; ++level)
    {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        uint8_t* next = current + size_t(w) * size_t(h) * size_t(d) * size_t(p);
        if (d < 2)
            BlitImageWithOptions(SliceView(next, nw, nh, p, 0, format), SliceView(current, w, h, p, 0, format), false,
                                 kBlitScaleBilinear, false);
        else
        {
            const size_t outSliceBytes = size_t(nw) * size_t(nh) * size_t(p);
            if (temporary == nullptr)
            {
                temporary = static_cast<uint8_t*>(TOLVO_MALLOC_ALIGNED(kMemTempAlloc, outSliceBytes + size_t(p), 1));
                if (temporary == nullptr)
                    return;
            }
            const BitmapView scratch(nw, nh, nw * p, format, temporary);
            for (int j = 0; j < nd; ++j)
            {
                const BitmapView out = SliceView(next, nw, nh, p, j, format);
                if (!out.HasPixels())
                    break;
                BlitImageWithOptions(out, SliceView(current, w, h, p, 2 * j, format), false, kBlitScaleBilinear,
                                     false);
                BlitImageWithOptions(scratch, SliceView(current, w, h, p, 2 * j + 1, format), false,
                                     kBlitScaleBilinear, false);
                AverageSlices(out.GetPixels(), temporary, outSliceBytes, format);
            }
        }
        current = next;
        w = nw, h = nh, d = nd;
    }
    if (temporary != nullptr)
        TOLVO_FREE(kMemTempAlloc, temporary);
}
