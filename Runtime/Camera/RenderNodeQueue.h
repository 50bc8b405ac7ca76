// Render nodes: what culling hands the render loops for each visible renderer (world state, the callbacks that
// draw it alone or in a batch and clean it up, and a pointer to its draw data), and the queue that holds them
// together with the linear buffer their draw data lives in. Header-only: renderers below the camera layer fill
// and draw nodes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class RenderNodeQueue;
class ShaderPropertyTable;
struct RenderNode;

// Renderer types the batching code tells apart: mesh renderers, and intermediate renderers from 12 on.
enum : int32_t
{
    kRendererTypeMesh = 1,
    kRendererTypeIntermediate = 12
};

// How a node's draw callbacks treat it (the draw-kind word).
enum : uint32_t
{
    kRenderNodeDrawMesh = 1,
    kRenderNodeDrawInstanced = 2,
    kRenderNodeDrawIndirect = 4
};

// One entry of a batch: the node and the sub-mesh drawn.
struct RenderNodeBatchEntry
{
    int32_t nodeIndex;
    int32_t subsetIndex;
};

struct RenderNodeBatch;

// A node's device buffers for the pass's channels, as the custom batcher asks for them.
typedef bool (*RenderNodeGetDrawBuffersFunc)(const RenderNode& node, int32_t subsetIndex, uint32_t shaderChannels,
                                             void* outDrawBuffers);

// The instancing path takes whole batches.
struct RenderNodeCustomBatcher
{
    void (*draw)(void* userData, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t shaderChannels,
                 RenderNodeGetDrawBuffersFunc getDrawBuffers) = nullptr;
    void* userData = nullptr;
};

struct RenderNodeBatchSettings
{
    uint8_t dynamicBatchingAllowed = 0;
    uint8_t reserved[2] = {0, 0};
    uint8_t selectOcclusionMaskChannel = 0; // the fourth byte: instanced draws pick an occlusion-mask channel
    const RenderNodeCustomBatcher* customBatcher = nullptr;
};

struct RenderNodeBatch
{
    const RenderNodeBatchEntry* entries = nullptr;
    int32_t count = 0;
    RenderNodeBatchSettings settings;
};

typedef void (*RenderNodeDrawFunc)(const RenderNodeQueue& queue, int32_t nodeIndex, uint32_t shaderChannels,
                                   int32_t subsetIndex);
typedef void (*RenderNodeBatchDrawFunc)(const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                                        uint32_t shaderChannels);
typedef void (*RenderNodeCleanupFunc)(RenderNode& node);

// Light-probe data of a node: where its probe values come from.
struct RenderNodeProbeData
{
    int32_t proxyVolumeIndex = -1;
    int32_t probeAnchorInstanceID = 0;
};

struct RenderNode
{
    Matrix4x4f worldMatrix;
    AABB worldBounds;
    int32_t rendererType = 0;
    int32_t layer = 0;
    uint32_t transformType = 0; // 2 non-uniform scale, 4 odd negative scale
    int32_t materialInstanceID = 0;
    uint32_t staticBatchIndex = 0; // 0: not statically batched
    uint8_t lightProbeUsage = 0;
    bool hasAdditionalVertexStreams = false;
    uint8_t shadowCastingMode = 0;
    uint8_t receiveShadows = 0;
    RenderNodeProbeData probeData;
    uint32_t meshLayoutKey = 0;                      // compared between nodes by the render loops
    ShaderPropertyTable* customProperties = nullptr; // per-renderer properties, or null
    void* customDrawData = nullptr;                  // in the queue's linear buffer
    RenderNodeDrawFunc drawSingle = nullptr;
    RenderNodeBatchDrawFunc drawBatch = nullptr;
    RenderNodeCleanupFunc cleanup = nullptr;
    uint32_t drawKind = 0;
};

class RenderNodeQueue
{
public:
    static constexpr size_t kDrawDataPageSize = 32768;

    RenderNodeQueue() = default;
    ~RenderNodeQueue() { Clear(); }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    int32_t AddNode()
    {
        m_Nodes.push_back(RenderNode());
        return static_cast<int32_t>(m_Nodes.size()) - 1;
    }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    RenderNode& GetNode(int32_t index) { return m_Nodes[static_cast<size_t>(index)]; }
    const RenderNode& GetNode(int32_t index) const { return m_Nodes[static_cast<size_t>(index)]; }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetNodeCount(); }

    // Draw-data bytes that live until Clear, 16-byte aligned; pages of 32768 bytes, a larger request its own.
    void* AllocateDrawData(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (m_Pages.size() == 0 || m_PageUsed + size > m_PageSize)
        {
            const size_t pageSize = size > kDrawDataPageSize ? size : kDrawDataPageSize;
            m_Pages.push_back(static_cast<uint8_t*>(TOLVO_MALLOC_ALIGNED(kMemCulling, pageSize, 16)));
            m_PageSize = pageSize;
            m_PageUsed = 0;
        }
        void* result = m_Pages.back() + m_PageUsed;
        m_PageUsed += size;
        return result;
    }
    size_t GetDrawDataPageCount() const { return m_Pages.size(); }

    // Every node's clean-up runs (they release what their draw data holds), then the nodes and pages go.
    void Clear()
    {
        for (RenderNode& node : m_Nodes)
            if (node.cleanup != nullptr)
                node.cleanup(node);
        m_Nodes.clear();
        for (uint8_t* page : m_Pages)
            TOLVO_FREE(kMemCulling, page);
        m_Pages.clear();
        m_PageSize = 0;
        m_PageUsed = 0;
    }

private:
    dynamic_array<RenderNode> m_Nodes{kMemCulling};
    dynamic_array<uint8_t*> m_Pages{kMemCulling};
    size_t m_PageSize = 0;
    size_t m_PageUsed = 0;
};
