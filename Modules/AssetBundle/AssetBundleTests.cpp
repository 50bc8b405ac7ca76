#include "Modules/AssetBundle/AssetBundle.h"

#include <gtest/gtest.h>

#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

// The managed side as a fake: a stored class's managed class is its Type, derivation is the engine's.
ManagedClass* FakeClassForType(const Type* type)
{
    return reinterpret_cast<ManagedClass*>(const_cast<Type*>(type));
}
bool FakeIsSubclass(ManagedClass* klass, ManagedClass* parent)
{
    return reinterpret_cast<const Type*>(klass)->IsDerivedFrom(reinterpret_cast<const Type*>(parent));
}
ManagedClass* ClassOf(const Type* type)
{
    return FakeClassForType(type);
}

std::vector<InstanceID> IDsOf(AssetBundle::Range range)
{
    std::vector<InstanceID> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.asset.GetInstanceID());
    return ids;
}
std::vector<InstanceID> ToVector(const dynamic_array<InstanceID>& ids)
{
    return std::vector<InstanceID>(ids.begin(), ids.end());
}

class AssetBundleTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        GetAssetBundleScripting() = AssetBundleScripting{&FakeClassForType, &FakeIsSubclass};
    }
    void TearDown() override
    {
        GetAssetBundleScripting() = AssetBundleScripting{};
        LoadingFileTest::TearDown();
    }

    // A bundle file: the bundle (local id 1), assets 2..count+1 named a0, a1, ...; entries map paths to local
    // ids; the preload table lists local ids. Returns the bundle as loaded back from the file.
    AssetBundle* WriteBundle(const std::vector<std::pair<const char*, std::pair<int64_t, std::pair<int, int>>>>& entries,
                             const std::vector<int64_t>& preload, int assetCount,
                             void (*edit)(AssetBundle&) = nullptr)
    {
        AssetBundle* bundle = MakeTestObject<AssetBundle>("bundle");
        std::vector<Object*> objects{bundle};
        for (int i = 0; i < assetCount; ++i)
            objects.push_back(MakeTestObject<FileTestAsset>(Format("a%d", i).c_str()));
        for (int64_t local : preload)
            bundle->m_PreloadTable.push_back(PPtr<Object>(objects[local - 1]->GetInstanceID()));
        for (const auto& entry : entries)
            bundle->m_Container.emplace(
                CoreString(entry.first),
                AssetInfo{entry.second.second.first, entry.second.second.second,
                          PPtr<Object>(objects[entry.second.first - 1]->GetInstanceID())});
        if (edit != nullptr)
            edit(*bundle);
        m_Path = WriteObjects(Format("bundle%d", m_Files++).c_str(), objects);
        return dynamic_cast<AssetBundle*>(PPtrToObject(IDOf(m_Path, 1)));
    }
    InstanceID Asset(int64_t local) { return IDOf(m_Path, local); }

    CoreString m_Path;
    int m_Files = 0;
};
}

TEST(AssetBundleNamesTest, FoldersAndMountPaths)
{
    struct Case
    {
        const char* name;
        bool internal;
        const char* folder;
        const char* mount;
    } cases[] = {
        {"CAB-4f2a9c", true, "CAB-4f2a9c/", "archive:/CAB-4f2a9c/"},
        {"BuildPlayer-Level1.sharedAssets", true, "BuildPlayer-Level1/", "archive:/BuildPlayer-Level1/"},
        {"CustomAssetBundle-12/x.y", true, "x/", "archive:/x/"},
        {"level0", false, "", "archive:/"},
        {"cab-1234", false, "", "archive:/"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsInternalBundleFileName(c.name), c.internal) << c.name;
        EXPECT_STREQ(GetInternalBundleFolderName(c.name).c_str(), c.folder) << c.name;
        EXPECT_STREQ(GetInternalBundleMountPath(c.name).c_str(), c.mount) << c.name;
    }
    EXPECT_STREQ(GetBundleArchiveFilePath("CAB-4f2a9c", "CAB-4f2a9c.resS").c_str(),
                 "archive:/CAB-4f2a9c/CAB-4f2a9c.resS");
    EXPECT_STREQ(GetBundleArchiveFilePath("level0", "level0").c_str(), "archive:/level0");
}

