#include "Runtime/Player/PlayerSettings.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/ActiveColorSpace.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializedFileTests();
        // Engine initialisation runs the class callbacks; here the renames are registered once by hand.
        static const bool s_Renames = (PlayerSettings::InitializeClass(), true);
        (void)s_Renames;
    }
    void TearDown() override { SetGameManagerByIndex(kPlayerSettingsSlot, nullptr); }
    PlayerSettings* Make() { return m_Managers.Make<PlayerSettings>(); }
    TestManagers m_Managers;
};
} // namespace

TEST_F(PlayerSettingsTest, RegisteredAsAGlobalGameManager)
{
    const Type* type = FindTypeByClassID(129);
    ASSERT_NE(nullptr, type);
    EXPECT_STREQ("PlayerSettings", type->GetName());
    EXPECT_TRUE(type->IsDerivedFrom(GlobalGameManager::GetClassType()));
    EXPECT_EQ(GetGameManagerTable().m_ExpectedTypes[kPlayerSettingsSlot], type);
}

TEST_F(PlayerSettingsTest, AccessorsAndColorSpaceFollowSlotZero)
{
    EXPECT_EQ(nullptr, GetPlayerSettingsOrNull());
    EXPECT_EQ(-1, GetActiveColorSpace());
    PlayerSettings* settings = Make();
    settings->SetActiveColorSpace(1);
    SetGameManagerByIndex(kPlayerSettingsSlot, settings);
    EXPECT_EQ(settings, GetPlayerSettingsOrNull());
    EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
}

TEST_F(PlayerSettingsTest, ResetDefaults)
{
    PlayerSettings* s = Make();
    s->companyName = "Kept";
    s->defaultScreenWidth = 5;
    s->m_StackTraceTypes.resize_initialized(2, true);
    s->m_StackTraceTypes[0] = 0;
    s->m_StackTraceTypes[1] = 2;
    s->m_ColorGamuts.push_back(3);
    s->GetSplashScreenSettings().m_ShowTolvoSplashScreen = false;
    s->Reset();
    EXPECT_EQ("Kept", s->companyName);
    EXPECT_EQ(1024, s->defaultScreenWidth);
    EXPECT_EQ(768, s->defaultScreenHeight);
    EXPECT_EQ(4, s->defaultScreenOrientation);
    EXPECT_EQ(1, s->fullscreenMode);
    EXPECT_EQ("1.0", s->bundleVersion);
    EXPECT_EQ("public.app-category.games", s->macAppStoreCategory);
    EXPECT_FLOAT_EQ(2.1f, s->androidMaxAspectRatio);
    EXPECT_EQ(1, s->vrSettings.hololens.depthFormat);
    EXPECT_EQ(1, s->vrSettings.daydream.maximumSupportedHeadTracking);
    ASSERT_EQ(6u, s->m_StackTraceTypes.size());
    const int32_t kStack[] = {0, 2, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kStack[i], s->m_StackTraceTypes[i]);
    ASSERT_EQ(1u, s->m_ColorGamuts.size());
    EXPECT_EQ(0, s->m_ColorGamuts[0]);
    const SplashScreenSettings& splash = s->GetSplashScreenSettings();
    EXPECT_TRUE(splash.m_ShowTolvoSplashScreen);
    EXPECT_EQ(kSplashScreenBackgroundColor, splash.m_SplashScreenBackgroundColor);
    EXPECT_EQ(Rectf(0, 0, 1, 1), splash.m_SplashScreenBackgroundPortraitUvs);
    EXPECT_EQ(s, splash.m_Owner);
    EXPECT_EQ(2, s->GetMacFullscreenMode());
}

TEST_F(PlayerSettingsTest, ConsistencyRules)
{
    const struct
    {
        int32_t colorSpace, density;
        uint32_t threshold;
        uint32_t stackEntries;
        int32_t expectedColorSpace, expectedDensity;
        uint32_t expectedThreshold;
    } kCases[] = {
        {7, 0, 50, 2, 1, 30, 50}, {-3, 5000, 101, 8, 0, 1000, 100}, {0, 30, 100, 6, 0, 30, 100},
        {1, 1000, 0xFFFFFFFF, 0, 1, 1000, 100},
    };
    for (const auto& c : kCases)
    {
        PlayerSettings* s = Make();
        s->m_ActiveColorSpace = c.colorSpace;
        s->targetPixelDensity = c.density;
        s->xboxOnePresentImmediateThreshold = c.threshold;
        s->m_StackTraceTypes.resize_initialized(c.stackEntries, true);
        for (uint32_t i = 0; i < c.stackEntries; ++i)
            s->m_StackTraceTypes[i] = i == 1 ? 2 : 0;
        s->CheckConsistency();
        EXPECT_EQ(c.expectedColorSpace, s->m_ActiveColorSpace);
        EXPECT_EQ(c.expectedDensity, s->targetPixelDensity);
        EXPECT_EQ(c.expectedThreshold, s->xboxOnePresentImmediateThreshold);
        ASSERT_EQ(6u, s->m_StackTraceTypes.size());
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(i < c.stackEntries ? (i == 1 ? 2 : 0) : 1, s->m_StackTraceTypes[i]);
    }
}

