// Compute skinning: the built-in skinning shader the device dispatches, and the bone-pose buffers skinned
// renderers keep for it.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeShader;

inline constexpr const char* kSkinningComputeShaderName = "internalskinning.compute";
// The kernel a layout value and an odd skin kind below 8 select.
int32_t GetSkinningKernelIndex(uint32_t layout, uint32_t skinKind);

// Where the device finds the skinning shader: the built-in resources, unless a test installs its own lookup
// (null restores the built-in one).
typedef ComputeShader* (*SkinningShaderLookup)();
void SetSkinningShaderLookup(SkinningShaderLookup lookup);

// The routine ComputeShader::Dispatch runs: the kernel's values and buffers, then the dispatch, on the calling
// thread's device. The device layer installs it when a device is made.
void InstallComputeShaderDispatch();

// `BonePoseBuffer`: a skinned renderer's device buffer of bone matrices (64 bytes a bone), made again only when
// the bone count changes.
class BonePoseBuffer
{
public:
    BonePoseBuffer() = default;
    ~BonePoseBuffer() { Release(); }
    BonePoseBuffer(const BonePoseBuffer&) = delete;
    BonePoseBuffer& operator=(const BonePoseBuffer&) = delete;

    // Uploads the poses through the calling thread's device, which takes over one reference of them.
    void Update(SkinningPoseData& poses);
    void Release();
    GfxBuffer* GetBuffer() const { return m_Buffer; }
    uint32_t GetBoneCount() const { return m_BoneCount; }

private:
    uint32_t m_BoneCount = 0;
    GfxBuffer* m_Buffer = nullptr;
};