TEST_F(AssetBundleTest, RegistrationAndModuleInterface)
{
    const Type* type = AssetBundle::GetClassType();
    EXPECT_EQ(type->GetPersistentTypeID(), 142);
    ASSERT_EQ(type->GetAttributeCount(), 1u);
    EXPECT_EQ(type->GetAttributes()[0].attributeType, &g_NoReferencesAttributeType);
    AssetBundle* bundle = MakeTestObject<AssetBundle>();
    EXPECT_EQ(bundle->GetHideFlags(), 61);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle->m_PathFlags, 3);
    EXPECT_TRUE(bundle->SkipsReferenceScan());

    AssetBundleModuleInterface& module = GetAssetBundleModuleImplementation();
    EXPECT_STREQ(module.GetArchivePathPrefix(), "archive:/");
    EXPECT_TRUE(module.IsAssetBundleType(type));
    EXPECT_FALSE(module.IsAssetBundleType(FileTestAsset::GetClassType()));
    dynamic_array<InstanceID> ids;
    FileTestAsset* asset = MakeTestObject<FileTestAsset>();
    EXPECT_FALSE(module.CollectPreloadForPath(asset, "x", ids));
    DeleteObject(asset);
    EXPECT_TRUE(module.CollectPreloadForPath(bundle, "x", ids));
    EXPECT_TRUE(ids.empty());
    DeleteObject(bundle);
}

TEST_F(AssetBundleTest, PathLookupsFlagsAndPreload)
{
    AssetBundle* bundle = WriteBundle({{"assets/tex/wall.png", {2, {0, 2}}},
                                       {"a/x.png", {3, {2, 1}}},
                                       {"b/x.png", {4, {1, 2}}},
                                       {"z/wall.png", {2, {2, 1}}}},
                                      {2, 3, 4}, 3);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    const InstanceID wall = Asset(2), ax = Asset(3), bx = Asset(4);
    struct Case
    {
        const char* query;
        std::vector<InstanceID> expected;
    } cases[] = {
        {"Assets/Tex/Wall.PNG", {wall}},
        {"Assets\\Tex\\wall.png", {wall}},
        {"assets\\wall", {}},  // a slash after normalising: no file-name fallback
        {"wall", {wall, wall}}, // both paths whose file name is wall, in container order
        {"x.png", {ax, bx}},
        {"X", {ax, bx}},
        {"missing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IDsOf(bundle->GetPathRange(c.query)), c.expected) << c.query;
    EXPECT_EQ(IDsOf(bundle->GetAllAssetsRange()).size(), 4u);

    // An asset under two paths keeps the preload slice of the path that sorts first.
    dynamic_array<InstanceID> ids;
    EXPECT_TRUE(bundle->CollectPreloadForAsset(wall, ids));
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{wall, ax}));
    EXPECT_FALSE(bundle->CollectPreloadForAsset(12345, ids));
    EXPECT_EQ(bundle->GetStoredAssetType(bx), FileTestAsset::GetClassType());
    EXPECT_EQ(bundle->GetStoredAssetType(12345), nullptr);
    EXPECT_EQ(bundle->CollectMainAssetPreload(ids), 0);
    EXPECT_EQ(ids.size(), 2u);

    ids.clear();
    EXPECT_TRUE(GetAssetBundleModuleImplementation().CollectPreloadForPath(bundle, "x", ids));
    EXPECT_EQ(ToVector(ids), (std::vector<InstanceID>{bx, ax, bx}));

    struct FlagCase
    {
        int32_t flags;
        bool byName;
        bool byNameWithExtension;
    } flagCases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const FlagCase& c : flagCases)
    {
        bundle->m_PathFlags = c.flags;
        bundle->BuildLookupTables();
        EXPECT_EQ(IDsOf(bundle->GetPathRange("wall")).size(), c.byName ? 2u : 0u) << c.flags;
        EXPECT_EQ(IDsOf(bundle->GetPathRange("wall.png")).size(), c.byNameWithExtension ? 2u : 0u) << c.flags;
    }
    bundle->m_ExplicitDataLayout = true;
    EXPECT_TRUE(IDsOf(bundle->GetPathRange("Assets/Tex/Wall.PNG")).empty());
    EXPECT_EQ(IDsOf(bundle->GetPathRange("assets/tex/wall.png")).size(), 1u);
}

