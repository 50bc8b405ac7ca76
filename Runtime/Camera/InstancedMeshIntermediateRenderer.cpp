#include "Runtime/Camera/InstancedMeshIntermediateRenderer.h"

#include <new>
#include <vector>

#include "Runtime/Allocator/FixedBlockPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancingSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
const size_t kPoolBubbleBlocks = 64;
const size_t kPoolAlignment = 16;

FixedBlockPool* s_InstancedPool = nullptr;
FixedBlockPool* s_IndirectPool = nullptr;

template <class Renderer>
FixedBlockPool*& PoolOf();
template <>
FixedBlockPool*& PoolOf<InstancedMeshIntermediateRenderer>()
{
    return s_InstancedPool;
}
template <>
FixedBlockPool*& PoolOf<IndirectMeshIntermediateRenderer>()
{
    return s_IndirectPool;
}

template <class Renderer>
FixedBlockPool& GetPool(const char* name)
{
    FixedBlockPool*& pool = PoolOf<Renderer>();
    if (pool == nullptr)
        pool = TOLVO_NEW(FixedBlockPool, kMemPoolAlloc)(kMemPoolAlloc, name, sizeof(Renderer),
                                                         kPoolBubbleBlocks * sizeof(Renderer), kPoolAlignment);
    return *pool;
}

FixedBlockPool& InstancedPool()
{
    return GetPool<InstancedMeshIntermediateRenderer>("InstancedMeshIntermediateRenderer");
}
FixedBlockPool& IndirectPool()
{
    return GetPool<IndirectMeshIntermediateRenderer>("IndirectMeshIntermediateRenderer");
}

// Mesh nodes are drawn in batches (or as part of one); alone an instanced node draws nothing.
void DrawInstancedSingle(const RenderNodeQueue&, int32_t, uint32_t, int32_t)
{
}

void DrawInstancedBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t shaderChannels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || batch.entries == nullptr)
        return;
    for (int32_t i = 0; i < batch.count; ++i)
    {
        const RenderNodeBatchEntry& entry = batch.entries[i];
        if (!queue.IsValidIndex(entry.nodeIndex))
            continue;
        const RenderNode& node = queue.GetNode(entry.nodeIndex);
        const InstancedNodeDrawData* data = static_cast<const InstancedNodeDrawData*>(node.customDrawData);
        MeshBuffers buffers;
        if (data == nullptr || data->properties == nullptr || data->properties->instanceCount <= 0 ||
            !MeshDrawBuffers::GetBuffers(data->buffers, shaderChannels, buffers))
            continue;
        const SubMesh* subMesh = GetClampedSubMesh(*data->buffers.contents, entry.subsetIndex);
        if (subMesh == nullptr)
            continue;
        device->ApplyShaderProperties(data->properties->table);
        const GfxDrawRange range =
            MakeSubMeshDrawRange(*subMesh, static_cast<uint32_t>(data->properties->instanceCount));
        device->DrawBuffers(buffers.indexBuffer, buffers.indexFormat, buffers.streams, buffers.streamCount, &range, 1,
                            buffers.declaration);
    }
}

void CleanupInstancedNode(RenderNode& node)
{
    InstancedNodeDrawData* data = static_cast<InstancedNodeDrawData*>(node.customDrawData);
    if (data == nullptr)
        return;
    MeshDrawBuffers::Release(data->buffers);
    if (data->properties != nullptr)
        data->properties->Release();
    data->~InstancedNodeDrawData();
    node.customDrawData = nullptr;
}

// One node's indirect draw as DrawIndirectMeshes takes it; false when its buffers are unavailable.
bool MakeIndirectDraw(const RenderNode& node, int32_t subset, uint32_t shaderChannels, MeshBuffers& buffers,
                      IndirectMeshDraw& draw)
{
    const IndirectNodeDrawData* data = static_cast<const IndirectNodeDrawData*>(node.customDrawData);
    if (data == nullptr || !MeshDrawBuffers::GetBuffers(data->buffers, shaderChannels, buffers))
        return false;
    const SubMesh* subMesh = GetClampedSubMesh(*data->buffers.contents, subset);
    if (subMesh == nullptr)
        return false;
    draw.indexBuffer = buffers.indexBuffer;
    draw.streams = buffers.streams;
    draw.streamCount = buffers.streamCount;
    draw.declaration = buffers.declaration;
    draw.topology = subMesh->topology;
    draw.arguments = data->arguments;
    draw.argumentOffset = data->argumentOffset;
    draw.customProperties = node.customProperties;
    return true;
}

