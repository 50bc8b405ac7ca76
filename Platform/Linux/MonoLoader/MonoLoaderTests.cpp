// The Linux start-up of the scripting runtime: the runtime's paths, LoadMono's console lines on each
// failure and on success (one runtime per test process), the native library folder and the plug-in lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Linux/MonoLoader/MonoLoader.h"
#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
std::string StagedDataFolder()
{
    const char* folder = std::getenv("TOLVO_MONO_DATA");
    return folder != nullptr ? folder : "";
}

class MonoLoader : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        GetBootConfig().Clear();
        SetScriptingRuntimeVersion(kScriptingRuntimeVersionLegacy);
    }
    void TearDown() override
    {
        GetBootConfig().Clear();
        SetScriptingRuntimeVersion(kScriptingRuntimeVersionLegacy);
        TestTemporaryFolder::TearDown();
    }
    std::string MakeFolder(const std::string& relative)
    {
        const std::string path = m_Root + "/" + relative;
        std::filesystem::create_directories(path);
        return path;
    }

    int m_Registered = 0;
};

int* s_RegisteredCounter = nullptr;
void CountRegistration(void*)
{
    ++*s_RegisteredCounter;
}
} // namespace

TEST_F(MonoLoader, RuntimePathsFollowTheScriptingRuntimeVersion)
{
    CoreString library, folder;
    FindMonoPaths(CoreString("/game/Data"), library, folder);
    EXPECT_STREQ("/game/Data/Mono", folder.c_str());
    EXPECT_STREQ("/game/Data/Mono/x86/libmono.so", library.c_str());
    SetScriptingRuntimeVersion(kScriptingRuntimeVersionLatest);
    FindMonoPaths(CoreString("/game/Data"), library, folder);
    EXPECT_STREQ("/game/Data/MonoBleedingEdge", folder.c_str());
    EXPECT_STREQ("/game/Data/MonoBleedingEdge/x86/libmonobdwgc-2.0.so", library.c_str());
    SetApplicationPath(CoreString((m_Root + "/Player").c_str()));
    FindMonoPaths(CoreString(), library, folder);
    EXPECT_EQ(m_Root + "/Data/MonoBleedingEdge", folder.c_str());
}

TEST_F(MonoLoader, MissingLibraryStopsWithTheTwoLines)
{
    const std::string data = MakeFolder("Data");
    LogTestCapture capture;
    EXPECT_EQ(1, LoadMono(CoreString(data.c_str()), 0, nullptr));
    EXPECT_EQ("Unable to load mono library from " + data + "/Mono/x86/libmono.so\nFailed to load mono\n",
              capture.Text());
}

TEST_F(MonoLoader, MissingCorlibFailsInsteadOfEndingTheProcess)
{
    // A data folder whose runtime is the staged one but whose Managed folder is empty.
    const std::string data = MakeFolder("Data");
    MakeFolder("Data/Managed");
    std::filesystem::create_directory_symlink(StagedDataFolder() + "/MonoBleedingEdge", data + "/MonoBleedingEdge");
    GetBootConfig().Set("scripting-runtime-version", "latest");
    LogTestCapture capture;
    EXPECT_EQ(1, LoadMono(CoreString(data.c_str()), 0, nullptr));
    EXPECT_EQ("Mono path[0] = '" + data + "/Managed'\n" + "Mono config path = '" + data +
                  "/MonoBleedingEdge/etc'\n" + "mono: mscorlib.dll not found in '" + data + "/Managed'\n" +
                  "mono: initialization failed\n" + "Failed to load mono\n",
              capture.Text());
}

TEST_F(MonoLoader, LegacyDataFolderStartsTheRootDomainInOrder)
{
    const std::string data = StagedDataFolder();
    const std::string override = MakeFolder("Override");
    char program[] = "TolvoPlayer";
    char option[] = "-overrideMonoSearchPath";
    std::string overrideArgument = override;
    char* argv[] = {program, option, overrideArgument.data(), nullptr};
    SetupCommandLine(3, argv);
    LogTestCapture capture;
    EXPECT_FALSE(IsManagedRuntimeSetUp());
    EXPECT_EQ(0, LoadMono(CoreString(data.c_str()), 3, const_cast<const char**>(argv)));
    SetupCommandLine(1, argv);
    // The override folder comes first; the legacy runtime's configuration folder is Mono/etc.
    EXPECT_EQ("Mono path[0] = '" + override + "'\n" + "Mono path[1] = '" + data + "/Managed'\n" +
                  "Mono config path = '" + data + "/Mono/etc'\n",
              capture.Text());
    EXPECT_STREQ((data + "/Mono/x86/libmono.so").c_str(), GetMonoRuntimeLibraryPath().c_str());
    EXPECT_TRUE(IsManagedRuntimeSetUp());
    EXPECT_NE(nullptr, GetScriptingProfilerIntegration());
    EXPECT_GE(GetRegisteredInternalCallCount(), 3);
    ASSERT_NE(nullptr, GetAssemblySearchFolders());
    EXPECT_EQ(2u, GetAssemblySearchFolders()->size());
    EXPECT_EQ(&LoadNativePlugin, GetMonoPlatformServices().loadNativePlugin);
    ShutdownManagedRuntime();
    EXPECT_FALSE(IsManagedRuntimeSetUp());
}

