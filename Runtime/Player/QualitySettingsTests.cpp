#include "Runtime/Player/QualitySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
std::vector<std::string> s_Pushed;

const QualitySettingsTargets kRecordingTargets = [] {
    QualitySettingsTargets targets;
    targets.setAnisotropicFiltering = [](int32_t v) { s_Pushed.push_back("aniso " + std::to_string(v)); };
    targets.setMasterTextureLimit = [](int32_t v, bool r) {
        s_Pushed.push_back("limit " + std::to_string(v) + (r ? " reload" : ""));
    };
    targets.setLODBias = [](float v) { s_Pushed.push_back("bias " + std::to_string(v)); };
    targets.setMaximumLODLevel = [](int32_t v) { s_Pushed.push_back("maxlod " + std::to_string(v)); };
    targets.requestEyeTextureRebuild = [] { s_Pushed.push_back("eyes"); };
    return targets;
}();

class CountingScreen : public ScreenManager
{
public:
    int32_t GetWidth() override { return 640; }
    int32_t GetHeight() override { return 480; }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializedFileTests();
        PlayerPrefs::DestroyStore();
        s_Pushed.clear();
        SetQualitySettingsTargets(&kRecordingTargets);
        SetScreenManagerFactory([]() -> ScreenManager* { return new CountingScreen(); });
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetQualitySettingsTargets(nullptr);
        PlayerPrefs::DestroyStore();
    }
    QualitySettings* Make(bool reset = true) { return m_Managers.Make<QualitySettings>(reset); }
    bool RefreshWasRequested() { return GetScreenManager().GetRequestedFullscreenMode() != -1; }
    TestManagers m_Managers;
};
} // namespace

TEST_F(QualitySettingsTest, RegisteredInSlotEleven)
{
    const Type* type = FindTypeByClassID(47);
    ASSERT_NE(nullptr, type);
    EXPECT_STREQ("QualitySettings", type->GetName());
    EXPECT_EQ(GetGameManagerTable().m_ExpectedTypes[kQualitySettingsSlot], type);
    QualitySettings* settings = Make();
    SetGameManagerByIndex(kQualitySettingsSlot, settings);
    EXPECT_EQ(settings, GetQualitySettingsOrNull());
    SetGameManagerByIndex(kQualitySettingsSlot, nullptr);
}

TEST_F(QualitySettingsTest, ResetBuildsTheSixBuiltInLevels)
{
    QualitySettings* q = Make();
    ASSERT_EQ(6, q->GetLevelCount());
    EXPECT_EQ(5, q->GetCurrentIndex());
    const dynamic_array<CoreString> names = q->GetNames();
    const char* kNames[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    const int32_t kBudgets[] = {4, 16, 64, 256, 1024, 4096};
    const float kBias[] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int32_t kCascades[] = {1, 1, 1, 2, 2, 4};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(kNames[i], names[i]);
        EXPECT_EQ(kBudgets[i], q->GetLevel(i).particleRaycastBudget);
        EXPECT_EQ(kBias[i], q->GetLevel(i).lodBias);
        EXPECT_EQ(kCascades[i], q->GetLevel(i).shadowCascades);
        EXPECT_EQ(1, q->GetLevel(i).shadowProjection);
        EXPECT_EQ(1.0f / 3.0f, q->GetLevel(i).shadowCascade2Split);
    }
    EXPECT_TRUE(q->GetLevel(3).billboardsFaceCameraPosition);
    EXPECT_FALSE(q->GetLevel(3).softParticles);
    EXPECT_EQ(150.0f, q->GetCurrentShadowDistance());
    EXPECT_EQ(Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f), q->GetLevel(0).shadowCascade4Split);
}

