// The scene manager: lookups, load resolution and its errors, the active-scene rules, unload refusals,
// DontDestroyOnLoad, merging, the single-load clean-up; scene root lists; asset references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Loading/AssetReference.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Loading/SceneTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::vector<int32_t>& UnloadedHandles()
{
    static std::vector<int32_t> s_Handles;
    return s_Handles;
}
void RecordUnloaded(int32_t handle)
{
    UnloadedHandles().push_back(handle);
}
std::vector<std::pair<LoadedScene*, LoadedScene*>>& ActiveChanges()
{
    static std::vector<std::pair<LoadedScene*, LoadedScene*>> s_Changes;
    return s_Changes;
}
void RecordActiveChange(LoadedScene* previous, LoadedScene* current)
{
    ActiveChanges().push_back({previous, current});
}

class SceneManagerTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        InstallTestBuildScenes({"Assets/Menu.tolvo", "Assets/Levels/Forest.tolvo", "Assets/Levels/menu.tolvo"});
        UnloadedHandles().clear();
        ActiveChanges().clear();
        GetEngineCallbacks().sceneUnloaded.Register(&RecordUnloaded);
        GetEngineCallbacks().activeSceneChanged.Register(&RecordActiveChange);
    }
    void TearDown() override
    {
        GetEngineCallbacks().sceneUnloaded.Unregister(&RecordUnloaded);
        GetEngineCallbacks().activeSceneChanged.Unregister(&RecordActiveChange);
        GameObjectTest::TearDown();
        DestroySceneManager();
        GetSceneManagerServices() = SceneManagerServices();
    }
    // A created scene with a path, as a finished load leaves it.
    LoadedScene* AddLoaded(const char* path, int32_t buildIndex)
    {
        LoadedScene* scene = GetSceneManager().CreateScene();
        scene->SetPathAndGUID(CoreString(path), GUID());
        (void)buildIndex;
        return scene;
    }
    GameObject& MakeRootIn(const char* name, LoadedScene* scene) { return MoveRootToScene(Make(name), scene); }
};
} // namespace

TEST_F(SceneManagerTest, LookupsByHandlePathNameAndBuildIndex)
{
    SceneManager& scenes = GetSceneManager();
    LoadedScene* menu = AddLoaded("Assets/Scenes/Menu.tolvo", -1);
    LoadedScene* forest = AddLoaded("Assets/Levels/Forest.level.tolvo", -1);
    EXPECT_EQ(menu->GetName(), "Menu");
    EXPECT_EQ(forest->GetName(), "Forest.level"); // only the text after the last dot goes
    EXPECT_LT(menu->GetHandle(), 0);
    EXPECT_EQ(menu->GetHandle() % 2, 0);

    EXPECT_EQ(scenes.GetSceneByHandle(forest->GetHandle()), forest);
    EXPECT_EQ(scenes.GetSceneByHandle(0), nullptr);
    EXPECT_EQ(scenes.GetSceneByPath(CoreString("Assets/Scenes/Menu.tolvo")), menu);
    EXPECT_EQ(scenes.GetSceneByPath(CoreString("assets/scenes/menu.tolvo")), nullptr);
    EXPECT_EQ(scenes.GetSceneByName(CoreString("MENU")), menu);
    EXPECT_EQ(scenes.GetSceneByName(CoreString("forest.LEVEL")), forest);
    EXPECT_EQ(scenes.GetSceneByBuildIndex(-1), menu);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_EQ(scenes.GetSceneAt(1), forest);
    EXPECT_EQ(scenes.GetSceneAt(2), nullptr);

    // GameObjects read their scene's culling mask; one outside every scene reads the active scene's.
    menu->SetCullingMask(0x5);
    GameObject& inMenu = MakeRootIn("InMenu", menu);
    EXPECT_EQ(inMenu.GetSceneCullingMask(), 0x5u);

    LoadedScene& keep = scenes.GetDontDestroyOnLoadScene();
    EXPECT_EQ(scenes.GetSceneByHandle(keep.GetHandle()), &keep);
    EXPECT_EQ(keep.GetName(), "DontDestroyOnLoad");
    EXPECT_EQ(keep.GetLoadState(), kSceneLoaded);
    EXPECT_EQ(keep.GetCullingMask(), 0x8000000000000000ull);
}

TEST_F(SceneManagerTest, LoadRequestsResolveByNamePathAndUnsignedBuildIndex)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        bool resolved;
        int32_t expectedIndex;
        const char* scenePath;
    };
    const Case cases[] = {
        {"Forest", -1, true, 1, "Assets/Levels/Forest.tolvo"},
        {"Assets/Levels/menu.tolvo", -1, true, 2, "Assets/Levels/menu.tolvo"},
        {"", 0, true, 0, "Assets/Menu.tolvo"},
        {"", 3, false, 3, ""},
        {"", -2, false, -2, ""},
        {"Nowhere", -1, false, -1, ""},
    };
    for (const Case& c : cases)
    {
        SceneLoadInfo info;
        EXPECT_EQ(ResolveSceneLoadInfo(CoreString(c.name), c.buildIndex, info), c.resolved) << c.name;
        EXPECT_EQ(info.buildIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(info.scenePath, c.scenePath) << c.name;
        if (c.resolved)
        {
            EXPECT_EQ(info.levelPath, Format("level%d", c.expectedIndex));
            EXPECT_EQ(info.sharedAssetsPath, Format("sharedassets%d.assets", c.expectedIndex));
        }
    }
    // Without the asset-bundle module no bundle is asked.
    EXPECT_FALSE(CanLoadSceneFromAssetBundles(CoreString("Forest")));
}

