#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Geometry/AABBUtility.h"

namespace
{
const uint32_t kNonUniformScale = 2;
const uint32_t kOddNegativeScale = 4; // always with kNonUniformScale

uint32_t TransformTypeOfMatrix(const Matrix4x4f& m)
{
    uint32_t type = m.GetScaleKind(1e-5f) == 2 ? kNonUniformScale : 0;
    if (m.GetDeterminant() < 0.0f)
        type |= kNonUniformScale | kOddNegativeScale;
    return type;
}
} // namespace

void IntermediateRenderer::Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds,
                                      int32_t materialInstanceID, int32_t layer, int32_t shadowCastingMode,
                                      bool receiveShadows)
{
    m_WorldMatrix = worldMatrix;
    m_LocalBounds = localBounds;
    m_MaterialInstanceID = materialInstanceID;
    m_Layer = layer;
    m_ShadowCastingMode = shadowCastingMode;
    m_ReceiveShadows = receiveShadows;
    m_TransformType = TransformTypeOfMatrix(worldMatrix);
}

AABB IntermediateRenderer::GetWorldBounds() const
{
    AABB world;
    TransformAABB(m_LocalBounds, m_WorldMatrix, world);
    return world;
}

int32_t IntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue)
{
    const int32_t index = queue.AddNode();
    RenderNode& node = queue.GetNode(index);
    node.worldMatrix = m_WorldMatrix;
    node.worldBounds = GetWorldBounds();
    node.rendererType = GetRendererType();
    node.layer = m_Layer;
    node.transformType = m_TransformType;
    node.materialInstanceID = m_MaterialInstanceID;
    node.shadowCastingMode = static_cast<uint8_t>(m_ShadowCastingMode);
    node.receiveShadows = m_ReceiveShadows ? 1 : 0;
    return index;
}
