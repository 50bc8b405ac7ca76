// Scene loads from generated level and shared-assets files: first-scene, single and additive activation,
// level managers, the activation delay and hold-back, DontDestroyOnLoad survival, re-entrant blocking loads and
// level objects whose identifiers cannot be preallocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/BaseClasses/LifecycleTestSupport.h"
#include "Runtime/Loading/AssetReference.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Loading/SceneTestSupport.h"
#include "Runtime/Loading/SceneUnloadOperations.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"
#include "Tools/SerializedFileWriter/SceneFixtures.h"

namespace
{
// The level managers are the core's own class records (registered with the core's class table).

class LoadSceneTest : public LoadingFileTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGameObjectTestEnvironment();
        static const bool s_Handler = [] {
            // The recording component hears "OnLevelWasLoaded" and logs the build index it came with.
            GetMessageDispatchTable().RegisterHandler(
                RecordingComponent::GetClassType(), kOnLevelWasLoaded,
                [](Object* receiver, int32_t, MessageData& data) {
                    LogGameObjectEvent(*static_cast<Component*>(receiver),
                                       "OnLevelWasLoaded" + std::to_string(data.GetInt()));
                },
                &g_PseudoTypeInt);
            GetMessageDispatchTable().CheckParameterTypes();
            return true;
        }();
        (void)s_Handler;
    }
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        GameObjectEventLog().clear();
    }
    void TearDown() override
    {
        GetBackgroundLoadManager().WaitForAllOperations();
        SceneManager& scenes = GetSceneManager();
        scenes.GetDontDestroyOnLoadScene().DestroyRootGameObjects();
        UnloadAllScenes();
        for (int slot = kFirstLevelGameManagerSlot; slot < kGameManagerSlotCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        DestroySceneManager();
        LoadingFileTest::TearDown();
    }

    // A root "<name>" with a Transform and a recording component, and a child "<name>Child" with a Transform.
    static GameObject* MakeHierarchy(const std::string& name)
    {
        GameObject* root = CreateGameObject(CoreString(name.c_str()), "Transform", "RecordingComponent", nullptr);
        GameObject* child = CreateGameObject(CoreString((name + "Child").c_str()), "Transform", nullptr);
        child->QueryTransform()->SetParent(root->QueryTransform(), kLocalPositionStays);
        return root;
    }
    // Writes "<name>.level" with the hierarchies and a RenderSettings, and "<name>.shared" with a PreloadData
    // listing one asset. The in-memory originals are destroyed.
    void WriteScene(const std::string& name, const std::vector<std::string>& roots, int64_t firstID = 1,
                    int64_t step = 1)
    {
        std::vector<GameObject*> made;
        for (const std::string& root : roots)
            made.push_back(MakeHierarchy(root));
        Object* render = ProduceObject(RenderSettings::GetClassType(), RenderSettings::GetClassType(), 0,
                                       kMemBaseObject, kCreateObjectDefault);
        m_Level = CorePath(name + ".level");
        ASSERT_TRUE(WriteLevelFile(m_Level, made, {render}, firstID, step));
        DeleteObject(render);
        for (GameObject* go : made)
            DestroyObjectImmediate(go);
        FileTestAsset* asset = MakeTestObject<FileTestAsset>((name + "Asset").c_str());
        m_Shared = CorePath(name + ".shared");
        ASSERT_TRUE(WriteGameManagerAssetsFile(m_Shared, {asset}, {}));
        DeleteObject(asset);
        m_Paths.push_back(m_Shared);
        m_Paths.push_back(m_Level);
        GameObjectEventLog().clear();
    }
    LoadSceneOperation* LoadAsync(const char* scenePath, SceneLoadMode mode, LoadedScene** scene)
    {
        return GetSceneManager().LoadSceneAsync(CoreString(scenePath), m_Level, m_Shared, GUID(), -1, mode, false,
                                                scene);
    }
    // Steps the main thread until the operation's loading-thread work is over.
    static void WaitUntilPerformed(LoadOperation& operation)
    {
        BackgroundLoadManager& loads = GetBackgroundLoadManager();
        loads.StartThreadIfNeeded(0);
        while (operation.GetState() == kLoadOperationQueued)
            Thread::Sleep(0.001);
    }

    CoreString m_Level;
    CoreString m_Shared;
};
} // namespace

