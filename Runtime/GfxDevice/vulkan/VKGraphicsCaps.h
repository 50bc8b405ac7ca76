// What the Vulkan device tells the engine about the GPU: InitVulkanGraphicsCaps fills GraphicsCaps from the
// physical device once at device creation and keeps the Vulkan-only facts in VKDeviceInfo.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"

// Bits of GraphicsCapsVulkan::workarounds.
enum VKWorkaround : uint32_t
{
    kVKWorkaroundKeepAttachment = 1,        // render-pass set-up keeps an attachment it would drop (Qualcomm)
    kVKWorkaroundRecreateCommandPools = 2,  // command pools are re-created, not reset (Qualcomm, API <= 1.0.30)
    kVKWorkaroundReadbackCopy = 4,          // image read-back takes the extra copy path (Qualcomm)
    kVKWorkaroundPushConstants = 8,         // GPU-program creation's push-constant workaround (ARM)
};

enum : uint32_t
{
    kVKVendorImagination = 0x1010,
    kVKVendorQualcomm = 0x5143,
    kVKVendorARM = 0x13B5,
};

// The Vulkan-only part of the device's description, kept for the whole run.
struct VKDeviceInfo
{
    VkPhysicalDeviceProperties properties;
    VkPhysicalDeviceLimits limits;
    bool hasSeparateSystemHeap; // two or more heaps and one is not device-local: buffers upload through staging
    bool hasCoherentHostMemory; // a type is host-visible and host-coherent
    bool hasClipDistance;
    bool hasWireframe;
    bool isQualcomm, isARM, isImagination;
    float timestampPeriod;
};
const VKDeviceInfo& GetVKDeviceInfo();

extern const char* const kDisableSecondaryCommandBuffersOption; // "vulkan-disable-secondary-commandbuffers"

void InitVulkanGraphicsCaps(GraphicsCaps& caps, const VKContext& context);
