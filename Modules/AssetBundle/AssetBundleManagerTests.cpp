#include "Modules/AssetBundle/AssetBundleManager.h"

#include <gtest/gtest.h>

#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

std::vector<InstanceID> ToVector(const dynamic_array<InstanceID>& ids)
{
    return std::vector<InstanceID>(ids.begin(), ids.end());
}

class AssetBundleManagerTest : public LoadingFileTest
{
protected:
    void TearDown() override
    {
        for (AssetBundle* bundle : m_Bundles)
            DeleteObject(bundle);
        for (ArchiveReader* archive : m_Archives)
            archive->Release();
        LoadingFileTest::TearDown();
    }
    AssetBundle* MakeBundle(const char* objectName, const char* bundleName, bool scenes = false)
    {
        AssetBundle* bundle = MakeTestObject<AssetBundle>(objectName);
        bundle->m_AssetBundleName.AssignText(bundleName, kMemString);
        bundle->m_IsStreamedSceneAssetBundle = scenes;
        m_Bundles.push_back(bundle);
        return bundle;
    }
    // An opened archive whose first file has the given name.
    ArchiveReader* MakeArchive(const char* firstFile)
    {
        const CoreString path = CorePath(Format("archive%zu", m_Archives.size()).c_str());
        ArchiveCreator creator;
        const char data[4] = {1, 2, 3, 4};
        EXPECT_TRUE(creator.Open(path, true));
        EXPECT_TRUE(creator.BeginChunkedBlock(kCompressionNone, 1, 131072));
        EXPECT_TRUE(creator.AddNodeWithData(firstFile, kNodeSerializedFile, data, 4));
        EXPECT_TRUE(creator.Finalize(nullptr));
        ArchiveReader* reader = new ArchiveReader(kMemFile);
        EXPECT_EQ(reader->OpenFromPath(path, 0), 0);
        m_Archives.push_back(reader);
        return reader;
    }
    void AddEntry(AssetBundle& bundle, const char* path, InstanceID asset, int32_t index = 0, int32_t size = 0)
    {
        bundle.m_Container.emplace(CoreString(path), AssetInfo{index, size, PPtr<Object>(asset)});
    }

    AssetBundleManager m_Manager;
    std::vector<AssetBundle*> m_Bundles;
    std::vector<ArchiveReader*> m_Archives;
};
}