TEST_F(QualitySettingsTest, ConsistencyClamps)
{
    const struct
    {
        int32_t antiAliasing, expectedAntiAliasing, cascades, expectedCascades;
        float lodBias, expectedLodBias;
        int32_t vsync, expectedVsync, maxLOD, expectedMaxLOD;
    } kCases[] = {
        {3, 2, 3, 2, 0.0f, 0.01f, 5, 4, 9, 7}, {5, 4, 0, 1, 2.0f, 2.0f, -1, 0, -2, 0},
        {9, 8, 9, 4, 0.005f, 0.01f, 4, 4, 7, 7}, {1, 0, 2, 2, 0.01f, 0.01f, 0, 0, 0, 0},
    };
    for (const auto& c : kCases)
    {
        QualitySettings* q = Make();
        QualitySetting& level = q->GetLevelsForEditing()[0];
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.cascades;
        level.lodBias = c.lodBias;
        level.vSyncCount = c.vsync;
        level.maximumLODLevel = c.maxLOD;
        level.pixelLightCount = -4;
        level.shadowDistance = -1.0f;
        level.textureQuality = 11;
        q->SetCurrentIndexForEditing(-2);
        q->CheckConsistency();
        EXPECT_EQ(c.expectedAntiAliasing, level.antiAliasing);
        EXPECT_EQ(c.expectedCascades, level.shadowCascades);
        EXPECT_EQ(c.expectedCascades, level.blendWeights);
        EXPECT_EQ(c.expectedLodBias, level.lodBias);
        EXPECT_EQ(c.expectedVsync, level.vSyncCount);
        EXPECT_EQ(c.expectedMaxLOD, level.maximumLODLevel);
        EXPECT_EQ(0, level.pixelLightCount);
        EXPECT_EQ(0.0f, level.shadowDistance);
        EXPECT_EQ(10, level.textureQuality);
        EXPECT_EQ(0, q->GetCurrentIndex());
    }
}

