// Small colour and vector helpers: RGBM encoding, scaling one channel of a packed pixel, four-lane hypotenuse.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

Color32 EncodeRGBM(const Vector3f& color, int range);
ColorRGBA DecodeRGBM(const Color32& c, int range);
uint32_t ScalePackedChannel(uint32_t pixel, uint32_t factor, uint32_t mask, uint32_t shift);
struct Float4Values
{
    float v[4];
};
Float4Values HypotenuseFour(const float values[4], float x);
