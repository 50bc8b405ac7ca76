#include "Modules/AssetBundle/AssetBundleLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

// The managed side as a fake: an engine class's managed class is its Type; every behaviour's script class is
// one class of its own that derives from nothing else.
char s_ScriptClass;
ManagedClass* ClassOf(const Type* type)
{
    return reinterpret_cast<ManagedClass*>(const_cast<Type*>(type));
}
ManagedClass* ScriptClass()
{
    return reinterpret_cast<ManagedClass*>(&s_ScriptClass);
}
bool FakeIsSubclass(ManagedClass* klass, ManagedClass* parent)
{
    if (klass == parent)
        return true;
    if (klass == ScriptClass() || parent == ScriptClass())
        return false;
    return reinterpret_cast<const Type*>(klass)->IsDerivedFrom(reinterpret_cast<const Type*>(parent));
}
ManagedClass* FakeClassOfObject(Object* object)
{
    return object->IsDerivedFrom(MonoBehaviour::GetClassType()) ? ScriptClass() : ClassOf(object->GetType());
}

class AssetBundleLoadTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        GetAssetBundleScripting() = AssetBundleScripting{&ClassOf, &FakeIsSubclass, &FakeClassOfObject};
        CreateAssetBundleManager();
    }
    void TearDown() override
    {
        GetBackgroundLoadManager().WaitForAllOperations();
        DestroyBackgroundLoadManager();
        DestroyAssetBundleManager();
        GetAssetBundleScripting() = AssetBundleScripting{};
        LoadingFileTest::TearDown(); // unloads the files before their archives go
        for (ArchiveReader* archive : m_Archives)
            UnmountBundleArchive(archive);
    }

    // The bundle at local id 1; a behaviour at 2, assets named a0, a1, a2 at 3, 4, 5. Entries: "assets/b"
    // (the behaviour, slice {2}), "assets/one" (3, slice {3, 4}), "assets/one" (4, slice {4}), "assets/two"
    // (5, slice {5, 3}); the main asset is 5 with its slice. edit may change the bundle before it is written
    // (assets[i] is local id i + 2). The bundle's file goes into an archive, mounted under "archive:/" as a
    // game mounts a downloaded bundle; returns the bundle loaded back through it.
    AssetBundle* WriteTestBundle(bool explicitLayout = false,
                                 BundleCompression compression = BundleCompression::kLZ4Chunked,
                                 const std::function<void(AssetBundle&, const std::vector<Object*>&)>& edit = {})
    {
        AssetBundle* bundle = MakeTestObject<AssetBundle>("bundle");
        bundle->m_AssetBundleName.AssignText("textures", kMemString);
        bundle->m_ExplicitDataLayout = explicitLayout;
        std::vector<Object*> assets{MakeTestObject<MonoBehaviour>()};
        for (int i = 0; i < 3; ++i)
            assets.push_back(MakeTestObject<FileTestAsset>(Format("a%d", i).c_str()));
        for (int local : {2, 3, 4, 4, 5, 3})
            bundle->m_PreloadTable.push_back(PPtr<Object>(assets[local - 2]->GetInstanceID()));
        auto entry = [&](const char* path, int local, int index, int size) {
            bundle->m_Container.emplace(CoreString(path),
                                        AssetInfo{index, size, PPtr<Object>(assets[local - 2]->GetInstanceID())});
        };
        entry("assets/b", 2, 0, 1);
        entry("assets/one", 3, 1, 2);
        entry("assets/one", 4, 3, 1);
        entry("assets/two", 5, 4, 2);
        bundle->m_MainAsset = AssetInfo{4, 2, PPtr<Object>(assets[3]->GetInstanceID())};
        if (edit)
            edit(*bundle, assets);
        const CoreString internalName = Format("CAB-%d", m_Files++).c_str();
        m_Path = GetBundleArchiveFilePath(internalName, internalName);
        const CoreString archivePath = CorePath(Format("%s.bundle", internalName.c_str()).c_str());
        EXPECT_TRUE(WriteAssetBundleArchive(archivePath, internalName, *bundle, assets, {}, compression));
        for (Object* object : assets)
            DeleteObject(object);
        DeleteObject(bundle);
        ArchiveReader* archive = MountBundleArchive(archivePath);
        EXPECT_NE(archive, nullptr);
        if (archive == nullptr)
            return nullptr;
        m_Archives.push_back(archive);
        m_Paths.push_back(m_Path);
        AssetBundle* loaded = dynamic_cast<AssetBundle*>(PPtrToObject(IDOf(m_Path, 1)));
        if (loaded != nullptr)
        {
            loaded->m_Archive = archive;
            GetAssetBundleManager()->RegisterAssetBundle(loaded);
        }
        return loaded;
    }
    InstanceID ID(int64_t local) { return IDOf(m_Path, local); }
    bool InMemory(int64_t local) { return FindInstanceIDInObjectMap(ID(local)) != nullptr; }
    std::vector<InstanceID> IDs(const std::vector<Object*>& objects)
    {
        std::vector<InstanceID> ids;
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        return ids;
    }

    CoreString m_Path;
    int m_Files = 0;
    std::vector<ArchiveReader*> m_Archives;
};
}

