// Instance, GPU, device and queue creation for the Vulkan back end, and the Vulkan detection of the renderer
// choice. Everything the driver reports (counts, names) is input: counts size the arrays they fill and names
// are compared within their fixed field length.
#include "Runtime/GfxDevice/vulkan/VKContext.h"

#include <cstring>

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/vulkan/VKDebugReport.h"
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"
#include "Runtime/GfxDevice/vulkan/VKResult.h"
#include "Runtime/GfxDevice/vulkan/VKSampler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const kVulkanDetectionFormat = "Vulkan detection: %d\n";
const char* const kVulkanLayerEnabledFormat = "[Vulkan init] layer enabled: %s\n";
const char* const kVulkanExtensionCountFormat = "[Vulkan init] extensions: count=%d\n";
const char* const kVulkanExtensionFormat = "[Vulkan init] extensions: name=%s, enabled=%d\n";
const char* const kInitializeOrResetSwapChainFormat = "InitializeOrResetSwapChain %dx%d samples=%d\n";
const char* const kVKContextUnit = "Runtime/GfxDevice/vulkan/VKContext";
const char* const kForceVulkanLayersOption = "force-vulkan-layers";
const char* const kVulkanDebugReportExtension = "VK_EXT_debug_report";
const char* const kMirrorClampToEdgeExtension = "VK_KHR_sampler_mirror_clamp_to_edge";

// Current loaders ship one layer, "VK_LAYER_KHRONOS_validation"; the older names follow it for old installs.
const char* const kVulkanValidationLayers[] = {
    "VK_LAYER_KHRONOS_validation",          "VK_LAYER_LUNARG_standard_validation",
    "VK_LAYER_GOOGLE_threading",            "VK_LAYER_LUNARG_parameter_validation",
    "VK_LAYER_LUNARG_object_tracker",       "VK_LAYER_LUNARG_core_validation",
    "VK_LAYER_LUNARG_device_limits",        "VK_LAYER_LUNARG_image",
    "VK_LAYER_LUNARG_swapchain",            "VK_LAYER_GOOGLE_unique_objects"};
const int32_t kVulkanValidationLayerCount = int32_t(sizeof(kVulkanValidationLayers) / sizeof(kVulkanValidationLayers[0]));
const int32_t kVulkanSoleValidationLayerCount = 2;

namespace
{
enum : int32_t
{
    kLayerEnumerationLine = 277,
    kInstanceCreationLine = 305,
    kDeviceCreationLine = 405,
};

const char* const kDefaultInstanceExtensions[] = {"VK_KHR_surface", "VK_KHR_display", "VK_KHR_xlib_surface",
                                                  "VK_KHR_wayland_surface"};
const char* const kDefaultDeviceExtensions[] = {"VK_KHR_swapchain", "VK_KHR_sampler_mirror_clamp_to_edge"};

VKContext s_Context = {};
dynamic_array<CoreString>* s_RequestedInstanceExtensions = nullptr;
dynamic_array<CoreString>* s_RequestedDeviceExtensions = nullptr;
VKSwapChainTarget s_SwapChainTarget = {};

dynamic_array<CoreString>& RequestedList(dynamic_array<CoreString>*& list)
{
    if (list == nullptr)
        list = new dynamic_array<CoreString>();
    return *list;
}

// A name from the driver: at most its field's length, with or without a terminator.
bool DriverNameEquals(const char* driverName, size_t fieldSize, const char* name, size_t nameLength)
{
    return strnlen(driverName, fieldSize) == nameLength && std::memcmp(driverName, name, nameLength) == 0;
}

// Creation infos take a null array for an empty list.
const char* const* NamesOrNull(const dynamic_array<const char*>& names)
{
    return names.empty() ? nullptr : names.data();
}

bool ListHas(const dynamic_array<const char*>& list, const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* entry : list)
        if (std::strcmp(entry, name) == 0)
            return true;
    return false;
}

void AddRequest(dynamic_array<CoreString>& list, const char* name)
{
    const size_t length = std::strlen(name);
    for (const CoreString& entry : list)
        if (entry.size() == length && std::memcmp(entry.c_str(), name, length) == 0)
            return;
    list.push_back(CoreString(name, length, kMemGfxDevice));
}

