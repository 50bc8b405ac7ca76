// Sampler-key packing and translation.
#include "Runtime/GfxDevice/vulkan/VKSampler.h"

#include <cfloat>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
VkSamplerAddressMode s_WrapModes[4] = {VK_SAMPLER_ADDRESS_MODE_REPEAT, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                       VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT,
                                       VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE};
} // namespace

void SetMirrorOnceSupported(bool supported)
{
    s_WrapModes[3] =
        supported ? VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
}

VKSamplerKey PackSamplerKey(const SamplerSettings& settings)
{
    VKSamplerKey key = {};
    key.bytes[0] = uint8_t(settings.anisoLevel);
    key.bytes[1] = uint8_t((settings.filterMode & 3) | ((settings.comparisonMode & 3) << 2) |
                           ((settings.wrapU & 3) << 4) | ((settings.wrapV & 3) << 6));
    key.bytes[2] = uint8_t(settings.wrapW & 3);
    std::memcpy(key.bytes + 4, &settings.mipBias, sizeof(float));
    return key;
}

VkSamplerCreateInfo MakeSamplerCreateInfo(const VKSamplerKey& key)
{
    const uint32_t filter = key.bytes[1] & 3;
    const uint32_t comparison = (key.bytes[1] >> 2) & 3;
    VkSamplerCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = filter != 0 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = info.magFilter;
    info.mipmapMode = filter == 2 ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = s_WrapModes[(key.bytes[1] >> 4) & 3];
    info.addressModeV = s_WrapModes[(key.bytes[1] >> 6) & 3];
    info.addressModeW = s_WrapModes[key.bytes[2] & 3];
    std::memcpy(&info.mipLodBias, key.bytes + 4, sizeof(float));
    info.compareEnable = comparison == 0 ? VK_TRUE : VK_FALSE;
    info.compareOp = comparison == 0 ? VK_COMPARE_OP_GREATER : VK_COMPARE_OP_NEVER;
    info.minLod = 0.0f;
    info.maxLod = FLT_MAX;
    const int32_t requested = key.bytes[0];
    if (requested == 0)
    {
        info.maxAnisotropy = 1.0f;
        info.anisotropyEnable = VK_FALSE;
    }
    else
    {
        const int32_t limit = GetGraphicsCaps().maxAnisoLevel;
        const int32_t level = requested < limit ? requested : limit;
        info.maxAnisotropy = float(level);
        info.anisotropyEnable = level > 1 ? VK_TRUE : VK_FALSE;
    }
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}
