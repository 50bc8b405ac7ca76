#include "Runtime/GfxDevice/InstancingSupport.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"
#include "Runtime/Startup/EngineCallbacks.h"

const char* const kObjectToWorldArrayName = "tolvo_ObjectToWorldArray";
const char* const kBaseInstanceIDName = "tolvo_BaseInstanceID";
const char* const kIndirectArgumentsOutsideMessage =
    "Indirect draw arguments at byte %u do not fit the argument buffer of %u bytes; the draw is skipped.";

namespace
{
InstancingSupport s_Support;

void InstancingSupportCallback()
{
    const GfxDevice* device = GetGfxDevicePtr();
    UpdateInstancingSupport(device != nullptr ? device->GetRenderer() : kGfxRendererNone);
}
} // namespace

const InstancingSupport& GetInstancingSupport()
{
    return s_Support;
}

void UpdateInstancingSupport(int32_t renderer)
{
    s_Support = InstancingSupport();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.HasShaderCaps(kShaderCapsInstancing))
        return;
    s_Support.flags = kInstancingSupported;
    s_Support.maxConstantBufferSize = static_cast<uint32_t>(std::clamp<int32_t>(caps.maxConstantBufferSize, 0, 65536));
    if (s_Support.maxConstantBufferSize == 0)
        return;
    switch (renderer)
    {
    case 2:
    case 18:
    case 13:
    case 14:
    case 16:
    case 21:
    case 23:
        s_Support.flags |= kInstancingPropertyArrays;
        break;
    case 11:
    case 17:
        s_Support.flags |= kInstancingPropertyArrays | kInstancingGLStyleArrays;
        break;
    default:
        return;
    }
    if (renderer == 16 || renderer == 21)
        s_Support.flags |= kInstancingExplicitAPI;
}

bool RegisterInstancingSupportCallback()
{
    return GetEngineCallbacks().graphicsCapabilitiesSetup.Register(InstancingSupportCallback);
}

void UnregisterInstancingSupportCallback()
{
    GetEngineCallbacks().graphicsCapabilitiesSetup.Unregister(InstancingSupportCallback);
}

void FillInstancedMatrixProperties(ShaderPropertyTable& table, const Matrix4x4f* matrices, int32_t count,
                                   const ShaderPropertyTable* block)
{
    const uint32_t matrixBytes = static_cast<uint32_t>(std::clamp(count, 0, kShaderPropMaxArraySize)) * 64;
    if (block != nullptr)
    {
        table.ReserveProperties(block->GetEntryCount() + 1, block->GetValueBufferSize() + matrixBytes);
        table.CopyFrom(*block);
    }
    else
        table.ReserveProperties(1, matrixBytes);
    FastPropertyName name;
    name.SetName(kObjectToWorldArrayName);
    if (matrices != nullptr)
        table.SetArrayProperty(name, kShaderPropMatrix, matrices, count);
}

AABB CalculateInstancedBounds(const AABB& localBounds, const Matrix4x4f* matrices, int32_t count)
{
    if (matrices == nullptr || count <= 0)
        return localBounds;
    Vector3f lo, hi;
    for (int32_t i = 0; i < count; ++i)
    {
        AABB box;
        TransformAABB(localBounds, matrices[i], box);
        const Vector3f a = box.m_Center - box.m_Extent, b = box.m_Center + box.m_Extent;
        if (i == 0)
            lo = a, hi = b;
        else
        {
            lo = Vector3f(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
            hi = Vector3f(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
        }
    }
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

bool AreIndirectArgumentsInside(const GfxBuffer* arguments, uint32_t offset, bool indexed)
{
    const uint64_t bytes = indexed ? 20 : 16;
    return arguments != nullptr && offset % 4 == 0 && uint64_t(offset) + bytes <= arguments->desc.size;
}

int32_t DrawIndirectMeshes(GfxDevice& device, const IndirectMeshDraw* draws, int32_t count)
{
    if (draws == nullptr || count <= 0)
        return 0;
    device.SetOddNegativeScale(false);
    ShaderPropertyTable baseInstance(kMemTempAlloc);
    FastPropertyName name;
    name.SetName(kBaseInstanceIDName);
    const float zero = 0.0f;
    baseInstance.SetArrayProperty(name, kShaderPropFloat, &zero, 1);
    device.ApplyShaderProperties(baseInstance);
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const IndirectMeshDraw& d = draws[i];
        if (d.indexBuffer == nullptr && d.streamCount <= 0)
            continue;
        if (!AreIndirectArgumentsInside(d.arguments, d.argumentOffset, d.indexBuffer != nullptr))
        {
            char message[192];
            std::snprintf(message, sizeof(message), kIndirectArgumentsOutsideMessage, d.argumentOffset,
                          d.arguments != nullptr ? d.arguments->desc.size : 0u);
            ErrorString(message);
            continue;
        }
        if (d.customProperties != nullptr)
            device.ApplySharedShaderProperties(d.customProperties);
        device.DrawBuffersIndirect(d.indexBuffer, d.streams, d.streamCount, d.declaration, d.topology, d.arguments,
                                   d.argumentOffset);
        ++drawn;
    }
    return drawn;
}