// Through an archive of each kind, as a game reads a downloaded bundle.
TEST_F(AssetBundleLoadTest, MainAssetLoadsWithItsSlice)
{
    for (BundleCompression compression :
         {BundleCompression::kNone, BundleCompression::kLZ4Chunked, BundleCompression::kLZMAStreamed})
    {
        AssetBundle* bundle = WriteTestBundle(false, compression);
        ASSERT_NE(bundle, nullptr);
        EXPECT_FALSE(InMemory(5));
        Object* main = LoadMainAsset(*bundle);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetInstanceID(), ID(5));
        EXPECT_STREQ(static_cast<FileTestAsset*>(main)->GetName(), "a2");
        EXPECT_TRUE(InMemory(3)); // its slice came with it, closed over the slices of what it lists
        EXPECT_TRUE(InMemory(4));
        EXPECT_FALSE(InMemory(2));
        EXPECT_EQ(LoadMainAsset(*bundle), main);
        bundle->m_MainAsset = AssetInfo{};
        EXPECT_EQ(LoadMainAsset(*bundle), nullptr);
    }
}

TEST_F(AssetBundleLoadTest, LoadsByNameAndTypeAndFiltersBehavioursByScriptClass)
{
    AssetBundle* bundle = WriteTestBundle();
    ASSERT_NE(bundle, nullptr);
    struct Case
    {
        const char* name;
        ManagedClass* type;
        bool subAssets;
        std::vector<int64_t> expected;
    } cases[] = {
        {"assets/one", ClassOf(FileTestAsset::GetClassType()), false, {3}},
        {"Assets/One", ClassOf(NamedObject::GetClassType()), true, {3, 4}}, // lower-cased lookup
        {"one", ClassOf(FileTestAsset::GetClassType()), true, {3, 4}},     // file-name lookup
        {"assets/one", ClassOf(AssetBundle::GetClassType()), true, {}},
        {"missing", ClassOf(FileTestAsset::GetClassType()), true, {}},
        {"", ClassOf(FileTestAsset::GetClassType()), false, {}}, // the empty name is looked up like any other
        // The whole container, in container order; the behaviour loads but its script class does not match.
        {"", ClassOf(FileTestAsset::GetClassType()), true, {3, 4, 5}},
        {"", ScriptClass(), true, {2}},
    };
    for (const Case& c : cases)
    {
        std::vector<InstanceID> expected;
        for (int64_t local : c.expected)
            expected.push_back(ID(local));
        std::vector<Object*> found;
        if (c.subAssets)
            LoadAssetWithSubAssets(*bundle, c.name, c.type, found);
        else if (Object* object = LoadAsset(*bundle, c.name, c.type))
            found.push_back(object);
        EXPECT_EQ(IDs(found), expected) << c.name << " " << c.subAssets;
    }
    EXPECT_TRUE(InMemory(2));
}