// Asks a count, sizes the array by it, then fills it; the second answer may only shrink the array.
template <class T, class Query>
VkResult Enumerate(dynamic_array<T>& out, Query query)
{
    uint32_t count = 0;
    out.clear();
    VkResult result = query(&count, static_cast<T*>(nullptr));
    if (result != VK_SUCCESS && result != VK_INCOMPLETE)
        return result;
    if (count == 0)
        return result;
    out.resize_initialized(count, true);
    uint32_t filled = count;
    result = query(&filled, out.data());
    out.resize_initialized(filled < count ? filled : count);
    if (result != VK_SUCCESS && result != VK_INCOMPLETE)
        out.clear();
    return result;
}

void ChooseLayers(const dynamic_array<VkLayerProperties>& installed, dynamic_array<const char*>& enabled)
{
    auto isInstalled = [&](const char* name) {
        const size_t length = std::strlen(name);
        for (const VkLayerProperties& layer : installed)
            if (DriverNameEquals(layer.layerName, sizeof(layer.layerName), name, length))
                return true;
        return false;
    };
    for (int32_t i = 0; i < kVulkanSoleValidationLayerCount; ++i)
    {
        if (isInstalled(kVulkanValidationLayers[i]))
        {
            enabled.push_back(kVulkanValidationLayers[i]);
            return;
        }
    }
    for (int32_t i = kVulkanSoleValidationLayerCount; i < kVulkanValidationLayerCount; ++i)
        if (isInstalled(kVulkanValidationLayers[i]))
            enabled.push_back(kVulkanValidationLayers[i]);
}

uint32_t FirstGraphicsFamily(VkPhysicalDevice physicalDevice)
{
    dynamic_array<VkQueueFamilyProperties> families(kMemGfxDevice);
    if (vulkan.vkGetPhysicalDeviceQueueFamilyProperties == nullptr)
        return kVKNoQueueFamily;
    uint32_t count = 0;
    vulkan.vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &count, nullptr);
    if (count == 0)
        return kVKNoQueueFamily;
    families.resize_initialized(count, true);
    uint32_t filled = count;
    vulkan.vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &filled, families.data());
    if (filled > count)
        filled = count;
    for (uint32_t i = 0; i < filled; ++i)
        if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)
            return i;
    return kVKNoQueueFamily;
}

#define VK_COPIED_FEATURES(X)                                                                                      \
    X(robustBufferAccess) X(imageCubeArray) X(independentBlend) X(geometryShader) X(tessellationShader) X(logicOp) \
    X(depthClamp) X(fillModeNonSolid) X(samplerAnisotropy) X(textureCompressionETC2)                              \
    X(textureCompressionASTC_LDR) X(textureCompressionBC) X(fragmentStoresAndAtomics)                             \
    X(shaderTessellationAndGeometryPointSize) X(shaderImageGatherExtended) X(shaderStorageImageExtendedFormats)   \
    X(shaderStorageImageMultisample) X(shaderStorageImageReadWithoutFormat)                                       \
    X(shaderStorageImageWriteWithoutFormat) X(shaderUniformBufferArrayDynamicIndexing)                            \
    X(shaderSampledImageArrayDynamicIndexing) X(shaderStorageBufferArrayDynamicIndexing)                          \
    X(shaderStorageImageArrayDynamicIndexing) X(shaderClipDistance) X(shaderCullDistance) X(shaderFloat64)        \
    X(shaderInt64) X(shaderResourceResidency) X(shaderResourceMinLod) X(sparseBinding) X(sparseResidencyBuffer)   \
    X(sparseResidencyImage2D) X(sparseResidencyImage3D) X(sparseResidency2Samples) X(sparseResidency4Samples)     \
    X(sparseResidency8Samples) X(sparseResidency16Samples) X(sparseResidencyAliased)

VkPhysicalDeviceFeatures CopyEnabledFeatures(const VkPhysicalDeviceFeatures& reported)
{
    VkPhysicalDeviceFeatures enabled = {};
#define VK_COPY_FEATURE(name) enabled.name = reported.name;
    VK_COPIED_FEATURES(VK_COPY_FEATURE)
#undef VK_COPY_FEATURE
    return enabled;
}

} // namespace

bool VKContext::IsLayerEnabled(const char* name) const
{
    return ListHas(enabledLayers, name);
}

bool VKContext::IsInstanceExtensionEnabled(const char* name) const
{
    return ListHas(enabledInstanceExtensions, name);
}

bool VKContext::IsDeviceExtensionEnabled(const char* name) const
{
    return ListHas(enabledDeviceExtensions, name);
}

VKContext& GetVKContext()
{
    return s_Context;
}

void RequestVKInstanceExtension(const char* name)
{
    AddRequest(RequestedList(s_RequestedInstanceExtensions), name);
}

void RequestVKDeviceExtension(const char* name)
{
    AddRequest(RequestedList(s_RequestedDeviceExtensions), name);
}

