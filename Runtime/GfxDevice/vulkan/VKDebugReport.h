// The validation layers' reports (VK_EXT_debug_report) as "VULKAN DEBUG:" console lines. The context installs
// the callback right after creating an instance with layers and removes it before destroying the instance.
#pragma once

#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

extern const char* const kDebugReportUnavailableMessage; // "vkCreateDebugReportCallbackEXT not available!"
extern const char* const kVulkanDebugFormat;             // "VULKAN DEBUG: %s [%s, %d]: %s\n"

// 0 when the instance does not provide the extension's entry point.
VkDebugReportCallbackEXT CreateDebugReportCallback(VkInstance instance);
// Nothing happens for handle 0.
void DestroyDebugReportCallback(VkInstance instance, VkDebugReportCallbackEXT callback);
VKAPI_ATTR VkBool32 VKAPI_CALL DebugReportCallback(VkDebugReportFlagsEXT flags, VkDebugReportObjectTypeEXT objectType,
                                                   uint64_t object, size_t location, int32_t messageCode,
                                                   const char* layerPrefix, const char* message, void* userData);
