#include "Runtime/Geometry/VertexWelding.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

const char* const kWeldIndexOutOfRangeMessage = "WeldVertexArrays: vertex index out of range";
const char* const kWeldAttributeCountMessage = "WeldVertexArrays: attribute count differs from vertex count";

namespace
{
uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

uint32_t HashPosition(const Vector3f& p)
{
    const uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    return (h >> 22) ^ (h >> 12) ^ h;
}

bool SameAttributes(const WeldVertexAttributes& a, const WeldVertexAttributes& b)
{
    for (int k = 0; k < 4; ++k)
    {
        if (!(std::fabs(a.floats[k] - b.floats[k]) <= 1e-6f) || a.ints[k] != b.ints[k])
            return false;
    }
    return true;
}
} // namespace

bool WeldVertexArrays(dynamic_array<Vector3f>& positions, dynamic_array<WeldVertexAttributes>& attributes,
                      dynamic_array<int32_t>& indices, dynamic_array<int32_t>& remap)
{
    const uint32_t n = positions.size();
    const bool hasAttributes = !attributes.empty();
    if (hasAttributes && attributes.size() != n)
    {
        ErrorString(kWeldAttributeCountMessage);
        return false;
    }
    // Indices come from mesh data read from files: one naming no vertex would be looked up past the remap.
    for (int32_t index : indices)
    {
        if (index < 0 || static_cast<uint32_t>(index) >= n)
        {
            ErrorString(kWeldIndexOutOfRangeMessage);
            return false;
        }
    }

    const uint32_t bucketCount = n <= 1 ? 1u : std::bit_ceil(n);
    const uint32_t mask = bucketCount - 1;
    // Bucket heads, then one chain link per output vertex: one allocation for the whole weld.
    dynamic_array<int32_t> table(kMemTempAlloc);
    table.resize_uninitialized(bucketCount + n);
    std::memset(table.data(), 0xFF, sizeof(int32_t) * bucketCount);
    int32_t* heads = table.data();
    int32_t* next = table.data() + bucketCount;

    remap.resize_uninitialized(n);
    uint32_t out = 0;
    for (uint32_t j = 0; j < n; ++j)
    {
        // Output vertices sit at or before j, so compacting in place never overwrites one still to be read.
        const Vector3f p = positions[j];
        const uint32_t bucket = HashPosition(p) & mask;
        int32_t match = -1;
        for (int32_t a = heads[bucket]; a != -1; a = next[a])
        {
            const Vector3f& q = positions[a];
            if (q.x == p.x && q.y == p.y && q.z == p.z && (!hasAttributes || SameAttributes(attributes[a], attributes[j])))
            {
                match = a;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            continue;
        }
        remap[j] = static_cast<int32_t>(out);
        positions[out] = p;
        if (hasAttributes)
            attributes[out] = attributes[j];
        next[out] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(out);
        ++out;
    }
    table.clear();
    table.shrink_to_fit();

    if (out == n)
        return false;
    positions.resize_uninitialized(out);
    if (hasAttributes)
        attributes.resize_uninitialized(out);
    for (int32_t& index : indices)
        index = remap[index];
    return true;
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<int32_t>& indices, dynamic_array<int32_t>& remap)
{
    dynamic_array<WeldVertexAttributes> noAttributes(kMemDynamicArray);
    return WeldVertexArrays(positions, noAttributes, indices, remap);
}