TEST_F(PlayerSettingsTest, AwakeAppliesStackTraceModesCountingMissingEntriesAsOne)
{
    LogTestCapture capture; // puts the log's stack-trace settings back afterwards
    PlayerSettings* s = Make();
    s->m_StackTraceTypes.resize_initialized(2, true);
    s->m_StackTraceTypes[0] = 0;
    s->m_StackTraceTypes[1] = 2;
    s->AwakeFromLoad(0);
    const StackTraceLogType kExpected[] = {kStackTraceLogNone, kStackTraceLogFull, kStackTraceLogScriptOnly,
                                           kStackTraceLogScriptOnly, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(kExpected[type], GetStackTraceLogType(static_cast<LogType>(type))) << type;
    s->SetStackTraceType(static_cast<LogType>(4), kStackTraceLogNone);
    EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(static_cast<LogType>(4)));
    EXPECT_EQ(0, s->GetStackTraceType(static_cast<LogType>(4)));
}

TEST_F(PlayerSettingsTest, AspectRatios)
{
    PlayerSettings* s = Make();
    AspectRatios& flags = s->m_SupportedAspectRatios;
    flags.m_16x9 = false;
    EXPECT_FALSE(s->IsAspectRatioAllowed(1920, 1080));
    EXPECT_TRUE(s->IsAspectRatioAllowed(1000, 300)); // "Others"
    EXPECT_TRUE(s->IsAspectRatioAllowed(0, 768));
    flags.m_Others = false;
    EXPECT_FALSE(s->IsAspectRatioAllowed(1000, 300));
    EXPECT_FALSE(s->IsAspectRatioAllowed(1024, 0));
    EXPECT_TRUE(s->IsAspectRatioAllowed(1024, 768));
    // 1.3 lies near 4:3 and 5:4: either flag allows it.
    flags.m_4x3 = false;
    EXPECT_TRUE(s->IsAspectRatioAllowed(1300, 1000));
    flags.m_5x4 = false;
    EXPECT_FALSE(s->IsAspectRatioAllowed(1300, 1000));
    flags.m_Others = true;
    EXPECT_FALSE(s->IsAspectRatioAllowed(1300, 1000)); // matched a named ratio: "Others" does not apply
}

TEST_F(PlayerSettingsTest, AutorotationRules)
{
    LogTestCapture capture;
    PlayerSettings* s = Make();
    EXPECT_FALSE(s->GetAutorotation(4));
    s->SetAutorotation(-1, false);
    for (int o = 1; o < 4; ++o)
        s->SetAutorotation(o, false);
    EXPECT_TRUE(s->GetAutorotation(0));
    s->SetAutorotation(0, false);
    EXPECT_TRUE(s->GetAutorotation(0));
    const auto entries = capture.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("orientation out of range", entries[0].message);
    EXPECT_EQ("orientation out of range, ignoring", entries[1].message);
    EXPECT_EQ("all orientations are disabled for auto-rotation. Enabling Portrait", entries[2].message);
    EXPECT_EQ(kLogModeError, entries[2].mode & kLogModeError);
    // Without auto-rotation as default orientation, all four may be off.
    s->defaultScreenOrientation = 1;
    s->SetAutorotation(0, false);
    EXPECT_FALSE(s->GetAutorotation(0));
}

TEST_F(PlayerSettingsTest, RefusedAndConvertedSetters)
{
    LogTestCapture capture;
    PlayerSettings* s = Make();
    s->SetMacFullscreenMode(0);
    EXPECT_EQ(1, s->GetMacFullscreenMode());
    s->SetMacFullscreenMode(3);
    EXPECT_EQ(3, s->GetMacFullscreenMode());
    s->SetOculusSharedDepthBuffer(true);
    s->SetOculusDashSupport(true);
    EXPECT_FALSE(s->vrSettings.oculus.sharedDepthBuffer);
    EXPECT_FALSE(s->vrSettings.oculus.dashSupport);
    const auto entries = capture.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("MacFullscreenMode.CaptureDisplay is deprecated and no longer supported. Will use "
              "MacFullscreenMode.FullscreenWindow instead.",
              entries[0].message);
    EXPECT_EQ("Oculus Shared Depth Buffer cannot be set while the Editor is in Play mode.", entries[1].message);
    EXPECT_EQ("Oculus Dash Support cannot be set while the Editor is in Play mode.", entries[2].message);
}