TEST_F(QualitySettingsTest, AnEmptyLevelListGetsHighBeforeAnyLevelIsRead)
{
    QualitySettings* q = Make(false);
    ASSERT_EQ(0, q->GetLevelCount());
    q->SetCurrentIndexForEditing(3);
    q->AwakeFromLoad(0); // would read level -1 without the consistency rule first
    ASSERT_EQ(1, q->GetLevelCount());
    EXPECT_EQ("High", q->GetLevel(0).name);
    EXPECT_EQ(256, q->GetLevel(0).particleRaycastBudget);
    EXPECT_EQ(0, q->GetCurrentIndex());
    QualitySettings* other = Make(false);
    other->SetCurrentIndex(2, true);
    EXPECT_EQ(0, other->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, LevelSelectionClampsAndIsRemembered)
{
    QualitySettings* q = Make();
    q->SetCurrentIndex(-3, false);
    EXPECT_EQ(0, q->GetCurrentIndex());
    q->SetCurrentIndex(99, false);
    EXPECT_EQ(5, q->GetCurrentIndex());
    EXPECT_EQ(5, PlayerPrefs::GetInt("TolvoGraphicsQuality", -1));

    QualitySettings* four = Make();
    four->GetLevelsForEditing().resize_initialized(4, true);
    four->SetCurrentIndexForEditing(1);
    PlayerPrefs::DeleteKey("TolvoGraphicsQuality");
    four->AwakeFromLoad(0); // no preference: the stored index stays
    EXPECT_EQ(1, four->GetCurrentIndex());
    PlayerPrefs::SetInt("TolvoGraphicsQuality", 7);
    four->AwakeFromLoad(0);
    EXPECT_EQ(3, four->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, ExpensiveChangesRefreshTheScreen)
{
    QualitySettings* q = Make();
    q->SetCurrentIndex(3, false);
    ReleaseScreenManager();
    InitScreenManager();
    s_Pushed.clear();
    q->SetCurrentIndex(4, true); // anti-aliasing 0 to 2
    EXPECT_TRUE(RefreshWasRequested());
    EXPECT_EQ((std::vector<std::string>{"aniso 2", "limit 0 reload", "bias 1.500000", "maxlod 0", "eyes"}), s_Pushed);

    ReleaseScreenManager();
    InitScreenManager();
    q->SetCurrentIndex(2, false);
    q->SetCurrentIndex(3, true); // Medium to High: same anti-aliasing and vertical sync
    EXPECT_FALSE(RefreshWasRequested());
    q->SetCurrentIndex(5, false);
    EXPECT_FALSE(RefreshWasRequested());
}

TEST_F(QualitySettingsTest, StrippedLevelRaisesTheMaximumLOD)
{
    QualitySettings* q = Make();
    q->SetStrippedMaximumLODLevel(2);
    q->ApplySettings(-1, false);
    EXPECT_EQ("maxlod 2", s_Pushed.back());
    SetQualitySettingsTargets(nullptr); // no texture or LOD owner: nothing to push, nothing fails
    q->ApplySettings(-1, true);
}

TEST_F(QualitySettingsTest, SetterClamps)
{
    QualitySettings* q = Make();
    q->SetAsyncUploadTimeSlice(0);
    EXPECT_EQ(1, q->GetCurrent().asyncUploadTimeSlice);
    q->SetAsyncUploadTimeSlice(40);
    EXPECT_EQ(33, q->GetCurrent().asyncUploadTimeSlice);
    q->SetAsyncUploadBufferSize(1000);
    EXPECT_EQ(512, q->GetCurrent().asyncUploadBufferSize);
    q->SetAsyncUploadBufferSize(1);
    EXPECT_EQ(2, q->GetCurrent().asyncUploadBufferSize);
    q->SetResolutionScalingFixedDPIFactor(0.01f);
    EXPECT_EQ(0.1f, q->GetCurrent().resolutionScalingFixedDPIFactor);
    q->SetShadows(5);
    EXPECT_EQ(2, q->GetCurrent().shadows);
    q->SetShadowCascades(3);
    EXPECT_EQ(2, q->GetCurrent().shadowCascades);
    q->SetShadowResolution(-1);
    EXPECT_EQ(0, q->GetCurrent().shadowResolution);
    q->SetShadowmaskMode(7);
    EXPECT_EQ(1, q->GetCurrent().shadowmaskMode);
    q->SetShadowCascade2Split(1.5f);
    EXPECT_EQ(1.0f, q->GetCurrent().shadowCascade2Split);
    q->SetShadowCascade4Split(Vector3f(-1.0f, 0.5f, 2.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 1.0f), q->GetCurrent().shadowCascade4Split);
    q->SetSoftParticles(7);
    EXPECT_TRUE(q->GetCurrent().softParticles);
    q->SetPixelLightCount(-3); // stored as given
    EXPECT_EQ(-3, q->GetCurrent().pixelLightCount);

    // Check and apply: the consistency rule runs, then the level is pushed.
    s_Pushed.clear();
    q->SetLODBias(0.0f);
    EXPECT_EQ(0.01f, q->GetCurrent().lodBias);
    EXPECT_EQ(0, q->GetCurrent().pixelLightCount);
    EXPECT_EQ(4u, s_Pushed.size());
    s_Pushed.clear();
    q->SetLODBias(0.01f); // equal: nothing
    EXPECT_TRUE(s_Pushed.empty());
    q->SetAntiAliasing(5);
    EXPECT_EQ(4, q->GetCurrent().antiAliasing);
    EXPECT_FALSE(RefreshWasRequested());
    q->SetVSyncCount(9);
    EXPECT_EQ(4, q->GetCurrent().vSyncCount);
    EXPECT_TRUE(RefreshWasRequested());
    EXPECT_EQ("eyes", s_Pushed.back());
}

TEST_F(QualitySettingsTest, RoundTripsThroughTheFileReader)
{
    QualitySettings* written = Make();
    written->GetLevelsForEditing()[2].name = "Custom";
    written->GetLevelsForEditing()[2].softVegetation = true;
    written->GetLevelsForEditing()[2].resolutionScalingFixedDPIFactor = 2.5f;
    written->SetCurrentIndexForEditing(2);
    written->SetStrippedMaximumLODLevel(3);
    QualitySettings* read = Make(false);
    bool converted = true;
    ASSERT_TRUE(ReadManagerFromFileBytes(CurrentManagerFileBytes(*written), *read, &converted));
    EXPECT_FALSE(converted);
    ASSERT_EQ(6, read->GetLevelCount());
    EXPECT_EQ("Custom", read->GetLevel(2).name);
    EXPECT_TRUE(read->GetLevel(2).softVegetation);
    EXPECT_EQ(2.5f, read->GetLevel(2).resolutionScalingFixedDPIFactor);
    EXPECT_EQ(2, read->GetCurrentIndex());
    EXPECT_EQ(3, read->GetStrippedMaximumLODLevel());

    TypeTree tree;
    TypeTreeBuildSerializer builder(tree, 0, read, 0);
    read->VirtualSerialize(builder);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(5, root.GetNode().m_Version);
    EXPECT_STREQ("m_CurrentQuality", root.FirstChild().Name());
    // The level element: version 2, and the two meta-flagged fields.
    TypeTreeIterator levels = root.FirstChild().NextSibling();
    ASSERT_STREQ("m_QualitySettings", levels.Name());
    const TypeTreeIterator element = levels.FirstChild().FirstChild().NextSibling();
    ASSERT_STREQ("QualitySetting", element.Type());
    EXPECT_EQ(2, element.GetNode().m_Version);
    int checked = 0;
    for (TypeTreeIterator field = element.FirstChild(); !field.IsNull(); field = field.NextSibling())
    {
        if (std::string(field.Name()) == "softVegetation")
            checked += (field.GetNode().m_MetaFlag & 0x1) != 0 ? 1 : 0;
        if (std::string(field.Name()) == "shadowCascade4Split")
            checked += (field.GetNode().m_MetaFlag & 0x200000) != 0 ? 1 : 0;
    }
    EXPECT_EQ(2, checked);
}

TEST_F(QualitySettingsTest, VersionFourRenamesSixLevelsAndTakesTheStandaloneDefault)
{
    QualitySettingsStoredV4 stored;
    stored.m_QualitySettings.resize_initialized(6, true);
    stored.m_QualitySettings[1].syncToVBL = false;
    QualitySettings* read = Make();
    bool converted = false;
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(stored, QualitySettings::kClassID), *read, &converted));
    EXPECT_TRUE(converted);
    ASSERT_EQ(6, read->GetLevelCount());
    const char* kNames[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kNames[i], read->GetLevel(i).name);
    EXPECT_EQ(1, read->GetCurrentIndex());
    EXPECT_EQ(1, read->GetLevel(0).vSyncCount); // "syncToVBL" true
    EXPECT_EQ(0, read->GetLevel(1).vSyncCount);
    EXPECT_EQ(2, read->GetLevel(0).pixelLightCount);
    EXPECT_EQ(2, read->GetStrippedMaximumLODLevel());

    // Another count keeps its names.
    stored.m_QualitySettings.resize_initialized(2, true);
    QualitySettings* two = Make();
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(stored, QualitySettings::kClassID), *two));
    ASSERT_EQ(2, two->GetLevelCount());
    EXPECT_EQ("Stored", two->GetLevel(0).name);
}

