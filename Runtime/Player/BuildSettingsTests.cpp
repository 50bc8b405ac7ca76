#include "Runtime/Player/BuildSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/PlayerGfxDeviceServices.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

Hash128 HashOf(uint8_t first, uint8_t ninth = 0)
{
    Hash128 hash;
    hash.hashData.bytes[0] = first;
    hash.hashData.bytes[8] = ninth;
    return hash;
}

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSerializedFileTests(); }
    void TearDown() override { SetGameManagerByIndex(kBuildSettingsSlot, nullptr); }
    BuildSettings* Make(std::initializer_list<const char*> sceneList = {})
    {
        BuildSettings* settings = m_Managers.Make<BuildSettings>(false);
        for (const char* scene : sceneList)
            settings->scenes.push_back(CoreString(scene));
        settings->AwakeFromLoad(0);
        return settings;
    }
    TestManagers m_Managers;
};
} // namespace

TEST_F(BuildSettingsTest, RegisteredInSlotTenWithDefaults)
{
    const Type* type = FindTypeByClassID(141);
    ASSERT_NE(nullptr, type);
    EXPECT_STREQ("BuildSettings", type->GetName());
    EXPECT_EQ(GetGameManagerTable().m_ExpectedTypes[kBuildSettingsSlot], type);
    BuildSettings* settings = Make();
    EXPECT_EQ("1.6.0", settings->m_Version);
    EXPECT_TRUE(settings->hasShadows && settings->usesOnMouseEvents && settings->isDebugBuild);
    EXPECT_FALSE(settings->isEmbedded || settings->hasClusterRendering);
    EXPECT_EQ(nullptr, GetBuildSettingsOrNull());
    EXPECT_EQ(-1, FindSceneIndexByNameOrPath(CoreString("Main")));
    SetGameManagerByIndex(kBuildSettingsSlot, settings);
    EXPECT_EQ(settings, GetBuildSettingsOrNull());
}

TEST_F(BuildSettingsTest, SceneLookups)
{
    BuildSettings* s = Make({"Assets/Scenes/Main.tolvo", "Assets/Scenes/main.tolvo", "Other/Intro.tolvo",
                             "Assets/Levels/a.b/Level.Two.tolvo"});
    const struct
    {
        const char* name;
        int32_t index;
    } kCases[] = {
        {"MAIN", 0},
        {"Scenes/Main", 0},
        {"Assets/Scenes/Main.tolvo", 0},
        {"assets/scenes/MAIN.TOLVO", 0},
        {"Main.tolvo", -1},
        {"Other/Intro", 2},
        {"Intro", 2},
        {"Level.Two", 3},
        {"Levels/a.b/Level.Two", 3},
        {"Scenes/Mai", -1},
        {"", -1},
        {"/", -1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.index, FindSceneIndexByNameOrPath(*s, CoreString(c.name))) << c.name;

    EXPECT_EQ("Main", S(s->GetSceneName(0)));
    EXPECT_EQ("Level.Two", S(s->GetSceneName(3)));
    EXPECT_EQ("", S(s->GetSceneName(4)));
    EXPECT_EQ("", S(s->GetSceneName(-1)));
    EXPECT_EQ("level2", S(s->GetLevelFileNameForScene(CoreString("Intro"))));
    EXPECT_EQ("", S(s->GetLevelFileNameForScene(CoreString("Nope"))));
    EXPECT_TRUE(s->IsValidBuildIndex(3));
    EXPECT_FALSE(s->IsValidBuildIndex(4));
}

TEST_F(BuildSettingsTest, LevelFileNamesFollowTheSceneList)
{
    BuildSettings* s = Make({"A.tolvo", "B.tolvo", "C.tolvo"});
    ASSERT_EQ(3u, s->levelFileNames.size());
    EXPECT_EQ("level0", s->levelFileNames[0]);
    EXPECT_EQ("level2", s->levelFileNames[2]);
    EXPECT_EQ("", S(s->GetLevelFileName(3)));
    EXPECT_EQ("", S(s->GetLevelFileName(-1)));
    s->scenes.resize_initialized(1, true);
    s->AwakeFromLoad(0);
    EXPECT_EQ(1u, s->levelFileNames.size());

    BuildSettings* empty = Make();
    EXPECT_EQ(0, empty->GetSceneCount());
    EXPECT_EQ(-1, FindSceneIndexByNameOrPath(*empty, CoreString("Main")));
    EXPECT_EQ("", S(empty->GetLevelFileName(0)));
}

TEST_F(BuildSettingsTest, MissingLevelIsReported)
{
    LogTestCapture capture;
    BuildSettings* s = Make({"Assets/Main.tolvo"});
    EXPECT_EQ(0, s->GetSceneIndexOrReport(CoreString("Main")));
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(-1, s->GetSceneIndexOrReport(CoreString("Lost")));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Level Lost couldn't be found because it has not been added to the build settings.\n"
              "To add a level to the build settings use the menu File->Build Settings...",
              capture.Entries()[0].message);
}

