// OptimizedGradient: a Gradient baked into at most sixteen sorted sample times with packed Color32 colours and
// reciprocal segment lengths, so particle jobs evaluate it with a short linear search on their own stack.
#pragma once

#include <cstdint>

class Gradient;

struct alignas(16) OptimizedGradient
{
    uint32_t colors[16];           // Color32, r in bits 0-7
    float times[16];               // ascending; padded with 1.0 up to the next multiple of four
    float invSegmentLengths[16];   // entry k >= 1: 1 / (times[k] - times[k - 1])
    int32_t count;                 // 1..16

    void Bake(const Gradient& gradient);
};
