// The debug-report callback of the validation layers.
#include "Runtime/GfxDevice/vulkan/VKDebugReport.h"

#include "Runtime/Logging/LogAssert.h"

const char* const kDebugReportUnavailableMessage = "vkCreateDebugReportCallbackEXT not available!";
const char* const kVulkanDebugFormat = "VULKAN DEBUG: %s [%s, %d]: %s\n";

namespace
{
// Report codes the layers of the time raised on correct use.
bool IsDroppedReport(VkDebugReportFlagsEXT flags, int32_t code)
{
    switch (code)
    {
        case 2:
        case 6:
        case 11:
        case 15:
        case 16:
        case 2341: return true;
        case 51:
        case 53: return (flags & VK_DEBUG_REPORT_WARNING_BIT_EXT) != 0;
        default: return false;
    }
}

const char* SeverityPrefix(VkDebugReportFlagsEXT flags)
{
    if (flags & VK_DEBUG_REPORT_ERROR_BIT_EXT)
        return "ERROR: ";
    if (flags & VK_DEBUG_REPORT_WARNING_BIT_EXT)
        return "WARNING: ";
    if (flags & VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT)
        return "PERFORMANCE WARNING: ";
    if (flags & VK_DEBUG_REPORT_INFORMATION_BIT_EXT)
        return "INFO: ";
    if (flags & VK_DEBUG_REPORT_DEBUG_BIT_EXT)
        return "DEBUG: ";
    return "";
}
} // namespace

VkDebugReportCallbackEXT CreateDebugReportCallback(VkInstance instance)
{
    PFN_vkCreateDebugReportCallbackEXT create =
        vulkan.vkGetInstanceProcAddr != nullptr
            ? reinterpret_cast<PFN_vkCreateDebugReportCallbackEXT>(
                  vulkan.vkGetInstanceProcAddr(instance, "vkCreateDebugReportCallbackEXT"))
            : nullptr;
    if (create == nullptr)
    {
        ConsolePrintf("%s", kDebugReportUnavailableMessage);
        return VK_NULL_HANDLE;
    }
    VkDebugReportCallbackCreateInfoEXT info = {};
    info.sType = VK_STRUCTURE_TYPE_DEBUG_REPORT_CALLBACK_CREATE_INFO_EXT;
    info.flags = VK_DEBUG_REPORT_WARNING_BIT_EXT | VK_DEBUG_REPORT_ERROR_BIT_EXT;
    info.pfnCallback = &DebugReportCallback;
    VkDebugReportCallbackEXT callback = VK_NULL_HANDLE;
    if (create(instance, &info, nullptr, &callback) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return callback;
}

void DestroyDebugReportCallback(VkInstance instance, VkDebugReportCallbackEXT callback)
{
    if (callback == VK_NULL_HANDLE || vulkan.vkGetInstanceProcAddr == nullptr)
        return;
    PFN_vkDestroyDebugReportCallbackEXT destroy = reinterpret_cast<PFN_vkDestroyDebugReportCallbackEXT>(
        vulkan.vkGetInstanceProcAddr(instance, "vkDestroyDebugReportCallbackEXT"));
    if (destroy != nullptr)
        destroy(instance, callback, nullptr);
}

VKAPI_ATTR VkBool32 VKAPI_CALL DebugReportCallback(VkDebugReportFlagsEXT flags, VkDebugReportObjectTypeEXT,
                                                   uint64_t, size_t, int32_t messageCode, const char* layerPrefix,
                                                   const char* message, void*)
{
    if (IsDroppedReport(flags, messageCode))
        return VK_FALSE;
    ConsolePrintf(kVulkanDebugFormat, SeverityPrefix(flags), layerPrefix != nullptr ? layerPrefix : "", messageCode,
                  message != nullptr ? message : "");
    return VK_FALSE;
}
