// Sampler keys: a texture's sampler settings packed into the 8 bytes under which samplers are cached, and their
// expansion into the VkSamplerCreateInfo a sampler is created from.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

// A texture's sampler settings. Wrap modes: 0 repeat, 1 clamp, 2 mirror, 3 mirror once. Filter: 0 point,
// 1 bilinear, 2 trilinear. Comparison mode 0 compares depths; any other value samples without comparison.
struct SamplerSettings
{
    int32_t filterMode;
    int32_t wrapU, wrapV, wrapW;
    int32_t anisoLevel;
    float mipBias;
    int32_t comparisonMode;
};

// Byte 0 anisotropy; byte 1 filter (bits 0-1), comparison (2-3), wrap U (4-5), wrap V (6-7); byte 2 wrap W
// (bits 0-1); byte 3 zero; bytes 4-7 the mip bias. Compared as raw bytes.
struct VKSamplerKey
{
    uint8_t bytes[8];
};

VKSamplerKey PackSamplerKey(const SamplerSettings& settings);
// The anisotropy is limited by GraphicsCaps::maxAnisoLevel.
VkSamplerCreateInfo MakeSamplerCreateInfo(const VKSamplerKey& key);
// False turns mirror once into mirrored repeat; set from whether "VK_KHR_sampler_mirror_clamp_to_edge" is
// enabled before any sampler is created. True restores the table.
void SetMirrorOnceSupported(bool supported);