void DrawIndirectEntries(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int32_t count,
                         uint32_t shaderChannels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || entries == nullptr || count <= 0)
        return;
    std::vector<IndirectMeshDraw> draws;
    std::vector<MeshBuffers> streams; // every draw's stream array, alive until the draws are made (reserved)
    draws.reserve(static_cast<size_t>(count));
    streams.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        if (!queue.IsValidIndex(entries[i].nodeIndex))
            continue;
        const RenderNode& node = queue.GetNode(entries[i].nodeIndex);
        IndirectMeshDraw draw;
        streams.emplace_back();
        if (MakeIndirectDraw(node, entries[i].subsetIndex, shaderChannels, streams.back(), draw))
            draws.push_back(draw);
        else
            streams.pop_back();
    }
    // Winding reset and "tolvo_BaseInstanceID" 0 once for the whole batch.
    if (!draws.empty())
        DrawIndirectMeshes(*device, draws.data(), static_cast<int32_t>(draws.size()));
}

void DrawIndirectSingle(const RenderNodeQueue& queue, int32_t nodeIndex, uint32_t shaderChannels, int32_t subset)
{
    const RenderNodeBatchEntry entry = {nodeIndex, subset};
    DrawIndirectEntries(queue, &entry, 1, shaderChannels);
}

void DrawIndirectBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t shaderChannels)
{
    DrawIndirectEntries(queue, batch.entries, batch.count, shaderChannels);
}

void CleanupIndirectNode(RenderNode& node)
{
    IndirectNodeDrawData* data = static_cast<IndirectNodeDrawData*>(node.customDrawData);
    if (data == nullptr)
        return;
    MeshDrawBuffers::Release(data->buffers);
    data->~IndirectNodeDrawData();
    node.customDrawData = nullptr;
}

void InitializePoolsCallback(void*)
{
    InitializeIntermediateRendererPools();
}
void CleanupPoolsCallback(void*)
{
    CleanupIntermediateRendererPools();
}
void InitializeInstancingCallback(void*)
{
    RegisterInstancingSupportCallback();
    FastPropertyName name;
    name.SetName(kBaseInstanceIDName);
}
void CleanupInstancingCallback(void*)
{
    UnregisterInstancingSupportCallback();
}

RegisterRuntimeInitializeAndCleanup s_PoolsRegistration(InitializePoolsCallback, CleanupPoolsCallback, -1);
RegisterRuntimeInitializeAndCleanup s_InstancingRegistration(InitializeInstancingCallback, CleanupInstancingCallback,
                                                             0);
} // namespace

void SharedInstanceProperties::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(this, kMemTempJobAlloc);
}

void InitializeIntermediateRendererPools()
{
    InstancedPool();
    IndirectPool();
}

void CleanupIntermediateRendererPools()
{
    TOLVO_DELETE(s_InstancedPool, kMemPoolAlloc);
    TOLVO_DELETE(s_IndirectPool, kMemPoolAlloc);
    s_InstancedPool = nullptr;
    s_IndirectPool = nullptr;
}

MeshIntermediateRendererBase::MeshIntermediateRendererBase(Mesh* mesh, int32_t subset) : m_Mesh(mesh)
{
    SetSubsetIndex(subset);
    if (m_Mesh != nullptr)
        m_Mesh->AddMeshListener(this);
}

MeshIntermediateRendererBase::~MeshIntermediateRendererBase()
{
    if (m_Mesh != nullptr)
        m_Mesh->RemoveMeshListener(this);
}

void MeshIntermediateRendererBase::OnMeshDestroyed(Mesh& mesh)
{
    if (&mesh == m_Mesh)
        m_Mesh = nullptr;
}

void MeshIntermediateRendererBase::InitializeMeshRenderer(const AABB& worldBounds, int32_t materialInstanceID,
                                                          int32_t layer, int32_t shadowCastingMode, bool receiveShadows,
                                                          uint32_t lightProbeUsage, int32_t proxyVolumeInstanceID)
{
    // The world matrix carries the centre; the local bounds keep the extents around the origin.
    Matrix4x4f world = Matrix4x4f::Identity();
    world.SetTranslate(worldBounds.m_Center);
    Initialize(world, AABB(Vector3f(0, 0, 0), worldBounds.m_Extent), materialInstanceID, layer, shadowCastingMode,
               receiveShadows);
    SetLightProbeUsage(lightProbeUsage);
    m_ProxyVolumeInstanceID = GetLightProbeUsage() == kLightProbeUsageProxyVolume ? proxyVolumeInstanceID : 0;
}

void MeshIntermediateRendererBase::FinishMeshRenderNode(RenderNode& node, void* drawData, RenderNodeDrawFunc single,
                                                        RenderNodeBatchDrawFunc batch, RenderNodeCleanupFunc cleanup,
                                                        uint32_t drawKind)
{
    node.customDrawData = drawData;
    node.drawSingle = single;
    node.drawBatch = batch;
    node.cleanup = cleanup;
    node.drawKind = drawKind;
}