TEST_F(AssetBundleTest, PreloadSlicesOutsideTheTableCountAsEmpty)
{
    LogTestCapture log;
    AssetBundle* bundle = WriteBundle({{"a", {2, {0, 1}}},
                                       {"b", {3, {1, 0x7fffffff}}},
                                       {"c", {2, {-1, 1}}},
                                       {"d", {3, {0x7fffffff, 2}}}},
                                      {3}, 2);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetBadPreloadSliceCount(), 3u);
    EXPECT_TRUE(log.Contains("AssetBundle 'bundle' has a preload slice outside its preload table"));
    for (const char* path : {"b", "c", "d"})
    {
        dynamic_array<InstanceID> ids;
        EXPECT_TRUE(GetAssetBundleModuleImplementation().CollectPreloadForPath(bundle, path, ids));
        EXPECT_TRUE(ids.empty()) << path;
    }
    dynamic_array<InstanceID> ids;
    bundle->CollectPreloadForAsset(Asset(2), ids);
    EXPECT_EQ(ToVector(ids), std::vector<InstanceID>{Asset(3)});
}

TEST_F(AssetBundleTest, SelectionForLoads)
{
    AssetBundle* bundle = WriteBundle({{"p/one", {3, {1, 2}}}, {"p/two", {2, {0, 2}}}, {"p/three", {4, {2, 1}}}},
                                      {4, 3, 2}, 3);
    ASSERT_NE(bundle, nullptr);
    const AssetBundle::Range all = bundle->GetAllAssetsRange(); // p/one, p/three, p/two
    dynamic_array<InstanceID> toLoad, loaded, assets;
    bundle->CollectAssetsForLoad(all, ClassOf(FileTestAsset::GetClassType()), false, toLoad, loaded, assets);
    EXPECT_EQ(ToVector(assets), (std::vector<InstanceID>{Asset(3), Asset(4), Asset(2)}));
    std::vector<InstanceID> sorted{Asset(2), Asset(3), Asset(4)};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ToVector(toLoad), sorted); // sorted, duplicates gone
    EXPECT_TRUE(loaded.empty());

    // A base class matches; an unrelated class does not; first-only stops at the first match.
    toLoad.clear(), assets.clear();
    bundle->CollectAssetsForLoad(all, ClassOf(NamedObject::GetClassType()), true, toLoad, loaded, assets);
    EXPECT_EQ(ToVector(assets), std::vector<InstanceID>{Asset(3)});
    assets.clear(), toLoad.clear();
    bundle->CollectAssetsForLoad(all, ClassOf(AssetBundle::GetClassType()), false, toLoad, loaded, assets);
    EXPECT_TRUE(assets.empty());

    // An asset in memory contributes to the already-loaded list; explicit layout keeps order and duplicates.
    ASSERT_NE(PPtrToObject(Asset(2)), nullptr);
    bundle->m_ExplicitDataLayout = true;
    toLoad.clear(), assets.clear();
    bundle->CollectAssetsForLoad(all, ClassOf(FileTestAsset::GetClassType()), false, toLoad, loaded, assets);
    EXPECT_EQ(ToVector(loaded), (std::vector<InstanceID>{Asset(4), Asset(3)}));
    EXPECT_EQ(ToVector(toLoad), (std::vector<InstanceID>{Asset(3), Asset(2), Asset(2)}));
}

