// VKContext: the process-wide record of the Vulkan instance, the chosen GPU, the logical device and its one
// queue, with the layers, extensions and features that were enabled. Also the renderer choice's question
// (DetectVulkan) and the entry points through which the screen manager (re)creates the swap chain.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"
#include "Runtime/Strings/CoreString.h"

struct VKContext
{
    VkInstance instance;
    VkPhysicalDevice physicalDevice;
    VkDevice device;
    VkQueue graphicsQueue;
    VkQueue presentQueue;
    uint32_t queueFamilyIndex; // 0xFFFFFFFF when the GPU has no graphics family
    dynamic_array<const char*> enabledLayers;
    dynamic_array<const char*> enabledInstanceExtensions;
    dynamic_array<const char*> enabledDeviceExtensions;
    VkPhysicalDeviceFeatures enabledFeatures;
    // Installed with the validation layers, removed before the instance is destroyed.
    VkDebugReportCallbackEXT debugReportCallback;

    bool IsLayerEnabled(const char* name) const;
    bool IsInstanceExtensionEnabled(const char* name) const;
    bool IsDeviceExtensionEnabled(const char* name) const;
};

enum : uint32_t
{
    kVKNoQueueFamily = 0xFFFFFFFFu
};

// The system's texts.
extern const char* const kVulkanDetectionFormat;         // "Vulkan detection: %d\n"
extern const char* const kVulkanLayerEnabledFormat;      // "[Vulkan init] layer enabled: %s\n"
extern const char* const kVulkanExtensionCountFormat;    // "[Vulkan init] extensions: count=%d\n"
extern const char* const kVulkanExtensionFormat;         // "[Vulkan init] extensions: name=%s, enabled=%d\n"
extern const char* const kInitializeOrResetSwapChainFormat; // "InitializeOrResetSwapChain %dx%d samples=%d\n"
extern const char* const kVKContextUnit;                 // "Runtime/GfxDevice/vulkan/VKContext"
extern const char* const kForceVulkanLayersOption;       // "force-vulkan-layers"
extern const char* const kVulkanDebugReportExtension;    // "VK_EXT_debug_report"
extern const char* const kMirrorClampToEdgeExtension;    // "VK_KHR_sampler_mirror_clamp_to_edge"

// The validation layers in order of preference: the first installed of the first two is enabled alone,
// otherwise every installed one of the rest.
extern const char* const kVulkanValidationLayers[];
extern const int32_t kVulkanValidationLayerCount;
extern const int32_t kVulkanSoleValidationLayerCount;

// The record (zero until CreateVKContext fills it).
VKContext& GetVKContext();

// 2 when an instance can be created and reports at least one GPU, else 0; prints the result. Leaves no instance.
int32_t DetectVulkan();
// Loads the library and creates instance, device and queue into the record. Null when the library cannot be
// loaded or any creation step fails; what was made is destroyed again and the failure reported.
VKContext* CreateVKContext();
// The instance with the chosen layers and extensions, or null (reported). With layers enabled the debug-report
// callback is installed and written to debugReportCallback (when not null).
VkInstance CreateVKInstance(VkDebugReportCallbackEXT* debugReportCallback = nullptr);
// Chooses the GPU (preferred when listed and usable) and its first graphics family, then creates the device and
// its queue into the record. False (reported) when no GPU has a graphics family or device creation fails.
bool CreateVKDevice(VkInstance instance, VkPhysicalDevice preferred);
// Device, debug-report callback, then instance; clears the handles and the enabled lists.
void DestroyVKContext();

void RequestVKInstanceExtension(const char* name);
void RequestVKDeviceExtension(const char* name);
// The requested lists (tests and the capability code read them).
const dynamic_array<CoreString>& GetRequestedVKInstanceExtensions();
const dynamic_array<CoreString>& GetRequestedVKDeviceExtensions();
// Frees both requested lists (engine clean-up); the enabled lists must not be read afterwards.
void ReleaseRequestedVKExtensions();

// Replaces enabled by the available names that are requested, each once, printing one line per entry.
void EnableAvailableExtensions(const dynamic_array<VkExtensionProperties>& available,
                               const dynamic_array<CoreString>& requested, dynamic_array<const char*>& enabled);

// How the core device (re)creates its swap chain.
struct SwapChainDesc
{
    void* window;
    int32_t windowWidth, windowHeight;
    int32_t width, height;
    int32_t refreshRate;
    uint8_t fullscreen;
    uint8_t flag;
    int32_t vSyncCount;
    int32_t sampleCount;
};

// What the core Vulkan device installs for the swap-chain entry points; while none is installed they fail.
struct VKSwapChainTarget
{
    bool (*recreateBackBuffer)(const SwapChainDesc& desc);
    bool (*resize)(int32_t width, int32_t height);
    int32_t (*acquireNextImage)();
};
void SetVKSwapChainTarget(const VKSwapChainTarget& target);

bool InitializeOrResetSwapChain(void* window, int32_t windowWidth, int32_t windowHeight, int32_t width,
                                int32_t height, int32_t refreshRate, bool fullscreen, uint8_t flag,
                                int32_t vSyncCount, int32_t sampleCount = 1);
bool ResizeSwapChain(int32_t width, int32_t height);
// The acquired image index, or -1 when no device is installed.
int32_t AcquireSwapChainImage();
