// The scene, resource and async-operation bindings called from C# as a game's scripts call them: queries of a
// missing scene, the checks (in their order) before anything changes, merge order, root lists filled as lists
// are, resources found by path and type (a prefab's component included), and the operation handles.
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/Export/SceneManagerBindings.h"
#include "Runtime/Loading/SceneTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptGameObjectTestSupport.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
class SceneBindings : public ScriptGameObjectTest
{
protected:
    void SetUp() override
    {
        ScriptGameObjectTest::SetUp();
        GetSceneManagerServices().sceneNameToPath = &BuildSettings::SceneNameToPath;
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kResourceManagerSlot, nullptr);
        for (Object* object : m_Assets)
            DestroyObjectImmediate(object);
        ScriptGameObjectTest::TearDown();
        DestroySceneManager();
        GetSceneManagerServices() = SceneManagerServices();
    }

    static ManagedInvocation Check(const char* method)
    {
        return ManagedInvocation(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "SceneBindingChecks", method));
    }
    static std::string Text(ManagedInvocation& call) { return call.InvokeString().c_str(); }
    // A check taking scene names (null: the default scene) and the like.
    static std::string Call(const char* method, std::initializer_list<const char*> names)
    {
        ManagedInvocation call = Check(method);
        for (const char* name : names)
        {
            if (name != nullptr)
                call.Arguments().AddCString(name);
            else
                call.Arguments().AddObject(nullptr);
        }
        return Text(call);
    }

    LoadedScene* MakeScene(const char* name, SceneLoadState state = kSceneLoaded)
    {
        LoadedScene* scene = GetSceneManager().CreateScene();
        scene->SetName(CoreString(name));
        scene->SetLoadState(state);
        return scene;
    }
    GameObject& MakeRootIn(const char* name, LoadedScene* scene) { return MoveRootToScene(Make(name), scene); }
    static ManagedObject* Wrapper(Object* object) { return GetOrCreateManagedWrapper(object); }
    static std::string NameOf(ManagedObject* wrapper)
    {
        Object* object = wrapper != nullptr ? GetManagedWrapperCachedPtr(wrapper) : nullptr;
        return object != nullptr ? object->GetName() : "-";
    }
    static ManagedObject* Type(const char* method) { return Check(method).InvokeObject(); }

    ResourceManager& Resources()
    {
        ResourceManager* resources = Produce<ResourceManager>();
        m_Assets.push_back(resources);
        SetGameManagerByIndex(kResourceManagerSlot, resources);
        return *resources;
    }

    std::vector<Object*> m_Assets;
};
} // namespace

TEST_F(SceneBindings, QueriesOfAMissingSceneGiveNullAndNeutralValues)
{
    EXPECT_EQ("False|<null>|<null>|00000000000000000000000000000000|-1|0|False|0|False", Call("Query", {nullptr}));
    LoadedScene* level = MakeScene("Level", kSceneLoading);
    MakeRootIn("A", level);
    EXPECT_EQ("True|Level||00000000000000000000000000000000|-1|1|False|1|False", Call("Query", {"Level"}));
}

TEST_F(SceneBindings, NamesAreSetOnlyOnScenesNotSavedInAFile)
{
    MakeScene("Fresh");
    LoadedScene* saved = MakeScene("Saved");
    saved->SetPathAndGUID(CoreString("Assets/Saved.tolvo"), GUID());
    EXPECT_EQ("Renamed", Call("Rename", {"Fresh", "Renamed"}));
    EXPECT_EQ("System.InvalidOperationException: Setting a name on a saved scene is not allowed (the filename is used "
              "as name). Scene: 'Assets/Saved.tolvo'",
              Call("Rename", {"Saved", "Other"}));
    EXPECT_EQ("Saved", std::string(saved->GetName().c_str()));
    // The default scene names nothing: nothing happens.
    EXPECT_EQ("<null>", Call("Rename", {nullptr, "Other"}));
}

