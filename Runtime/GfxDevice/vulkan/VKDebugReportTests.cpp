// The validation layers' report lines: prefixes, dropped codes, installing and removing the callback.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKDebugReport.h"

TEST(VKDebugReportTest, PrefixesAndDroppedCodes)
{
    const struct
    {
        VkDebugReportFlagsEXT flags;
        int32_t code;
        const char* line; // "" when dropped
    } cases[] = {
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 7, "VULKAN DEBUG: ERROR:  [Layer, 7]: text\n"},
        {VK_DEBUG_REPORT_WARNING_BIT_EXT | VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT, 7,
         "VULKAN DEBUG: WARNING:  [Layer, 7]: text\n"},
        {VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT, 7, "VULKAN DEBUG: PERFORMANCE WARNING:  [Layer, 7]: text\n"},
        {VK_DEBUG_REPORT_INFORMATION_BIT_EXT, 7, "VULKAN DEBUG: INFO:  [Layer, 7]: text\n"},
        {VK_DEBUG_REPORT_DEBUG_BIT_EXT, 7, "VULKAN DEBUG: DEBUG:  [Layer, 7]: text\n"},
        {0, 7, "VULKAN DEBUG:  [Layer, 7]: text\n"},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 2, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 6, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 11, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 15, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 16, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 2341, ""},
        {VK_DEBUG_REPORT_WARNING_BIT_EXT, 51, ""},
        {VK_DEBUG_REPORT_WARNING_BIT_EXT, 53, ""},
        {VK_DEBUG_REPORT_ERROR_BIT_EXT, 51, "VULKAN DEBUG: ERROR:  [Layer, 51]: text\n"},
    };
    for (const auto& c : cases)
    {
        LogTestCapture capture;
        EXPECT_EQ(VkBool32(VK_FALSE), DebugReportCallback(c.flags, VK_DEBUG_REPORT_OBJECT_TYPE_UNKNOWN_EXT, 0, 0,
                                                          c.code, "Layer", "text", nullptr));
        EXPECT_EQ(c.line, capture.All()) << c.flags << " " << c.code;
    }
}

TEST(VKDebugReportTest, CreateAsksErrorsAndWarningsAndDestroySkipsHandleZero)
{
    RecordingVulkanTable fake;
    VkDebugReportCallbackCreateInfoEXT seen = {};
    fake.vkCreateDebugReportCallbackEXT = [&](VkInstance, const VkDebugReportCallbackCreateInfoEXT* info,
                                              const VkAllocationCallbacks*, VkDebugReportCallbackEXT* out) {
        seen = *info;
        *out = RecordingVulkanTable::Handle<VkDebugReportCallbackEXT>(0x77);
        return VK_SUCCESS;
    };
    const VkInstance instance = RecordingVulkanTable::Handle<VkInstance>(0x1000);
    EXPECT_EQ(RecordingVulkanTable::Handle<VkDebugReportCallbackEXT>(0x77), CreateDebugReportCallback(instance));
    EXPECT_EQ(VkDebugReportFlagsEXT(0xA), seen.flags);
    EXPECT_EQ(&DebugReportCallback, seen.pfnCallback);
    EXPECT_EQ(nullptr, seen.pUserData);

    fake.calls.clear();
    DestroyDebugReportCallback(instance, VK_NULL_HANDLE);
    EXPECT_TRUE(fake.calls.empty());
    DestroyDebugReportCallback(instance, RecordingVulkanTable::Handle<VkDebugReportCallbackEXT>(0x77));
    EXPECT_EQ(1, fake.Count("vkDestroyDebugReportCallbackEXT"));
}

TEST(VKDebugReportTest, MissingExtensionIsReportedAndGivesNoCallback)
{
    RecordingVulkanTable fake;
    fake.missing = {"vkCreateDebugReportCallbackEXT"};
    LogTestCapture capture;
    EXPECT_EQ(VkDebugReportCallbackEXT(VK_NULL_HANDLE),
              CreateDebugReportCallback(RecordingVulkanTable::Handle<VkInstance>(0x1000)));
    EXPECT_EQ("vkCreateDebugReportCallbackEXT not available!", capture.All());
}
