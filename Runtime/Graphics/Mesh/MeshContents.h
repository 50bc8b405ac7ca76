// The CPU-side store of a mesh, shared by reference count between the mesh and the jobs and device commands
// that read it. Writers never change a store another holder reads: they take a private copy first
// (UnshareMeshContents), so a reader keeps seeing the contents it acquired until it releases them.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxPrimitiveType.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

// Sub-mesh topologies are the device's primitive types (the batchers hand them on unchanged).
typedef GfxPrimitiveType MeshTopology;

enum IndexFormat : int32_t
{
    kIndexFormat16 = 0,
    kIndexFormat32 = 1,
};

struct SubMesh
{
    uint32_t triangulatedFirstByte = 0;
    uint32_t triangulatedIndexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneWeights4) == 32, "four weights then four bone indices");

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneWeights2) == 16, "two weights then two bone indices");

struct MeshContents
{
    explicit MeshContents(MemoryLabel ownerLabel);
    // A deep copy with a reference count of 1: vertex bytes, indices, submeshes, skin and its caches.
    MeshContents(const MeshContents& other);
    ~MeshContents();
    MeshContents& operator=(const MeshContents&) = delete;

    MemoryLabel label;
    std::atomic<int32_t> refCount;
    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer{kMemVertexData};
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPoses{kMemVertexData};
    dynamic_array<BoneWeights4> skin{kMemVertexData};
    dynamic_array<BoneWeights2> cachedSkin2{kMemVertexData};
    dynamic_array<int32_t> cachedSkin1{kMemVertexData};
    int32_t indexFormat = kIndexFormat16;
};

// A new store with one reference, allocated under the owner's label.
MeshContents* CreateMeshContents(MemoryLabel ownerLabel);
// Adds one reference for a reader; give it back with ReleaseMeshContents.
MeshContents* AcquireMeshContents(MeshContents* contents);
// Drops one reference and frees the store with the last one.
void ReleaseMeshContents(MeshContents* contents);
// Returns a store the caller may write: the same one when it holds the only reference, otherwise a private
// deep copy (the shared one loses the caller's reference).
MeshContents* UnshareMeshContents(MeshContents* contents);