TEST_F(BuildSettingsTest, PathHelpers)
{
    EXPECT_EQ("Assets/Levels/Intro.tolvo", S(BuildSettings::SceneNameToPath(CoreString("Levels/Intro"))));
    EXPECT_EQ("assets/Levels/Intro.TOLVO", S(BuildSettings::SceneNameToPath(CoreString("assets/Levels/Intro.TOLVO"))));
    EXPECT_EQ("Levels/Intro", S(BuildSettings::ScenePathToName(CoreString("Assets/Levels/Intro.tolvo"))));
    EXPECT_EQ("Other/Intro", S(BuildSettings::ScenePathToName(CoreString("Other/Intro.tolvo"))));
    const struct
    {
        const char* path;
        const char* prefix;
        bool starts;
    } kCases[] = {
        {"Assets", "Assets/", true},         {"assets/Levels/A.tolvo", "Assets/", true},
        {"AssetsX/A.tolvo", "Assets/", false}, {"Asset", "Assets/", false},
        {"Assets/", "Assets", true},          {"anything", "", true},
        {"Assets/Sub", "Assets/Sub/", true},  {"Assets/SubX", "Assets/Sub", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.starts, StartsWithPath(CoreString(c.path), c.prefix)) << c.path << " " << c.prefix;
}

TEST_F(BuildSettingsTest, RoundTripAndHashLookups)
{
    BuildSettings* written = Make({"Assets/Main.tolvo", "Assets/Second.tolvo"});
    written->m_Version = "5.0.0a1";
    written->preloadedPlugins.push_back(CoreString("libNative"));
    written->buildTags.push_back(CoreString("tag"));
    written->buildGUID.data[1] = 42;
    written->hasSoftShadows = false;
    written->hasClusterRendering = true;
    written->m_AuthToken = "token";
    written->m_GraphicsAPIs.push_back(17);
    written->m_GraphicsAPIs.push_back(21);
    written->runtimeClassHashes[BuildSettings::GetClassType()] = HashOf(1);
    written->runtimeClassHashes[nullptr] = HashOf(2);
    written->scriptHashes[HashOf(5)] = HashOf(6);
    written->scriptHashes[HashOf(3, 1)] = HashOf(7);

    BuildSettings* read = m_Managers.Make<BuildSettings>(false);
    bool converted = true;
    ASSERT_TRUE(ReadManagerFromFileBytes(CurrentManagerFileBytes(*written), *read, &converted));
    EXPECT_FALSE(converted);
    read->AwakeFromLoad(0);
    ASSERT_EQ(2, read->GetSceneCount());
    EXPECT_EQ("level1", S(read->GetLevelFileName(1)));
    EXPECT_EQ("libNative", read->preloadedPlugins[0]);
    EXPECT_EQ(42u, read->buildGUID.data[1]);
    EXPECT_FALSE(read->hasSoftShadows);
    EXPECT_TRUE(read->hasClusterRendering);
    EXPECT_EQ("token", read->m_AuthToken);
    ASSERT_EQ(2u, read->m_GraphicsAPIs.size());
    EXPECT_EQ(21, read->m_GraphicsAPIs[1]);
    EXPECT_EQ(HashOf(1), read->GetRuntimeClassHash(BuildSettings::GetClassType()));
    EXPECT_EQ(HashOf(2), read->GetRuntimeClassHash(nullptr)); // stored as -1, found with no class
    EXPECT_EQ(Hash128(), read->GetRuntimeClassHash(FindTypeByClassID(47)));
    EXPECT_EQ(HashOf(6), read->GetScriptTypeHash(HashOf(5)));
    EXPECT_EQ(HashOf(7), read->GetScriptTypeHash(HashOf(3, 1)));
    EXPECT_EQ(Hash128(), read->GetScriptTypeHash(HashOf(3)));
}

TEST_F(BuildSettingsTest, UnsortedStoredHashesAreFoundAndUnknownClassesGetPlaceholders)
{
    BuildSettingsStoredUnsorted stored;
    for (uint8_t i = 9; i >= 1; --i)
        stored.scriptHashes.push_back({HashOf(i), HashOf(static_cast<uint8_t>(100 + i))});
    stored.runtimeClassHashes.push_back({30999, HashOf(50)});
    stored.runtimeClassHashes.push_back({141, HashOf(51)});
    BuildSettings* read = m_Managers.Make<BuildSettings>(false);
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(stored, BuildSettings::kClassID), *read));
    for (uint8_t i = 1; i <= 9; ++i)
        EXPECT_EQ(HashOf(static_cast<uint8_t>(100 + i)), read->GetScriptTypeHash(HashOf(i))) << int(i);
    EXPECT_EQ(HashOf(51), read->GetRuntimeClassHash(BuildSettings::GetClassType()));
    const Type* placeholder = FindOrCreateTypeByClassID(30999); // the same placeholder the read made
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(HashOf(50), read->GetRuntimeClassHash(placeholder));
}

