// The mesh side of dynamic batching: which meshes of a pass may be merged on the CPU, how far a run of them
// reaches, and the batch items and vertex transform flags the batch jobs take. The render loops' batch-draw
// callback walks its nodes with these.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/Math/Matrix4x4.h"

struct MeshContents;
class GfxDevice;

// One mesh of a pass's batch: its contents (the caller holds a reference), sub-mesh, world matrix and
// transform type (2 non-uniform scale, 4 odd negative scale).
struct MeshBatchEntry
{
    const MeshContents* contents = nullptr;
    int32_t subset = 0;
    Matrix4x4f matrix;
    uint32_t transformType = 0;
    bool staticBatched = false;
};

// How many entries from `first` on form one dynamic run for the pass's channels: 0 when the first is no
// candidate, 1 when nothing follows it that may join.
int32_t FindDynamicMeshRun(const MeshBatchEntry* entries, int32_t count, int32_t first, uint32_t shaderChannels);

// The vertex transform flags of a run for the pass's channels: what the meshes carry, what must be made, and
// the inverse-transpose normals of a non-uniformly scaled mesh.
uint32_t GetMeshBatchTransformFlags(const MeshContents& contents, uint32_t shaderChannels, uint32_t transformType);

// Draws a run that FindDynamicMeshRun found through the batch jobs; returns the draws made.
int32_t DrawDynamicMeshRun(GfxDevice& device, const MeshBatchEntry* entries, int32_t count, uint32_t shaderChannels,
                           int32_t workerCount);
