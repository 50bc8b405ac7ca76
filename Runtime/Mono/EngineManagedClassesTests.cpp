// The engine managed classes table and its invokers against the running scripting runtime: the core module
// against every row, the messages of a build that finds nothing, a request during the build, the rebuild after
// a clear and each invoker family with and without an exception slot.
#include "Runtime/Mono/EngineManagedClasses.h"

#include <cstring>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassCacheRegistry.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
class EngineManagedClassesTest : public MonoRuntimeTest
{
protected:
    void TearDown() override
    {
        SetEngineManagedClassesAssembly(nullptr);
        LoadManagedClassCaches(GetCorlibManagedClasses());
    }

    static ManagedObject* CallTestObject(const char* method)
    {
        return ManagedInvocation(TestMethod("EngineHooks", method)).InvokeObject();
    }
    static void CallTest(const char* method) { ManagedInvocation(TestMethod("EngineHooks", method)).InvokeVoid(); }
    static int32_t CallTestInt(const char* method)
    {
        return ManagedInvocation(TestMethod("EngineHooks", method)).InvokeInt32();
    }
};

// The test assembly lacks every engine class: a build there finds nothing.
void BuildWithoutEngineClasses()
{
    SetEngineManagedClassesAssembly(kRuntimeTestsAssembly);
    BuildEngineManagedClasses();
}
} // namespace

TEST_F(EngineManagedClassesTest, TheCoreModuleHoldsEveryRowAndALoadPassLogsNothing)
{
    LogTestCapture capture;
    ClearManagedClassCaches(GetCorlibManagedClasses());
    EXPECT_EQ(nullptr, GetEngineManagedClassesOrNull());
    LoadManagedClassCaches(GetCorlibManagedClasses());
    EXPECT_TRUE(capture.Messages().empty()) << capture.Messages().front();

    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    ASSERT_NE(nullptr, table);
    for (int32_t i = 0; i < kEngineManagedClassCount; ++i)
    {
        const EngineManagedClassDeclaration& d = kEngineManagedClassDeclarations[i];
        SCOPED_TRACE(std::to_string(i) + " " + d.className);
        ASSERT_NE(nullptr, table->m_Entries[i]);
        if (d.methodName != nullptr)
            EXPECT_EQ(FindManagedMethodInAssembly(kCoreModuleAssembly, d.nameSpace, d.className, d.methodName),
                      table->GetMethod(static_cast<EngineManagedClassIndex>(i)));
        else
            EXPECT_EQ(FindManagedClass(kCoreModuleAssembly, d.nameSpace, d.className),
                      table->GetClass(static_cast<EngineManagedClassIndex>(i)));
    }
    // A nested system type resolves inside its phase; the corlib table's engine image is the core module's.
    ManagedClass* finish = table->GetClass(kEngineClass_PostLateUpdate_FinishFrameRendering);
    EXPECT_STREQ("FinishFrameRendering", GetManagedClassName(finish));
    EXPECT_EQ(GetManagedClassImage(table->GetClass(kEngineClass_Object)), GetCorlibManagedClasses().engineImage);
    EXPECT_EQ(table->GetClass(kEngineClass_Object), GetEngineManagedObjectClass());
}

