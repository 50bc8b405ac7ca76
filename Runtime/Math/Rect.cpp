// Rounding of float rectangles to integer ones.
#include "Runtime/Math/Rect.h"

#include <cmath>

namespace
{
// Float to int32 by truncation; values outside the int32 range (and NaN) saturate instead of being undefined.
int32_t TruncateToInt32(float v)
{
    if (!(v > -2147483904.0f))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// x + 0.5 rounded: truncation for t >= 0, else truncation of t - 0.99999994 (so -0.3 gives -1, -3 gives -4).
int32_t RoundEdge(float v)
{
    const float t = v + 0.5f;
    if (t >= 0.0f)
        return TruncateToInt32(t);
    return TruncateToInt32(t - 0.99999994f);
}

// Far edges convert as unsigned 32-bit values: a negative edge truncates toward zero and an edge from 2^31 on
// keeps its value modulo 2^32.
uint32_t EdgeToUInt32(float v)
{
    if (!(v == v))
        return 0;
    const float t = std::trunc(v);
    if (t <= 0.0f)
        return static_cast<uint32_t>(TruncateToInt32(t)); // (-1, 0] truncates to 0; below wraps like the int
    if (t >= 18446744073709551616.0f)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(t));
}
} // namespace

RectInt RectfToRectInt(const Rectf& r)
{
    RectInt result;
    result.x = RoundEdge(r.x);
    result.y = RoundEdge(r.y);
    const uint32_t right = EdgeToUInt32((r.x + r.width) + 0.5f);
    const uint32_t top = EdgeToUInt32((r.y + r.height) + 0.5f);
    result.width = static_cast<int32_t>(right - static_cast<uint32_t>(result.x));
    result.height = static_cast<int32_t>(top - static_cast<uint32_t>(result.y));
    return result;
}
