// The bake of a Gradient into sample times and packed colours.
#include "Runtime/Math/OptimizedGradient.h"

#include <algorithm>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

namespace
{
// The float nearest 1/65535; colour times are multiplied by it while alpha times are divided by 65535, so the
// two can differ in the last bit for the same stored time.
const float kInv65535 = 1.5259022e-05f;
}

void OptimizedGradient::Bake(const Gradient& gradient)
{
    // Every slot starts defined; the groups of four below may read past count.
    for (int i = 0; i < 16; ++i)
    {
        times[i] = 1.0f;
        invSegmentLengths[i] = 0.0f;
        colors[i] = 0;
    }
    const int colorCount = std::min<int>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
    const int alphaCount = std::min<int>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = gradient.m_ColorTimes[i] * kInv65535;
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = gradient.m_AlphaTimes[i] / 65535.0f;

    // Exact duplicates are dropped by moving the last time into their place.
    for (int i = 0; i < n - 1; ++i)
    {
        int j = i + 1;
        while (j < n)
        {
            if (times[j] == times[i])
            {
                times[j] = times[n - 1];
                --n;
            }
            else
                ++j;
        }
    }

    bool appendEnd = true;
    if (gradient.m_Mode == kGradientModeFixed)
    {
        if (n == 0)
        {
            times[0] = 1.0f;
            n = 1;
            appendEnd = false;
        }
        else
        {
            // Each sample moves just before its key time, so a search for the first sample at or after a time
            // finds the colour its key holds up to that time.
            for (int i = 0; i < n; ++i)
                times[i] -= kInv65535;
        }
    }
    if (appendEnd)
    {
        if (n > 1)
        {
            int i = 1;
            while (i < n)
            {
                if (times[i - 1] > times[i])
                {
                    std::swap(times[i - 1], times[i]);
                    if (i > 1)
                        --i;
                }
                else
                    ++i;
            }
            if (n <= 15)
                times[n++] = 1.0f;
            else
                times[15] = 1.0f;
        }
        else
            times[n++] = 1.0f;
    }
    for (int i = n; i < ((n + 3) & ~3) && i < 16; ++i)
        times[i] = 1.0f;

    for (int start = 0; start < n; start += 4)
    {
        ColorRGBA c[4];
        gradient.Evaluate4(&times[start], c);
        for (int lane = 0; lane < 4; ++lane)
            colors[start + lane] = ToColor32(c[lane]).GetPacked();
    }
    count = n;
    for (int start = 1; start < n; start += 4)
        for (int k = start; k < start + 4 && k < 16; ++k)
            invSegmentLengths[k] = 1.0f / (times[k] - times[k - 1]);
}
