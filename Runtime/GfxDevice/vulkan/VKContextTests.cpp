// The Vulkan context on a scripted system: layer and extension choice with their lines, feature copying, GPU and
// queue-family choice, failures that leave nothing behind, detection and the debug-report set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VKSampler.h"

namespace
{
class VKContextTest : public ::testing::Test
{
protected:
    void SetUp() override { Arguments({}); }
    void TearDown() override
    {
        DestroyVKContext();
        ReleaseRequestedVKExtensions();
        SetMirrorOnceSupported(true);
    }
    void Arguments(std::vector<std::string> arguments) { m_CommandLine.Set(std::move(arguments)); }
    std::vector<std::string> Enabled(const dynamic_array<const char*>& list)
    {
        return std::vector<std::string>(list.begin(), list.end());
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const LogTestCapture::Line& line : m_Capture.ConsoleLines())
            lines.push_back(line.text);
        return lines;
    }

    RecordingVulkanTable m_Fake;
    LogTestCapture m_Capture;
    GfxTestCommandLine m_CommandLine;
};

class PreferringVRDevice : public VRDevice
{
public:
    explicit PreferringVRDevice(void* gpu) : m_Gpu(gpu) {}
    bool GetPacesFramesItself() override { return false; }
    bool GetPresentsItself() override { return false; }
    bool ShouldShowSplash() override { return false; }
    void* GetPreferredGraphicsDevice(int32_t renderer) override { return renderer == 21 ? m_Gpu : nullptr; }
    void* m_Gpu;
};

const VkPhysicalDevice kGpuA = RecordingVulkanTable::Handle<VkPhysicalDevice>(0x2000);
const VkPhysicalDevice kGpuB = RecordingVulkanTable::Handle<VkPhysicalDevice>(0x2100);
} // namespace

TEST_F(VKContextTest, LayersAreChosenOnlyWithTheOptionAndInPreferenceOrder)
{
    const struct
    {
        std::vector<std::string> installed;
        bool option;
        std::vector<std::string> enabled;
    } cases[] = {
        {{"VK_LAYER_KHRONOS_validation"}, false, {}},
        {{"VK_LAYER_GOOGLE_threading", "VK_LAYER_KHRONOS_validation"}, true, {"VK_LAYER_KHRONOS_validation"}},
        {{"VK_LAYER_LUNARG_core_validation", "VK_LAYER_LUNARG_standard_validation"},
         true,
         {"VK_LAYER_LUNARG_standard_validation"}},
        {{"VK_LAYER_LUNARG_swapchain", "VK_LAYER_MESA_overlay", "VK_LAYER_GOOGLE_threading"},
         true,
         {"VK_LAYER_GOOGLE_threading", "VK_LAYER_LUNARG_swapchain"}},
        {{}, true, {}},
    };
    for (const auto& c : cases)
    {
        Arguments(c.option ? std::vector<std::string>{"-force-vulkan-layers"} : std::vector<std::string>{});
        m_Fake.layers = c.installed;
        m_Capture.Clear();
        const VkInstance instance = CreateVKInstance();
        ASSERT_NE(VkInstance(VK_NULL_HANDLE), instance);
        EXPECT_EQ(c.enabled, Enabled(GetVKContext().enabledLayers));
        std::vector<std::string> expected;
        for (const std::string& layer : c.enabled)
            expected.push_back("[Vulkan init] layer enabled: " + layer + "\n");
        std::vector<std::string> printed;
        for (const std::string& line : Lines())
            if (line.find("layer enabled") != std::string::npos)
                printed.push_back(line);
        EXPECT_EQ(expected, printed);
    }
}