TEST_F(AssetBundleManagerTest, BundlesByNameAndScenesByPath)
{
    AssetBundle* first = MakeBundle("first", "shared");
    AssetBundle* second = MakeBundle("second", "shared");
    AssetBundle* other = MakeBundle("other", "alpha");
    m_Manager.RegisterAssetBundle(first);
    m_Manager.RegisterAssetBundle(other);
    m_Manager.RegisterAssetBundle(second);
    std::vector<AssetBundleManager::LoadedBundle> loaded;
    m_Manager.GetLoadedAssetBundles(loaded);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_STREQ(loaded[0].first.c_str(), "alpha");
    EXPECT_EQ(loaded[1].second, second);
    m_Manager.UnregisterAssetBundle(first); // by name, whichever bundle the entry holds
    m_Manager.GetLoadedAssetBundles(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second, other);

    AssetBundle* scenes = MakeBundle("scenes", "s", true);
    AddEntry(*scenes, "Assets/Scenes/Level2.tolvo", 0);
    AssetBundle* clash = MakeBundle("clash", "c", true);
    AddEntry(*clash, "Assets/Scenes/Level2.tolvo", 0);
    AddEntry(*clash, "Assets/Other/Level2.tolvo", 0);
    m_Manager.RegisterAssetBundle(scenes);
    {
        LogTestCapture log;
        m_Manager.RegisterAssetBundle(clash);
        EXPECT_TRUE(log.Contains("Scene 'Assets/Scenes/Level2.tolvo' from AssetBundle 'clash' is already registered "
                                 "with another AssetBundle 'scenes'."));
    }
    m_Manager.GetLoadedAssetBundles(loaded);
    EXPECT_EQ(loaded.size(), 1u); // scene bundles never enter the list

    scenes->m_Archive = MakeArchive("BuildPlayer-Level2");
    clash->m_Archive = MakeArchive("CAB-77");
    struct Case
    {
        const char* name;
        bool found;
        const char* scenePath;
        const char* level;
        const char* shared;
    } cases[] = {
        {"Level2", true, "Assets/Scenes/Level2.tolvo", "archive:/BuildPlayer-Level2/BuildPlayer-Level2",
         "archive:/BuildPlayer-Level2/BuildPlayer-Level2.sharedAssets"},
        {"Scenes/Level2", true, "Assets/Scenes/Level2.tolvo", "archive:/BuildPlayer-Level2/BuildPlayer-Level2",
         "archive:/BuildPlayer-Level2/BuildPlayer-Level2.sharedAssets"},
        {"Assets/Other/Level2.tolvo", true, "Assets/Other/Level2.tolvo", "archive:/CAB-77/BuildPlayer-Level2",
         "archive:/CAB-77/BuildPlayer-Level2.sharedAssets"},
        {"level2", false, "", "", ""},
    };
    // The build settings complete bare names to project paths; they install the completion at start-up.
    SceneManagerServices& services = GetSceneManagerServices();
    const auto previousToPath = services.sceneNameToPath;
    services.sceneNameToPath = &BuildSettings::SceneNameToPath;
    for (const Case& c : cases)
    {
        CoreString scenePath, level, shared;
        EXPECT_EQ(m_Manager.GetSceneFiles(c.name, scenePath, level, shared), c.found) << c.name;
        EXPECT_STREQ(scenePath.c_str(), c.scenePath) << c.name;
        EXPECT_STREQ(level.c_str(), c.level) << c.name;
        EXPECT_STREQ(shared.c_str(), c.shared) << c.name;
    }

    // Scene hashes name the level file; values that could leave the archive's folder are refused.
    clash->m_SceneHashes.emplace(CoreString("Assets/Other/Level2.tolvo"), CoreString("f00d"));
    CoreString scenePath, level, shared;
    EXPECT_TRUE(m_Manager.GetSceneFiles("Assets/Other/Level2.tolvo", scenePath, level, shared));
    EXPECT_STREQ(level.c_str(), "archive:/CAB-77/f00d");
    EXPECT_STREQ(shared.c_str(), "archive:/CAB-77/CAB-77.sharedAssets");
    for (const char* bad : {"", "../x", "a\\b", ".."})
    {
        clash->m_SceneHashes[CoreString("Assets/Other/Level2.tolvo")] = CoreString(bad);
        EXPECT_FALSE(m_Manager.GetSceneFiles("Assets/Other/Level2.tolvo", scenePath, level, shared)) << bad;
    }
    scenes->m_Archive = nullptr;
    EXPECT_FALSE(m_Manager.GetSceneFiles("Level2", scenePath, level, shared));
    services.sceneNameToPath = previousToPath;

    m_Manager.UnregisterAssetBundle(clash); // its clashing path stays with the first bundle
    AssetBundle* found = nullptr;
    CoreString path;
    m_Manager.FindSceneBundle("Assets/Scenes/Level2.tolvo", found, path);
    EXPECT_EQ(found, scenes);
    found = nullptr;
    m_Manager.FindSceneBundle("Assets/Other/Level2.tolvo", found, path);
    EXPECT_EQ(found, nullptr);
}

namespace
{
struct FakeRequest final : AssetBundleHeldObjects
{
    bool done = false;
    std::vector<InstanceID> held;
    bool IsRequestDone() const override { return done; }
    void AppendHeldObjects(dynamic_array<InstanceID>& ids) const override
    {
        for (InstanceID id : held)
            ids.push_back(id);
    }
};
}

TEST_F(AssetBundleManagerTest, ObjectsHeldByFinishedRequests)
{
    FakeRequest a, b, pending;
    a.done = b.done = true;
    a.held = {9, 3, 9};
    b.held = {3, 1};
    pending.held = {100};
    for (FakeRequest* request : {&a, &b, &pending})
        m_Manager.RegisterRequest(request);
    m_Manager.RegisterRequest(&a);
    dynamic_array<InstanceID> ids;
    ids.push_back(50);
    m_Manager.CollectObjectsHeldByRequests(ids);
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{50, 1, 3, 9}));
    m_Manager.UnregisterRequest(&b);
    m_Manager.UnregisterRequest(&b); // not registered: nothing changes
    m_Manager.UnregisterRequest(nullptr);
    ids.clear();
    m_Manager.CollectObjectsHeldByRequests(ids);
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{3, 9}));
}

