// The root domain's set-up against the real runtime: its name and version, the set-up state, the search
// folders, internal calls reached from C#, managed imports through the library fallback, and the assembly
// table.
#include <filesystem>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

using MonoManagerSetUp = MonoRuntimeTest;

TEST_F(MonoManagerSetUp, RootDomainIsNamedAndRunsTheFourDotXProfile)
{
    ManagedInvocation name(TestMethod("RuntimeInfo", "DomainName"));
    EXPECT_EQ("Tolvo Root Domain", std::string(name.InvokeString().c_str()));
    ManagedInvocation version(TestMethod("RuntimeInfo", "RuntimeVersion"));
    EXPECT_EQ(0u, std::string(version.InvokeString().c_str()).rfind("4.0.30319", 0));
    EXPECT_NE(nullptr, GetRootManagedDomain());
    EXPECT_EQ(GetRootManagedDomain(), GetCurrentManagedDomain());
}

TEST_F(MonoManagerSetUp, SetUpStateExistsAndSearchFoldersAreKept)
{
    EXPECT_TRUE(IsManagedRuntimeSetUp());
    ASSERT_NE(nullptr, GetScriptingProfilerIntegration());
    EXPECT_FALSE(GetScriptingProfilerIntegration()->m_DeepProfiling);
    ASSERT_NE(nullptr, GetMonoSearchPaths());
    ASSERT_EQ(1u, GetMonoSearchPaths()->size());
    const std::string managed = GetMonoTestDataFolder() + "/Managed";
    EXPECT_EQ(managed, (*GetMonoSearchPaths())[0].c_str());
    EXPECT_TRUE(IsAssemblySearchFolder(managed.c_str()));
    EXPECT_TRUE(IsPlatformAssemblyPath((managed + "/TolvoEngine.dll").c_str()));
    EXPECT_TRUE(IsPlatformAssemblyPath((GetMonoTestDataFolder() + "\\Managed\\System.dll").c_str()));
    EXPECT_FALSE(IsAssemblySearchFolder(GetMonoTestDataFolder().c_str()));
}

TEST_F(MonoManagerSetUp, CSharpReachesTheRegisteredInternalCalls)
{
    EXPECT_GE(GetRegisteredInternalCallCount(), 3);
    ManagedInvocation call(TestMethod("InternalCallUser", "RoundTripThroughStrongHandle"));
    call.Arguments().AddCString("kept by a strong handle");
    ManagedException exception = nullptr;
    EXPECT_GT(call.InvokeInt32(&exception), 0);
    EXPECT_EQ(nullptr, exception);
}

TEST_F(MonoManagerSetUp, BareNameImportIsOpenedFromTheNativeLibraryFolder)
{
    ManagedInvocation call(TestMethod("NativeImports", "Answer"));
    call.Arguments().AddInt32(20);
    ManagedException exception = nullptr;
    EXPECT_EQ(41, call.InvokeInt32(&exception));
    EXPECT_EQ(nullptr, exception);
}

TEST_F(MonoManagerSetUp, AssemblyTableFindsClassesByAssemblyFileName)
{
    MonoManager& manager = GetMonoManager();
    EXPECT_EQ(4, manager.GetAssemblyCount());
    EXPECT_EQ(1, manager.FindAssemblyIndex("TolvoEngine.CoreModule.dll"));
    EXPECT_EQ(-1, manager.FindAssemblyIndex("Missing.dll"));
    EXPECT_EQ(-1, manager.FindAssemblyIndex("TolvoEngine.CoreModule"));
    ManagedClass* object = manager.FindClass("TolvoEngine.CoreModule.dll", "TolvoEngine", "Object");
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, manager.GetAssemblyIndex(GetManagedClassImage(object)));
    EXPECT_EQ(-1, manager.GetAssemblyIndex(GetCorlibImage()));
    EXPECT_EQ(-1, manager.GetAssemblyIndex(nullptr));
    // The facade forwards its types to the module assembly.
    EXPECT_EQ(object, manager.FindClass("TolvoEngine.dll", "TolvoEngine", "Object"));
    EXPECT_NE(nullptr, manager.FindClass("mscorlib.dll", "System", "String"));
    EXPECT_EQ(nullptr, manager.FindClass("Missing.dll", "TolvoEngine", "Object"));
}

TEST_F(MonoManagerSetUp, ManagedExceptionIsLoggedOnceAsScriptException)
{
    LogTestCapture capture;
    ManagedInvocation call(TestMethod("InvocationTargets", "Throws"));
    call.m_LogContext = 1234;
    EXPECT_EQ(0, call.InvokeInt32());
    const auto entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(0x420100, entries[0].mode);
    EXPECT_EQ("InvalidOperationException: thrown on purpose", entries[0].message);
}

TEST_F(MonoManagerSetUp, CorlibReachesItsNativeHelperLibrary)
{
    const char* tmp = std::getenv("TOLVO_TEST_TMP");
    const std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/mono-native-calls";
    std::filesystem::create_directories(folder);
    LogTestCapture capture;
    ManagedInvocation call(TestMethod("RuntimeInfo", "NativeBackedCalls"));
    call.Arguments().AddCString(folder.c_str());
    ManagedException exception = nullptr;
    EXPECT_STREQ("written 7 2", call.InvokeString(&exception).c_str());
    if (exception != nullptr)
    {
        ManagedInvocation describe(TestMethod("RuntimeInfo", "Describe"));
        describe.Arguments().AddObject(AsManagedObject(exception));
        ADD_FAILURE() << describe.InvokeString().c_str();
    }
    EXPECT_TRUE(capture.Entries().empty()) << (capture.Entries().empty() ? "" : capture.Entries()[0].message);
    std::filesystem::remove_all(folder);
}

TEST_F(MonoManagerSetUp, ASecondStartIsRefused)
{
    const std::string data = GetMonoTestDataFolder();
    dynamic_array<CoreString> folders;
    folders.push_back(CoreString((data + "/Managed").c_str()));
    LogTestCapture capture;
    EXPECT_FALSE(InitializeMonoRuntime(folders, CoreString((data + "/MonoBleedingEdge/etc").c_str()),
                                       CoreString((data + "/Managed").c_str()),
                                       CoreString((data + "/MonoBleedingEdge/x86/libmonobdwgc-2.0.so").c_str()), 0,
                                       nullptr, nullptr));
    EXPECT_EQ("mono: the root domain already exists\nmono: initialization failed\n", capture.Text());
    EXPECT_TRUE(IsManagedRuntimeSetUp());
}