TEST_F(BuildSettingsTest, VersionCheck)
{
    const struct
    {
        const char* version;
        bool accepted;
    } kCases[] = {{"5.0.0a1", true}, {"2017.4.1f1", true}, {"4.7.2f1", false}, {"1.6.0", false}};
    for (const auto& c : kCases)
    {
        LogTestCapture capture;
        BuildSettings* written = Make({"Assets/Main.tolvo"});
        written->m_Version = c.version;
        written->m_AuthToken = "after the version";
        BuildSettings* read = m_Managers.Make<BuildSettings>(false);
        EXPECT_EQ(c.accepted, ReadManagerFromFileBytes(CurrentManagerFileBytes(*written), *read)) << c.version;
        EXPECT_EQ(!c.accepted, read->HasIncompatibleVersion());
        if (c.accepted)
        {
            EXPECT_EQ("after the version", read->m_AuthToken);
            continue;
        }
        EXPECT_EQ("", read->m_AuthToken); // reading stopped at the version
        bool reported = false;
        for (const auto& entry : capture.Entries())
            reported = reported || entry.message == "Incompatible build settings.";
        EXPECT_TRUE(reported) << c.version;
    }
}

TEST_F(BuildSettingsTest, PreloadHandlerIsRegisteredOnceAndPassesThePlugins)
{
    static std::vector<std::string> s_Preloaded;
    BuildSettings::SetPluginPreloader([](const dynamic_array<CoreString>& plugins) {
        for (const CoreString& plugin : plugins)
            s_Preloaded.push_back(S(plugin));
    });
    auto& loaded = GetEngineCallbacks().initializeEngineNoGraphics;
    BuildSettings* first = Make();
    const uint32_t count = loaded.GetCount();
    Make();
    EXPECT_EQ(count, loaded.GetCount());
    EXPECT_TRUE(loaded.IsRegistered(&BuildSettings::PreloadPluginsHandler));

    BuildSettings::PreloadPluginsHandler(); // no build settings loaded: nothing
    first->preloadedPlugins.push_back(CoreString("libA"));
    SetGameManagerByIndex(kBuildSettingsSlot, first);
    BuildSettings::PreloadPluginsHandler();
    EXPECT_EQ(std::vector<std::string>{"libA"}, s_Preloaded);
    BuildSettings::SetPluginPreloader(nullptr);
}

TEST_F(BuildSettingsTest, HostileSceneCountIsRefused)
{
    BuildSettings* written = Make({"Assets/Main.tolvo"});
    written->m_Version = "5.0.0a1";
    std::vector<uint8_t> bytes = CurrentManagerFileBytes(*written);
    // The scene count (1) is followed by the path's length (17).
    const uint8_t kCountThenLength[] = {1, 0, 0, 0, 17, 0, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(kCountThenLength), std::end(kCountThenLength));
    ASSERT_NE(bytes.end(), at);
    at[3] = 0x40;
    BuildSettings* read = m_Managers.Make<BuildSettings>(false);
    EXPECT_FALSE(ReadManagerFromFileBytes(bytes, *read));
    EXPECT_EQ(0, read->GetSceneCount());
}

TEST_F(BuildSettingsTest, GraphicsAPIListReachesDeviceCreationBounded)
{
    const GfxDeviceServices saved = GetGfxDeviceServices();
    InstallGfxDevicePlayerServices();
    int32_t list[2] = {-7, -7};
    EXPECT_EQ(GetGfxDeviceServices().getBuildGraphicsAPIs(list, 2), -1); // no build settings
    BuildSettings* settings = Make();
    for (int32_t renderer : {21, 17, 4})
        settings->m_GraphicsAPIs.push_back(renderer);
    SetGameManagerByIndex(kBuildSettingsSlot, settings);
    EXPECT_EQ(GetGfxDeviceServices().getBuildGraphicsAPIs(list, 2), 2);
    EXPECT_EQ(list[0], 21);
    EXPECT_EQ(list[1], 17);
    GetGfxDeviceServices() = saved;
}