TEST_F(PlayerSettingsTest, RoundTripsThroughTheFileReader)
{
    PlayerSettings* written = Make();
    written->companyName = "Company";
    written->productName = "Product";
    written->productGUID.data[2] = 0xABCD;
    written->defaultScreenWidth = 1920;
    written->runInBackground = true;
    written->fullscreenMode = 3;
    written->xboxSpeechDB = 77;
    written->m_SupportedAspectRatios.m_5x4 = false;
    written->vrSettings.daydream.enableVideoLayer = true;
    written->vrSettings.oculus.dashSupport = true;
    written->GetSplashScreenSettings().m_SplashScreenLogos.emplace_back().duration = 2.5f;
    written->GetSplashScreenSettings().m_SplashScreenBackgroundColor = kOldSplashScreenBackgroundColor;
    written->cloudProjectId = "cloud";
    written->disableOldInputManagerSupport = true;
    written->m_StackTraceTypes[5] = 2;

    PlayerSettings* read = Make();
    bool converted = true;
    ASSERT_TRUE(ReadManagerFromFileBytes(CurrentManagerFileBytes(*written), *read, &converted));
    EXPECT_FALSE(converted);
    EXPECT_EQ("Company", read->companyName);
    EXPECT_EQ("Product", read->productName);
    EXPECT_EQ(0xABCDu, read->productGUID.data[2]);
    EXPECT_EQ(1920, read->defaultScreenWidth);
    EXPECT_TRUE(read->runInBackground);
    EXPECT_EQ(3, read->fullscreenMode);
    EXPECT_EQ(77u, read->xboxSpeechDB);
    EXPECT_FALSE(read->m_SupportedAspectRatios.m_5x4);
    EXPECT_TRUE(read->vrSettings.daydream.enableVideoLayer);
    EXPECT_TRUE(read->vrSettings.oculus.dashSupport);
    ASSERT_EQ(1u, read->GetSplashScreenSettings().m_SplashScreenLogos.size());
    EXPECT_EQ(2.5f, read->GetSplashScreenSettings().m_SplashScreenLogos[0].duration);
    // A current-version file keeps the colour the game chose, even the old default.
    EXPECT_EQ(kOldSplashScreenBackgroundColor, read->GetSplashScreenSettings().m_SplashScreenBackgroundColor);
    EXPECT_EQ("cloud", read->cloudProjectId);
    EXPECT_TRUE(read->disableOldInputManagerSupport);
    EXPECT_EQ(2, read->m_StackTraceTypes[5]);
}

TEST_F(PlayerSettingsTest, OlderLayoutsReadThroughRenamesAndTheSplashColourRule)
{
    PlayerSettingsStoredV11 v11;
    PlayerSettings* read = Make();
    read->bundleVersion = "not reset";
    bool converted = false;
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(v11, PlayerSettings::kClassID), *read, &converted));
    EXPECT_TRUE(converted);
    EXPECT_EQ("Old Company", read->companyName);
    EXPECT_EQ("2.5.1", read->bundleVersion);
    EXPECT_EQ(640, read->defaultScreenWidthWeb);
    EXPECT_EQ(480, read->defaultScreenHeightWeb);
    EXPECT_FALSE(read->submitAnalytics);
    EXPECT_TRUE(read->muteOtherAudioSources);
    EXPECT_EQ(1, read->m_StereoRenderingPath);
    EXPECT_EQ(kSplashScreenBackgroundColor, read->GetSplashScreenSettings().m_SplashScreenBackgroundColor);
    // Fields the old layout lacks keep their defaults (the reader resets first).
    EXPECT_EQ(1024, read->defaultScreenWidth);
    EXPECT_EQ("public.app-category.games", read->macAppStoreCategory);
    read->CheckConsistency();
    EXPECT_EQ(1, read->m_ActiveColorSpace);

    PlayerSettingsStoredV12 v12;
    PlayerSettings* newer = Make();
    ASSERT_TRUE(ReadManagerFromFileBytes(StoredLayoutFileBytes(v12, PlayerSettings::kClassID), *newer));
    EXPECT_EQ(kOldSplashScreenBackgroundColor, newer->GetSplashScreenSettings().m_SplashScreenBackgroundColor);
}