TEST_F(LoadSceneTest, FirstSceneReplacesTheEmptySceneAndWakesItsObjectsOnce)
{
    WriteScene("first", {"Player", "World"});
    SceneManager& scenes = GetSceneManager();
    scenes.CreateAndActivateEmptyScene();
    LoadedScene* empty = scenes.GetActiveScene();
    empty->Retain();
    LoadedScene* scene = scenes.LoadSceneSync(CoreString("Assets/First.tolvo"), m_Level, m_Shared, GUID(), 0,
                                              kSceneLoadFirstScene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetSceneAt(0), scene);
    EXPECT_EQ(empty->GetReferenceCount(), 1); // only this test's reference is left
    empty->Release();
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_EQ(SceneRootNames(*scene), (std::vector<std::string>{"Player", "World"}));
    GameObject* player = FindSceneRoot(*scene, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsPersistent());
    EXPECT_EQ(player->QueryTransform()->GetChild(0).GetScene(), scene);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Player:Awake3", "World:Awake3"}));
    // The file's RenderSettings and a default LightmapSettings are the scene's level managers, now current.
    Object* render = scene->GetLevelManager(kRenderSettingsSlot);
    Object* lightmaps = scene->GetLevelManager(kLightmapSettingsSlot);
    ASSERT_NE(render, nullptr);
    ASSERT_NE(lightmaps, nullptr);
    EXPECT_FALSE(render->IsPersistent());
    EXPECT_EQ(GetGameManagerByIndex(kRenderSettingsSlot), render);
    EXPECT_EQ(GetGameManagerByIndex(kLightmapSettingsSlot), lightmaps);
    // The preload list came first: the shared asset is loaded and awake.
    EXPECT_NE(FindInstanceIDInObjectMap(IDOf(m_Shared, 2)), nullptr);
    EXPECT_EQ(scene->GetBuildIndex(), 0);
}

TEST_F(LoadSceneTest, AdditiveLoadKeepsTheActiveSceneAndItsLevelManagers)
{
    WriteScene("extra", {"Extra"});
    SceneManager& scenes = GetSceneManager();
    scenes.CreateAndActivateEmptyScene();
    LoadedScene* first = scenes.GetActiveScene();
    Object* render = GetGameManagerByIndex(kRenderSettingsSlot);
    LoadedScene* added = nullptr;
    LoadSceneOperation* operation = LoadAsync("Assets/Extra.tolvo", kSceneLoadAdditive, &added);
    GetBackgroundLoadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(first->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), first);
    EXPECT_EQ(GetGameManagerByIndex(kRenderSettingsSlot), render);
    EXPECT_NE(added->GetLevelManager(kRenderSettingsSlot), render);
    EXPECT_EQ(SceneRootNames(*added), (std::vector<std::string>{"Extra"}));
    EXPECT_TRUE(SceneRootNames(*first).empty());
}

TEST_F(LoadSceneTest, ActivationWaitsOneStepAndWhileHeldBack)
{
    WriteScene("held", {"Held"});
    LoadedScene* scene = nullptr;
    LoadSceneOperation* operation = LoadAsync("Assets/Held.tolvo", kSceneLoadAdditive, &scene);
    operation->SetAllowSceneActivation(false);
    BackgroundLoadManager& loads = GetBackgroundLoadManager();
    WaitUntilPerformed(*operation);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(loads.IntegrateNextOperation(0, 1000));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(scene->GetLoadState(), kSceneLoading);
    EXPECT_TRUE(GameObjectEventLog().empty());

    operation->SetAllowSceneActivation(true);
    EXPECT_TRUE(loads.IntegrateNextOperation(0, 1000));
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    // Without hold-back the first step after the loading finished still does not activate.
    WriteScene("delayed", {"Delayed"});
    operation = LoadAsync("Assets/Delayed.tolvo", kSceneLoadAdditive, &scene);
    WaitUntilPerformed(*operation);
    EXPECT_FALSE(loads.IntegrateNextOperation(0, 1000));
    EXPECT_EQ(scene->GetLoadState(), kSceneLoading);
    EXPECT_TRUE(loads.IntegrateNextOperation(0, 1000));
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    operation->Release();
}