// The file system names the data folder after the executable ("Player" -> "Player_Data").
TEST_F(MonoLoader, NativeLibraryFolderPrefersX86)
{
    SetApplicationPath(CoreString((m_Root + "/Player").c_str()));
    MakeFolder("Player_Data/Mono");
    EXPECT_EQ(m_Root + "/Player_Data/Mono", GetMonoNativeLibraryFolder().c_str());
    MakeFolder("Player_Data/Mono/x86");
    EXPECT_EQ(m_Root + "/Player_Data/Mono/x86", GetMonoNativeLibraryFolder().c_str());
}

TEST_F(MonoLoader, PluginsResolveOnceFromTheMonoFolder)
{
    SetApplicationPath(CoreString((m_Root + "/Player").c_str()));
    const std::string x86 = MakeFolder("Player_Data/Mono/x86");
    std::filesystem::copy_file(TOLVO_IMPORT_FIXTURE, x86 + "/libgameplugin.so");
    std::ofstream(x86 + "/libbroken.so") << "not a library";
    s_RegisteredCounter = &m_Registered;
    SetNativePluginRegistrar(&CountRegistration);
    LogTestCapture capture;

    void* handle = nullptr;
    const char* first = LoadNativePlugin("libgameplugin.so", &handle);
    EXPECT_EQ(x86 + "/libgameplugin.so", first);
    EXPECT_NE(nullptr, handle);
    void* again = nullptr;
    EXPECT_EQ(first, LoadNativePlugin("libgameplugin.so", &again)); // resolved once, same text
    EXPECT_EQ(handle, again);
    EXPECT_EQ(2, m_Registered); // offered on each request; the registry ignores a library it holds

    const char* unknown = "libnowhere.so";
    handle = reinterpret_cast<void*>(1);
    EXPECT_EQ(std::string(unknown), LoadNativePlugin(unknown, &handle));
    EXPECT_EQ(nullptr, handle);
    EXPECT_TRUE(capture.Entries().empty());

    EXPECT_STREQ("libbroken.so", LoadNativePlugin("libbroken.so", &handle));
    EXPECT_EQ(nullptr, handle);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(0u, capture.Entries()[0].message.rfind("Plugins: Couldn't open " + x86 + "/libbroken.so, error: ", 0));
    SetNativePluginRegistrar(&RegisterNativePluginEntryPoints);
}

// A name from a data file or a managed import that reaches elsewhere is refused before any lookup: logged, an
// empty result (the runtime's callback finds nothing) and no handle, even when the file exists there. The
// runtime's own probes for compiled assembly images are refused without a report.
TEST_F(MonoLoader, PluginNamesReachingOutsideAreRefused)
{
    SetApplicationPath(CoreString((m_Root + "/Player").c_str()));
    const std::string x86 = MakeFolder("Player_Data/Mono/x86");
    std::filesystem::copy_file(TOLVO_IMPORT_FIXTURE, x86 + "/libgameplugin.so");
    std::filesystem::copy_file(TOLVO_IMPORT_FIXTURE, m_Root + "/libgameplugin.so");
    const std::string absolute = m_Root + "/libgameplugin.so";
    for (const std::string& name : {std::string("../../libgameplugin.so"), std::string("sub/libgameplugin.so"),
                                    absolute, std::string("lib..gameplugin.so"), std::string("")})
    {
        LogTestCapture capture;
        void* handle = reinterpret_cast<void*>(1);
        EXPECT_STREQ("", LoadNativePlugin(name.c_str(), &handle)) << name;
        EXPECT_EQ(nullptr, handle);
        ASSERT_EQ(1u, capture.Entries().size()) << name;
        EXPECT_EQ("Plugins: refusing the plug-in name '" + name + "': a plug-in is named by its file name alone",
                  capture.Entries()[0].message);
    }
    LogTestCapture quiet;
    EXPECT_STREQ("", LoadNativePlugin((m_Root + "/Managed/mscorlib.dll.so").c_str(), nullptr));
    EXPECT_TRUE(quiet.Entries().empty());
}
