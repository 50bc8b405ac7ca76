// The Vulkan loader: the system's loader, a missing library, a library without every bootstrap command, the
// instance-level walk and unloading.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

namespace
{
static_assert(sizeof(VulkanFunctionTable) == (kVulkanFunctionCount + 1) * sizeof(void*), "one pointer a command");

int CountSetEntries()
{
    void* entries[kVulkanFunctionCount];
    std::memcpy(entries, &vulkan, sizeof(entries));
    int set = 0;
    for (void* entry : entries)
        set += entry != nullptr ? 1 : 0;
    return set;
}

class VulkanLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { UnloadVulkanLibrary(); }
    void TearDown() override
    {
        UnloadVulkanLibrary();
        SetVulkanLibraryNameForTests(nullptr);
    }
    LogTestCapture m_Capture;
};
} // namespace

TEST_F(VulkanLoaderTest, SystemLoaderFillsTheBootstrapEntriesOnceAndUnloadsToNull)
{
    ASSERT_TRUE(LoadVulkanLibrary());
    void* library = vulkan.library;
    EXPECT_NE(nullptr, library);
    EXPECT_EQ(kVulkanBootstrapFunctionCount, CountSetEntries());
    EXPECT_NE(nullptr, vulkan.vkGetPhysicalDeviceProperties);
    EXPECT_EQ(nullptr, vulkan.vkGetDeviceProcAddr);

    EXPECT_TRUE(LoadVulkanLibrary());
    EXPECT_EQ(library, vulkan.library);

    UnloadVulkanLibrary();
    EXPECT_EQ(0, CountSetEntries());
    EXPECT_EQ(nullptr, vulkan.library);
    ASSERT_TRUE(LoadVulkanLibrary());
    EXPECT_EQ(kVulkanBootstrapFunctionCount, CountSetEntries());
    EXPECT_EQ("", m_Capture.All());
}

TEST_F(VulkanLoaderTest, MissingLibraryFailsSilently)
{
    SetVulkanLibraryNameForTests("libtolvo-no-such-vulkan.so.1");
    EXPECT_FALSE(LoadVulkanLibrary());
    EXPECT_EQ(nullptr, vulkan.library);
    EXPECT_EQ("", m_Capture.All());
}

TEST_F(VulkanLoaderTest, MissingBootstrapCommandReportsAndCloses)
{
    SetVulkanLibraryNameForTests(TOLVO_VULKAN_STUB_LIBRARY);
    EXPECT_FALSE(LoadVulkanLibrary());
    EXPECT_EQ("Failed to load bootstrap Vulkan functions.", m_Capture.All());
    EXPECT_EQ(nullptr, vulkan.library);
    EXPECT_EQ(0, CountSetEntries());
}

TEST(VulkanFunctionTableTest, InstanceLevelCommandsAreAskedInTableOrder)
{
    RecordingVulkanTable fake;
    LoadVulkanInstanceFunctions(RecordingVulkanTable::Handle<VkInstance>(0x1000));
    const std::vector<std::string> names = fake.Names();
    ASSERT_EQ(size_t(kVulkanInstanceFunctionCount), names.size());
    for (int32_t i = 0; i < kVulkanInstanceFunctionCount; ++i)
    {
        EXPECT_EQ("vkGetInstanceProcAddr", names[i]);
        EXPECT_NE(std::string::npos,
                  fake.calls[i].find(std::string(" ") + kVulkanFunctionNames[kVulkanBootstrapFunctionCount + i]));
    }
    EXPECT_STREQ("vkGetDeviceProcAddr", kVulkanFunctionNames[7]);
    EXPECT_STREQ("vkGetPhysicalDeviceWaylandPresentationSupportKHR", kVulkanFunctionNames[kVulkanFunctionCount - 1]);
    // The loader answers for the commands the fake knows; the window-system ones stay null here.
    EXPECT_NE(nullptr, vulkan.vkCmdDraw);
    EXPECT_EQ(nullptr, vulkan.vkCreateXlibSurfaceKHR);
}
