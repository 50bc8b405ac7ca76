// The engine's shared time conversions: microsecond counts to nanoseconds, and the ratio the profiler's data
// stream writes into its header to say its timestamps are microseconds.
#pragma once

#include <cstdint>

// Wraps modulo 2^64 like every unsigned product.
constexpr uint64_t MicrosecondsToNanoseconds(uint64_t microseconds)
{
    return microseconds * 1000u;
}

struct TimestampConversionRatio
{
    int64_t numerator = 1000;
    int64_t denominator = 1;
};
