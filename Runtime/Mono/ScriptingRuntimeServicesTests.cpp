#include <gtest/gtest.h>

#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"

TEST(ScriptingRuntimeServices, AbsentUntilInstalledAndAfterUninstall)
{
    EXPECT_EQ(GetScriptingRuntimeServices(), nullptr);
    {
        FakeScriptingRuntime runtime;
        EXPECT_NE(GetScriptingRuntimeServices(), nullptr);
    }
    EXPECT_EQ(GetScriptingRuntimeServices(), nullptr);
}

TEST(ScriptingRuntimeServices, FakeResolvesAndInvokesStaticMethods)
{
    FakeScriptingRuntime runtime;
    runtime.AddStaticMethod("Game.dll", "", "Boot", "Init");
    const ScriptingRuntimeServices& services = *GetScriptingRuntimeServices();
    EXPECT_EQ(services.findTopLevelClass("Game.dll", "", "Missing"), nullptr);
    ManagedClass* klass = services.findTopLevelClass("Game.dll", "", "Boot");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(services.findMethod(klass, "Other", -1), nullptr);
    ManagedMethod* method = services.findMethod(klass, "Init", -1);
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(services.invokeStatic(method));
    EXPECT_EQ(runtime.m_Calls, std::vector<std::string>{"Game.dll||Boot::Init"});
}

static void CollectIDs(ManagedObject** objects, int32_t count, void* userData)
{
    for (int32_t i = 0; i < count; ++i)
        static_cast<std::vector<int32_t>*>(userData)->push_back(
            GetScriptingRuntimeServices()->getManagedObjectInstanceID(objects[i]));
}

TEST(ScriptingRuntimeServices, FakeLivenessWalkReportsEachEngineObjectOnceThroughCycles)
{
    FakeScriptingRuntime runtime;
    FakeManagedObject* a = runtime.NewObject(2);
    FakeManagedObject* plain = runtime.NewObject(0, false);
    FakeManagedObject* b = runtime.NewObject(4);
    a->references = {plain, a};
    plain->references = {b, a};
    runtime.m_Statics = {b};
    const ScriptingRuntimeServices& services = *GetScriptingRuntimeServices();
    std::vector<int32_t> reported;
    int32_t walk = services.livenessBegin(services.getEngineObjectClass(), 10, &CollectIDs, &reported, nullptr,
                                          nullptr);
    services.livenessFromRoot(FakeScriptingRuntime::AsManaged(a), walk);
    services.livenessFromRoot(nullptr, walk);
    services.livenessFromStatics(walk);
    services.livenessEnd(walk);
    EXPECT_EQ(reported, (std::vector<int32_t>{2, 4}));
}

TEST(ScriptingRuntimeServices, FakeStringsRoundTripUtf8)
{
    FakeScriptingRuntime runtime;
    const ScriptingRuntimeServices& services = *GetScriptingRuntimeServices();
    ScriptingStringPtr text = services.createString("h\xC3\xA9llo");
    EXPECT_EQ(services.stringLength(text), 5);
    EXPECT_EQ(services.stringChars(text)[1], 0xE9);
    EXPECT_STREQ(services.stringToUtf8(text).c_str(), "h\xC3\xA9llo");
    EXPECT_EQ(services.stringLength(nullptr), 0);
}