TEST_F(EngineManagedClassesTest, PositionsAndLookupsFollowTheDeclarations)
{
    struct Case
    {
        EngineManagedClassIndex position;
        EngineManagedClassLookup lookup;
        const char* nameSpace;
        const char* className;
        const char* methodName;
    };
    const Case cases[] = {
        {static_cast<EngineManagedClassIndex>(0), kEngineLookupOptionalClass, "Tolvo.Collections", "Allocator", nullptr},
        {static_cast<EngineManagedClassIndex>(22), kEngineLookupRequiredMethod, "TolvoEngine", "Application",
         "CallLogCallback"},
        {static_cast<EngineManagedClassIndex>(58), kEngineLookupOptionalMethod, "TolvoEngine", "DiagnosticSwitch",
         "AppendDiagnosticSwitchToList"},
        {static_cast<EngineManagedClassIndex>(63), kEngineLookupOptionalClass, "TolvoEngine.Events", "TolvoEventBase",
         nullptr},
        {static_cast<EngineManagedClassIndex>(107), kEngineLookupRequiredClass, "TolvoEngine.Experimental.PlayerLoop",
         "EarlyUpdate/XRUpdate", nullptr},
        {static_cast<EngineManagedClassIndex>(214), kEngineLookupOptionalClass, "TolvoEngine", "ExposedReference`1",
         nullptr},
        {static_cast<EngineManagedClassIndex>(244), kEngineLookupRequiredClass, "TolvoEngine", "Object", nullptr},
        {static_cast<EngineManagedClassIndex>(291), kEngineLookupRequiredMethod, "TolvoEngine", "StackTraceUtility",
         "ExtractStringFromExceptionInternal"},
        {static_cast<EngineManagedClassIndex>(315), kEngineLookupRequiredMethod, "TolvoEngine.Windows.Speech",
         "PhraseRecognizer", "MarshalSemanticMeaning"},
        {static_cast<EngineManagedClassIndex>(316), kEngineLookupOptionalClass, "TolvoEngine", "YieldInstruction",
         nullptr},
    };
    for (const Case& c : cases)
    {
        const EngineManagedClassDeclaration& d = kEngineManagedClassDeclarations[c.position];
        SCOPED_TRACE(c.position);
        EXPECT_EQ(c.lookup, d.lookup);
        EXPECT_STREQ(c.nameSpace, d.nameSpace);
        EXPECT_STREQ(c.className, d.className);
        EXPECT_STREQ(c.methodName != nullptr ? c.methodName : "", d.methodName != nullptr ? d.methodName : "");
    }
    int32_t counts[4] = {};
    for (const EngineManagedClassDeclaration& d : kEngineManagedClassDeclarations)
        ++counts[d.lookup];
    EXPECT_EQ(177, counts[kEngineLookupRequiredClass]);
    EXPECT_EQ(80, counts[kEngineLookupOptionalClass]);
    EXPECT_EQ(57, counts[kEngineLookupRequiredMethod]);
    EXPECT_EQ(3, counts[kEngineLookupOptionalMethod]);
    // Every invoker targets a method entry.
    ASSERT_EQ(60, kEngineManagedInvokerCount);
    for (int32_t i = 0; i < kEngineManagedInvokerCount; ++i)
        EXPECT_NE(nullptr, kEngineManagedClassDeclarations[kEngineManagedInvokerPositions[i]].methodName);
}

TEST_F(EngineManagedClassesTest, ABuildThatFindsNothingReportsTheRequiredEntriesOnly)
{
    LogTestCapture capture;
    BuildWithoutEngineClasses();
    const std::vector<std::string> messages = capture.Messages();
    EXPECT_EQ(177u + 57u, messages.size());
    EXPECT_TRUE(capture.HasEntry("Unable to find type [TolvoRuntimeTests.dll]TolvoEngine.Experimental.PlayerLoop."
                                 "PostLateUpdate/FinishFrameRendering"));
    EXPECT_TRUE(capture.HasEntry("Unable to find method CallLogCallback in [TolvoRuntimeTests.dll]TolvoEngine.Application"));
    for (const std::string& message : messages)
    {
        EXPECT_EQ(std::string::npos, message.find("AppendDiagnosticSwitchToList")) << message;
        EXPECT_EQ(std::string::npos, message.find("YieldInstruction")) << message;
    }
    for (void* entry : GetEngineManagedClassesOrNull()->m_Entries)
        EXPECT_EQ(nullptr, entry);
}

namespace
{
struct BuildObserver
{
    EngineManagedClasses* seenDuringBuild = nullptr;
    int32_t requests = 0;
};
void RequestDuringBuild(const void* userData, const LogEntry&, LogType, bool)
{
    BuildObserver* observer = static_cast<BuildObserver*>(const_cast<void*>(userData));
    if (observer->requests++ == 0)
        observer->seenDuringBuild = GetEngineManagedClasses();
}
} // namespace

TEST_F(EngineManagedClassesTest, ARequestDuringTheBuildGetsThePartialTable)
{
    LogTestCapture capture;
    BuildObserver observer;
    GetEngineCallbacks().logEntryListeners.Register(&RequestDuringBuild, &observer);
    BuildWithoutEngineClasses();
    GetEngineCallbacks().logEntryListeners.Unregister(&RequestDuringBuild, &observer);
    EXPECT_EQ(GetEngineManagedClassesOrNull(), observer.seenDuringBuild);
    // Only one build ran: a second one would have reported every required entry again.
    EXPECT_EQ(177 + 57, observer.requests);
}

TEST_F(EngineManagedClassesTest, AClearedTableIsRebuiltOnRequestAndItsCallbacksRunOncePerPass)
{
    ClearManagedClassCaches(GetCorlibManagedClasses());
    ASSERT_EQ(nullptr, GetEngineManagedClassesOrNull());
    EngineManagedClasses* rebuilt = GetEngineManagedClasses();
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_NE(nullptr, rebuilt->GetClass(kEngineClass_MonoBehaviour));
    GetEngineManagedClasses();

    // The request registered the build and free callbacks again: still one build per load pass.
    LogTestCapture capture;
    SetEngineManagedClassesAssembly(kRuntimeTestsAssembly);
    LoadManagedClassCaches(GetCorlibManagedClasses());
    EXPECT_EQ(177u + 57u, capture.Messages().size());
    ClearManagedClassCaches(GetCorlibManagedClasses());
    EXPECT_EQ(nullptr, GetEngineManagedClassesOrNull());
}