TEST_F(VKContextTest, ExtensionsAreEnabledOnceWhenRequestedAndAvailable)
{
    Arguments({"-force-vulkan-layers"});
    m_Fake.layers = {"VK_LAYER_KHRONOS_validation"};
    m_Fake.instanceExtensions[""] = {"VK_KHR_surface", "VK_KHR_get_physical_device_properties2", "VK_KHR_display"};
    m_Fake.instanceExtensions["VK_LAYER_KHRONOS_validation"] = {"VK_EXT_debug_report", "VK_KHR_surface"};
    ASSERT_NE(VkInstance(VK_NULL_HANDLE), CreateVKInstance());
    EXPECT_EQ((std::vector<std::string>{"VK_KHR_surface", "VK_KHR_display", "VK_EXT_debug_report"}),
              Enabled(GetVKContext().enabledInstanceExtensions));
    EXPECT_EQ((std::vector<std::string>{"[Vulkan init] layer enabled: VK_LAYER_KHRONOS_validation\n",
                                        "[Vulkan init] extensions: count=5\n",
                                        "[Vulkan init] extensions: name=VK_KHR_surface, enabled=1\n",
                                        "[Vulkan init] extensions: name=VK_KHR_get_physical_device_properties2, "
                                        "enabled=0\n",
                                        "[Vulkan init] extensions: name=VK_KHR_display, enabled=1\n",
                                        "[Vulkan init] extensions: name=VK_EXT_debug_report, enabled=1\n"}),
              Lines());

    // A second instance (detection, then the real one) adds no default twice.
    const size_t requested = GetRequestedVKInstanceExtensions().size();
    EXPECT_EQ(5u, requested);
    ASSERT_NE(VkInstance(VK_NULL_HANDLE), CreateVKInstance());
    EXPECT_EQ(requested, GetRequestedVKInstanceExtensions().size());
}

TEST_F(VKContextTest, DeviceCopiesTheThirtyEightFeaturesAndCreatesTheQueue)
{
    VkPhysicalDeviceFeatures all;
    std::fill_n(reinterpret_cast<VkBool32*>(&all), sizeof(all) / sizeof(VkBool32), VkBool32(VK_TRUE));
    m_Fake.features = all;
    m_Fake.deviceExtensions = {"VK_KHR_swapchain", "VK_KHR_maintenance1"};
    VkDeviceCreateInfo seen = {};
    m_Fake.vkCreateDevice = [&](VkPhysicalDevice, const VkDeviceCreateInfo* info, const VkAllocationCallbacks*,
                                VkDevice* out) {
        seen = *info;
        *out = RecordingVulkanTable::Handle<VkDevice>(0x3000);
        return VK_SUCCESS;
    };
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    const VkBool32* enabled = reinterpret_cast<const VkBool32*>(&context->enabledFeatures);
    EXPECT_EQ(38, std::count(enabled, enabled + sizeof(VkPhysicalDeviceFeatures) / sizeof(VkBool32), VK_TRUE));
    EXPECT_TRUE(context->enabledFeatures.robustBufferAccess);
    EXPECT_TRUE(context->enabledFeatures.sparseResidencyAliased);
    EXPECT_FALSE(context->enabledFeatures.shaderInt16);
    EXPECT_FALSE(context->enabledFeatures.multiDrawIndirect);
    EXPECT_EQ(&context->enabledFeatures, seen.pEnabledFeatures);
    EXPECT_EQ(0u, seen.enabledLayerCount);
    EXPECT_EQ(nullptr, seen.ppEnabledLayerNames);
    EXPECT_EQ((std::vector<std::string>{"VK_KHR_swapchain"}), Enabled(context->enabledDeviceExtensions));
    EXPECT_EQ(RecordingVulkanTable::Handle<VkQueue>(0x4000), context->graphicsQueue);
    EXPECT_EQ(context->graphicsQueue, context->presentQueue);
    EXPECT_EQ(0u, context->queueFamilyIndex);
}

TEST_F(VKContextTest, GpuChoiceTakesTheVRPreferenceWhenListedAndAbleToDraw)
{
    m_Fake.gpus = {kGpuA, kGpuB};
    m_Fake.queueFamilies[kGpuA] = {VK_QUEUE_COMPUTE_BIT, VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT};
    const struct
    {
        void* preferred; // null: no VR device
        VkPhysicalDevice chosen;
        uint32_t family;
    } cases[] = {
        {nullptr, kGpuA, 1},
        {kGpuB, kGpuB, 0},
        {reinterpret_cast<void*>(0x9999), kGpuA, 1}, // not listed
    };
    for (const auto& c : cases)
    {
        PreferringVRDevice vr(c.preferred);
        SetVRDeviceInterface(c.preferred != nullptr ? &vr : nullptr);
        VKContext* context = CreateVKContext();
        SetVRDeviceInterface(nullptr);
        ASSERT_NE(nullptr, context);
        EXPECT_EQ(c.chosen, context->physicalDevice);
        EXPECT_EQ(c.family, context->queueFamilyIndex);
        DestroyVKContext();
    }
}