TEST_F(SceneBindings, ScenesAreCreatedAndFoundByIndexOnlyWithValidArguments)
{
    EXPECT_EQ("Made", Call("Create", {"Made"}));
    const std::vector<std::pair<const char*, std::string>> creations = {
        {nullptr, "System.ArgumentNullException: Value cannot be null.\nParameter name: The input scene name cannot be null"},
        {"", "System.ArgumentException: The input scene name cannot be empty"},
        {"Made", "System.ArgumentException: Scene with name \"Made\" already exists"},
    };
    for (const auto& c : creations)
        EXPECT_EQ(c.second, Call("Create", {c.first})) << (c.first != nullptr ? c.first : "null");
    EXPECT_EQ(1, GetSceneManager().GetSceneCount());

    struct Case
    {
        const char* method;
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {"At", 0, "Made"},
        {"At", 1, "System.IndexOutOfRangeException: Scene index \"1\" is out of range."},
        {"At", -1, "System.IndexOutOfRangeException: Scene index \"-1\" is out of range."},
        // No build list: every build index is refused.
        {"ByBuildIndex", 0, "System.ArgumentException: GetSceneByBuildIndex: Invalid build index: 0\nTo add a scene "
                            "to the build settings use the menu File->Build Settings..."},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check(c.method);
        call.Arguments().AddInt32(c.index);
        EXPECT_EQ(c.expected, Text(call)) << c.method << " " << c.index;
    }
    ManagedInvocation build = Check("BuildList");
    build.Arguments().AddCString("Assets/Made.tolvo");
    build.Arguments().AddInt32(0);
    EXPECT_EQ("-1 ''", Text(build));
}

TEST_F(SceneBindings, TheBuildListAnswersPathsAndIndicesWithinItsRange)
{
    InstallTestBuildScenes({"Assets/Menu.tolvo", "Assets/Levels/Forest.tolvo"});
    EXPECT_EQ(2, Check("BuildCount").InvokeInt32());
    const struct
    {
        const char* path;
        int index;
        std::string expected;
    } cases[] = {
        {"Assets/Levels/Forest.tolvo", 0, "1 'Assets/Menu.tolvo'"},
        {"Assets/Missing.tolvo", 1, "-1 'Assets/Levels/Forest.tolvo'"},
        {"", 2, "-1 ''"},
        {"", -1, "-1 ''"},
    };
    for (const auto& c : cases)
    {
        ManagedInvocation call = Check("BuildList");
        call.Arguments().AddCString(c.path);
        call.Arguments().AddInt32(c.index);
        EXPECT_EQ(c.expected, Text(call)) << c.index;
    }
    // A build index inside the list without a loaded scene gives the default scene; the count itself is refused.
    ManagedInvocation unloaded = Check("ByBuildIndex");
    unloaded.Arguments().AddInt32(0);
    EXPECT_EQ("False", Text(unloaded));
    ManagedInvocation outside = Check("ByBuildIndex");
    outside.Arguments().AddInt32(2);
    EXPECT_EQ("System.ArgumentException: GetSceneByBuildIndex: Invalid build index: 2\nTo add a scene to the build "
              "settings use the menu File->Build Settings...",
              Text(outside));
}

TEST_F(SceneBindings, TheActiveSceneMustBeAValidLoadedScene)
{
    MakeScene("Loaded");
    MakeScene("Loading", kSceneLoading);
    EXPECT_EQ("System.ArgumentException: SceneManager.SetActiveScene failed; invalid scene", Call("SetActive", {nullptr}));
    EXPECT_EQ("System.ArgumentException: SceneManager.SetActiveScene failed; scene 'Loading' is not loaded and "
              "therefore cannot be set active",
              Call("SetActive", {"Loading"}));
    EXPECT_EQ("True Loaded", Call("SetActive", {"Loaded"}));
}

TEST_F(SceneBindings, MergeChecksRunInOrderAndRootsOfTheSourceFollowTheDestinations)
{
    LoadedScene* first = MakeScene("First");
    LoadedScene* second = MakeScene("Second");
    MakeScene("Loading", kSceneLoading);
    MakeRootIn("A", first);
    MakeRootIn("B", first);
    MakeRootIn("C", second);
    struct Case
    {
        const char* source;
        const char* destination;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "System.ArgumentException: DestinationScene is invalid"},
        {nullptr, "Loading", "System.ArgumentException: Destination scene is not loaded"},
        {nullptr, "First", "System.ArgumentException: Source scene is invalid"},
        {"Loading", "First", "System.ArgumentException: Source scene is not loaded"},
        {"First", "First", "merged"}, // the same scene twice: nothing happens
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Call("Merge", {c.source, c.destination}));
    EXPECT_EQ(3, GetSceneManager().GetSceneCount());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), SceneRootNames(*first));

    EXPECT_EQ("merged", Call("Merge", {"First", "Second"}));
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), SceneRootNames(*second));
    EXPECT_EQ(nullptr, GetSceneManager().GetSceneByName(CoreString("First")));
}