const dynamic_array<CoreString>& GetRequestedVKInstanceExtensions()
{
    return RequestedList(s_RequestedInstanceExtensions);
}

const dynamic_array<CoreString>& GetRequestedVKDeviceExtensions()
{
    return RequestedList(s_RequestedDeviceExtensions);
}

void ReleaseRequestedVKExtensions()
{
    s_Context.enabledInstanceExtensions.clear();
    s_Context.enabledDeviceExtensions.clear();
    delete s_RequestedInstanceExtensions;
    delete s_RequestedDeviceExtensions;
    s_RequestedInstanceExtensions = nullptr;
    s_RequestedDeviceExtensions = nullptr;
}

namespace
{
// The requested lists outlive any one context; the engine's clean-up frees them.
RegisterRuntimeInitializeAndCleanup s_RequestedExtensionsCleanup(nullptr,
                                                                  [](void*) { ReleaseRequestedVKExtensions(); });
} // namespace

void EnableAvailableExtensions(const dynamic_array<VkExtensionProperties>& available,
                               const dynamic_array<CoreString>& requested, dynamic_array<const char*>& enabled)
{
    enabled.clear();
    enabled.shrink_to_fit();
    ConsolePrintf(kVulkanExtensionCountFormat, int(available.size()));
    for (const VkExtensionProperties& extension : available)
    {
        const size_t length = strnlen(extension.extensionName, sizeof(extension.extensionName));
        bool already = false;
        for (const char* name : enabled)
            if (std::strlen(name) == length && std::memcmp(name, extension.extensionName, length) == 0)
                already = true;
        if (already)
            continue;
        bool appended = false;
        for (const CoreString& name : requested)
        {
            if (name.size() == length && std::memcmp(name.c_str(), extension.extensionName, length) == 0)
            {
                enabled.push_back(name.c_str());
                appended = true;
            }
        }
        // The driver's field need not be terminated: print it within its length.
        ConsolePrintf("[Vulkan init] extensions: name=%.*s, enabled=%d\n", int(length), extension.extensionName,
                      appended ? 1 : 0);
    }
}

VkInstance CreateVKInstance(VkDebugReportCallbackEXT* debugReportCallback)
{
    if (debugReportCallback != nullptr)
        *debugReportCallback = VK_NULL_HANDLE;
    if (vulkan.vkCreateInstance == nullptr)
        return VK_NULL_HANDLE;

    VkApplicationInfo application = {};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.pApplicationName = "Tolvo";
    application.applicationVersion = 1;
    application.pEngineName = "Tolvo";
    application.engineVersion = 1;
    application.apiVersion = VK_MAKE_VERSION(1, 0, 0);

    dynamic_array<VkLayerProperties> layers(kMemGfxDevice);
    const VkResult layerResult = Enumerate(layers, [](uint32_t* count, VkLayerProperties* out) {
        return vulkan.vkEnumerateInstanceLayerProperties(count, out);
    });
    if (layerResult != VK_SUCCESS && layerResult != VK_INCOMPLETE)
        ReportVulkanError(layerResult, kVKContextUnit, kLayerEnumerationLine);

    s_Context.enabledLayers.clear();
    if (HasCommandLineArgument(kForceVulkanLayersOption))
    {
        ChooseLayers(layers, s_Context.enabledLayers);
        for (const char* layer : s_Context.enabledLayers)
            ConsolePrintf(kVulkanLayerEnabledFormat, layer);
    }

    dynamic_array<VkExtensionProperties> available(kMemGfxDevice);
    Enumerate(available, [](uint32_t* count, VkExtensionProperties* out) {
        return vulkan.vkEnumerateInstanceExtensionProperties(nullptr, count, out);
    });
    for (const char* layer : s_Context.enabledLayers)
    {
        dynamic_array<VkExtensionProperties> layerExtensions(kMemGfxDevice);
        Enumerate(layerExtensions, [layer](uint32_t* count, VkExtensionProperties* out) {
            return vulkan.vkEnumerateInstanceExtensionProperties(layer, count, out);
        });
        for (const VkExtensionProperties& extension : layerExtensions)
            available.push_back(extension);
    }

    for (const char* name : kDefaultInstanceExtensions)
        RequestVKInstanceExtension(name);
    // The layers report through this extension; without layers it stays off.
    if (!s_Context.enabledLayers.empty())
        RequestVKInstanceExtension(kVulkanDebugReportExtension);
    EnableAvailableExtensions(available, GetRequestedVKInstanceExtensions(), s_Context.enabledInstanceExtensions);

    VkInstanceCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &application;
    info.enabledLayerCount = uint32_t(s_Context.enabledLayers.size());
    info.ppEnabledLayerNames = NamesOrNull(s_Context.enabledLayers);
    info.enabledExtensionCount = uint32_t(s_Context.enabledInstanceExtensions.size());
    info.ppEnabledExtensionNames = NamesOrNull(s_Context.enabledInstanceExtensions);
    VkInstance instance = VK_NULL_HANDLE;
    const VkResult result = vulkan.vkCreateInstance(&info, nullptr, &instance);
    if (result != VK_SUCCESS)
    {
        ReportVulkanError(result, kVKContextUnit, kInstanceCreationLine);
        return VK_NULL_HANDLE;
    }
    if (debugReportCallback != nullptr && s_Context.IsInstanceExtensionEnabled(kVulkanDebugReportExtension))
        *debugReportCallback = CreateDebugReportCallback(instance);
    return instance;
}

