// The routines every CPU batcher of the engine shares: copying and rebasing 16-bit indices (strips stitched
// with degenerate joins) and transforming one mesh's vertices into a batch, plus the mesh limits of dynamic
// batching and the channel-mask rule that keeps a batch's extra channels contiguous.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformVertices.h"

// Shader channel bits: 0 position, 1 normal, 2 tangent, 3 colour, 4..11 texture coordinates 0..7. Bits 3..11
// are the "extra" channels batching copies byte for byte.
enum : uint32_t
{
    kBatchExtraChannelsMask = 0xFF8u
};

// `BatchTransformFlags` are the vertex transform's flags; batching sets bits 0..6.
typedef uint32_t BatchTransformFlags;

enum : uint32_t
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannelUnits = 900, // vertices x channels of the extended mask
    kDynamicBatchMaxVertices = 65535,
    kDynamicBatchMaxIndices = 32000,
    kStaticBatchMaxIndices = 393216,
    kBatchJobMaxItems = 64,
    kBatchMaxJobsPerSubmission = 88,
    kBatchMinJobIndexBudget = 4000
};

// Copies `count` 16-bit indices from `source` + `sourceOffset` bytes into `destination`, each moved by
// baseVertex - firstVertex (16-bit arithmetic). With `strip`, a strip that follows earlier vertices
// (baseVertex != 0) is joined by two degenerate indices (the index before `destination` again, then the first
// rebased index), and an odd count is followed by its last index once more so the next strip keeps its
// winding. Returns the indices written, joins included.
uint32_t BatchCopyIndices(uint16_t* destination, const uint8_t* source, uint32_t sourceOffset, uint32_t count,
                          uint32_t firstVertex, uint32_t baseVertex, bool strip);

// Indices BatchCopyIndices writes for `count` source indices.
uint32_t BatchCopiedIndexCount(uint32_t count, uint32_t baseVertex, bool strip);

// Packed strides: source stride in bits 16..23, extra-channel stride in bits 8..15, extra-channel block size in
// bits 0..7 (0: no extra channels).
inline uint32_t PackBatchStrides(uint32_t sourceStride, uint32_t extraStride, uint32_t extraSize)
{
    return ((sourceStride & 0xFF) << 16) | ((extraStride & 0xFF) << 8) | (extraSize & 0xFF);
}

// Transforms `vertexCount` vertices starting at `firstVertex` of `source` (and of `extraChannels`, the first
// vertex's extra-channel block at first vertex 0) into `destination`. Returns the vertex count.
uint32_t BatchTransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                const uint8_t* source, uint32_t firstVertex, const uint8_t* extraChannels,
                                uint32_t packedStrides, BatchTransformFlags flags, uint32_t color);

// Among bits 3..11 every bit from the lowest set one to the highest set one, so the extra block is contiguous.
uint32_t ExtendBatchChannelMask(uint32_t channels);

// The per-mesh tests of a dynamic-batching candidate.
struct DynamicBatchCandidate
{
    uint32_t indexCount;  // a strip counts one more
    uint32_t vertexCount;
    int32_t topology;
    uint32_t baseVertex;
    bool mirrored;        // odd negative scale
    bool hasIndexBytes;
    bool batchableLayout;
    bool blockingWordSet; // the mesh word that must be 0 for dynamic batching
};
bool IsDynamicBatchCandidate(const DynamicBatchCandidate& mesh, uint32_t extendedChannelCount);

// Primitives drawn from n indices of a topology.
uint32_t BatchPrimitiveCount(int32_t topology, uint32_t indexCount);
