// Gradient key setting (stable gnome sort by time), read repair and evaluation.
#include "Runtime/Math/Gradient.h"

#include <algorithm>

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = ColorRGBA::white();
    m_Keys[1] = ColorRGBA::white();
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kGradientModeBlend;
}

uint16_t GradientTimeToUInt16(float t)
{
    const float c = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; // NaN becomes 0
    return static_cast<uint16_t>(c * 65535.0f + 0.5f);
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, uint32_t colorCount, const GradientAlphaKey* alphaKeys,
                       uint32_t alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::SwapColorKeys(int i, int j)
{
    std::swap(m_Keys[i].r, m_Keys[j].r);
    std::swap(m_Keys[i].g, m_Keys[j].g);
    std::swap(m_Keys[i].b, m_Keys[j].b);
    std::swap(m_ColorTimes[i], m_ColorTimes[j]);
}

void Gradient::SwapAlphaKeys(int i, int j)
{
    std::swap(m_Keys[i].a, m_Keys[j].a);
    std::swap(m_AlphaTimes[i], m_AlphaTimes[j]);
}

void Gradient::SetColorKeys(const GradientColorKey* keys, uint32_t count)
{
    const int n = static_cast<int>(std::min<uint32_t>(count, kMaxKeys));
    for (int k = 0; k < n; ++k)
    {
        m_Keys[k].r = keys[k].color.r;
        m_Keys[k].g = keys[k].color.g;
        m_Keys[k].b = keys[k].color.b;
        m_ColorTimes[k] = GradientTimeToUInt16(keys[k].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);
    if (count != 1)
    {
        // Gnome sort: equal times are never exchanged, so keys of one time keep their given order.
        int i = 1;
        while (i < n)
        {
            if (m_ColorTimes[i] < m_ColorTimes[i - 1])
            {
                SwapColorKeys(i, i - 1);
                if (i > 1)
                    --i;
            }
            else
                ++i;
        }
    }
    if (n < 2)
    {
        m_NumColorKeys = 0;
        EnsureTwoColorKeys();
    }
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, uint32_t count)
{
    const int n = static_cast<int>(std::min<uint32_t>(count, kMaxKeys));
    for (int k = 0; k < n; ++k)
    {
        m_Keys[k].a = keys[k].alpha;
        m_AlphaTimes[k] = GradientTimeToUInt16(keys[k].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);
    if (count != 1)
    {
        int i = 1;
        while (i < n)
        {
            if (m_AlphaTimes[i] < m_AlphaTimes[i - 1])
            {
                SwapAlphaKeys(i, i - 1);
                if (i > 1)
                    --i;
            }
            else
                ++i;
        }
    }
    if (n < 2)
    {
        m_NumAlphaKeys = 0;
        EnsureTwoAlphaKeys();
    }
}

void Gradient::SetConstantColor(const ColorRGBA& color)
{
    m_Keys[0] = color;
    m_NumColorKeys = 1;
    m_NumAlphaKeys = 1;
}

// Read data may hold any count byte: counts above eight are cut to eight so evaluation stays in the arrays.
void Gradient::EnsureTwoColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumColorKeys < 2)
    {
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
        m_NumColorKeys = 2;
    }
}

void Gradient::EnsureTwoAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumAlphaKeys < 2)
    {
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
        m_NumAlphaKeys = 2;
    }
}

namespace
{
// Index of the key segment for time T in the sorted times: blend searches from 1, fixed from 0. The search is
// bounded by the count, so keys read in an unsorted order cannot lead past the arrays.
int FindKey(const uint16_t* times, int n, float T, int first)
{
    int i = first;
    while (i < n - 1 && !(T <= times[i]))
        ++i;
    return i;
}

template <int kChannels>
void EvaluateChannels(const Gradient& g, const uint16_t* times, int count, float T, const int* channels,
                      float* out)
{
    const int n = std::min<int>(count, Gradient::kMaxKeys);
    const float lo = times[0], hi = times[n - 1];
    const float t = std::min(std::max(T, lo), hi);
    if (g.m_Mode == kGradientModeBlend)
    {
        const int i = FindKey(times, n, t, 1);
        const float span = std::max(static_cast<float>(times[i] - times[i - 1]), 1e-6f);
        const float f = std::min((t - times[i - 1]) / span, 1.0f);
        for (int c = 0; c < kChannels; ++c)
        {
            const float a = g.m_Keys[i - 1][channels[c]], b = g.m_Keys[i][channels[c]];
            out[c] = a + (b - a) * f;
        }
    }
    else
    {
        const int i = FindKey(times, n, t, 0);
        for (int c = 0; c < kChannels; ++c)
            out[c] = g.m_Keys[i][channels[c]];
    }
}
} // namespace

ColorRGBA Gradient::Evaluate(float t) const
{
    const float clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const float T = clamped * 65535.0f;
    ColorRGBA result(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_NumColorKeys >= 2)
    {
        static const int kRGB[3] = {0, 1, 2};
        EvaluateChannels<3>(*this, m_ColorTimes, m_NumColorKeys, T, kRGB, &result.r);
    }
    if (m_NumAlphaKeys >= 2)
    {
        static const int kA[1] = {3};
        EvaluateChannels<1>(*this, m_AlphaTimes, m_NumAlphaKeys, T, kA, &result.a);
    }
    return result;
}

void Gradient::Evaluate4(const float t[4], ColorRGBA out[4]) const
{
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = Evaluate(t[lane]);
}
