// The native bodies of the module's internal calls: requests waited for, the synchronous loads, the name
// lists and the late compatibility switch.
#include "Modules/AssetBundle/AssetBundleScriptingCalls.h"

#include "Modules/AssetBundle/BundleTestSupport.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"

namespace
{
class ScriptingCallsTest : public BundleLoadingTest
{
protected:
    void SetUp() override
    {
        BundleLoadingTest::SetUp();
        m_OwnQueue = GetBackgroundJobQueuePtr() == nullptr;
        if (m_OwnQueue)
            CreateBackgroundJobQueue();
    }
    void TearDown() override
    {
        BundleLoadingTest::TearDown();
        if (m_OwnQueue)
            DestroyBackgroundJobQueue();
    }
    bool m_OwnQueue = false;
};

std::vector<std::string> Texts(const std::vector<CoreString>& names)
{
    std::vector<std::string> out;
    for (const CoreString& name : names)
        out.push_back(name.c_str());
    return out;
}
} // namespace

TEST_F(ScriptingCallsTest, RequestedBundleIsCompletedWithinTheCallAndAFailureGivesNull)
{
    const CoreString path = WriteBundle("req", BundleCompression::kLZMAStreamed);
    BundleFileCreateOperation* operation = StartLoadFromFile(path, 0, 0);
    AssetBundle* bundle = GetCreateRequestBundle(*operation);
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(bundle, GetCreateRequestBundle(*operation)); // asked again: the same bundle
    operation->Release();
    UnloadAssetBundle(bundle, true);

    LogTestCapture log;
    BundleFileCreateOperation* missing = StartLoadFromFile(CorePath("gone.bundle"), 0, 0);
    EXPECT_EQ(nullptr, GetCreateRequestBundle(*missing));
    EXPECT_TRUE(missing->IsDone());
    missing->Release();
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to read data for the AssetBundle 'gone.bundle'."));
}

TEST_F(ScriptingCallsTest, CompatibilityChecksCanBeDisabledOnlyBeforeTheMainThreadStep)
{
    const CoreString old = WriteBundle("oldreq", BundleCompression::kLZ4Chunked,
                                       [](AssetBundle& bundle) { bundle.m_RuntimeCompatibility = 0; });
    BundleFileCreateOperation* early = StartLoadFromFile(old, 0, 0);
    DisableCreateRequestCompatibilityChecks(*early);
    AssetBundle* bundle = GetCreateRequestBundle(*early);
    ASSERT_NE(nullptr, bundle);
    early->Release();
    UnloadAssetBundle(bundle, true);

    LogTestCapture log;
    BundleFileCreateOperation* late = StartLoadFromFile(old, 0, 0);
    EXPECT_EQ(nullptr, GetCreateRequestBundle(*late));
    DisableCreateRequestCompatibilityChecks(*late);
    EXPECT_EQ(nullptr, GetCreateRequestBundle(*late));
    EXPECT_EQ(kBundleCreateIncompatibleBuild, late->GetResult());
    late->Release();
}

TEST_F(ScriptingCallsTest, SynchronousLoadsAndAsynchronousMemoryLoads)
{
    const CoreString path = WriteBundle("sync", BundleCompression::kLZ4Chunked);
    AssetBundle* fromFile = LoadFromFile(path, 0, 0);
    ASSERT_NE(nullptr, fromFile);
    UnloadAssetBundle(fromFile, true);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(ReadBytesFromFile(bytes, path));
    AssetBundle* fromMemory = LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    ASSERT_NE(nullptr, fromMemory);
    UnloadAssetBundle(fromMemory, true);
    EXPECT_EQ(nullptr, LoadFromMemory(nullptr, 5, 0));
    EXPECT_EQ(nullptr, StartLoadFromMemory(nullptr, 5, 0));

    BundleMemoryCreateOperation* operation =
        StartLoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    ASSERT_NE(nullptr, operation);
    AssetBundle* bundle = GetCreateRequestBundle(*operation);
    ASSERT_NE(nullptr, bundle);
    operation->Release();
    UnloadAssetBundle(bundle, true);
}

TEST_F(ScriptingCallsTest, NameListsOfAssetAndSceneBundles)
{
    AssetBundle* assets = MakeTestObject<AssetBundle>("assets");
    for (const char* key : {"b", "a", "b", "c"})
        assets->m_Container.emplace(CoreString(key), AssetInfo{});
    AssetBundle* scenes = MakeTestObject<AssetBundle>("scenes");
    scenes->m_IsStreamedSceneAssetBundle = true;
    for (const char* key : {"Assets/s2.tolvo", "Assets/s1.tolvo"})
        scenes->m_Container.emplace(CoreString(key), AssetInfo{});
    assets->BuildLookupTables();
    scenes->BuildLookupTables();

    std::vector<CoreString> names{CoreString("stale")};
    GetBundleAssetNames(*assets, names);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Texts(names));
    GetBundleScenePaths(*assets, names);
    EXPECT_TRUE(names.empty());
    GetBundleAssetNames(*scenes, names);
    EXPECT_TRUE(names.empty());
    GetBundleScenePaths(*scenes, names);
    EXPECT_EQ((std::vector<std::string>{"Assets/s1.tolvo", "Assets/s2.tolvo"}), Texts(names));
    EXPECT_TRUE(BundleContains(*assets, CoreString("b")));
    EXPECT_TRUE(BundleContains(*assets, CoreString("B")));
    EXPECT_FALSE(BundleContains(*assets, CoreString("d")));
    DeleteObject(assets);
    DeleteObject(scenes);
}