TEST_F(LoadSceneTest, SingleLoadKeepsDontDestroyOnLoadObjectsAndUnloadsTheRest)
{
    WriteScene("old", {"Old", "Keeper"});
    SceneManager& scenes = GetSceneManager();
    LoadedScene* old = scenes.LoadSceneSync(CoreString("Assets/Old.tolvo"), m_Level, m_Shared, GUID(), -1,
                                            kSceneLoadAdditive);
    GameObject* keeper = FindSceneRoot(*old, "Keeper");
    GameObject* doomed = FindSceneRoot(*old, "Old");
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(doomed, nullptr);
    keeper->SetHideFlags(2);
    ASSERT_TRUE(scenes.DontDestroyOnLoad(keeper));
    const InstanceID doomedID = doomed->GetInstanceID();
    const InstanceID keeperID = keeper->GetInstanceID();

    WriteScene("next", {"Next"});
    GameObjectEventLog().clear();
    LogTestCapture capture;
    LoadedScene* next = scenes.LoadSceneSync(CoreString("Assets/Next.tolvo"), m_Level, m_Shared, GUID(), 3,
                                             kSceneLoadSingle);
    EXPECT_EQ(FindInstanceIDInObjectMap(doomedID), nullptr);
    ASSERT_EQ(FindInstanceIDInObjectMap(keeperID), keeper);
    EXPECT_EQ(keeper->GetHideFlags(), 2);
    EXPECT_EQ(keeper->QueryTransform()->GetScene(), &scenes.GetDontDestroyOnLoadScene());
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetActiveScene(), next);
    EXPECT_TRUE(capture.Contains("UnloadTime: "));
    // The old scene goes before the new one wakes; then every active GameObject hears the load with the new
    // scene's build index, the kept one included.
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Old:Deactivate2", "Old:Prepare", "Next:Awake3",
                                                              "Keeper:OnLevelWasLoaded3", "Next:OnLevelWasLoaded3"}));
}