TEST_F(EngineManagedClassesTest, InvokersHandBackOrLogExceptionsAndAnswerNeutrally)
{
    EXPECT_TRUE(Invoke_Application_Internal_ApplicationWantsToQuit());
    CallTest("RefuseQuitByThrowing");
    {
        LogTestCapture capture;
        ManagedException exception = nullptr;
        EXPECT_FALSE(GetEngineManagedClasses()->Invoke_Application_Internal_ApplicationWantsToQuit(&exception));
        EXPECT_NE(nullptr, exception);
        EXPECT_TRUE(capture.Entries().empty());
    }
    {
        LogTestCapture capture;
        EXPECT_FALSE(Invoke_Application_Internal_ApplicationWantsToQuit());
        ASSERT_EQ(1u, capture.Entries().size());
        EXPECT_NE(std::string::npos, capture.Entries()[0].message.find("quit refused"));
    }
    CallTest("RemoveQuitRefusal");

    // An invoker called while no table exists builds it first.
    ClearManagedClassCaches(GetCorlibManagedClasses());
    EXPECT_TRUE(Invoke_Application_Internal_ApplicationWantsToQuit());
    EXPECT_NE(nullptr, GetEngineManagedClassesOrNull());
}

TEST_F(EngineManagedClassesTest, NullMethodEntriesAreNeverInvoked)
{
    LogTestCapture capture;
    BuildWithoutEngineClasses();
    const size_t reported = capture.Entries().size();
    // Optional and required alike: nothing runs, nothing more is logged, the answer is neutral.
    EXPECT_EQ(nullptr, Invoke_EnumInfo_CreateEnumInfoFromNativeEnum(nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(Invoke_Application_Internal_ApplicationWantsToQuit());
    EXPECT_TRUE(Invoke_StackTraceUtility_ExtractStackTrace().empty());
    EXPECT_EQ(0, Invoke_AttributeHelperEngine_GetDefaultExecutionOrderFor(nullptr));
    Invoke_DiagnosticSwitch_AppendDiagnosticSwitchToList(nullptr, CoreString("a"), CoreString("b"), 0, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(reported, capture.Entries().size());
}

TEST_F(EngineManagedClassesTest, EachArgumentAndResultKindReachesItsManagedMethod)
{
    // Strings longer than the inline buffer, a 4-byte value and a boolean.
    CallTest("ListenToLog");
    const CoreString condition("a condition longer than fifteen characters");
    Invoke_Application_CallLogCallback(condition, CoreString("the stack trace"), 2, true);
    EXPECT_STREQ("a condition longer than fifteen characters|the stack trace|2",
              MonoStringToUtf8(ManagedHandleCast<ManagedString>(CallTestObject("GetLastLog"))).c_str());

    // A 4-byte value and a native address written by the managed method.
    bool supported = false;
    Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(4, &supported);
    EXPECT_TRUE(supported);

    // An instance method gets its target first.
    ManagedObject* operation = CallTestObject("NewOperation");
    const int32_t before = CallTestInt("GetCompletions");
    Invoke_AsyncOperation_InvokeCompletionEvent(operation);
    EXPECT_EQ(before + 1, CallTestInt("GetCompletions"));

    // Arrays in, an object out; a string and a boolean in, a string out.
    ManagedObject* info = Invoke_EnumInfo_CreateEnumInfoFromNativeEnum(nullptr, nullptr, nullptr, true);
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("EnumInfo", GetManagedClassName(GetManagedObjectClass(info)));
    EXPECT_STREQ("Frame:One()\n", Invoke_StackTraceUtility_PostprocessStacktrace(CoreString("Frame:One()\r\n\n"), true)
                                      .c_str());

    // Two out slots.
    ManagedObject* message = nullptr;
    ManagedObject* stackTrace = nullptr;
    Invoke_StackTraceUtility_ExtractStringFromExceptionInternal(CallTestObject("NewException"), &message, &stackTrace);
    EXPECT_STREQ("ArgumentException: inner", MonoStringToUtf8(ManagedHandleCast<ManagedString>(message)).c_str());
    EXPECT_NE(std::string::npos, MonoStringToUtf8(ManagedHandleCast<ManagedString>(stackTrace))
                                     .find("Rethrow as InvalidOperationException: outer"));
}
