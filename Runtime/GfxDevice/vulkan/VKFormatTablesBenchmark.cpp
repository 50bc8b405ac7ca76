// Format questions on lavapipe: the table filled once from the device against asking the driver
// (vkGetPhysicalDeviceFormatProperties) for every query, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"

namespace
{
VkPhysicalDevice LavapipeDevice()
{
    static VkPhysicalDevice device = [] {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
        setenv("LP_NUM_THREADS", "1", 1);
        VKContext* context = CreateVKContext();
        return context != nullptr ? context->physicalDevice : VkPhysicalDevice(VK_NULL_HANDLE);
    }();
    return device;
}

// Formats the queries cycle through.
const VkFormat kQueried[] = {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_BC7_UNORM_BLOCK, VK_FORMAT_R16G16_SFLOAT,
                             VK_FORMAT_D24_UNORM_S8_UINT, VK_FORMAT_ASTC_4x4_UNORM_BLOCK, VK_FORMAT_R32_SFLOAT,
                             VK_FORMAT_B10G11R11_UFLOAT_PACK32, VK_FORMAT_R8_UNORM};
const uint32_t kRequired = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT;
// RGFloat, RGHalf, RGBAHalf: none has atomic storage, so the walk takes all three steps and ends.
const TextureFormat kWalkStart = TextureFormat(19);
const uint32_t kWalkRequired = VK_FORMAT_FEATURE_STORAGE_IMAGE_ATOMIC_BIT;

bool DriverSupports(VkPhysicalDevice gpu, VkFormat format, uint32_t required)
{
    VkFormatProperties properties;
    vulkan.vkGetPhysicalDeviceFormatProperties(gpu, format, &properties);
    return (properties.optimalTilingFeatures & required) == required;
}

void BM_FeatureTest_Table(benchmark::State& state)
{
    if (LavapipeDevice() == VK_NULL_HANDLE)
        return state.SkipWithError("no lavapipe");
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(IsVkFormatFeatureSupported(kQueried[i & 7], VK_IMAGE_TILING_OPTIMAL, kRequired));
        ++i;
    }
}

void BM_FeatureTest_Driver(benchmark::State& state)
{
    const VkPhysicalDevice gpu = LavapipeDevice();
    if (gpu == VK_NULL_HANDLE)
        return state.SkipWithError("no lavapipe");
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DriverSupports(gpu, kQueried[i & 7], kRequired));
        ++i;
    }
}

void BM_FindSupportedTextureFormat_Table(benchmark::State& state)
{
    if (LavapipeDevice() == VK_NULL_HANDLE)
        return state.SkipWithError("no lavapipe");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FindSupportedTextureFormat(kWalkStart, false, VK_IMAGE_TILING_OPTIMAL, kWalkRequired, true));
}

// The same three-step walk asking the driver at every step.
void BM_FindSupportedTextureFormat_Driver(benchmark::State& state)
{
    const VkPhysicalDevice gpu = LavapipeDevice();
    if (gpu == VK_NULL_HANDLE)
        return state.SkipWithError("no lavapipe");
    const TextureFormat chain[] = {TextureFormat(19), TextureFormat(16), TextureFormat(17)};
    for (auto _ : state)
    {
        TextureFormat found = kTexFormatNone;
        for (TextureFormat format : chain)
        {
            if (DriverSupports(gpu, GetVkFormatAndSwizzle(format, false).format, kWalkRequired))
            {
                found = format;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
} // namespace

BENCHMARK(BM_FeatureTest_Table);
BENCHMARK(BM_FeatureTest_Driver);
BENCHMARK(BM_FindSupportedTextureFormat_Table);
BENCHMARK(BM_FindSupportedTextureFormat_Driver);