TEST_F(VKContextTest, GpuWithoutGraphicsFamilyIsNotChosenAndNoQueueIsAskedForFamilyMinusOne)
{
    m_Fake.gpus = {kGpuA, kGpuB};
    m_Fake.queueFamilies[kGpuA] = {VK_QUEUE_COMPUTE_BIT};
    m_Fake.queueFamilies[kGpuB] = {VK_QUEUE_GRAPHICS_BIT};
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(kGpuB, context->physicalDevice);
    DestroyVKContext();

    m_Fake.queueFamilies[kGpuB] = {};
    m_Fake.calls.clear();
    m_Capture.Clear();
    EXPECT_EQ(nullptr, CreateVKContext());
    EXPECT_EQ(0, m_Fake.Count("vkCreateDevice"));
    EXPECT_EQ(0, m_Fake.Count("vkGetDeviceQueue"));
    EXPECT_EQ(1, m_Fake.Count("vkDestroyInstance"));
    EXPECT_EQ(kVKNoQueueFamily, GetVKContext().queueFamilyIndex);
    EXPECT_EQ(VkInstance(VK_NULL_HANDLE), GetVKContext().instance);
    EXPECT_TRUE(m_Capture.Contains(
        "Vulkan error VK_ERROR_INITIALIZATION_FAILED (-3) file: Runtime/GfxDevice/vulkan/VKContext, line: 405\n"));
}

TEST_F(VKContextTest, FailedCreationReportsDestroysWhatWasMadeAndAnswersNull)
{
    m_Fake.results["vkCreateInstance"] = VK_ERROR_INCOMPATIBLE_DRIVER;
    EXPECT_EQ(nullptr, CreateVKContext());
    EXPECT_TRUE(m_Capture.Contains(
        "Vulkan error VK_ERROR_INCOMPATIBLE_DRIVER (-9) file: Runtime/GfxDevice/vulkan/VKContext, line: 305\n"));
    EXPECT_EQ(0, m_Fake.Count("vkCreateDevice"));
    EXPECT_EQ(0, m_Fake.Count("vkGetDeviceQueue"));

    m_Fake.results.clear();
    m_Fake.results["vkCreateDevice"] = VK_ERROR_OUT_OF_HOST_MEMORY;
    m_Fake.calls.clear();
    EXPECT_EQ(nullptr, CreateVKContext());
    EXPECT_TRUE(m_Capture.Contains(
        "Vulkan error VK_ERROR_OUT_OF_HOST_MEMORY (-1) file: Runtime/GfxDevice/vulkan/VKContext, line: 405\n"));
    EXPECT_EQ(0, m_Fake.Count("vkGetDeviceQueue"));
    EXPECT_EQ(0, m_Fake.Count("vkDestroyDevice"));
    EXPECT_EQ("vkDestroyInstance", m_Fake.Names().back());
    EXPECT_EQ(VkInstance(VK_NULL_HANDLE), GetVKContext().instance);
    EXPECT_EQ(VkDevice(VK_NULL_HANDLE), GetVKContext().device);
}

TEST_F(VKContextTest, TheFactoryMovesOnWhenTheVulkanContextFails)
{
    m_Fake.results["vkCreateDevice"] = VK_ERROR_INITIALIZATION_FAILED;
    EXPECT_EQ(nullptr, CreateUnderlyingGfxDevice(kGfxRendererVulkan));
    EXPECT_EQ(VkInstance(VK_NULL_HANDLE), GetVKContext().instance);
    EXPECT_EQ(2, m_Fake.Count("vkDestroyInstance")); // detection's instance, then the context's
}

