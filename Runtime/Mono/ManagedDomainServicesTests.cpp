// Domain services: the library fallback for managed imports, the profiler object, the security settings and
// the runtime's shutdown.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Utilities/CommandLine.h"

using ManagedDomainServices = MonoRuntimeTest;

TEST_F(ManagedDomainServices, FallbackOpensBareNamesInsideTheNativeLibraryFolderOnly)
{
    ASSERT_STREQ((GetMonoTestDataFolder() + "/Mono/x86").c_str(), GetNativeLibraryFolder());
    char* error = nullptr;
    void* library = FallbackLoadLibrary("libtolvoimportfixture.so", 0, &error, nullptr);
    ASSERT_NE(nullptr, library);
    EXPECT_NE(nullptr, FallbackLookupSymbol(library, "tolvo_import_fixture_answer", &error, nullptr));
    EXPECT_EQ(nullptr, error);

    LogTestCapture capture;
    EXPECT_EQ(nullptr, FallbackLookupSymbol(library, "missing_symbol", &error, nullptr));
    EXPECT_EQ(nullptr, FallbackLookupSymbol(library, "missing_quietly", nullptr, nullptr));
    EXPECT_EQ(nullptr, FallbackCloseLibrary(library, nullptr));
    // Absolute paths and names with folders never leave the folder's control.
    const std::string absolute = GetMonoTestDataFolder() + "/Mono/x86/libtolvoimportfixture.so";
    EXPECT_EQ(nullptr, FallbackLoadLibrary(absolute.c_str(), 0, &error, nullptr));
    EXPECT_EQ(nullptr, FallbackLoadLibrary("../x86/libtolvoimportfixture.so", 0, &error, nullptr));
    EXPECT_EQ(nullptr, FallbackLoadLibrary("", 0, &error, nullptr));
    EXPECT_EQ(nullptr, FallbackLoadLibrary("libmissing.so", 0, &error, nullptr));
    EXPECT_EQ(nullptr, FallbackLoadLibrary("libmissing-quietly.so", 0, nullptr, nullptr));
    EXPECT_EQ(nullptr, error); // the runtime's error text is never written
    EXPECT_EQ("Fallback handler could not load symbol missing_symbol\n"
              "Fallback handler could not load library " +
                  GetMonoTestDataFolder() + "/Mono/x86/libmissing.so\n",
              capture.Text());
}

TEST_F(ManagedDomainServices, DeepProfilingOptionSetsOnlyTheProfilerFlag)
{
    DestroyScriptingProfilerIntegration();
    EXPECT_EQ(nullptr, GetScriptingProfilerIntegration());
    char program[] = "TolvoMonoTests";
    char option[] = "-deepprofiling";
    char* argv[] = {program, option, nullptr};
    SetupCommandLine(2, argv);
    CreateScriptingProfilerIntegration();
    ASSERT_NE(nullptr, GetScriptingProfilerIntegration());
    EXPECT_TRUE(GetScriptingProfilerIntegration()->m_DeepProfiling);
    EXPECT_EQ(kMemProfiler, GetScriptingProfilerIntegration()->m_Label);
    EXPECT_TRUE(GetScriptingProfilerIntegration()->m_Methods.empty());
    ScriptingProfilerIntegration* first = GetScriptingProfilerIntegration();
    CreateScriptingProfilerIntegration(); // one object only
    EXPECT_EQ(first, GetScriptingProfilerIntegration());
    SetupCommandLine(1, argv);
}

TEST_F(ManagedDomainServices, SecuritySettingsInstallThePlatformCheck)
{
    ApplyRuntimeSecuritySettings();
    EXPECT_TRUE(IsPlatformAssemblyPath((GetMonoTestDataFolder() + "/Managed/mscorlib.dll").c_str()));
    EXPECT_FALSE(IsPlatformAssemblyPath("/nonexistent/folder/Game.dll"));
    EXPECT_FALSE(IsPlatformAssemblyPath(nullptr));
}

TEST_F(ManagedDomainServices, SearchFolderReachedThroughALinkIsRecognised)
{
    const char* tmp = std::getenv("TOLVO_TEST_TMP");
    const std::filesystem::path root = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "mono-link-test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::create_directory_symlink(GetMonoTestDataFolder() + "/Managed", root / "Linked");
    EXPECT_TRUE(IsAssemblySearchFolder((root / "Linked").c_str()));
    EXPECT_FALSE(IsAssemblySearchFolder(root.c_str()));
    std::filesystem::remove_all(root);
}

TEST_F(ManagedDomainServices, ShutdownEndsTheSetUpStateAndRestoresDefaultSignalActions)
{
    EXPECT_TRUE(IsManagedRuntimeSetUp());
    ASSERT_NE(nullptr, GetScriptingRuntimeServices());
    ShutdownManagedRuntime();
    EXPECT_FALSE(IsManagedRuntimeSetUp());
    EXPECT_EQ(nullptr, GetScriptingProfilerIntegration());
    EXPECT_EQ(nullptr, GetMonoSearchPaths());
    EXPECT_EQ(nullptr, GetScriptingRuntimeServices());
    EXPECT_EQ(nullptr, GetMonoManager().FindClass(kCoreModuleAssembly, "TolvoEngine", "Object"));
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    {
        struct sigaction action;
        ASSERT_EQ(0, sigaction(signal, nullptr, &action));
        EXPECT_EQ(SIG_DFL, action.sa_handler) << signal;
    }
}

TEST_F(ManagedDomainServices, SearchFolderHoldingAColonIsSkipped)
{
    const std::string managed = GetMonoTestDataFolder() + "/Managed";
    dynamic_array<CoreString> folders;
    folders.push_back(CoreString("/games/a:b/Managed"));
    folders.push_back(CoreString(managed.c_str()));
    LogTestCapture capture;
    SetMonoSearchPaths(folders, CoreString("/etc-folder"));
    EXPECT_EQ("Mono path[0] = '/games/a:b/Managed' is skipped: the runtime cannot search a folder whose name holds "
              "':'\n"
              "Mono path[1] = '" +
                  managed + "'\nMono config path = '/etc-folder'\n",
              capture.Text());
    ASSERT_EQ(1u, GetMonoSearchPaths()->size());
    EXPECT_STREQ(managed.c_str(), (*GetMonoSearchPaths())[0].c_str());
}