// An entry whose slice is stored as {5, 4, 3}: with an explicit layout the objects load exactly in the stored
// order and nothing else comes along; otherwise the asset first, then the closed slice sorted by local id.
TEST_F(AssetBundleLoadTest, ExplicitLayoutLoadsTheStoredSliceInStoredOrder)
{
    const struct
    {
        bool explicitLayout;
        const char* path;
        std::vector<std::string> awakened;
    } cases[] = {
        {true, "Assets/All", {"a2", "a1", "a0"}},
        {false, "assets/all", {"a0", "a1", "a2"}},
    };
    for (const auto& c : cases)
    {
        AssetBundle* bundle = WriteTestBundle(c.explicitLayout, BundleCompression::kLZ4Chunked,
                                              [&](AssetBundle& b, const std::vector<Object*>& assets) {
                                                  const int32_t start = static_cast<int32_t>(b.m_PreloadTable.size());
                                                  for (int local : {5, 4, 3})
                                                      b.m_PreloadTable.push_back(
                                                          PPtr<Object>(assets[local - 2]->GetInstanceID()));
                                                  b.m_Container.emplace(
                                                      CoreString(c.path),
                                                      AssetInfo{start, 3, PPtr<Object>(assets[1]->GetInstanceID())});
                                              });
        ASSERT_NE(bundle, nullptr);
        AwakeLog().clear();
        std::vector<Object*> found;
        LoadAssetWithSubAssets(*bundle, c.path, ClassOf(FileTestAsset::GetClassType()), found);
        EXPECT_EQ(IDs(found), (std::vector<InstanceID>{ID(3)})) << c.explicitLayout;
        std::vector<std::string> awakened;
        for (const std::string& entry : AwakeLog())
            awakened.push_back(entry.substr(0, entry.find(':')));
        EXPECT_EQ(awakened, c.awakened) << c.explicitLayout;
        EXPECT_FALSE(InMemory(2));
        // Explicit layouts keep stored paths as they are: the lower-cased path finds nothing.
        if (c.explicitLayout)
        {
            EXPECT_EQ(LoadAsset(*bundle, "assets/all", ClassOf(FileTestAsset::GetClassType())), nullptr);
        }
    }
}

TEST_F(AssetBundleLoadTest, RequestsLoadOnTheLoadingThreadAndHoldTheirObjects)
{
    AssetBundle* bundle = WriteTestBundle();
    ASSERT_NE(bundle, nullptr);
    AssetBundleManager& manager = *GetAssetBundleManager();
    AssetBundleRequest* single =
        CreateAssetBundleRequest(bundle, "assets/two", ClassOf(FileTestAsset::GetClassType()), false);
    AssetBundleRequest* all = CreateAssetBundleRequest(bundle, "", ClassOf(NamedObject::GetClassType()), true);
    EXPECT_EQ(single->GetMemoryLabel(), kMemFile);
    Object* early = single->GetAsset(); // waits for completion
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetInstanceID(), ID(5));
    EXPECT_TRUE(single->IsDone());
    EXPECT_EQ(single->GetAsset(), early);
    std::vector<Object*> found;
    all->GetAllAssets(found);
    EXPECT_EQ(IDs(found), (std::vector<InstanceID>{ID(3), ID(4), ID(5)}));

    // Finished requests keep what they loaded reachable until they are destroyed.
    dynamic_array<InstanceID> held;
    manager.CollectObjectsHeldByRequests(held);
    std::vector<InstanceID> expected{ID(2), ID(3), ID(4), ID(5)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<InstanceID>(held.begin(), held.end()), expected);
    all->Release();
    held.clear();
    manager.CollectObjectsHeldByRequests(held);
    expected = {ID(3), ID(4), ID(5)}; // `single`'s slice closed over the bundle
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<InstanceID>(held.begin(), held.end()), expected);
    single->Release();
    held.clear();
    manager.CollectObjectsHeldByRequests(held);
    EXPECT_TRUE(held.empty());
}

TEST_F(AssetBundleLoadTest, RequestForAnUnloadedBundleCompletesEmpty)
{
    AssetBundle* bundle = WriteTestBundle();
    ASSERT_NE(bundle, nullptr);
    GetAssetBundleManager()->UnregisterAssetBundle(bundle);
    DeleteObject(bundle);
    LogTestCapture log;
    AssetBundleRequest* request =
        CreateAssetBundleRequest(nullptr, "assets/one", ClassOf(FileTestAsset::GetClassType()), true);
    EXPECT_TRUE(log.Contains("AssetBundleRequest won't complete. Asset bundle  was already unloaded."));
    EXPECT_EQ(request->GetAsset(), nullptr);
    std::vector<Object*> found{nullptr};
    request->GetAllAssets(found);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(log.Contains("Asset bundle was already unloaded."));
    request->Release();
}
