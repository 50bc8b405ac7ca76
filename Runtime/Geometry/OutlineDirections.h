// The eight neighbour steps of outline tracing and the direction code of an offset.
#pragma once

#include <cstdint>

// Steps 0..7 as (dx, dy).
inline constexpr int32_t kOutlineSteps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// For a non-zero offset, (index of the step with the offset's sign pattern + 1) mod 8, so a search starting at
// the code of (previous - current) begins with the step after the backtrack step; -1 for a zero offset.
inline int32_t OutlineDirectionCode(float dx, float dy)
{
    static constexpr int32_t kCodes[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int32_t sx = (dx > 0.0f) - (dx < 0.0f);
    const int32_t sy = (dy > 0.0f) - (dy < 0.0f);
    return kCodes[3 * sx - sy + 4];
}
