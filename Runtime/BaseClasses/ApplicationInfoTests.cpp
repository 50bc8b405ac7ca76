#include "Runtime/BaseClasses/ApplicationInfo.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/KilnCompilerService.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"

namespace
{
TEST(ApplicationInfo, FixedAnswersAndTheVersionOfThePlayerSettings)
{
    const ApplicationInfo& info = GetApplicationInfo();
    EXPECT_STREQ(info.GetIdentifier().c_str(), "");
    EXPECT_STREQ(info.GetInstallerName().c_str(), "");
    EXPECT_EQ(info.GetInstallMode(), 0);
    EXPECT_EQ(info.GetSandboxType(), 0);
    EXPECT_STREQ(info.GetVersion().c_str(), "");
    SetBundleVersionReader([] { return CoreString("1.2.3"); });
    EXPECT_STREQ(info.GetVersion().c_str(), "1.2.3");
    SetBundleVersionReader(nullptr);
    EXPECT_TRUE(IsWorldPlaying());
}

TEST(ApplicationInfo, AdvertisingRequestsAnswerFalseAndKeepNoHandle)
{
    FakeScriptingRuntime runtime;
    AdvertisingIdRequests requests;
    EXPECT_EQ(requests.GetState(), 0);
    ManagedObject* callback = FakeScriptingRuntime::AsManaged(runtime.NewObject());
    EXPECT_FALSE(requests.RequestForScript(callback));
    EXPECT_FALSE(requests.RequestForScript(callback));
    EXPECT_EQ(requests.GetState(), 1);
    EXPECT_TRUE(runtime.m_Handles.empty());
    int listener = 0;
    EXPECT_FALSE(requests.AddListener(&listener));
    EXPECT_EQ(requests.GetListenerCount(), 1u);
}

TEST(KilnCompilerService, InertCompilationAndAnEmptyRegistry)
{
    EXPECT_STREQ(GetKilnCompilerService()->GetStatusText().c_str(), "Kiln is not available in player mode yet");
    const int32_t id = RequestKilnCompiledFunction(nullptr, nullptr);
    EXPECT_EQ(RequestKilnCompiledFunction(nullptr, nullptr), id + 1);
    EXPECT_EQ(GetKilnCompiledFunction(id), nullptr);
    int target = 0;
    StoreKilnCompiledFunction(id, 31, &target); // another kind: nothing
    EXPECT_EQ(GetKilnCompiledFunction(id), nullptr);
    StoreKilnCompiledFunction(id, 32, &target);
    EXPECT_EQ(GetKilnCompiledFunction(id), &target);
    StoreKilnCompiledFunction(id + 100, 32, &target); // not registered: ignored
    EXPECT_EQ(GetKilnCompiledFunction(id + 100), nullptr);
    ClearKilnCompiledFunctions();
    EXPECT_EQ(GetKilnCompiledFunction(id), nullptr);
}

TEST(KilnCompilerService, LogCallbackModesByKind)
{
    struct Case
    {
        int32_t kind;
        const char* file;
        int32_t mode;
    };
    const Case cases[] = {{1, "a.cs", 0x1000}, {1, nullptr, 0x200}, {2, "a.cs", 0x800},
                          {2, nullptr, 0x100}, {0, nullptr, 0x400}, {7, "a.cs", 0}};
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        KilnCompilerLogCallback(nullptr, c.kind, "message", c.file, 3);
        ASSERT_EQ(capture.Entries().size(), 1u) << c.kind;
        EXPECT_EQ(capture.Entries()[0].mode, c.mode | 0x40000) << c.kind;
        EXPECT_EQ(capture.Entries()[0].message, "message");
    }
}
} // namespace