// Objects of three bundles: A (1..) needs B through its dependencies, B needs C and C needs A (a cycle).
TEST_F(AssetBundleManagerTest, PreloadClosureAcrossDependenciesAndCycles)
{
    const CoreString path = WriteAssets("objects", 6);
    auto id = [&](int64_t local) { return IDOf(path, local); };
    AssetBundle* a = MakeBundle("a", "a");
    AssetBundle* b = MakeBundle("b", "b");
    AssetBundle* c = MakeBundle("c", "c");
    AssetBundle* loose = MakeBundle("loose", "loose");
    a->m_Dependencies.resize(1);
    a->m_Dependencies[0].AssignText("b", kMemString);
    b->m_Dependencies.resize(2);
    b->m_Dependencies[0].AssignText("missing", kMemString);
    b->m_Dependencies[1].AssignText("c", kMemString);
    c->m_Dependencies.resize(1);
    c->m_Dependencies[0].AssignText("a", kMemString);
    a->m_PreloadTable.push_back(PPtr<Object>(id(2)));
    b->m_PreloadTable.push_back(PPtr<Object>(id(3)));
    c->m_PreloadTable.push_back(PPtr<Object>(id(1)));
    c->m_PreloadTable.push_back(PPtr<Object>(id(4)));
    loose->m_PreloadTable.push_back(PPtr<Object>(id(6)));
    AddEntry(*a, "one", id(1), 0, 1);
    AddEntry(*b, "two", id(2), 0, 1);
    AddEntry(*c, "three", id(3), 0, 2);
    AddEntry(*loose, "six", id(5), 0, 1); // not among anybody's dependencies
    for (AssetBundle* bundle : {a, b, c, loose})
    {
        bundle->BuildLookupTables();
        m_Manager.RegisterAssetBundle(bundle);
    }
    dynamic_array<InstanceID> ids;
    ids.push_back(id(1));
    ids.push_back(id(5));
    ids.push_back(id(1));
    m_Manager.CollectPreloadClosure(a, &a->m_Dependencies, ids, false);
    std::vector<InstanceID> expected{id(1), id(2), id(3), id(4), id(5)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ToVector(ids), expected);

    // An object in memory ends its path: its own slice is not followed.
    Object* two = PPtrToObject(id(2));
    ASSERT_NE(two, nullptr);
    ids.clear();
    ids.push_back(id(1));
    m_Manager.CollectPreloadClosure(a, &a->m_Dependencies, ids, false);
    expected = {id(1), id(2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ToVector(ids), expected);

    // Empty lists and explicit layouts are left alone, not even sorted.
    ids.clear();
    ids.push_back(id(3));
    ids.push_back(id(1));
    a->m_ExplicitDataLayout = true;
    m_Manager.CollectPreloadForBundleNames(a, &a->m_Dependencies, ids, false, false);
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{id(3), id(1)}));

    LogTestCapture log;
    const InstanceID gone = 0;
    m_Manager.CollectPreloadForRequest(&gone, ids, false);
    EXPECT_TRUE(log.Contains("Asset bundle was already unloaded."));
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{id(3), id(1)}));
    for (AssetBundle* bundle : {a, b, c, loose})
        m_Manager.UnregisterAssetBundle(bundle);
}

TEST_F(AssetBundleManagerTest, LongDependencyChainsNeedNoRecursion)
{
    // 5,000 bundles, each holding one object whose slice names the next bundle's object.
    const int count = 5000;
    std::vector<AssetBundle*> chain;
    for (int i = 0; i < count; ++i)
    {
        AssetBundle* bundle = MakeBundle("", Format("b%05d", i).c_str());
        if (i + 1 < count)
        {
            bundle->m_Dependencies.resize(1);
            bundle->m_Dependencies[0].AssignText(Format("b%05d", i + 1).c_str(), kMemString);
            bundle->m_PreloadTable.push_back(PPtr<Object>(1000000 + 2 * (i + 1)));
        }
        AddEntry(*bundle, "x", 1000000 + 2 * i, 0, i + 1 < count ? 1 : 0);
        bundle->BuildLookupTables();
        m_Manager.RegisterAssetBundle(bundle);
        chain.push_back(bundle);
    }
    dynamic_array<InstanceID> ids;
    ids.push_back(1000000);
    m_Manager.CollectPreloadClosure(chain[0], &chain[0]->m_Dependencies, ids, false);
    EXPECT_EQ(ids.size(), static_cast<size_t>(count));
    for (AssetBundle* bundle : chain)
        m_Manager.UnregisterAssetBundle(bundle);
}

void RegisterModule_AssetBundle();

// The module's initialise callback installs the interface and the manager; its clean-up removes both.
TEST(AssetBundleModuleTest, InitialiseInstallsAndCleanUpRemoves)
{
    EnsureObjectModelForTests();
    ASSERT_EQ(GetAssetBundleModuleInterface(), nullptr);
    RegisterModule_AssetBundle();
    ModuleRegistry& registry = ModuleRegistry::Get();
    registry.GetInitializeCallbacks().Invoke();
    EXPECT_EQ(GetAssetBundleModuleInterface(), &GetAssetBundleModuleImplementation());
    ASSERT_NE(GetAssetBundleManager(), nullptr);
    dynamic_array<CoreString> names;
    dynamic_array<InstanceID> ids;
    GetAssetBundleModuleInterface()->CollectPreloadForBundleNames(names, ids, false);
    CoreString a, b, c;
    EXPECT_FALSE(GetAssetBundleModuleInterface()->GetSceneFilesFromLoadedBundles("Level", a, b, c));
    registry.GetCleanupCallbacks().Invoke();
    EXPECT_EQ(GetAssetBundleModuleInterface(), nullptr);
    EXPECT_EQ(GetAssetBundleManager(), nullptr);
}
