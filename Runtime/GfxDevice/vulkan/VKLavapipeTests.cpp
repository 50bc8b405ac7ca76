// The Vulkan context on Mesa's lavapipe with the validation layer: detection, the context and its lines, and a
// report of the layer reaching the console.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"

TEST_F(LavapipeTest, DetectionAnswersTwo)
{
    EXPECT_EQ(2, DetectVulkan());
    EXPECT_TRUE(Capture().Contains("Vulkan detection: 2\n"));
}

TEST_F(LavapipeTest, ContextCreatesInstanceDeviceAndQueueWithTheValidationLayer)
{
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    EXPECT_NE(VkInstance(VK_NULL_HANDLE), context->instance);
    EXPECT_NE(VkDevice(VK_NULL_HANDLE), context->device);
    EXPECT_NE(VkQueue(VK_NULL_HANDLE), context->graphicsQueue);
    EXPECT_NE(kVKNoQueueFamily, context->queueFamilyIndex);
    EXPECT_TRUE(Capture().Contains("[Vulkan init] layer enabled: VK_LAYER_KHRONOS_validation\n"));
    EXPECT_TRUE(Capture().Contains("[Vulkan init] extensions: name=VK_EXT_debug_report, enabled=1\n"));
    EXPECT_TRUE(Capture().Contains("[Vulkan init] extensions: name=VK_KHR_swapchain, enabled=1\n"));
    EXPECT_TRUE(context->IsDeviceExtensionEnabled("VK_KHR_swapchain"));
    EXPECT_NE(VkDebugReportCallbackEXT(VK_NULL_HANDLE), context->debugReportCallback);

    // A report sent through the layers comes back as a console line.
    auto message = reinterpret_cast<PFN_vkDebugReportMessageEXT>(
        vulkan.vkGetInstanceProcAddr(context->instance, "vkDebugReportMessageEXT"));
    ASSERT_NE(nullptr, message);
    message(context->instance, VK_DEBUG_REPORT_WARNING_BIT_EXT, VK_DEBUG_REPORT_OBJECT_TYPE_UNKNOWN_EXT, 0, 0, 99,
            "Tolvo", "deliberate");
    EXPECT_TRUE(Capture().Contains("VULKAN DEBUG: WARNING:  [Tolvo, 99]: deliberate\n"));
}

TEST_F(LavapipeTest, TheFactoryAsksDetectionAndReleasesTheContextUntilTheDeviceExists)
{
    EXPECT_EQ(nullptr, CreateUnderlyingGfxDevice(kGfxRendererVulkan));
    EXPECT_TRUE(Capture().Contains("Vulkan detection: 2\n"));
    EXPECT_EQ(VkInstance(VK_NULL_HANDLE), GetVKContext().instance);
    EXPECT_EQ(VkDevice(VK_NULL_HANDLE), GetVKContext().device);
}
