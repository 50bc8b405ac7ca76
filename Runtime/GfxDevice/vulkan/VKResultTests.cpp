// Vulkan result names and the failed-call report.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/vulkan/VKResult.h"
#include "Runtime/Logging/LogTestCapture.h"

TEST(VKResultTest, NamesEveryListedCodeAndUnknownOtherwise)
{
    const struct
    {
        int32_t code;
        const char* name;
    } cases[] = {{0, "VK_SUCCESS"},
                 {1, "VK_NOT_READY"},
                 {2, "VK_TIMEOUT"},
                 {3, "VK_EVENT_SET"},
                 {4, "VK_EVENT_RESET"},
                 {5, "VK_INCOMPLETE"},
                 {-1, "VK_ERROR_OUT_OF_HOST_MEMORY"},
                 {-2, "VK_ERROR_OUT_OF_DEVICE_MEMORY"},
                 {-3, "VK_ERROR_INITIALIZATION_FAILED"},
                 {-4, "VK_ERROR_DEVICE_LOST"},
                 {-5, "VK_ERROR_MEMORY_MAP_FAILED"},
                 {-6, "VK_ERROR_LAYER_NOT_PRESENT"},
                 {-7, "VK_ERROR_EXTENSION_NOT_PRESENT"},
                 {-8, "VK_ERROR_FEATURE_NOT_PRESENT"},
                 {-9, "VK_ERROR_INCOMPATIBLE_DRIVER"},
                 {-10, "VK_ERROR_TOO_MANY_OBJECTS"},
                 {-11, "VK_ERROR_FORMAT_NOT_SUPPORTED"},
                 {-1000000000, "VK_ERROR_SURFACE_LOST_KHR"},
                 {-1000000001, "VK_ERROR_NATIVE_WINDOW_IN_USE_KHR"},
                 {1000001003, "VK_SUBOPTIMAL_KHR"},
                 {-1000001004, "VK_ERROR_OUT_OF_DATE_KHR"},
                 {-1000003001, "VK_ERROR_INCOMPATIBLE_DISPLAY_KHR"},
                 {-1000011001, "VK_ERROR_VALIDATION_FAILED_EXT"},
                 {-1000012000, "VK_ERROR_INVALID_SHADER_NV"},
                 {-12, "Unknown error"},
                 {6, "Unknown error"},
                 {INT32_MIN, "Unknown error"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, VKResultName(c.code)) << c.code;
}

TEST(VKResultTest, ReportPrintsNameCodeUnitAndLine)
{
    LogTestCapture capture;
    ReportVulkanError(-4, "Runtime/GfxDevice/vulkan/VKFence", 72);
    EXPECT_EQ("Vulkan error VK_ERROR_DEVICE_LOST (-4) file: Runtime/GfxDevice/vulkan/VKFence, line: 72\n",
              capture.All());
}