TEST_F(SceneBindings, OnlyRootsMoveAndOnlyIntoValidScenesThatAreNotUnloaded)
{
    LoadedScene* home = MakeScene("Home");
    LoadedScene* loading = MakeScene("Loading", kSceneLoading);
    MakeScene("Unloaded", kSceneNotLoaded);
    GameObject& root = MakeRootIn("Root", home);
    GameObject& child = Make("Child", &root);
    struct Case
    {
        ManagedObject* go;
        const char* scene;
        std::string expected;
    };
    const Case cases[] = {
        {Wrapper(&root), nullptr, "System.ArgumentException: Destination scene is not valid"},
        {Wrapper(&root), "Unloaded", "System.ArgumentException: Destination scene is not loaded"},
        {nullptr, "Loading", "System.NullReferenceException: "},
        {Wrapper(&child), "Loading", "System.ArgumentException: Gameobject is not a root in a scene"},
        {Wrapper(&root), "Loading", "moved"}, // a scene still loading accepts roots
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("Move");
        call.Arguments().AddObject(c.go);
        if (c.scene != nullptr)
            call.Arguments().AddCString(c.scene);
        else
            call.Arguments().AddObject(nullptr);
        EXPECT_EQ(c.expected, Text(call)) << c.expected;
    }
    EXPECT_TRUE(SceneRootNames(*home).empty());
    EXPECT_EQ((std::vector<std::string>{"Root"}), SceneRootNames(*loading));
}

TEST_F(SceneBindings, RootListsAreFilledAsListsAreGrowingTheirArray)
{
    LoadedScene* scene = MakeScene("Level");
    MakeRootIn("A", scene);
    MakeRootIn("B", scene);
    MakeRootIn("C", scene);
    GameObject& filler = Make("Filler");
    struct Case
    {
        int capacity;
        int prefill;
        std::string expected; // count, array length, then the array's elements
    };
    const Case cases[] = {
        {0, 0, "3 3: A B C"},            // an empty array is replaced by one of exactly three
        {1, 1, "3 3: A B C"},            // a too-short one as well
        {5, 5, "3 5: A B C Filler Filler"}, // a longer one is reused, its tail kept
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("RootsInto");
        call.Arguments().AddCString("Level");
        call.Arguments().AddInt32(c.capacity);
        call.Arguments().AddObject(Wrapper(&filler));
        call.Arguments().AddInt32(c.prefill);
        ManagedObject* list = call.InvokeObject();
        ASSERT_NE(nullptr, list);
        ManagedArray items = GetManagedListItems(list);
        std::string text = std::to_string(GetManagedListSize(list)) + " " +
                           std::to_string(GetManagedArrayLength(items)) + ":";
        for (uint32_t i = 0; i < GetManagedArrayLength(items); ++i)
            text += " " + NameOf(GetManagedArrayObjectElement(items, i));
        EXPECT_EQ(c.expected, text) << c.capacity;
    }
}

TEST_F(SceneBindings, UnloadByNameByPathOrByBuildIndex)
{
    LoadedScene* keep = MakeScene("Keep");
    LoadedScene* byName = MakeScene("ByName");
    LoadedScene* byPath = MakeScene("ByPath");
    byPath->SetPathAndGUID(CoreString("Assets/Levels/ByPath.tolvo"), GUID());
    (void)keep;
    (void)byName;
    struct Case
    {
        const char* name;
        int buildIndex;
        std::string expected;
    };
    const Case cases[] = {
        {"Missing", -1, "System.ArgumentException: Scene to unload is invalid"},
        {"", 7, "System.ArgumentException: Scene to unload is invalid"},
        {"ByName", -1, "True"},
        // A name holding a slash is a project path: "Assets/" and the extension are added when missing.
        {"Levels/ByPath", -1, "True"},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("Unload");
        call.Arguments().AddCString(c.name);
        call.Arguments().AddInt32(c.buildIndex);
        call.Arguments().AddBoolean(true);
        EXPECT_EQ(c.expected, Text(call)) << c.name;
    }
    EXPECT_EQ(1, GetSceneManager().GetSceneCount());
    EXPECT_EQ("System.ArgumentException: Scene to unload is invalid", Call("UnloadScene", {nullptr}));
}

TEST_F(SceneBindings, AsyncLoadsAndUnloadsAnswerAnOperationOrNull)
{
    MakeScene("Keep");
    MakeScene("Leave");
    // The scene manager reports a scene it cannot find itself; the script gets no operation.
    LogTestCapture capture;
    EXPECT_EQ("no operation", Call("LoadAsync", {"Missing"}));
    EXPECT_FALSE(capture.Entries().empty());
    ManagedInvocation unload = Check("Unload");
    unload.Arguments().AddCString("Leave");
    unload.Arguments().AddInt32(-1);
    unload.Arguments().AddBoolean(false);
    EXPECT_EQ("AsyncOperation", Text(unload));
    EXPECT_EQ(kSceneUnloading, GetSceneManager().GetSceneByName(CoreString("Leave"))->GetLoadState());
}