TEST_F(QualitySettingsTest, VersionsThreeAndTwoReadNamedLevelsOverTheBuiltIns)
{
    QualitySettingsStoredNamedLevels<3> v3;
    v3.good.pixelLightCount = 9;
    QualitySettings* read = Make();
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(v3, QualitySettings::kClassID), *read));
    ASSERT_EQ(6, read->GetLevelCount());
    EXPECT_EQ("Stored", read->GetLevel(0).name); // read over built-in level 0
    EXPECT_EQ(9, read->GetLevel(3).pixelLightCount);
    EXPECT_EQ("Low", read->GetLevel(1).name); // absent: the built-in level stays
    EXPECT_EQ(1, read->GetLevel(1).shadowProjection);
    EXPECT_EQ(3, read->GetCurrentIndex());

    QualitySettingsStoredNamedLevels<2> v2;
    QualitySettings* older = Make();
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(v2, QualitySettings::kClassID), *older));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, older->GetLevel(i).shadowProjection);
}

TEST_F(QualitySettingsTest, AHostileLevelCountIsRefused)
{
    QualitySettings* written = Make();
    std::vector<uint8_t> bytes = CurrentManagerFileBytes(*written);
    // The level count follows m_CurrentQuality at the start of the object's data.
    const uint8_t kCurrentThenCount[] = {5, 0, 0, 0, 6, 0, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(kCurrentThenCount), std::end(kCurrentThenCount));
    ASSERT_NE(bytes.end(), at);
    at[7] = 0x7F; // about two thousand million levels
    QualitySettings* read = Make();
    EXPECT_FALSE(ReadManagerFromFileBytes(bytes, *read));
}
