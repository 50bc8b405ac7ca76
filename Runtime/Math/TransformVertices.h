// `TransformVertices`: one mesh's vertices transformed into a batch vertex buffer, in the batch's common layout.
// Every CPU batcher (the device's dynamic batching, render-node batching, sprites, tilemaps) writes through it.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

enum TransformVertexFlags : uint32_t
{
    kTransformVertexNormals = 0x1,      // the source has normals: write them transformed
    kTransformVertexTangents = 0x2,     // the source has tangents: write them transformed
    kTransformVertexMakeNormal = 0x4,   // write a generated normal where the source has none
    kTransformVertexMakeColor = 0x8,    // write the colour value after normal and tangent
    kTransformVertexAppendUV = 0x10,    // two zero floats after the copied bytes
    kTransformVertexMakeTangent = 0x20, // write a generated tangent where the source has none
    kTransformVertexInverseTransposeNormals = 0x40,
    kTransformVertexNegativeFacing = 0x80, // generated normal negated, generated tangent w = -1
    kTransformVertexMirrorX = 0x100,       // positions: the matrix's first column negated
    kTransformVertexMirrorY = 0x200        // positions: the matrix's second column negated
};

// Source vertices start with a Float x 3 position, then a Float x 3 normal (flag 0x1), then a Float x 4 tangent
// (flag 0x2). The destination is written densely: position; normal (0x1 or 0x4); tangent (0x2 or 0x20); colour
// (0x8); `extraSize` bytes copied from `extraSource` (when given; a multiple of 4, whole words are copied);
// two zero floats (0x10).
// Normals and tangents are not renormalised; mirroring leaves them alone. Returns the end of what was written.
uint8_t* TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t count, const uint8_t* source,
                           uint32_t sourceStride, const uint8_t* extraSource, uint32_t extraStride,
                           uint32_t extraSize, uint32_t flags, uint32_t color);

// Bytes one destination vertex takes for these flags and extra size.
uint32_t TransformVerticesDestinationStride(uint32_t flags, uint32_t extraSize);
