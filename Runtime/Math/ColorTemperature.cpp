#include "Runtime/Math/ColorTemperature.h"

namespace
{
float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace

ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin)
{
    float t;
    float t2;
    float r;
    if (kelvin < 1000.0f)
    {
        t = 1.0f;
        t2 = 1.0f;
        r = 1.0f;
    }
    else if (kelvin > 40000.0f)
    {
        t = 40.0f;
        t2 = 1600.0f;
        r = 0.3291131556f;
    }
    else
    {
        t = kelvin / 1000.0f;
        t2 = t * t;
        r = t < 6.57f ? 1.0f : Clamp01((0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f));
    }
    const float g = t < 6.57f
                        ? Clamp01((414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2))
                        : Clamp01((734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f));
    const float b =
        t > 6.57f ? 1.0f : Clamp01((348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2));
    return ColorRGBA(r, g, b, 1.0f);
}