TEST_F(VKContextTest, DetectionAnswersTwoOnlyForAnInstanceWithAGpu)
{
    const struct
    {
        VkResult instanceResult;
        VkResult enumerateResult;
        size_t gpus;
        int32_t expected;
        int destroyed;
    } cases[] = {
        {VK_SUCCESS, VK_SUCCESS, 1, 2, 1},
        {VK_SUCCESS, VK_SUCCESS, 0, 0, 1},
        {VK_SUCCESS, VK_ERROR_INITIALIZATION_FAILED, 1, 0, 1},
        {VK_ERROR_INCOMPATIBLE_DRIVER, VK_SUCCESS, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        m_Fake.results = {{"vkCreateInstance", c.instanceResult}, {"vkEnumeratePhysicalDevices", c.enumerateResult}};
        m_Fake.gpus.assign(c.gpus, kGpuA);
        m_Fake.calls.clear();
        m_Capture.Clear();
        EXPECT_EQ(c.expected, DetectVulkan());
        EXPECT_EQ(c.destroyed, m_Fake.Count("vkDestroyInstance"));
        EXPECT_TRUE(m_Capture.Contains("Vulkan detection: " + std::to_string(c.expected) + "\n"));
        EXPECT_EQ(VkInstance(VK_NULL_HANDLE), GetVKContext().instance);
    }
}

TEST_F(VKContextTest, LayersBringTheDebugReportWhichGoesBeforeTheInstance)
{
    Arguments({"-force-vulkan-layers"});
    m_Fake.layers = {"VK_LAYER_KHRONOS_validation"};
    m_Fake.instanceExtensions["VK_LAYER_KHRONOS_validation"] = {"VK_EXT_debug_report"};
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    EXPECT_TRUE(context->IsInstanceExtensionEnabled("VK_EXT_debug_report"));
    EXPECT_TRUE(context->IsLayerEnabled("VK_LAYER_KHRONOS_validation"));
    EXPECT_NE(VkDebugReportCallbackEXT(VK_NULL_HANDLE), context->debugReportCallback);
    std::vector<std::string> names = m_Fake.Names();
    const auto created = std::find(names.begin(), names.end(), "vkCreateInstance");
    ASSERT_NE(names.end(), created);
    // vkGetInstanceProcAddr for the entry point, then the callback.
    EXPECT_EQ("vkCreateDebugReportCallbackEXT", *(created + 2));

    m_Fake.calls.clear();
    DestroyVKContext();
    EXPECT_EQ((std::vector<std::string>{"vkDestroyDevice", "vkGetInstanceProcAddr", "vkDestroyDebugReportCallbackEXT",
                                        "vkDestroyInstance"}),
              m_Fake.Names());
}

TEST_F(VKContextTest, MirrorOnceFollowsTheEnabledDeviceExtension)
{
    SamplerSettings settings = {};
    settings.wrapU = 3;
    const struct
    {
        std::vector<std::string> extensions;
        VkSamplerAddressMode mode;
    } cases[] = {
        {{}, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT},
        {{"VK_KHR_sampler_mirror_clamp_to_edge"}, VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE},
    };
    for (const auto& c : cases)
    {
        m_Fake.deviceExtensions = c.extensions;
        ASSERT_NE(nullptr, CreateVKContext());
        EXPECT_EQ(c.mode, MakeSamplerCreateInfo(PackSamplerKey(settings)).addressModeU);
        DestroyVKContext();
    }
}

TEST_F(VKContextTest, SwapChainEntryPointsForwardToTheInstalledDevice)
{
    static SwapChainDesc s_Seen;
    SetVKSwapChainTarget({});
    EXPECT_FALSE(InitializeOrResetSwapChain(nullptr, 800, 600, 640, 480, 60, false, 0, 1));
    EXPECT_EQ(-1, AcquireSwapChainImage());
    SetVKSwapChainTarget({[](const SwapChainDesc& desc) { return s_Seen = desc, true; }, nullptr, [] { return 2; }});
    m_Capture.Clear();
    EXPECT_TRUE(InitializeOrResetSwapChain(nullptr, 800, 600, 640, 480, 60, true, 0, 1, 4));
    EXPECT_EQ("InitializeOrResetSwapChain 640x480 samples=4\n", m_Capture.All());
    EXPECT_EQ(640, s_Seen.width);
    EXPECT_EQ(600, s_Seen.windowHeight);
    EXPECT_EQ(1, s_Seen.fullscreen);
    EXPECT_EQ(4, s_Seen.sampleCount);
    EXPECT_EQ(2, AcquireSwapChainImage());
    EXPECT_FALSE(ResizeSwapChain(10, 10));
    SetVKSwapChainTarget({});
}