TEST_F(AssetBundleTest, BehavioursAreCandidatesOfEveryTypedLoad)
{
    AssetBundle* bundle = MakeTestObject<AssetBundle>("b");
    MonoBehaviour* behaviour = MakeTestObject<MonoBehaviour>();
    FileTestAsset* asset = MakeTestObject<FileTestAsset>("x");
    bundle->m_Container.emplace(CoreString("a"), AssetInfo{0, 0, PPtr<Object>(behaviour->GetInstanceID())});
    bundle->m_Container.emplace(CoreString("b"), AssetInfo{0, 0, PPtr<Object>(asset->GetInstanceID())});
    bundle->m_Container.emplace(CoreString("c"), AssetInfo{0, 0, PPtr<Object>(behaviour->GetInstanceID())});
    m_Path = WriteObjects("behaviours", {bundle, behaviour, asset});
    bundle = dynamic_cast<AssetBundle*>(PPtrToObject(IDOf(m_Path, 1)));
    ASSERT_NE(bundle, nullptr);
    dynamic_array<InstanceID> toLoad, loaded, assets;
    bundle->CollectAssetsForLoad(bundle->GetAllAssetsRange(), ClassOf(FileTestAsset::GetClassType()), true, toLoad,
                                 loaded, assets);
    EXPECT_EQ(ToVector(assets), (std::vector<InstanceID>{Asset(2), Asset(3)}));
}

// The stored stream of the binary back ends, byte for byte, and the values that read back.
TEST_F(AssetBundleTest, BinaryLayoutAndRoundTrip)
{
    AssetBundle* bundle = MakeTestObject<AssetBundle>("n");
    bundle->m_PreloadTable.push_back(PPtr<Object>(7));
    bundle->m_Container.emplace(CoreString("ab"), AssetInfo{0, 1, PPtr<Object>(7)});
    bundle->m_Container.emplace(CoreString("ab"), AssetInfo{1, 0, PPtr<Object>(9)});
    bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(7)};
    bundle->m_Dependencies.resize(1);
    bundle->m_Dependencies[0].AssignText("dep", kMemString);
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->m_ExplicitDataLayout = true;
    bundle->m_PathFlags = 1;
    bundle->m_SceneHashes.emplace(CoreString("s"), CoreString("h"));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*bundle);
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 'n', 0, 0, 0,                              // m_Name
        1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // preload table
        2, 0, 0, 0,                                            // container
        2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // main asset
        1, 0, 0, 0,                                            // runtime compatibility
        0, 0, 0, 0,                                            // empty bundle name: no bytes, no padding
        1, 0, 0, 0, 3, 0, 0, 0, 'd', 'e', 'p', 0,              // dependencies
        1, 0, 0, 0,                                            // streamed scenes, aligned
        1, 0, 0, 0, 1, 0, 0, 0,                                // explicit layout, path flags
        1, 0, 0, 0, 1, 0, 0, 0, 's', 0, 0, 0, 1, 0, 0, 0, 'h', 0, 0, 0, // scene hashes
    };
    EXPECT_EQ(bytes, expected);

    std::vector<uint8_t> edited = bytes;
    edited[edited.size() - 28] = 2; // m_ExplicitDataLayout stored as 2
    AssetBundle* read = MakeTestObject<AssetBundle>();
    ASSERT_TRUE(ReadObjectBytes(*read, edited));
    EXPECT_STREQ(read->GetName(), "n");
    EXPECT_TRUE(read->m_ExplicitDataLayout);
    EXPECT_EQ(WriteObjectBytes(*read), bytes); // written back as 1
    EXPECT_EQ(IDsOf(read->GetPathRange("ab")), (std::vector<InstanceID>{7, 9}));
    EXPECT_EQ(read->m_RuntimeCompatibility, 1u);
    ASSERT_EQ(read->m_Dependencies.size(), 1u);
    EXPECT_STREQ(read->m_Dependencies[0].c_str(), "dep");
    CoreString hash;
    EXPECT_TRUE(read->TryGetSceneHash("s", hash));
    EXPECT_STREQ(hash.c_str(), "h");
    EXPECT_FALSE(read->TryGetSceneHash("S", hash));

    // The type tree's own description reads the same stream through the converting reader.
    TypeTree tree;
    TypeTreeBuildSerializer builder(tree, 0, bundle, 0);
    bundle->VirtualSerialize(builder);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    EXPECT_STREQ(tree.Root().Type(), "AssetBundle");
    AssetBundle* converted = MakeTestObject<AssetBundle>();
    ASSERT_TRUE(ConvertingReadObjectBytes(*converted, tree, bytes));
    EXPECT_EQ(WriteObjectBytes(*converted), bytes);
    for (Object* object : {static_cast<Object*>(bundle), static_cast<Object*>(read), static_cast<Object*>(converted)})
        DeleteObject(object);
}