TEST_F(SceneManagerTest, UnresolvableLoadsReportTheirErrorAndAddNoScene)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* message;
    };
    const Case cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"Nowhere", -1,
         "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
         "has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", 3,
         "Scene with build index: 3 couldn't be loaded because it has not been added to the build settings.\nTo add "
         "a scene to the build settings use the menu File->Build Settings..."},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        EXPECT_EQ(GetSceneManager().LoadSceneByNameOrIndex(CoreString(c.name), c.buildIndex, kSceneLoadSingle, false),
                  nullptr);
        EXPECT_TRUE(capture.HasEntry(c.message)) << c.message;
        EXPECT_EQ(GetSceneManager().GetSceneCount(), 0);
    }
}

TEST_F(SceneManagerTest, ActiveSceneRulesAndUnloadingTheActiveScene)
{
    SceneManager& scenes = GetSceneManager();
    scenes.CreateAndActivateEmptyScene();
    LoadedScene* first = scenes.GetActiveScene();
    ASSERT_NE(first, nullptr);
    LoadedScene* second = AddLoaded("Assets/B.tolvo", -1);
    LoadedScene* third = AddLoaded("Assets/C.tolvo", -1);
    EXPECT_FALSE(scenes.SetActiveScene(first)); // already active

    LoadedScene loading;
    EXPECT_FALSE(scenes.SetActiveScene(&loading)); // not loaded

    MakeRootIn("A-root", first);
    ActiveChanges().clear();
    EXPECT_TRUE(scenes.UnloadSceneSync(first));
    // The earliest other loaded scene takes over, before the unloaded scene's roots go.
    EXPECT_EQ(scenes.GetActiveScene(), second);
    ASSERT_EQ(ActiveChanges().size(), 1u);
    EXPECT_EQ(ActiveChanges()[0].second, second);
    EXPECT_EQ(UnloadedHandles().size(), 1u);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_TRUE(scenes.SetActiveScene(third));
    EXPECT_EQ(scenes.GetActiveScene(), third);
}

TEST_F(SceneManagerTest, UnloadRefusals)
{
    SceneManager& scenes = GetSceneManager();
    LoadedScene* only = AddLoaded("Assets/Only.tolvo", -1);
    {
        LogTestCapture capture;
        EXPECT_FALSE(scenes.UnloadSceneSync(only));
        EXPECT_TRUE(capture.HasEntry("Unloading the last loaded scene Assets/Only.tolvo(build index: -1), is not "
                                     "supported. Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() "
                                     "to switch to another scene."));
    }
    EXPECT_EQ(only->GetLoadState(), kSceneLoaded);
    LoadedScene* other = AddLoaded("Assets/Other.tolvo", -1);
    other->SetLoadState(kSceneLoading);
    EXPECT_FALSE(scenes.CanUnloadScene(other));
    other->SetLoadState(kSceneUnloading);
    EXPECT_EQ(scenes.UnloadSceneAsync(other), nullptr);
    EXPECT_FALSE(scenes.CanUnloadScene(&scenes.GetDontDestroyOnLoadScene()));
    other->SetLoadState(kSceneNotLoaded);
    EXPECT_TRUE(scenes.CanUnloadScene(other));
}

TEST_F(SceneManagerTest, DontDestroyOnLoadMovesRootsOnly)
{
    SceneManager& scenes = GetSceneManager();
    LoadedScene* scene = AddLoaded("Assets/A.tolvo", -1);
    GameObject& keeper = MakeRootIn("Keeper", scene);
    GameObject& other = MakeRootIn("Other", scene);
    GameObject& child = Make("Child", &other);
    LoadedScene& keep = scenes.GetDontDestroyOnLoadScene();

    EXPECT_TRUE(scenes.DontDestroyOnLoad(&keeper));
    EXPECT_TRUE(scenes.DontDestroyOnLoad(other.QueryTransform())); // a component of a root
    EXPECT_TRUE(scenes.DontDestroyOnLoad(&keeper));                // again: the newest root
    EXPECT_EQ(SceneRootNames(keep), (std::vector<std::string>{"Other", "Keeper"}));
    EXPECT_TRUE(scene->IsRootListEmpty());
    {
        LogTestCapture capture;
        EXPECT_FALSE(scenes.DontDestroyOnLoad(&child));
        EXPECT_TRUE(capture.HasEntry("DontDestroyOnLoad only work for root GameObjects or components on root "
                                     "GameObjects."));
    }
    EXPECT_EQ(child.QueryTransform()->GetScene(), &keep);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
}

