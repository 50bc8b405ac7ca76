// The routines every CPU batcher of the engine shares: copying and rebasing 16-bit indices (strips stitched
// with degenerate joins) and transforming one mesh's vertices into a batch, plus the mesh limits of dynamic
// batching and the channel-mask rule that keeps a batch's extra channels contiguous.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformVertices.h"

class GfxDevice;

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

// One mesh of a dynamic batch run as the render loop found it: where its vertices and sub-mesh indices are and
// how its vertices enter the batch.
struct BatchMeshItem
{
    Matrix4x4f matrix;
    const uint8_t* vertices = nullptr;      // the mesh's vertex bytes
    const uint8_t* indices = nullptr;       // the sub-mesh's first index; null when the mesh has none
    const uint8_t* extraChannels = nullptr; // the vertex bytes at the extra-channel block's offset
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint8_t extraSize = 0;
    uint8_t extraStride = 0;
    uint8_t positionStride = 0;
    uint32_t transformFlags = 0;
};

// The work of one batch job: up to 64 meshes written one after another from `baseVertex` on.
struct BatchJobRecord
{
    int32_t topology;
    uint32_t baseVertex;
    uint32_t shaderChannels;
    uint32_t vertexStride;
    uint32_t itemCount;
    uint32_t vertexCount;
    uint32_t indexCount;
    BatchMeshItem items[kBatchJobMaxItems];
};

// Indices a mesh adds to a batch: quads 6 per 4, strips rounded up to even plus 2 behind an earlier mesh.
uint32_t BatchedIndexCount(int32_t topology, uint32_t indexCount, bool firstInBatch);

// Transforms a dynamic run on job workers into shared chunks of the device's dynamic buffers and draws each
// submission (at most 88 jobs, under 32000 indices and 65536 vertices) with one draw of the draw channels.
// Items without vertices or indices are left out. Returns the number of draws.
int32_t ScheduleMeshBatchJobs(GfxDevice& device, const BatchMeshItem* items, int32_t count, int32_t topology,
                              uint32_t shaderChannels, uint32_t vertexStride, uint32_t drawChannels,
                              int32_t workerCount);

// A sub-mesh as static batching reads it.
struct BatchSubMesh
{
    uint32_t firstIndexByte;
    uint32_t indexCount;
    int32_t topology;
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t triangleFirstIndexByte; // its triangle-list copy
    uint32_t triangleIndexCount;
};

// Draws sub-meshes of one combined mesh with a single DrawBuffers: one range per subset, touching triangle
// lists (or quads drawn as quads) merged. Strips are drawn from their triangle copy while a tessellation stage
// is active, quads otherwise. Subsets outside the array are clamped to the last sub-mesh.
void DrawStaticBatchRun(GfxDevice& device, const Matrix4x4f& matrix, const BatchSubMesh* subMeshes,
                        int32_t subMeshCount, const int32_t* subsets, int32_t count, GfxBuffer* indexBuffer,
                        const GfxVertexStream* streams, int32_t streamCount, VertexDeclaration* declaration);