namespace
{
// The stored layouts of versions 1 and 2, as older writers left them.
struct BundleVersion1
{
    static constexpr int kSerializeVersion = 1;
    static const char* GetTypeString() { return "AssetBundle"; }
    CoreString m_Name;
    std::multimap<CoreString, PPtr<Object>, CoreStringByteLess> m_Container;
    PPtr<Object> m_MainAsset;
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_Name, "m_Name");
        serializer.Transfer(m_Container, "m_Container");
        serializer.Transfer(m_MainAsset, "m_MainAsset");
    }
};
struct BundleVersion2
{
    static constexpr int kSerializeVersion = 2;
    static const char* GetTypeString() { return "AssetBundle"; }
    CoreString m_Name;
    std::vector<PPtr<Object>> m_PreloadTable;
    std::multimap<CoreString, AssetInfo, CoreStringByteLess> m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility = 5;
    std::multimap<CoreString, CoreString, CoreStringByteLess> m_SceneHashes;
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_Name, "m_Name");
        serializer.Transfer(m_PreloadTable, "m_PreloadTable");
        serializer.Transfer(m_Container, "m_Container");
        serializer.Transfer(m_MainAsset, "m_MainAsset");
        serializer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        serializer.Transfer(m_SceneHashes, "m_SceneHashes");
    }
};
}

TEST_F(AssetBundleTest, OlderStoredVersions)
{
    BundleVersion1 v1;
    v1.m_Name = "old";
    v1.m_Container.emplace(CoreString("a"), PPtr<Object>(11));
    v1.m_Container.emplace(CoreString("a"), PPtr<Object>(12));
    v1.m_MainAsset = PPtr<Object>(11);
    AssetBundle* bundle = MakeTestObject<AssetBundle>();
    ASSERT_TRUE(ConvertingReadObjectBytes(*bundle, BuildValueTypeTree(v1), WriteValueBytes(v1)));
    EXPECT_STREQ(bundle->GetName(), "old");
    EXPECT_EQ(IDsOf(bundle->GetPathRange("a")), (std::vector<InstanceID>{11, 12}));
    for (const auto& entry : bundle->m_Container)
        EXPECT_EQ(entry.second.preloadIndex + entry.second.preloadSize, 0);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), 11);
    EXPECT_TRUE(bundle->m_PreloadTable.empty());
    EXPECT_EQ(bundle->m_PathFlags, 3);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    EXPECT_EQ(bundle->GetBadPreloadSliceCount(), 0u);

    BundleVersion2 v2;
    v2.m_PreloadTable.push_back(PPtr<Object>(21));
    v2.m_Container.emplace(CoreString("b"), AssetInfo{0, 1, PPtr<Object>(22)});
    v2.m_SceneHashes.emplace(CoreString("s"), CoreString("first"));
    v2.m_SceneHashes.emplace(CoreString("s"), CoreString("second"));
    ASSERT_TRUE(ConvertingReadObjectBytes(*bundle, BuildValueTypeTree(v2), WriteValueBytes(v2)));
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u); // stored, but not read for version 2
    EXPECT_EQ(IDsOf(bundle->GetPathRange("b")), std::vector<InstanceID>{22});
    dynamic_array<InstanceID> ids;
    EXPECT_TRUE(bundle->CollectPreloadForAsset(22, ids));
    EXPECT_EQ(ToVector(ids), std::vector<InstanceID>{21});
    CoreString hash;
    EXPECT_TRUE(bundle->TryGetSceneHash("s", hash));
    EXPECT_STREQ(hash.c_str(), "first");
    DeleteObject(bundle);
}
