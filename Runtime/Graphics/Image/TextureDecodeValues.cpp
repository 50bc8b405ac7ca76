#include "Runtime/Graphics/Image/TextureDecodeValues.h"

#include "Runtime/Math/Color.h"

namespace
{
// 5^2.2 and 2^2.2 with the exponent rounded to single precision.
constexpr float kRGBMLinearRange = 34.493244f;
constexpr float kDoubleLDRLinear = 4.5947938f;

bool IsRGBMUsage(int usageMode)
{
    return usageMode == 2 || usageMode == 5 || usageMode == 9;
}

bool IsDoubleLDRUsage(int usageMode)
{
    return usageMode == 1 || usageMode == 7;
}
} // namespace

Vector4f ComputeTextureDecodeValues(int usageMode, bool linear)
{
    if (IsRGBMUsage(usageMode))
        return linear ? Vector4f(kRGBMLinearRange, 2.2f, 0.0f, 1.0f) : Vector4f(5.0f, 1.0f, 0.0f, 1.0f);
    if (IsDoubleLDRUsage(usageMode))
        return linear ? Vector4f(kDoubleLDRLinear, 1.0f, 0.0f, 0.0f) : Vector4f(2.0f, 1.0f, 0.0f, 0.0f);
    if (usageMode == 4)
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

Vector4f ComputeTextureDecodeValuesWithIntensity(int usageMode, bool linear, int activeColorSpace, float intensity)
{
    const float f = activeColorSpace == 1 ? GammaToLinearSpace(intensity) : intensity;
    if (usageMode == 0)
        return Vector4f(f, 1.0f, 0.0f, 0.0f);
    if (IsDoubleLDRUsage(usageMode))
    {
        float doubled = 2.0f * intensity;
        if (linear)
            doubled = GammaToLinearSpace(doubled);
        return Vector4f(doubled, 1.0f, 0.0f, 0.0f);
    }
    if (IsRGBMUsage(usageMode))
    {
        if (linear)
            return Vector4f(GammaToLinearSpace(intensity) * kRGBMLinearRange, 2.2f, 0.0f, 1.0f);
        return Vector4f(5.0f * f, 1.0f, 0.0f, 1.0f);
    }
    if (usageMode == 4)
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}
