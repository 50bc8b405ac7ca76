// Corner bit set of an image's opaque pixels.
#include "Runtime/Geometry/CornerMask.h"

#include <algorithm>

CornerMask::CornerMask() : m_Width(0), m_Height(0), m_BitCount(0), m_Words(kMemDefault)
{
}

void CornerMask::Resize(int32_t width, int32_t height)
{
    m_Words.FreeStorage();
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_BitCount = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    m_Words.resize_initialized(static_cast<uint32_t>((m_BitCount + 31) / 32), true);
}

bool CornerMask::Get(int32_t x, int32_t y) const
{
    if (!Contains(x, y))
        return false;
    const size_t i = BitIndex(x, y);
    return (m_Words[i / 32] >> (i % 32)) & 1u;
}

void CornerMask::Set(int32_t x, int32_t y)
{
    if (!Contains(x, y))
        return;
    const size_t i = BitIndex(x, y);
    m_Words[i / 32] |= 1u << (i % 32);
}

void CornerMask::Clear(int32_t x, int32_t y)
{
    if (!Contains(x, y))
        return;
    const size_t i = BitIndex(x, y);
    m_Words[i / 32] &= ~(1u << (i % 32));
}

void CornerMask::Toggle(int32_t x, int32_t y)
{
    if (!Contains(x, y))
        return;
    const size_t i = BitIndex(x, y);
    m_Words[i / 32] ^= 1u << (i % 32);
}

int64_t CornerMask::FindLowestSetBit() const
{
    for (uint32_t w = 0; w < m_Words.size(); ++w)
    {
        if (m_Words[w] != 0)
            return static_cast<int64_t>(w) * 32 + __builtin_ctz(m_Words[w]);
    }
    return -1;
}

void CornerMask::Build(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold,
                       uint32_t dilation)
{
    // The per-pixel arrays are indexed by 31-bit counts: larger images (beyond any texture) build no mask.
    const uint64_t cornerCount = (static_cast<uint64_t>(std::max(width, 0)) + 1) * (static_cast<uint64_t>(std::max(height, 0)) + 1);
    if (pixels == nullptr || width < 0 || height < 0 || cornerCount > 0x7FFFFFFFull)
    {
        Resize(0, 0);
        return;
    }
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    dynamic_array<uint8_t> opaque(kMemTempAlloc);
    opaque.resize_initialized(static_cast<uint32_t>(w * h), true);
    for (size_t i = 0; i < w * h; ++i)
        opaque[i] = pixels[i * 4 + 3] > alphaThreshold;

    if (dilation != 0 && w != 0 && h != 0)
    {
        // Manhattan distance to the nearest opaque pixel, in two passes.
        dynamic_array<int64_t> distance(kMemTempAlloc);
        distance.resize_uninitialized(static_cast<uint32_t>(w * h));
        const int64_t far = static_cast<int64_t>(w + h);
        for (size_t i = 0; i < w * h; ++i)
            distance[i] = opaque[i] ? 0 : far;
        for (size_t y = 0; y < h; ++y)
        {
            for (size_t x = 0; x < w; ++x)
            {
                int64_t& d = distance[y * w + x];
                if (opaque[y * w + x])
                    continue;
                if (y > 0)
                    d = std::min(d, distance[(y - 1) * w + x] + 1);
                if (x > 0)
                    d = std::min(d, distance[y * w + x - 1] + 1);
            }
        }
        for (size_t y = h; y-- > 0;)
        {
            for (size_t x = w; x-- > 0;)
            {
                int64_t& d = distance[y * w + x];
                if (y + 1 < h)
                    d = std::min(d, distance[(y + 1) * w + x] + 1);
                if (x + 1 < w)
                    d = std::min(d, distance[y * w + x + 1] + 1);
            }
        }
        for (size_t i = 0; i < w * h; ++i)
            opaque[i] = distance[i] <= static_cast<int64_t>(dilation);
    }

    Resize(width + 1, height + 1);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            if (!opaque[static_cast<size_t>(y) * w + x])
                continue;
            Set(x, y);
            Set(x + 1, y);
            Set(x, y + 1);
            Set(x + 1, y + 1);
        }
    }
}
