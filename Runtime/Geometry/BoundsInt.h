// BoundsInt: the integer box, a position and a size; its maximum is position + size.
#pragma once

#include <cstdint>

struct BoundsInt
{
    int32_t m_Position[3];
    int32_t m_Size[3];
};

// A 4-lane 32-bit integer vector as the integer-box routines read and write it.
struct alignas(16) Int4
{
    int32_t x, y, z, w;
};
