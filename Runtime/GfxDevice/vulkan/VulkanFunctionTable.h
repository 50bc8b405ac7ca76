// VulkanFunctionTable: every Vulkan command the back end calls, as one process-wide table of pointers named
// after the commands. Nothing links against a Vulkan library: "libvulkan.so.1" is opened at run time, seven
// bootstrap commands come from the library itself and the other 152 from vkGetInstanceProcAddr.
#pragma once

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

#include <cstdint>

// The bootstrap commands, resolved with dlsym in this order.
#define VK_BOOTSTRAP_FUNCTIONS(X, X_PLATFORM) \
    X(vkGetInstanceProcAddr) \
    X(vkCreateInstance) \
    X(vkDestroyInstance) \
    X(vkEnumerateInstanceExtensionProperties) \
    X(vkEnumerateInstanceLayerProperties) \
    X(vkEnumeratePhysicalDevices) \
    X(vkGetPhysicalDeviceProperties)

// The instance-level commands, resolved through vkGetInstanceProcAddr in this order. The window-system
// surface commands (X_PLATFORM) are stored untyped: their signatures need the X11 and Wayland headers, which
// only the swap chain includes.
#define VK_INSTANCE_FUNCTIONS(X, X_PLATFORM) \
    X(vkGetDeviceProcAddr) \
    X(vkGetPhysicalDeviceFeatures) \
    X(vkGetPhysicalDeviceFormatProperties) \
    X(vkGetPhysicalDeviceImageFormatProperties) \
    X(vkGetPhysicalDeviceQueueFamilyProperties) \
    X(vkGetPhysicalDeviceMemoryProperties) \
    X(vkCreateDevice) \
    X(vkDestroyDevice) \
    X(vkEnumerateDeviceExtensionProperties) \
    X(vkEnumerateDeviceLayerProperties) \
    X(vkGetDeviceQueue) \
    X(vkQueueSubmit) \
    X(vkQueueWaitIdle) \
    X(vkDeviceWaitIdle) \
    X(vkAllocateMemory) \
    X(vkFreeMemory) \
    X(vkMapMemory) \
    X(vkUnmapMemory) \
    X(vkFlushMappedMemoryRanges) \
    X(vkInvalidateMappedMemoryRanges) \
    X(vkGetDeviceMemoryCommitment) \
    X(vkBindBufferMemory) \
    X(vkBindImageMemory) \
    X(vkGetBufferMemoryRequirements) \
    X(vkGetImageMemoryRequirements) \
    X(vkGetImageSparseMemoryRequirements) \
    X(vkGetPhysicalDeviceSparseImageFormatProperties) \
    X(vkQueueBindSparse) \
    X(vkCreateFence) \
    X(vkDestroyFence) \
    X(vkResetFences) \
    X(vkGetFenceStatus) \
    X(vkWaitForFences) \
    X(vkCreateSemaphore) \
    X(vkDestroySemaphore) \
    X(vkCreateEvent) \
    X(vkDestroyEvent) \
    X(vkGetEventStatus) \
    X(vkSetEvent) \
    X(vkResetEvent) \
    X(vkCreateQueryPool) \
    X(vkDestroyQueryPool) \
    X(vkGetQueryPoolResults) \
    X(vkCreateBuffer) \
    X(vkDestroyBuffer) \
    X(vkCreateBufferView) \
    X(vkDestroyBufferView) \
    X(vkCreateImage) \
    X(vkDestroyImage) \
    X(vkGetImageSubresourceLayout) \
    X(vkCreateImageView) \
    X(vkDestroyImageView) \
    X(vkCreateShaderModule) \
    X(vkDestroyShaderModule) \
    X(vkCreatePipelineCache) \
    X(vkDestroyPipelineCache) \
    X(vkGetPipelineCacheData) \
    X(vkMergePipelineCaches) \
    X(vkCreateGraphicsPipelines) \
    X(vkCreateComputePipelines) \
    X(vkDestroyPipeline) \
    X(vkCreatePipelineLayout) \
    X(vkDestroyPipelineLayout) \
    X(vkCreateSampler) \
    X(vkDestroySampler) \
    X(vkCreateDescriptorSetLayout) \
    X(vkDestroyDescriptorSetLayout) \
    X(vkCreateDescriptorPool) \
    X(vkDestroyDescriptorPool) \
    X(vkResetDescriptorPool) \
    X(vkAllocateDescriptorSets) \
    X(vkFreeDescriptorSets) \
    X(vkUpdateDescriptorSets) \
    X(vkCreateFramebuffer) \
    X(vkDestroyFramebuffer) \
    X(vkCreateRenderPass) \
    X(vkDestroyRenderPass) \
    X(vkGetRenderAreaGranularity) \
    X(vkCreateCommandPool) \
    X(vkDestroyCommandPool) \
    X(vkResetCommandPool) \
    X(vkAllocateCommandBuffers) \
    X(vkFreeCommandBuffers) \
    X(vkBeginCommandBuffer) \
    X(vkEndCommandBuffer) \
    X(vkResetCommandBuffer) \
    X(vkCmdBindPipeline) \
    X(vkCmdSetViewport) \
    X(vkCmdSetScissor) \
    X(vkCmdSetLineWidth) \
    X(vkCmdSetDepthBias) \
    X(vkCmdSetBlendConstants) \
    X(vkCmdSetDepthBounds) \
    X(vkCmdSetStencilCompareMask) \
    X(vkCmdSetStencilWriteMask) \
    X(vkCmdSetStencilReference) \
    X(vkCmdBindDescriptorSets) \
    X(vkCmdBindIndexBuffer) \
    X(vkCmdBindVertexBuffers) \
    X(vkCmdDraw) \
    X(vkCmdDrawIndexed) \
    X(vkCmdDrawIndirect) \
    X(vkCmdDrawIndexedIndirect) \
    X(vkCmdDispatch) \
    X(vkCmdDispatchIndirect) \
    X(vkCmdCopyBuffer) \
    X(vkCmdCopyImage) \
    X(vkCmdBlitImage) \
    X(vkCmdCopyBufferToImage) \
    X(vkCmdCopyImageToBuffer) \
    X(vkCmdUpdateBuffer) \
    X(vkCmdFillBuffer) \
    X(vkCmdClearColorImage) \
    X(vkCmdClearDepthStencilImage) \
    X(vkCmdClearAttachments) \
    X(vkCmdResolveImage) \
    X(vkCmdSetEvent) \
    X(vkCmdResetEvent) \
    X(vkCmdWaitEvents) \
    X(vkCmdPipelineBarrier) \
    X(vkCmdBeginQuery) \
    X(vkCmdEndQuery) \
    X(vkCmdResetQueryPool) \
    X(vkCmdWriteTimestamp) \
    X(vkCmdCopyQueryPoolResults) \
    X(vkCmdPushConstants) \
    X(vkCmdBeginRenderPass) \
    X(vkCmdNextSubpass) \
    X(vkCmdEndRenderPass) \
    X(vkCmdExecuteCommands) \
    X(vkDestroySurfaceKHR) \
    X(vkGetPhysicalDeviceSurfaceSupportKHR) \
    X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR) \
    X(vkGetPhysicalDeviceSurfaceFormatsKHR) \
    X(vkGetPhysicalDeviceSurfacePresentModesKHR) \
    X(vkCreateSwapchainKHR) \
    X(vkDestroySwapchainKHR) \
    X(vkGetSwapchainImagesKHR) \
    X(vkAcquireNextImageKHR) \
    X(vkQueuePresentKHR) \
    X(vkGetPhysicalDeviceDisplayPropertiesKHR) \
    X(vkGetPhysicalDeviceDisplayPlanePropertiesKHR) \
    X(vkGetDisplayPlaneSupportedDisplaysKHR) \
    X(vkGetDisplayModePropertiesKHR) \
    X(vkCreateDisplayModeKHR) \
    X(vkGetDisplayPlaneCapabilitiesKHR) \
    X(vkCreateDisplayPlaneSurfaceKHR) \
    X(vkCreateSharedSwapchainsKHR) \
    X_PLATFORM(vkCreateXlibSurfaceKHR) \
    X_PLATFORM(vkGetPhysicalDeviceXlibPresentationSupportKHR) \
    X_PLATFORM(vkCreateWaylandSurfaceKHR) \
    X_PLATFORM(vkGetPhysicalDeviceWaylandPresentationSupportKHR)

