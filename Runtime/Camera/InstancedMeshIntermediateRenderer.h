// The intermediate renderers that draw many copies of a mesh in one call: a sub-mesh drawn once per matrix of a
// script's array (GPU instancing, the matrices reaching the shader as "tolvo_ObjectToWorldArray"), and a
// sub-mesh drawn with indirect arguments from a GPU buffer. Each kind lives in a pool of its own; both follow
// their mesh and add no render node once it is destroyed.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

class GfxBuffer;

// Per-instance properties shared by an instanced renderer and every node made from it.
struct SharedInstanceProperties
{
    SharedInstanceProperties() : table(kMemTempJobAlloc) {}
    ShaderPropertyTable table;
    std::atomic<int32_t> refCount{1};
    int32_t instanceCount = 0; // matrices in "tolvo_ObjectToWorldArray"

    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the properties with the last reference.
    void Release();
};

// Light-probe usage that reads a proxy volume: only then is the volume's id kept.
enum : uint32_t
{
    kLightProbeUsageProxyVolume = 2,
    kLightProbeUsageCustomProvided = 4
};

// The mesh-listener base: the mesh pointer goes null when the mesh is destroyed.
class MeshIntermediateRendererBase : public IntermediateRenderer, public MeshListener
{
public:
    Mesh* GetMesh() const { return m_Mesh; }
    int32_t GetProxyVolumeInstanceID() const { return m_ProxyVolumeInstanceID; }

    void OnMeshDestroyed(Mesh& mesh) override;
    void OnMeshBoundsChanged(Mesh&) override {}

protected:
    MeshIntermediateRendererBase(Mesh* mesh, int32_t subset);
    ~MeshIntermediateRendererBase() override;
    // The shared part of creation: the base renderer around the world bounds, light-probe usage and the proxy
    // volume's id.
    void InitializeMeshRenderer(const AABB& worldBounds, int32_t materialInstanceID, int32_t layer,
                                int32_t shadowCastingMode, bool receiveShadows, uint32_t lightProbeUsage,
                                int32_t proxyVolumeInstanceID);
    // Steps shared by both kinds' nodes: -1 without a mesh, else the node with probe usage and batch key.
    int32_t AddMeshRenderNode(RenderNodeQueue& queue);
    static void FinishMeshRenderNode(RenderNode& node, void* drawData, RenderNodeDrawFunc single,
                                     RenderNodeBatchDrawFunc batch, RenderNodeCleanupFunc cleanup, uint32_t drawKind);

private:
    Mesh* m_Mesh;
    int32_t m_ProxyVolumeInstanceID = 0;
};

class InstancedMeshIntermediateRenderer final : public MeshIntermediateRendererBase
{
public:
    // Matrices may be null only with count 0; more than 1023 are capped by the property table with its warning.
    static InstancedMeshIntermediateRenderer* Create(Mesh* mesh, int32_t subset, int32_t materialInstanceID,
                                                     int32_t shadowCastingMode, bool receiveShadows, int32_t layer,
                                                     uint32_t lightProbeUsage, int32_t proxyVolumeInstanceID,
                                                     const Matrix4x4f* matrices, int32_t count,
                                                     const ShaderPropertyTable* propertyBlock);
    static void Destroy(InstancedMeshIntermediateRenderer* renderer);
    void Destroy() override { Destroy(this); }

    int32_t AddAsRenderNode(RenderNodeQueue& queue) override;
    SharedInstanceProperties* GetInstanceProperties() const { return m_Properties; }

private:
    InstancedMeshIntermediateRenderer(Mesh* mesh, int32_t subset) : MeshIntermediateRendererBase(mesh, subset) {}
    ~InstancedMeshIntermediateRenderer() override;

    SharedInstanceProperties* m_Properties = nullptr;
};

class IndirectMeshIntermediateRenderer final : public MeshIntermediateRendererBase
{
public:
    // Null when no argument buffer is given.
    static IndirectMeshIntermediateRenderer* Create(Mesh* mesh, int32_t subset, int32_t materialInstanceID,
                                                    const AABB& bounds, int32_t shadowCastingMode, bool receiveShadows,
                                                    int32_t layer, uint32_t lightProbeUsage,
                                                    int32_t proxyVolumeInstanceID, GfxBuffer* arguments,
                                                    uint32_t argumentOffset);
    static void Destroy(IndirectMeshIntermediateRenderer* renderer);
    void Destroy() override { Destroy(this); }

    int32_t AddAsRenderNode(RenderNodeQueue& queue) override;
    GfxBuffer* GetArgumentBuffer() const { return m_Arguments; }
    uint32_t GetArgumentOffset() const { return m_ArgumentOffset; }

private:
    IndirectMeshIntermediateRenderer(Mesh* mesh, int32_t subset) : MeshIntermediateRendererBase(mesh, subset) {}

    GfxBuffer* m_Arguments = nullptr;
    uint32_t m_ArgumentOffset = 0;
};

// Draw data the nodes carry in the queue's linear buffer; both begin with the mesh's draw buffers.
struct InstancedNodeDrawData
{
    MeshDrawBuffers buffers;
    SharedInstanceProperties* properties;
};
struct IndirectNodeDrawData
{
    MeshDrawBuffers buffers;
    GfxBuffer* arguments;
    uint32_t argumentOffset;
};

// The module's set-up: the two pools (order -1), the instancing-support callback and the base-instance name
// (order 0). Pools are also made on first use, so creation works before the runtime's start-up has run.
void InitializeIntermediateRendererPools();
void CleanupIntermediateRendererPools();
