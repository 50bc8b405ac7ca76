// Vertex welding for collision meshes: vertices at exactly the same position (and, when given, with the same
// attribute record) become one, the arrays are compacted in place and the triangle indices rewritten.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

// Reported when an index names no vertex; nothing is changed then.
extern const char* const kWeldIndexOutOfRangeMessage; // "WeldVertexArrays: vertex index out of range"
// Reported when an attribute array is given whose size is not the vertex count; nothing is changed then.
extern const char* const kWeldAttributeCountMessage; // "WeldVertexArrays: attribute count differs from vertex count"

// The optional per-vertex attribute record: four floats matched within 1e-6, four integers matched exactly.
struct WeldVertexAttributes
{
    float floats[4];
    int32_t ints[4];
};
static_assert(sizeof(WeldVertexAttributes) == 32);

// True when at least one vertex was merged. False when every vertex was unique (arrays unchanged, remap the
// identity) or when the input was refused (an index outside the vertices, an attribute count that differs;
// reported, every array unchanged). attributes may be empty.
bool WeldVertexArrays(dynamic_array<Vector3f>& positions, dynamic_array<WeldVertexAttributes>& attributes,
                      dynamic_array<int32_t>& indices, dynamic_array<int32_t>& remap);
// WeldVertexArrays without attributes.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<int32_t>& indices, dynamic_array<int32_t>& remap);