TEST_F(SceneManagerTest, MergeKeepsDestinationRootsFirstAndRemovesTheSource)
{
    SceneManager& scenes = GetSceneManager();
    LoadedScene* destination = AddLoaded("Assets/D.tolvo", -1);
    LoadedScene* source = AddLoaded("Assets/S.tolvo", -1);
    MakeRootIn("D1", destination);
    MakeRootIn("S1", source);
    MakeRootIn("D2", destination);
    GameObject& s2 = MakeRootIn("S2", source);
    source->Retain();
    static std::vector<std::pair<LoadedScene*, LoadedScene*>> s_Merged;
    s_Merged.clear();
    auto recordMerge = [](LoadedScene* from, LoadedScene* to) { s_Merged.push_back({from, to}); };
    GetEngineCallbacks().scenesMerged.Register(recordMerge);
    scenes.MergeScenes(source, destination);
    GetEngineCallbacks().scenesMerged.Unregister(recordMerge);
    ASSERT_EQ(s_Merged.size(), 1u);
    EXPECT_EQ(s_Merged[0], std::make_pair(source, destination));
    EXPECT_EQ(SceneRootNames(*destination), (std::vector<std::string>{"D1", "D2", "S1", "S2"}));
    EXPECT_EQ(s2.QueryTransform()->GetScene(), destination);
    EXPECT_EQ(source->GetLoadState(), kSceneNotLoaded);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    source->Release();
}

TEST_F(SceneManagerTest, RootListKeepsFirstLinkOrderAndIgnoresSecondScenes)
{
    LoadedScene a;
    LoadedScene b;
    static std::vector<std::string> s_Added;
    s_Added.clear();
    auto recordRoot = [](GameObject* go) { s_Added.push_back(go->GetName()); };
    GetEngineCallbacks().sceneRootAdded.Register(recordRoot);
    GameObject& one = MakeRootIn("One", &a);
    MakeRootIn("Two", &a);
    Transform* t = one.QueryTransform();
    b.AddRootTransform(t); // already linked elsewhere: nothing changes
    EXPECT_EQ(t->GetScene(), &a);
    EXPECT_EQ(b.GetRootCount(), 0);
    a.RemoveRootTransform(t);
    a.RemoveRootTransform(t); // unlinked: only the scene pointer is cleared
    a.AddRootTransform(t);
    EXPECT_EQ(SceneRootNames(a), (std::vector<std::string>{"Two", "One"}));
    GetEngineCallbacks().sceneRootAdded.Unregister(recordRoot);
    EXPECT_EQ(s_Added, (std::vector<std::string>{"One", "Two", "One"}));
    a.DetachAllRoots();
    EXPECT_EQ(t->GetScene(), nullptr);
}

TEST_F(SceneManagerTest, SingleLoadCleanUpKeepsDontDestroyOnLoadObjectsAndTheirHideFlags)
{
    SceneManager& scenes = GetSceneManager();
    LoadedScene* a = AddLoaded("Assets/A.tolvo", -1);
    LoadedScene* b = AddLoaded("Assets/B.tolvo", -1);
    GameObject& doomed = MakeRootIn("Doomed", a);
    Make("DoomedChild", &doomed);
    MakeRootIn("AlsoDoomed", b);
    GameObject& kept = MakeRootIn("Kept", a);
    kept.SetHideFlags(1);
    scenes.DontDestroyOnLoad(&kept);
    const InstanceID doomedID = doomed.GetInstanceID();

    InstanceIDSet keep;
    scenes.CollectDontDestroyOnLoadObjects(keep);
    EXPECT_EQ(keep.count(kept.GetInstanceID()), 1u);
    kept.SetHideFlags(kept.GetHideFlags() | 4);
    LogTestCapture capture;
    UnloadAllScenes();
    kept.SetHideFlags(kept.GetHideFlags() & ~4);

    EXPECT_EQ(FindInstanceIDInObjectMap(doomedID), nullptr);
    EXPECT_EQ(kept.GetHideFlags(), 1);
    EXPECT_EQ(scenes.GetSceneCount(), 0);
    EXPECT_EQ(scenes.GetActiveScene(), nullptr);
    EXPECT_EQ(UnloadedHandles().size(), 2u);
    EXPECT_TRUE(capture.Contains("UnloadTime: "));
    EXPECT_TRUE(capture.Contains(" ms\n"));
}

TEST(AssetReferenceTest, HandlesCountTheirAssetOnce)
{
    const InstanceID id = 424242;
    {
        AssetReference empty;
        AssetReference first(id);
        AssetReference second(first);
        EXPECT_EQ(AssetReferenceStorage::GetCount(id), 2);
        second = first; // same id: no change
        EXPECT_EQ(AssetReferenceStorage::GetCount(id), 2);
        second = empty;
        EXPECT_EQ(AssetReferenceStorage::GetCount(id), 1);
        EXPECT_EQ(AssetReferenceStorage::GetCount(0), 0);
    }
    EXPECT_EQ(AssetReferenceStorage::GetCount(id), 0);
}
