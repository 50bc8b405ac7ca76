#include "Platform/Linux/Plugins/NativePluginSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Loading/NativePluginRegistry.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class NativePluginSearchTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        m_Data = m_Root + "/Game_Data";
        m_Plugins = m_Data + "/Plugins";
        std::filesystem::create_directories(m_Plugins);
        SetDataFolder(CoreString(m_Data.c_str()));
    }
    void TearDown() override
    {
        SetDataFolder(CoreString());
        TestTemporaryFolder::TearDown();
    }
    void Put(const std::string& relative, const char* from = nullptr)
    {
        const std::filesystem::path path = m_Plugins + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        if (from != nullptr)
            std::filesystem::copy_file(from, path);
        else
            std::ofstream(path) << "not a library";
    }
    std::string m_Data, m_Plugins;
};

TEST_F(NativePluginSearchTest, FindPluginPathTriesTheX86FolderAndBothPrefixes)
{
    EXPECT_EQ(m_Plugins, GetPluginsFolder().c_str());
    EXPECT_STREQ("foo", FindPluginPath("foo").c_str());
    Put("foo.so");
    EXPECT_EQ(m_Plugins + "/foo.so", FindPluginPath("foo").c_str());
    Put("libfoo.so");
    EXPECT_EQ(m_Plugins + "/libfoo.so", FindPluginPath("foo").c_str());
    Put("x86/foo.so");
    EXPECT_EQ(m_Plugins + "/x86/foo.so", FindPluginPath("foo").c_str());
    Put("x86/libfoo.so");
    EXPECT_EQ(m_Plugins + "/x86/libfoo.so", FindPluginPath("foo").c_str());
    // ".so" is always appended; a folder does not count as a library.
    EXPECT_STREQ("foo.so", FindPluginPath("foo.so").c_str());
    std::filesystem::create_directories(m_Plugins + "/x86/libbar.so");
    EXPECT_STREQ("bar", FindPluginPath("bar").c_str());
}

// libtolvopreloada needs libtolvopreloadb: sorted first, it fails in the first pass and loads in the second.
TEST_F(NativePluginSearchTest, PreloadPassesListingAndLeftovers)
{
    Put("libtolvopreloada.so", TOLVO_PRELOAD_FIXTURE_A);
    Put("libtolvopreloadb.so", TOLVO_PRELOAD_FIXTURE_B);
    Put("libbroken.so.1");
    Put("libtolvopreloadb.so.1.meta");
    Put("LIBFOO.SO.META");
    Put("readme.txt");
    std::filesystem::create_directories(m_Plugins + "/x.so");
    LogTestCapture capture;
    EXPECT_TRUE(PreloadPlugins());
    EXPECT_EQ("Preloaded 'libtolvopreloadb.so'\nPreloaded 'libtolvopreloada.so'\n"
              "Unable to preload the following plugins:\n\tlibbroken.so.1\n",
              capture.Text());
}

TEST_F(NativePluginSearchTest, PreloadNeverLeavesThePluginsFolderNorGoesTooDeep)
{
    // A link to a folder elsewhere is not entered; libraries beyond the depth bound are not listed.
    const std::string outside = m_Root + "/outside";
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(TOLVO_PRELOAD_FIXTURE_B, outside + "/libtolvopreloadb.so");
    std::filesystem::create_directory_symlink(outside, m_Plugins + "/linked");
    std::string deep;
    for (int level = 0; level < kMaxPluginFolderDepth; ++level)
        deep += "d/";
    Put(deep + "libdeep.so");
    LogTestCapture capture;
    EXPECT_FALSE(PreloadPlugins());
    EXPECT_EQ("", capture.Text());
    // With no "Plugins" folder nothing is printed and the answer is false.
    std::filesystem::remove_all(m_Plugins);
    EXPECT_FALSE(PreloadPlugins());
    EXPECT_EQ("", capture.Text());
}
} // namespace

namespace
{
int s_DeviceEvents = 0;
void CountDeviceEvent(int32_t) { ++s_DeviceEvents; }
} // namespace

// The build's list goes through the plug-in loader: a name reaching elsewhere is refused there, and every entry
// still tells the plug-ins of the device-less start.
TEST_F(NativePluginSearchTest, BuildPreloadListRefusesNamesReachingElsewhere)
{
    Put("libtolvopreloadb.so", TOLVO_PRELOAD_FIXTURE_B);
    s_DeviceEvents = 0;
    GetGraphicsDeviceEventCallbacks().Register(&CountDeviceEvent);
    dynamic_array<CoreString> plugins;
    plugins.push_back(CoreString("../Game_Data/Plugins/libtolvopreloadb.so"));
    plugins.push_back(CoreString("/etc/passwd"));
    LogTestCapture capture;
    PreloadBuildPlugins(plugins);
    GetGraphicsDeviceEventCallbacks().Unregister(&CountDeviceEvent);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Plugins: refusing the plug-in name '../Game_Data/Plugins/libtolvopreloadb.so': "
                                        "a plug-in is named by its file name alone",
                                        "Plugins: refusing the plug-in name '/etc/passwd': a plug-in is named by its "
                                        "file name alone"}));
    EXPECT_EQ(s_DeviceEvents, 2);
}
