// The attribute queries over script classes, the main thread's synchronization context, logged construction
// and the project folder of managed stack traces, against the running runtime.
#include "Runtime/Mono/ManagedAttributeHelpers.h"

#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

namespace
{
class ManagedAttributeHelpersTest : public MonoRuntimeTest
{
protected:
    static ManagedClass* Engine(const char* name) { return FindManagedClass(kCoreModuleAssembly, "TolvoEngine", name); }
    static int32_t CallInt(const char* method)
    {
        return ManagedInvocation(TestMethod("EngineHooks", method)).InvokeInt32();
    }
    static void Call(const char* method) { ManagedInvocation(TestMethod("EngineHooks", method)).InvokeVoid(); }
};
} // namespace

TEST_F(ManagedAttributeHelpersTest, TheThreeQueriesReadTheScriptClassAttributes)
{
    ManagedClass* base = TestClass("AttributedBase");
    ManagedClass* derived = TestClass("AttributedDerived");
    ManagedClass* plain = TestClass("PlainScript");
    EXPECT_EQ(base, GetDisallowMultipleParentForClass(base));
    EXPECT_EQ(base, GetDisallowMultipleParentForClass(derived));
    EXPECT_EQ(nullptr, GetDisallowMultipleParentForClass(plain));

    EXPECT_EQ(-50, GetDefaultExecutionOrderForClass(derived));
    EXPECT_EQ(0, GetDefaultExecutionOrderForClass(plain));

    ManagedArray required = GetRequiredComponentsForClass(derived);
    ASSERT_NE(nullptr, required);
    ASSERT_EQ(2u, GetManagedArrayLength(required));
    ManagedObject** types = static_cast<ManagedObject**>(GetManagedArrayElementAddress(required, 0, sizeof(void*)));
    EXPECT_EQ(Engine("Camera"), GetManagedClassFromSystemType(types[0]));
    EXPECT_EQ(Engine("Transform"), GetManagedClassFromSystemType(types[1]));
    EXPECT_EQ(nullptr, GetRequiredComponentsForClass(plain));

    CreateManagedAttributeManager();
    EXPECT_NE(nullptr, GetManagedAttributeManager());
    DestroyManagedAttributeManager();
    EXPECT_EQ(nullptr, GetManagedAttributeManager());
}

TEST_F(ManagedAttributeHelpersTest, PostedWorkRunsOnExecuteAndAThrowingTaskCostsTheOthersNothing)
{
    // The assembly load pass installed the context on this (the main) thread.
    EXPECT_EQ(1, CallInt("HasEngineContext"));
    const int32_t start = CallInt("GetPosted");
    Call("PostTwo");
    EXPECT_EQ(start, CallInt("GetPosted"));
    ExecuteManagedSynchronizationContextTasks();
    EXPECT_EQ(start + 11, CallInt("GetPosted"));

    LogTestCapture capture;
    Call("PostThrowingThenCounting");
    ExecuteManagedSynchronizationContextTasks();
    EXPECT_EQ(start + 111, CallInt("GetPosted"));
    ASSERT_EQ(1u, capture.Messages().size());
    EXPECT_EQ("InvalidOperationException: posted work failed", capture.Messages()[0]);
    ExecuteManagedSynchronizationContextTasks();
    EXPECT_EQ(start + 111, CallInt("GetPosted"));
}

TEST_F(ManagedAttributeHelpersTest, AThrowingConstructorIsLoggedAndTheObjectStillReturned)
{
    LogTestCapture capture;
    ManagedObject* object = CreateManagedObjectAndConstructLogged(TestClass("ThrowingConstructor"));
    EXPECT_NE(nullptr, object);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("InvalidOperationException: constructor failed", capture.Entries()[0].message);
    EXPECT_EQ(kLogModeScriptError | kLogModeException | kLogModeDirect, capture.Entries()[0].mode);
}

TEST_F(ManagedAttributeHelpersTest, StackTracesAreShownRelativeToTheProjectFolder)
{
    // The load pass handed over the engine's current folder (the data folder) followed by "/".
    const std::string folder = std::string(GetCurrentDirectory().c_str()) + "/";
    ASSERT_EQ(GetMonoTestDataFolder() + "/", folder);
    CoreString out;
    PostprocessManagedStackTrace(("Player:Update() (at " + folder + "Assets/P.cs:3)\n").c_str(), out);
    EXPECT_STREQ("Player:Update() (at Assets/P.cs:3)\n", out.c_str());
    PostprocessManagedStackTrace("Player:Update() (at /Assets/P.cs:3)\n", out);
    EXPECT_STREQ("Player:Update() (at /Assets/P.cs:3)\n", out.c_str());

    Invoke_StackTraceUtility_SetProjectFolder(CoreString("/game/project/"));
    PostprocessManagedStackTrace("Player:Update() (at /game/project/Assets/P.cs:3)\n", out);
    EXPECT_STREQ("Player:Update() (at Assets/P.cs:3)\n", out.c_str());
    Invoke_StackTraceUtility_SetProjectFolder(CoreString());
}

namespace
{
const void* s_CapturedAddress = nullptr;
__attribute__((noinline)) void CaptureReturnAddress()
{
    s_CapturedAddress = __builtin_return_address(0);
}
} // namespace

TEST_F(ManagedAttributeHelpersTest, ANativeAddressInsideManagedCodeNamesItsMethod)
{
    static const bool s_Registered = [] {
        RegisterInternalCall("TolvoTests.FrameProbe::Capture", reinterpret_cast<const void*>(&CaptureReturnAddress));
        return true;
    }();
    (void)s_Registered;
    ManagedInvocation probe(TestMethod("FrameProbe", "Probe"));
    probe.Arguments().AddInt32(0);
    probe.InvokeVoid();
    ASSERT_NE(nullptr, s_CapturedAddress);

    ManagedStackFrameInfo info;
    info.line = 77;
    info.file = "kept";
    ASSERT_TRUE(GetManagedStackFrameInfo(s_CapturedAddress, info));
    // The internal call returns into the runtime's managed-to-native wrapper of the extern method.
    EXPECT_STREQ("Capture", info.methodName.c_str());
    EXPECT_STREQ("(wrapper managed-to-native) TolvoTests.FrameProbe:Capture ()", info.fullMethodName.c_str());
    EXPECT_STREQ("TolvoRuntimeTests", info.imageName.c_str());
    // The assemblies carry no debug information: file and line are left as they were.
    EXPECT_EQ(77, info.line);
    EXPECT_STREQ("kept", info.file.c_str());

    ManagedStackFrameInfo outside;
    outside.line = 5;
    EXPECT_FALSE(GetManagedStackFrameInfo(reinterpret_cast<const void*>(&CaptureReturnAddress), outside));
    EXPECT_EQ(5, outside.line);
    EXPECT_TRUE(outside.methodName.empty());
}