TEST_F(SceneBindings, ResourcesAreFoundByPathAndTypeIncludingAPrefabsComponent)
{
    ResourceManager& resources = Resources();
    GameObject& hero = Make("Hero");
    GameObject& other = Make("Other");
    resources.AddResource(CoreString("prefabs/hero"), hero.GetInstanceID());
    resources.AddResource(CoreString("prefabs/other"), other.GetInstanceID());
    resources.AddResource(CoreString("prefabs/missing"), 0);

    ManagedObject* transformType = Type("TransformType");
    ManagedObject* gameObjectType = Type("GameObjectType");
    struct Case
    {
        const char* path;
        ManagedObject* type;
        Object* expected;
    };
    const Case cases[] = {
        {"prefabs/hero", gameObjectType, &hero},
        {"Prefabs\\Hero", transformType, hero.QueryTransform()}, // the component of the type; path lowered, slashes
        {"prefabs/missing", gameObjectType, nullptr},
        {"prefabs", gameObjectType, nullptr}, // Load takes the exact path only
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check("Load");
        call.Arguments().AddCString(c.path);
        call.Arguments().AddObject(c.type);
        ManagedObject* loaded = call.InvokeObject();
        EXPECT_EQ(c.expected, loaded != nullptr ? GetManagedWrapperCachedPtr(loaded) : nullptr) << c.path;
    }

    // LoadAll takes every entry of the folder, case ignored.
    ManagedInvocation all = Check("LoadAll");
    all.Arguments().AddCString("PREFABS/");
    all.Arguments().AddObject(transformType);
    ManagedArray found = all.InvokeArray();
    ASSERT_EQ(2u, GetManagedArrayLength(found));
    EXPECT_EQ("Hero", NameOf(GetManagedArrayObjectElement(found, 0)));
    EXPECT_EQ("Other", NameOf(GetManagedArrayObjectElement(found, 1)));
}

TEST_F(SceneBindings, EveryObjectIsFoundAndOnlyAssetsAreUnloaded)
{
    GameObject& hidden = Make("Hidden");
    hidden.SetHideFlags(1);
    LogTestCapture capture;
    ManagedInvocation call = Check("FindAllThenUnload");
    call.Arguments().AddObject(Wrapper(&hidden));
    EXPECT_TRUE(call.InvokeBoolean());
    EXPECT_EQ((std::vector<std::string>{"UnloadAsset can only be used on assets;"}), capture.Messages());
    EXPECT_NE(nullptr, FindInstanceIDInObjectMap(hidden.GetInstanceID()));
}

TEST_F(SceneBindings, ResourceCallsRefuseMissingPathsAndTypes)
{
    Resources();
    ManagedObject* objectType = Type("ObjectType");
    struct Case
    {
        const char* method;
        const char* path;
        ManagedObject* type;
        std::string expected;
    };
    const Case cases[] = {
        {"LoadError", "a", nullptr, "System.NullReferenceException: (null)"},
        {"LoadAllError", nullptr, objectType, "System.ArgumentException: Input path is null."},
        {"LoadAllError", "a", nullptr, "System.NullReferenceException: (null)"},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call = Check(c.method);
        if (c.path != nullptr)
            call.Arguments().AddCString(c.path);
        else
            call.Arguments().AddObject(nullptr);
        call.Arguments().AddObject(c.type);
        EXPECT_EQ(c.expected, Text(call)) << c.method;
    }
    ManagedInvocation noType = Check("BuiltinError");
    noType.Arguments().AddObject(nullptr);
    noType.Arguments().AddCString("x");
    EXPECT_EQ("System.NullReferenceException: (null)", Text(noType));
    ManagedInvocation noPath = Check("BuiltinError");
    noPath.Arguments().AddObject(objectType);
    noPath.Arguments().AddCString("");
    EXPECT_EQ("System.ArgumentException: Invalid path", Text(noPath));
}

TEST_F(SceneBindings, OperationHandlesRefuseAMissingOperationAndClampPriorities)
{
    {
        LogTestCapture capture;
        ManagedInvocation call = Check("Priority");
        call.Arguments().AddInt32(-3);
        EXPECT_EQ("0 True", Text(call));
        EXPECT_EQ((std::vector<std::string>{"Priority can't be set to negative value"}), capture.Messages());
    }
    LogTestCapture capture;
    ManagedInvocation empty = Check("EmptyHandle");
    EXPECT_EQ("System.NullReferenceException: GetRef | System.NullReferenceException: GetRef", Text(empty));
    // The negative priority is reported before the missing operation is refused.
    EXPECT_EQ((std::vector<std::string>{"Priority can't be set to negative value"}), capture.Messages());
}
