// Conversion between 32-bit floats and IEEE 754 binary16 halves. Float to half is a table lookup per float
// exponent that keeps one extra mantissa bit, so the result rounds half-up on the magnitude.
#pragma once

#include <cstdint>
#include <cstring>

struct HalfTableEntry
{
    uint16_t base;
    uint8_t shift;
};

struct HalfTable
{
    HalfTableEntry entries[256]; // one per biased float exponent
};

// Builds the table; it is evaluated at compile time, so the table is constant-initialised and safe to use from
// any other static initialiser.
HalfTable BuildHalfTable();
extern const HalfTable g_HalfTable;

inline uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    const HalfTableEntry entry = g_HalfTable.entries[exponent];
    uint32_t c = static_cast<uint16_t>((mantissa >> entry.shift) | entry.base);
    // A NaN keeps a mantissa bit so it cannot round into infinity; everything else rounds half-up.
    c = (exponent == 255 && mantissa != 0) ? (c | 0x200) : (c + 1);
    return static_cast<uint16_t>((c >> 1) | ((bits >> 16) & 0x8000));
}

inline float HalfToFloat(uint16_t h)
{
    const uint32_t magnitude = h & 0x7FFFu;
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000u) << 16;
    uint32_t bits;
    float result;
    if (magnitude == 0)
        bits = 0;
    else if ((magnitude >> 10) != 0)
        bits = (magnitude << 13) + ((magnitude >> 10) == 31 ? 0x70000000u : 0x38000000u);
    else
    {
        // Subnormal: 2^-14 * (1 + m / 1024) minus 2^-14 is exact.
        bits = (magnitude << 13) + 0x38800000u;
        std::memcpy(&result, &bits, sizeof(result));
        result -= 6.1035156e-05f;
        std::memcpy(&bits, &result, sizeof(bits));
    }
    bits |= sign;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}
