// RGBM encoding, packed-channel scaling and the four-lane hypotenuse.
#include "Runtime/Math/NumericHelpers.h"

#include <cmath>

Color32 EncodeRGBM(const Vector3f& color, int range)
{
    const float k = 1.0f / static_cast<float>(range);
    const float r = color.x * k, g = color.y * k, b = color.z * k;
    const float m = std::ceil(std::fmax(std::fmax(r, g), std::fmax(b, 0.02f)) * 255.0f) / 255.0f;
    return Color32(NormalizedToByte(r / m), NormalizedToByte(g / m), NormalizedToByte(b / m), NormalizedToByte(m));
}

ColorRGBA DecodeRGBM(const Color32& c, int range)
{
    const float s = static_cast<float>(range) * c.a / 65025.0f;
    return ColorRGBA(c.r * s, c.g * s, c.b * s, 1.0f);
}

uint32_t ScalePackedChannel(uint32_t pixel, uint32_t factor, uint32_t mask, uint32_t shift)
{
    // Shifts of 32 or more would be undefined; such a channel does not exist, so it scales to nothing.
    if (shift >= 32)
        return 0;
    uint64_t v = static_cast<uint64_t>((pixel & mask) >> shift) * factor / 510;
    if (v > 255)
        v = 255;
    return static_cast<uint32_t>(v) << shift;
}

Float4Values HypotenuseFour(const float values[4], float x)
{
    Float4Values result;
    for (int k = 0; k < 4; ++k)
        result.v[k] = std::sqrt(values[k] * values[k] + x * x);
    return result;
}
