// CornerMask: one bit per pixel corner of a traced image, set for the corners that touch a pixel whose alpha is
// above a threshold (optionally after dilating the opaque set). Sprite outline tracing walks its boundaries.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class CornerMask
{
public:
    CornerMask();

    // pixels: width·height RGBA32 pixels without row padding; only alpha is read. Negative sizes give an empty
    // mask. Corners are (width + 1) x (height + 1).
    void Build(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, uint32_t dilation);
    // Clears and sizes the mask to width x height corners.
    void Resize(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    // Bits outside the mask read as clear and are never written.
    bool Get(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y);
    void Clear(int32_t x, int32_t y);
    void Toggle(int32_t x, int32_t y);
    // Bit index x + y·width of the lowest set bit, -1 when none.
    int64_t FindLowestSetBit() const;
    bool IsEmpty() const { return m_BitCount == 0; }

private:
    size_t BitIndex(int32_t x, int32_t y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * m_Width; }

    int32_t m_Width;
    int32_t m_Height;
    size_t m_BitCount;
    dynamic_array<uint32_t> m_Words;
};
