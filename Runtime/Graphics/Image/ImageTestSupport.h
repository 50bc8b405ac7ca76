// Test helpers of the image operations: bitmaps filled from a repeating byte pattern and their bytes.
#pragma once

#include "Runtime/Graphics/Image/BitmapView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline Bitmap MakeFilledBitmap(int width, int height, TextureFormat format, const std::vector<uint8_t>& bytes)
{
    Bitmap bitmap(width, height, format);
    const size_t size = size_t(bitmap.GetRowBytes()) * height;
    for (size_t i = 0; i < size; ++i)
        bitmap.GetPixels()[i] = bytes.empty() ? 0 : bytes[i % bytes.size()];
    return bitmap;
}

inline std::vector<uint8_t> BitmapBytes(const BitmapView& view)
{
    return std::vector<uint8_t>(view.GetPixels(), view.GetPixels() + size_t(view.GetRowBytes()) * view.GetHeight());
}
