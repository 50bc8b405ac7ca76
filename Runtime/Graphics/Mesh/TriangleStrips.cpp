#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include "Runtime/Geometry/TriangleStripBuilder.h"

namespace
{
template <class In>
uint32_t CountTriangles(const In* strip, uint32_t count)
{
    uint32_t triangles = 0;
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const In a = strip[j], b = strip[j + 1], c = strip[j + 2];
        triangles += (a != b && a != c && b != c) ? 1 : 0;
    }
    return triangles;
}

// Odd triangles of a strip wind the other way: swapping their first two indices restores the winding.
template <class In, class Out>
void Expand(const In* strip, uint32_t count, Out* out)
{
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const In a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == b || a == c || b == c)
            continue;
        const bool odd = (j & 1) != 0;
        *out++ = static_cast<Out>(odd ? b : a);
        *out++ = static_cast<Out>(odd ? a : b);
        *out++ = static_cast<Out>(c);
    }
}

template <class In, class Out>
void Append(const In* strip, uint32_t count, dynamic_array<Out>& triangles)
{
    const uint32_t added = CountTriangles(strip, count) * 3;
    if (added == 0)
        return;
    const uint32_t oldSize = triangles.size();
    triangles.resize_initialized(oldSize + added);
    Expand(strip, count, triangles.data() + oldSize);
}
} // namespace

uint32_t CountStripTriangles(const uint16_t* strip, uint32_t count) { return CountTriangles(strip, count); }
uint32_t CountStripTriangles32(const uint32_t* strip, uint32_t count) { return CountTriangles(strip, count); }
void ExpandStrip(const uint16_t* strip, uint32_t count, uint16_t* out) { Expand(strip, count, out); }
void ExpandStripTo32(const uint16_t* strip, uint32_t count, uint32_t* out) { Expand(strip, count, out); }
void ExpandStrip32(const uint32_t* strip, uint32_t count, uint32_t* out) { Expand(strip, count, out); }

void AppendStripAsTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& triangles)
{
    Append(strip, count, triangles);
}

void AppendStripAsTriangles32(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    Append(strip, count, triangles);
}

void AppendStripAsTriangles32(const uint32_t* strip, uint32_t count, dynamic_array<uint32_t>& triangles)
{
    Append(strip, count, triangles);
}

bool StripifyTriangles(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& strip)
{
    strip.clear();
    if (count == 0)
        return false;
    TriangleStripBuilder builder;
    StripCreateInfo info;
    info.m_FaceCount = count / 3;
    info.m_Indices32 = indices;
    if (!builder.Init(info))
        return false;
    StripResult result;
    if (!builder.Compute(result) || result.m_StripCount != 1)
        return false;
    const uint32_t length = result.m_StripLengths[0];
    if (strip.capacity() != length)
    {
        strip = dynamic_array<uint32_t>(strip.get_memory_label());
        strip.reserve(length);
    }
    strip.assign(result.m_StripIndices, result.m_StripIndices + length);
    return true;
}
