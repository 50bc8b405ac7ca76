// Compute skinning on the device: the skinning kernel's buffers and dispatch, the bone-matrix uploads, and the
// bone-pose buffers of skinned renderers.
#include "Runtime/GfxDevice/ComputeSkinning.h"

#include <algorithm>
#include <atomic>

#include "Runtime/BaseClasses/BuiltinResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
const uint32_t kBoneMatrixBytes = 64;
const uint32_t kSkinningGroupSize = 64;

ComputeShader* FindBuiltinSkinningShader()
{
    BuiltinResourceManager* manager = GetBuiltinResourceManager();
    const CoreString name(kSkinningComputeShaderName);
    // Asked every skinned draw until found: only an entry that exists is loaded (a failed load is reported).
    if (manager == nullptr || manager->FindInstanceID(ComputeShader::GetClassType(), name) == 0)
        return nullptr;
    return static_cast<ComputeShader*>(manager->GetResource(ComputeShader::GetClassType(), name));
}

std::atomic<SkinningShaderLookup> s_Lookup{FindBuiltinSkinningShader};

struct SkinningNames
{
    FastPropertyName bones, source, skin, output, vertexCount;
    SkinningNames()
    {
        bones.SetName("g_mBones");
        source.SetName("g_SourceVBO");
        skin.SetName("g_SourceSkin");
        output.SetName("g_MeshVertsOut");
        vertexCount.SetName("g_VertCount");
    }
};

GfxDevice* DispatchDevice()
{
    GfxDevice* device = GetCurrentThreadGfxDevice();
    return device != nullptr ? device : GetGfxDeviceOrMain();
}

void DispatchOnDevice(ComputeShader& shader, int32_t kernel, int32_t groupsX, int32_t groupsY, int32_t groupsZ)
{
    GfxDevice* device = DispatchDevice();
    const ComputeShader::Kernel* k = shader.GetKernel(kernel);
    if (device == nullptr || k == nullptr)
        return;
    GfxComputeProgram* program = static_cast<GfxComputeProgram*>(k->program);
    for (const ComputeShader::Value& value : shader.GetValues())
        device->SetComputeUniform(program, kernel, value.name.index, static_cast<uint32_t>(value.bytes.size()),
                                  value.bytes.data());
    device->UpdateComputeResources(k);
    device->DispatchComputeProgram(program, groupsX, groupsY, groupsZ);
}
} // namespace

int32_t GetSkinningKernelIndex(uint32_t layout, uint32_t skinKind)
{
    return static_cast<int32_t>(4 * (layout / 2) + (skinKind / 2) % 4);
}

void SetSkinningShaderLookup(SkinningShaderLookup lookup)
{
    s_Lookup.store(lookup != nullptr ? lookup : FindBuiltinSkinningShader, std::memory_order_release);
}

void InstallComputeShaderDispatch()
{
    ComputeShader::SetDispatchFunc(DispatchOnDevice);
}

void GfxDevice::SkinMeshOnGPUCompute(const GfxSkinComputeParameters& parameters)
{
    if (m_SkinningShader == nullptr)
        m_SkinningShader = s_Lookup.load(std::memory_order_acquire)();
    if (m_SkinningShader == nullptr)
        return;
    static const SkinningNames names;
    const uint32_t k = parameters.skinKind;
    if (k % 2 == 0 || k >= 8 || parameters.vertexCount == 0)
        return;
    const int32_t vertexCount = static_cast<int32_t>(std::min<uint32_t>(parameters.vertexCount, 0x7FFFFFFF));
    m_SkinningShader->SetValueParam(names.vertexCount, 4, &vertexCount, true);
    const int32_t kernel = GetSkinningKernelIndex(parameters.layout, k);
    m_SkinningShader->SetBufferParam(kernel, names.bones, parameters.boneMatrices, 0);
    m_SkinningShader->SetBufferParam(kernel, names.source, parameters.sourceVertices, 0);
    m_SkinningShader->SetBufferParam(kernel, names.skin, parameters.skinWeights, 0);
    m_SkinningShader->SetBufferParam(kernel, names.output, parameters.outputVertices, 0);
    const int32_t groups = static_cast<int32_t>((uint64_t(vertexCount) + kSkinningGroupSize - 1) / kSkinningGroupSize);
    m_SkinningShader->Dispatch(kernel, groups, 1, 1, nullptr);
}

void GfxDevice::UpdateSkinBonePoses(GfxBuffer* boneBuffer, SkinningPoseData* poses)
{
    if (poses == nullptr)
        return;
    SyncFence(poses->fence);
    if (boneBuffer != nullptr && poses->matrices != nullptr)
    {
        // Never more than the buffer holds, whatever count the poses claim.
        const uint64_t bytes = std::min<uint64_t>(uint64_t(poses->boneCount) * kBoneMatrixBytes, boneBuffer->desc.size);
        SetComputeBufferData(boneBuffer, poses->matrices, static_cast<uint32_t>(bytes), 0);
    }
    ReleaseRefCountedResource(poses);
}

void BonePoseBuffer::Update(SkinningPoseData& poses)
{
    GfxDevice* device = GetCurrentThreadGfxDevice();
    if (device == nullptr)
        device = GetGfxDeviceOrMain();
    if (device == nullptr)
        return;
    if (m_Buffer == nullptr || m_BoneCount != poses.boneCount)
    {
        Release();
        GfxBufferDesc desc;
        const uint64_t bytes = uint64_t(poses.boneCount) * kBoneMatrixBytes;
        desc.size = static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFC0u));
        desc.target = 4;
        desc.stride = kBoneMatrixBytes;
        desc.bufferId = device->CreateBufferID();
        m_Buffer = device->CreateBuffer(desc, nullptr, 0);
        m_BoneCount = poses.boneCount;
    }
    device->UpdateSkinBonePoses(m_Buffer, &poses);
}

void BonePoseBuffer::Release()
{
    if (m_Buffer == nullptr)
        return;
    if (GfxDevice* device = GetGfxDeviceOrMain())
        device->DeleteBuffer(m_Buffer);
    m_Buffer = nullptr;
}