TEST_F(LoadSceneTest, NestedBlockingLoadWaitsForTheNextFrame)
{
    WriteScene("inner", {"Inner"});
    const CoreString innerLevel = m_Level;
    const CoreString innerShared = m_Shared;
    WriteScene("outer", {"Outer"});
    static LoadedScene* s_Inner;
    static CoreString s_Level;
    static CoreString s_Shared;
    s_Inner = nullptr;
    s_Level = innerLevel;
    s_Shared = innerShared;
    auto loadInner = [](int32_t, AwakeQueue&, int32_t) {
        if (s_Inner == nullptr)
            s_Inner = GetSceneManager().LoadSceneSync(CoreString("Assets/Inner.tolvo"), s_Level, s_Shared, GUID(),
                                                      -1, kSceneLoadSingle);
    };
    GetEngineCallbacks().sceneLoadedAfterAwake.Register(loadInner);
    LogTestCapture capture;
    LoadedScene* outer = nullptr;
    LoadSceneOperation* operation = LoadAsync("Assets/Outer.tolvo", kSceneLoadAdditive, &outer);
    outer->Retain();
    BackgroundLoadManager& loads = GetBackgroundLoadManager();
    WaitUntilPerformed(*operation);
    EXPECT_FALSE(loads.IntegrateNextOperation(0, 1000)); // the one-step delay
    EXPECT_TRUE(loads.IntegrateNextOperation(0, 1000));  // activation; the inner load is requested inside it
    GetEngineCallbacks().sceneLoadedAfterAwake.Unregister(loadInner);
    operation->Release();
    // The outer scene woke completely; the inner single load did not destroy it and waits for the next frame.
    ASSERT_NE(s_Inner, nullptr);
    EXPECT_EQ(outer->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(s_Inner->GetLoadState(), kSceneLoading);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Outer:Awake3"}));
    EXPECT_TRUE(capture.HasEntry(kNestedBlockingLoadMessage));
    loads.UpdatePreloading(); // must complete
    EXPECT_EQ(s_Inner->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(GetSceneManager().GetSceneCount(), 1);
    outer->Release();
    s_Level = CoreString();
    s_Shared = CoreString();
}

TEST_F(LoadSceneTest, LevelObjectsStaySceneObjectsWhenTheirIdentifiersCannotBePreallocated)
{
    // Identifiers this far apart leave no room for one contiguous range of ids.
    WriteScene("sparse", {"Sparse"}, 1, int64_t(1) << 40);
    LoadedScene* scene = GetSceneManager().LoadSceneSync(CoreString("Assets/Sparse.tolvo"), m_Level, m_Shared,
                                                         GUID(), -1, kSceneLoadAdditive);
    GameObject* root = FindSceneRoot(*scene, "Sparse");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsPersistent());
    EXPECT_FALSE(root->QueryTransform()->IsPersistent());
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Sparse:Awake3"}));
}

namespace
{
int32_t OneBuildScene()
{
    return 1;
}
CoreString FirstBuildScenePath(int32_t)
{
    return CoreString("Assets/Start.tolvo");
}

std::vector<std::string>& TimingLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
void RecordTiming(const SceneLoadTimes& times, const CoreString& name)
{
    TimingLog().push_back(std::string(name.c_str()) + " " + std::to_string(times.buildIndex) +
                          (times.totalMs >= times.loadingThreadMs ? " ordered" : " unordered"));
}
} // namespace

TEST_F(LoadSceneTest, StartUpLoadsBuildSceneZeroFromLevel0AndReportsItsTimes)
{
    WriteScene("start", {"Start"});
    SerializedObjectManager& files = GetSerializedObjectManager();
    files.SetPathRemap(CoreString("level0"), m_Level);
    files.SetPathRemap(CoreString("sharedassets0.assets"), m_Shared);
    m_Paths.push_back(CoreString("level0"));
    m_Paths.push_back(CoreString("sharedassets0.assets"));
    SceneManagerServices& services = GetSceneManagerServices();
    services.getBuildSceneCount = &OneBuildScene;
    services.getBuildScenePath = &FirstBuildScenePath;
    TimingLog().clear();
    GetSceneLoadTimingCallbacks().Register(&RecordTiming);

    SceneManager& scenes = GetSceneManager();
    scenes.CreateAndActivateEmptyScene();
    scenes.LoadFirstScene(true);
    GetSceneLoadTimingCallbacks().Unregister(&RecordTiming);
    files.SetPathRemap(CoreString("level0"), CoreString());
    files.SetPathRemap(CoreString("sharedassets0.assets"), CoreString());
    GetSceneManagerServices() = SceneManagerServices();

    ASSERT_EQ(scenes.GetSceneCount(), 1);
    LoadedScene* scene = scenes.GetSceneAt(0);
    EXPECT_EQ(scene->GetPath(), "Assets/Start.tolvo");
    EXPECT_EQ(scene->GetSharedAssetsFile(), "sharedassets0.assets");
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_EQ(SceneRootNames(*scene), (std::vector<std::string>{"Start"}));
    EXPECT_EQ(TimingLog(), (std::vector<std::string>{"Start 0 ordered"}));
}

TEST_F(LoadSceneTest, SingleLoadQueuesAnUnusedAssetPassThatKeepsReferencedAssets)
{
    const CoreString loose = WriteAssets("loose", 2);
    Object* kept = LoadObjectForInstanceID(IDOf(loose, 1));
    Object* dropped = LoadObjectForInstanceID(IDOf(loose, 2));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    const InstanceID keptID = kept->GetInstanceID();
    const InstanceID droppedID = dropped->GetInstanceID();
    AssetReference reference(keptID);

    WriteScene("single", {"Single"});
    GetSceneManager().LoadSceneSync(CoreString("Assets/Single.tolvo"), m_Level, m_Shared, GUID(), -1,
                                    kSceneLoadSingle);
    EXPECT_EQ(FindInstanceIDInObjectMap(keptID), kept);
    EXPECT_EQ(FindInstanceIDInObjectMap(droppedID), nullptr);
    EXPECT_FALSE(GetBackgroundLoadManager().IsLoadingAnything());
}

TEST_F(LoadSceneTest, AsynchronousUnloadsFindTheirSceneByHandle)
{
    WriteScene("a", {"A"});
    SceneManager& scenes = GetSceneManager();
    LoadedScene* a = scenes.LoadSceneSync(CoreString("Assets/A.tolvo"), m_Level, m_Shared, GUID(), -1,
                                          kSceneLoadAdditive);
    WriteScene("b", {"B"});
    scenes.LoadSceneSync(CoreString("Assets/B.tolvo"), m_Level, m_Shared, GUID(), -1, kSceneLoadAdditive);
    const InstanceID rootID = FindSceneRoot(*a, "A")->GetInstanceID();
    UnloadSceneOperation* unload = scenes.UnloadSceneAsync(a);
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(a->GetLoadState(), kSceneUnloading);
    EXPECT_EQ(scenes.UnloadSceneAsync(a), nullptr); // already unloading
    GetBackgroundLoadManager().WaitForAllOperations();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(FindInstanceIDInObjectMap(rootID), nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    unload->Release();

    // A scene removed before its unload runs: the operation completes without doing anything.
    LoadedScene* created = scenes.CreateScene();
    unload = scenes.UnloadSceneAsync(created);
    ASSERT_NE(unload, nullptr);
    scenes.RemoveScene(created);
    GetBackgroundLoadManager().WaitForAllOperations();
    EXPECT_TRUE(unload->IsDone());
    unload->Release();
}

TEST_F(LoadSceneTest, PendingLoadsAreCancelledAtQuit)
{
    WriteScene("pending", {"Pending"});
    SceneManager& scenes = GetSceneManager();
    scenes.CreateAndActivateEmptyScene();
    LoadedScene* scene = nullptr;
    LoadSceneOperation* operation = LoadAsync("Assets/Pending.tolvo", kSceneLoadAdditive, &scene);
    operation->SetAllowSceneActivation(false);
    scene->Retain();
    scenes.CancelPendingSceneLoads();
    EXPECT_EQ(scene->GetLoadState(), kSceneNotLoaded);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scene->GetReferenceCount(), 2); // this test's and the operation's
    operation->SetAllowSceneActivation(true);
    GetBackgroundLoadManager().WaitForAllOperations();
    operation->Release();
    scene->Release();
}

TEST_F(LoadSceneTest, ScriptsHearLoadsActiveSceneChangesAndUnloads)
{
    WriteScene("heard", {"Heard"});
    FakeScriptingRuntime runtime;
    SceneManager& scenes = GetSceneManager();
    LoadedScene* heard = scenes.LoadSceneSync(CoreString("Assets/Heard.tolvo"), m_Level, m_Shared, GUID(), -1,
                                              kSceneLoadAdditive);
    LoadedScene* created = scenes.CreateScene();
    const std::string h = std::to_string(heard->GetHandle());
    const std::string c = std::to_string(created->GetHandle());
    ASSERT_TRUE(scenes.UnloadSceneSync(heard));
    EXPECT_EQ(runtime.m_SceneEvents, (std::vector<std::string>{
                                         "Internal_ActiveSceneChanged 0 " + h, "Internal_SceneLoaded " + h + " 1",
                                         "Internal_ActiveSceneChanged " + h + " " + c, "Internal_SceneUnloaded " + h}));
}

TEST_F(LoadSceneTest, LevelManagersTakeTheFirstOfAnExactClassAndDefaultTheRest)
{
    auto make = [] {
        return ProduceObject(RenderSettings::GetClassType(), RenderSettings::GetClassType(), 0, kMemBaseObject,
                             kCreateObjectDefault);
    };
    Object* first = make();
    Object* second = make();
    AwakeQueue loaded(kMemTempAlloc);
    loaded.Add(first);
    loaded.Add(second);
    LoadedScene scene;
    LogTestCapture capture;
    scene.GatherLevelManagers(&loaded);
    EXPECT_EQ(scene.GetLevelManager(kRenderSettingsSlot), first);
    EXPECT_TRUE(scene.IsLevelManager(first));
    EXPECT_FALSE(scene.IsLevelManager(second));
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Multiple managers are loaded of type: RenderSettings"}));
    Object* lightmaps = scene.GetLevelManager(kLightmapSettingsSlot);
    ASSERT_NE(lightmaps, nullptr);
    EXPECT_STREQ(lightmaps->GetName(), "LightmapSettings");
    EXPECT_EQ(scene.GetLevelManager(kOcclusionCullingSettingsSlot), nullptr); // a class this program lacks
    const InstanceID firstID = first->GetInstanceID();
    scene.DestroyLevelManagers();
    EXPECT_EQ(FindInstanceIDInObjectMap(firstID), nullptr);
    DestroyObjectImmediate(second);
}