int32_t DetectVulkan()
{
    int32_t result = 0;
    if (LoadVulkanLibrary())
    {
        VkDebugReportCallbackEXT callback = VK_NULL_HANDLE;
        VkInstance instance = CreateVKInstance(&callback);
        if (instance != VK_NULL_HANDLE)
        {
            uint32_t count = 0;
            if (vulkan.vkEnumeratePhysicalDevices(instance, &count, nullptr) == VK_SUCCESS && count >= 1)
                result = 2;
            DestroyDebugReportCallback(instance, callback);
            vulkan.vkDestroyInstance(instance, nullptr);
        }
    }
    ConsolePrintf(kVulkanDetectionFormat, result);
    return result;
}

bool CreateVKDevice(VkInstance instance, VkPhysicalDevice preferred)
{
    dynamic_array<VkPhysicalDevice> gpus(kMemGfxDevice);
    Enumerate(gpus, [instance](uint32_t* count, VkPhysicalDevice* out) {
        return vulkan.vkEnumeratePhysicalDevices(instance, count, out);
    });

    // The preferred GPU when it is listed and can draw, else the first that can.
    s_Context.physicalDevice = VK_NULL_HANDLE;
    s_Context.queueFamilyIndex = kVKNoQueueFamily;
    if (preferred != VK_NULL_HANDLE)
    {
        for (VkPhysicalDevice gpu : gpus)
        {
            if (gpu == preferred)
            {
                const uint32_t family = FirstGraphicsFamily(gpu);
                if (family != kVKNoQueueFamily)
                {
                    s_Context.physicalDevice = gpu;
                    s_Context.queueFamilyIndex = family;
                }
                break;
            }
        }
    }
    for (size_t i = 0; s_Context.physicalDevice == VK_NULL_HANDLE && i < gpus.size(); ++i)
    {
        const uint32_t family = FirstGraphicsFamily(gpus[i]);
        if (family != kVKNoQueueFamily)
        {
            s_Context.physicalDevice = gpus[i];
            s_Context.queueFamilyIndex = family;
        }
    }
    if (s_Context.physicalDevice == VK_NULL_HANDLE)
    {
        ReportVulkanError(VK_ERROR_INITIALIZATION_FAILED, kVKContextUnit, kDeviceCreationLine);
        return false;
    }

    const float priority = 0.0f;
    VkDeviceQueueCreateInfo queue = {};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = s_Context.queueFamilyIndex;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;

    VkPhysicalDeviceFeatures reported = {};
    vulkan.vkGetPhysicalDeviceFeatures(s_Context.physicalDevice, &reported);
    s_Context.enabledFeatures = CopyEnabledFeatures(reported);

    dynamic_array<VkExtensionProperties> available(kMemGfxDevice);
    const VkPhysicalDevice gpu = s_Context.physicalDevice;
    Enumerate(available, [gpu](uint32_t* count, VkExtensionProperties* out) {
        return vulkan.vkEnumerateDeviceExtensionProperties(gpu, nullptr, count, out);
    });
    for (const char* name : kDefaultDeviceExtensions)
        RequestVKDeviceExtension(name);
    EnableAvailableExtensions(available, GetRequestedVKDeviceExtensions(), s_Context.enabledDeviceExtensions);

    VkDeviceCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledLayerCount = uint32_t(s_Context.enabledLayers.size());
    info.ppEnabledLayerNames = NamesOrNull(s_Context.enabledLayers);
    info.enabledExtensionCount = uint32_t(s_Context.enabledDeviceExtensions.size());
    info.ppEnabledExtensionNames = NamesOrNull(s_Context.enabledDeviceExtensions);
    info.pEnabledFeatures = &s_Context.enabledFeatures;
    s_Context.device = VK_NULL_HANDLE;
    const VkResult result = vulkan.vkCreateDevice(s_Context.physicalDevice, &info, nullptr, &s_Context.device);
    if (result != VK_SUCCESS || s_Context.device == VK_NULL_HANDLE)
    {
        ReportVulkanError(result != VK_SUCCESS ? result : VK_ERROR_INITIALIZATION_FAILED, kVKContextUnit,
                          kDeviceCreationLine);
        s_Context.device = VK_NULL_HANDLE;
        return false;
    }
    vulkan.vkGetDeviceQueue(s_Context.device, s_Context.queueFamilyIndex, 0, &s_Context.graphicsQueue);
    s_Context.presentQueue = s_Context.graphicsQueue;
    return true;
}

