// `IntermediateRenderer`: a renderer that lives for one frame, made for geometry scripts and command buffers
// submit without a GameObject. It carries what culling and the render loops read of any renderer (world matrix
// and bounds, layer, shadow flags, light-probe usage, material) and becomes a render node like them.
#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class IntermediateRenderer
{
public:
    IntermediateRenderer() = default;
    virtual ~IntermediateRenderer() = default;
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    void Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, int32_t materialInstanceID, int32_t layer,
                    int32_t shadowCastingMode, bool receiveShadows);

    // Frees the renderer the way it was made (pooled kinds give their block back); scenes call it when cleared.
    virtual void Destroy() { delete this; }

    // Fills a node of the queue with the renderer's own state; returns its index, or -1 when nothing is drawn.
    virtual int32_t AddAsRenderNode(RenderNodeQueue& queue);

    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const AABB& GetLocalBounds() const { return m_LocalBounds; }
    AABB GetWorldBounds() const;
    int32_t GetMaterialInstanceID() const { return m_MaterialInstanceID; }
    int32_t GetLayer() const { return m_Layer; }
    int32_t GetShadowCastingMode() const { return m_ShadowCastingMode; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    uint32_t GetTransformType() const { return m_TransformType; }
    int32_t GetRendererType() const { return kRendererTypeIntermediate; }
    // Three bits: 0 off, 1 blend probes, 2 proxy volume, 4 custom.
    uint8_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(uint32_t usage) { m_LightProbeUsage = static_cast<uint8_t>(usage & 7); }
    int32_t GetSubsetIndex() const { return m_SubsetIndex; }
    void SetSubsetIndex(int32_t subset) { m_SubsetIndex = subset; }

private:
    Matrix4x4f m_WorldMatrix = Matrix4x4f::Identity();
    AABB m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int32_t m_MaterialInstanceID = 0;
    int32_t m_Layer = 0;
    int32_t m_ShadowCastingMode = 0;
    bool m_ReceiveShadows = false;
    uint8_t m_LightProbeUsage = 0;
    uint32_t m_TransformType = 0;
    int32_t m_SubsetIndex = 0;
};
