#include "Runtime/BaseClasses/EngineShutdown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
TestClassRegistration s_Register(&RegisterScriptClassesIfMissing);

std::vector<std::string> g_Steps;
InstanceID g_PlainAsset = 0;
InstanceID g_HiddenAsset = 0;
InstanceID g_Manager = 0;

std::string AliveText(InstanceID id)
{
    return FindInstanceIDInObjectMap(id) != nullptr ? "alive" : "gone";
}
void BeforeDestroy()
{
    g_Steps.push_back("19");
}
void AfterScene()
{
    g_Steps.push_back("20 plain " + AliveText(g_PlainAsset) + " hidden " + AliveText(g_HiddenAsset) + " manager " +
                      AliveText(g_Manager));
}
void AllGone()
{
    g_Steps.push_back("21 objects " + std::to_string(GetInstanceIDToObjectMap().size()));
}

class ShutdownTest : public GameObjectTest
{
};

TEST_F(ShutdownTest, DestroysScenesThenAssetsThenManagersInItsPhases)
{
    FakeScriptingRuntime runtime;
    runtime.m_InstanceMethods = {"OnDisable", "OnDisableINTERNAL"};
    GameObject& root = Make("Root");
    Add<RecordingComponent>(Make("Child", &root));
    GameObject& hiddenRoot = Make("Hidden");
    Add<RecordingComponent>(hiddenRoot);
    hiddenRoot.SetHideFlags(4);
    TestWidget* plain = Produce<TestWidget>();
    TestWidget* hidden = Produce<TestWidget>();
    hidden->SetHideFlags(4);
    MonoBehaviour* scriptOnly = Produce<MonoBehaviour>();
    FakeManagedObject* instance = runtime.NewObject(0);
    MonoBehaviour::AttachScriptOnLoad(scriptOnly, nullptr, FakeScriptingRuntime::AsManaged(instance), nullptr);
    DelayedCallManager* manager = Produce<DelayedCallManager>();
    SetGameManagerByIndex(kDelayedCallManagerSlot, manager);
    TestWidget* first = Produce<TestWidget>(); // stands in for slot 0's manager
    SetGameManagerByIndex(0, first);
    g_PlainAsset = plain->GetInstanceID();
    g_HiddenAsset = hidden->GetInstanceID();
    g_Manager = manager->GetInstanceID();

    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.shutdownBeforeDestroyObjects.Register(&BeforeDestroy);
    callbacks.shutdownAfterDestroyObjects.Register(&AfterScene);
    callbacks.shutdownLast.Register(&AllGone);
    g_Steps.clear();
    GameObjectEventLog().clear();
    DestroyAllObjectsAtShutdown();
    callbacks.shutdownBeforeDestroyObjects.Unregister(&BeforeDestroy);
    callbacks.shutdownAfterDestroyObjects.Unregister(&AfterScene);
    callbacks.shutdownLast.Unregister(&AllGone);

    EXPECT_EQ(g_Steps, (std::vector<std::string>{"19", "20 plain gone hidden alive manager alive", "21 objects 0"}));
    // Both roots were destroyed with their notifications: the hidden one in the second pass.
    const std::vector<std::string>& events = GameObjectEventLog();
    EXPECT_NE(std::find(events.begin(), events.end(), "Child:Prepare"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Hidden:Prepare"), events.end());
    ASSERT_EQ(runtime.m_InstanceCalls.size(), 2u);
    EXPECT_EQ(runtime.m_InstanceCalls[0].first, instance);
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        EXPECT_EQ(GetGameManagerByIndex(slot), slot == 0 ? first : nullptr) << slot;
    SetGameManagerByIndex(0, nullptr); // deleted with what was left
}

std::vector<std::string> g_Hooks;
int g_LoadCalls = 0;
int OnLoadPass(Object*, void*)
{
    ++g_LoadCalls;
    return 0;
}

TEST_F(ShutdownTest, CleanupAfterLoadRunsItsStepsAndTheLoadPass)
{
    FakeScriptingRuntime runtime;
    EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    const EngineCleanupHooks saved = hooks;
    g_Hooks.clear();
    hooks.garbageCollectTempRenderTextures = [] { g_Hooks.push_back("textures"); };
    hooks.invalidateGraphicsState = [] { g_Hooks.push_back("invalidate"); };
    hooks.updateAllRenderers = [] { g_Hooks.push_back("renderers"); };
    hooks.applyQualitySettings = [] { g_Hooks.push_back("quality"); };
    auto afterLoad = [] { g_Hooks.push_back("array 11"); };
    GetEngineCallbacks().afterSceneLoadCleanup.Register(afterLoad);
    DelayedCallManager* calls = Produce<DelayedCallManager>();
    SetGameManagerByIndex(kDelayedCallManagerSlot, calls);
    GameObject& target = Make("Target");
    calls->CallDelayed(&OnLoadPass, target.GetInstanceID(), -1.0f, nullptr, 0.0f, nullptr, kLoadPass);
    calls->CallDelayed(&OnLoadPass, target.GetInstanceID(), -1.0f, nullptr, 0.0f, nullptr, kFramePass);
    g_LoadCalls = 0;

    CleanupAfterLoad();
    GetEngineCallbacks().afterSceneLoadCleanup.Unregister(afterLoad);
    hooks = saved;
    EXPECT_EQ(g_Hooks, (std::vector<std::string>{"array 11", "textures", "invalidate", "renderers", "quality"}));
    EXPECT_EQ(runtime.m_Collections, 1);
    EXPECT_EQ(g_LoadCalls, 1);
    SetGameManagerByIndex(kDelayedCallManagerSlot, nullptr);
    DeleteObject(calls);
}

TEST_F(ShutdownTest, SceneGameObjectsExcludeHiddenOnes)
{
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a);
    GameObject& hidden = Make("Hidden");
    hidden.SetHideFlags(4);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectInstanceIDs(ids);
    auto has = [&](InstanceID id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has(a.GetInstanceID()));
    EXPECT_TRUE(has(b.GetInstanceID()));
    EXPECT_FALSE(has(hidden.GetInstanceID()));
}

// CleanupEngine tears the process's registries down, so it runs in a child process that reports its steps.
void RunCleanupEngine(bool withDevice, bool graphicsInitialized)
{
    EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    static std::string s_Steps;
    if (withDevice)
        hooks.hasGraphicsDevice = [] { return true; };
    hooks.finishRendering = [] { s_Steps += "finish "; };
    hooks.releaseLightProbeProxyVolumeResources = [] { s_Steps += "probes "; };
    hooks.cleanupShaderSystem = [] { s_Steps += "shaders "; };
    hooks.destroyGfxDevice = [] { s_Steps += "device "; };
    hooks.shutdownPlatformServices = [] { s_Steps += "platform "; };
    hooks.destroyScreenManager = [] { s_Steps += "screen "; };
    GraphicsInitializedFlag() = graphicsInitialized;
    CleanupEngine();
    std::fprintf(stderr, "steps: %sflag %d\n", s_Steps.c_str(), GraphicsInitializedFlag() ? 1 : 0);
    std::exit(0);
}

TEST_F(ShutdownTest, CleanupEngineSkipsWhatTheHeadlessPlayerNeverStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCleanupEngine(false, false), testing::ExitedWithCode(0), "steps: probes platform screen flag 0");
    EXPECT_EXIT(RunCleanupEngine(true, true), testing::ExitedWithCode(0),
                "steps: finish probes shaders device platform screen flag 0");
}
} // namespace