int32_t MeshIntermediateRendererBase::AddMeshRenderNode(RenderNodeQueue& queue)
{
    if (m_Mesh == nullptr)
        return -1;
    if (m_Mesh->NeedsUploadMeshData())
        m_Mesh->UploadMeshData();
    const int32_t index = IntermediateRenderer::AddAsRenderNode(queue);
    RenderNode& node = queue.GetNode(index);
    if (GetLightProbeUsage() != 0)
    {
        node.lightProbeUsage = GetLightProbeUsage();
        // Proxy volumes are looked up by the render loops' registry; none is registered here.
        node.probeData.proxyVolumeIndex = -1;
    }
    node.meshLayoutKey = m_Mesh->GetMeshID();
    return index;
}

InstancedMeshIntermediateRenderer* InstancedMeshIntermediateRenderer::Create(
    Mesh* mesh, int32_t subset, int32_t materialInstanceID, int32_t shadowCastingMode, bool receiveShadows,
    int32_t layer, uint32_t lightProbeUsage, int32_t proxyVolumeInstanceID, const Matrix4x4f* matrices, int32_t count,
    const ShaderPropertyTable* propertyBlock)
{
    if (matrices == nullptr || count < 0)
        count = 0;
    const AABB meshBounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const AABB bounds = CalculateInstancedBounds(meshBounds, matrices, count);
    void* block = InstancedPool().AllocateBlock();
    if (block == nullptr)
        return nullptr;
    InstancedMeshIntermediateRenderer* renderer = new (block) InstancedMeshIntermediateRenderer(mesh, subset);
    renderer->InitializeMeshRenderer(bounds, materialInstanceID, layer, shadowCastingMode, receiveShadows,
                                     lightProbeUsage, proxyVolumeInstanceID);
    SharedInstanceProperties* properties = TOLVO_NEW(SharedInstanceProperties, kMemTempJobAlloc)();
    FillInstancedMatrixProperties(properties->table, matrices, count, propertyBlock);
    properties->instanceCount = std::min(count, static_cast<int32_t>(kShaderPropMaxArraySize));
    renderer->m_Properties = properties;
    return renderer;
}

InstancedMeshIntermediateRenderer::~InstancedMeshIntermediateRenderer()
{
    if (m_Properties != nullptr)
        m_Properties->Release();
}

void InstancedMeshIntermediateRenderer::Destroy(InstancedMeshIntermediateRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    renderer->~InstancedMeshIntermediateRenderer();
    InstancedPool().Deallocate(renderer);
}

int32_t InstancedMeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue)
{
    const int32_t index = AddMeshRenderNode(queue);
    if (index < 0)
        return -1;
    RenderNode& node = queue.GetNode(index);
    InstancedNodeDrawData* data =
        new (queue.AllocateDrawData(sizeof(InstancedNodeDrawData))) InstancedNodeDrawData{MeshDrawBuffers(), nullptr};
    MeshDrawBuffers::Init(data->buffers, *GetMesh(), nullptr);
    data->properties = m_Properties;
    if (m_Properties != nullptr)
        m_Properties->Retain();
    FinishMeshRenderNode(node, data, DrawInstancedSingle, DrawInstancedBatch, CleanupInstancedNode,
                         kRenderNodeDrawInstanced);
    return index;
}

IndirectMeshIntermediateRenderer* IndirectMeshIntermediateRenderer::Create(
    Mesh* mesh, int32_t subset, int32_t materialInstanceID, const AABB& bounds, int32_t shadowCastingMode,
    bool receiveShadows, int32_t layer, uint32_t lightProbeUsage, int32_t proxyVolumeInstanceID, GfxBuffer* arguments,
    uint32_t argumentOffset)
{
    if (arguments == nullptr)
        return nullptr;
    void* block = IndirectPool().AllocateBlock();
    if (block == nullptr)
        return nullptr;
    IndirectMeshIntermediateRenderer* renderer = new (block) IndirectMeshIntermediateRenderer(mesh, subset);
    renderer->InitializeMeshRenderer(bounds, materialInstanceID, layer, shadowCastingMode, receiveShadows,
                                     lightProbeUsage, proxyVolumeInstanceID);
    renderer->m_Arguments = arguments;
    renderer->m_ArgumentOffset = argumentOffset;
    return renderer;
}

void IndirectMeshIntermediateRenderer::Destroy(IndirectMeshIntermediateRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    renderer->~IndirectMeshIntermediateRenderer();
    IndirectPool().Deallocate(renderer);
}

int32_t IndirectMeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue)
{
    const int32_t index = AddMeshRenderNode(queue);
    if (index < 0)
        return -1;
    RenderNode& node = queue.GetNode(index);
    IndirectNodeDrawData* data = new (queue.AllocateDrawData(sizeof(IndirectNodeDrawData)))
        IndirectNodeDrawData{MeshDrawBuffers(), m_Arguments, m_ArgumentOffset};
    MeshDrawBuffers::Init(data->buffers, *GetMesh(), nullptr);
    FinishMeshRenderNode(node, data, DrawIndirectSingle, DrawIndirectBatch, CleanupIndirectNode,
                         kRenderNodeDrawIndirect);
    return index;
}