enum : int32_t
{
    kVulkanBootstrapFunctionCount = 7,
    kVulkanInstanceFunctionCount = 152,
    kVulkanFunctionCount = kVulkanBootstrapFunctionCount + kVulkanInstanceFunctionCount,
};

#define VK_TABLE_ENTRY(name) PFN_##name name;
#define VK_TABLE_PLATFORM_ENTRY(name) PFN_vkVoidFunction name;
// One pointer per command, then the library handle. Members follow the two lists, so entry i of the table is
// its i-th pointer.
struct VulkanFunctionTable
{
    VK_BOOTSTRAP_FUNCTIONS(VK_TABLE_ENTRY, VK_TABLE_PLATFORM_ENTRY)
    VK_INSTANCE_FUNCTIONS(VK_TABLE_ENTRY, VK_TABLE_PLATFORM_ENTRY)
    void* library;
};
#undef VK_TABLE_ENTRY
#undef VK_TABLE_PLATFORM_ENTRY

// The table every part of the Vulkan back end calls through.
extern VulkanFunctionTable vulkan;

// The command names in table order (entry i of the table is named kVulkanFunctionNames[i]).
extern const char* const kVulkanFunctionNames[kVulkanFunctionCount];

extern const char* const kVulkanLibraryName;            // "libvulkan.so.1"
extern const char* const kFailedBootstrapVulkanMessage; // "Failed to load bootstrap Vulkan functions."

// Opens the library and fills the bootstrap entries; true at once when it is already open. A missing library
// answers false silently; a missing bootstrap command prints the message, closes the library and answers false.
bool LoadVulkanLibrary();
// Fills the 152 instance-level entries from vkGetInstanceProcAddr (instance, name); a command the loader does
// not provide stays null.
void LoadVulkanInstanceFunctions(VkInstance instance);
// Clears every entry and the handle, then closes the library if one was open.
void UnloadVulkanLibrary();

// Test seams: the library file LoadVulkanLibrary opens (null restores "libvulkan.so.1"), and a table a test
// filled itself with no library behind it (LoadVulkanLibrary then answers true; unloading closes nothing).
void SetVulkanLibraryNameForTests(const char* name);
void MarkVulkanTableInstalledForTests();