VKContext* CreateVKContext()
{
    if (!LoadVulkanLibrary())
        return nullptr;
    VkPhysicalDevice preferred = VK_NULL_HANDLE;
    if (VRDevice* vr = GetVRDeviceInterface())
        preferred = static_cast<VkPhysicalDevice>(vr->GetPreferredGraphicsDevice(21));

    s_Context.instance = CreateVKInstance(&s_Context.debugReportCallback);
    if (s_Context.instance == VK_NULL_HANDLE)
        return nullptr;
    LoadVulkanInstanceFunctions(s_Context.instance);
    // A context without a device is of no use: tear it down so the factory moves on to the next renderer.
    if (!CreateVKDevice(s_Context.instance, preferred))
    {
        DestroyVKContext();
        return nullptr;
    }
    InitVkFormatTable(s_Context.physicalDevice);
    SetMirrorOnceSupported(s_Context.IsDeviceExtensionEnabled(kMirrorClampToEdgeExtension));
    return &s_Context;
}

void DestroyVKContext()
{
    if (s_Context.device != VK_NULL_HANDLE && vulkan.vkDestroyDevice != nullptr)
        vulkan.vkDestroyDevice(s_Context.device, nullptr);
    if (s_Context.instance != VK_NULL_HANDLE)
    {
        DestroyDebugReportCallback(s_Context.instance, s_Context.debugReportCallback);
        if (vulkan.vkDestroyInstance != nullptr)
            vulkan.vkDestroyInstance(s_Context.instance, nullptr);
    }
    s_Context.device = VK_NULL_HANDLE;
    s_Context.instance = VK_NULL_HANDLE;
    s_Context.debugReportCallback = VK_NULL_HANDLE;
    s_Context.physicalDevice = VK_NULL_HANDLE;
    s_Context.graphicsQueue = VK_NULL_HANDLE;
    s_Context.presentQueue = VK_NULL_HANDLE;
    s_Context.queueFamilyIndex = kVKNoQueueFamily;
    s_Context.enabledLayers.clear();
    s_Context.enabledLayers.shrink_to_fit();
    s_Context.enabledInstanceExtensions.clear();
    s_Context.enabledInstanceExtensions.shrink_to_fit();
    s_Context.enabledDeviceExtensions.clear();
    s_Context.enabledDeviceExtensions.shrink_to_fit();
    s_Context.enabledFeatures = VkPhysicalDeviceFeatures{};
}

void SetVKSwapChainTarget(const VKSwapChainTarget& target)
{
    s_SwapChainTarget = target;
}

bool InitializeOrResetSwapChain(void* window, int32_t windowWidth, int32_t windowHeight, int32_t width,
                                int32_t height, int32_t refreshRate, bool fullscreen, uint8_t flag,
                                int32_t vSyncCount, int32_t sampleCount)
{
    ConsolePrintf(kInitializeOrResetSwapChainFormat, width, height, sampleCount);
    if (s_SwapChainTarget.recreateBackBuffer == nullptr)
        return false;
    const SwapChainDesc desc = {window,      windowWidth,          windowHeight, width,      height,
                                refreshRate, uint8_t(fullscreen), flag,         vSyncCount, sampleCount};
    return s_SwapChainTarget.recreateBackBuffer(desc);
}

bool ResizeSwapChain(int32_t width, int32_t height)
{
    return s_SwapChainTarget.resize != nullptr && s_SwapChainTarget.resize(width, height);
}

int32_t AcquireSwapChainImage()
{
    return s_SwapChainTarget.acquireNextImage != nullptr ? s_SwapChainTarget.acquireNextImage() : -1;
}
