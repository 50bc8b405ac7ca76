// Tests of the splash screen with an injected clock and fake sprites, textures and material: the logo
// sequence and its state events, pausing and restarting, the layouts and colours of the worked examples, the
// fade, the background zoom and image choice, and the frames it presents.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SplashScreen.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
// Fake textures are addresses of these.
int g_EngineTexture, g_LogoTexture, g_WhiteTexture, g_Landscape, g_Portrait;

class FakeSplashServices : public SplashScreenServices
{
public:
    double now = 50.0;
    bool hasEngineLogo = true;
    SplashSpriteInfo engineLogo;
    std::map<InstanceID, SplashSpriteInfo> sprites;
    std::map<InstanceID, const void*> textures;
    std::vector<const void*> mainTextures;
    std::vector<std::string> calls;

    FakeSplashServices()
    {
        engineLogo.id = 7;
        engineLogo.texture = &g_EngineTexture;
        engineLogo.rect = Rectf(0, 0, 400, 100);
        engineLogo.textureRect = Rectf(0, 0, 400, 100);
        engineLogo.textureDataWidth = 512, engineLogo.textureDataHeight = 128;
        sprites[7] = engineLogo;
        SplashSpriteInfo logo;
        logo.id = 8;
        logo.texture = &g_LogoTexture;
        logo.rect = Rectf(0, 0, 200, 100); // aspect 2
        logo.textureRect = Rectf(0, 0, 256, 256);
        logo.textureDataWidth = logo.textureDataHeight = 256;
        sprites[8] = logo;
    }
    double GetTime() override { return now; }
    bool FindBuiltinSprite(const char* name, SplashSpriteInfo& out) override
    {
        calls.push_back(std::string("builtin ") + name);
        out = engineLogo;
        return hasEngineLogo;
    }
    bool ResolveSprite(const SpriteReference& reference, SplashSpriteInfo& out) override
    {
        auto it = sprites.find(reference.m_InstanceID);
        if (it == sprites.end())
            return false;
        out = it->second;
        return true;
    }
    const void* ResolveTexture(const Texture2DReference& reference) override
    {
        auto it = textures.find(reference.m_InstanceID);
        return it != textures.end() ? it->second : nullptr;
    }
    bool CreateMaterial(const char* shader) override
    {
        calls.push_back(std::string("material ") + shader);
        return true;
    }
    void SetMaterialMainTexture(const void* texture) override { mainTextures.push_back(texture); }
    int32_t SetMaterialPass() override { return 3; }
    const void* GetWhiteTexture() override { return &g_WhiteTexture; }
    void ClearActiveRenderTarget(const ColorRGBA& c) override
    {
        calls.push_back("clear " + std::to_string(c.r) + " " + std::to_string(c.a));
    }
    void LoadPixelMatrix() override { calls.push_back("LoadPixelMatrix"); }
    void RestoreMatrices() override { calls.push_back("RestoreMatrices"); }
};

class SplashVRDevice : public VRDevice
{
public:
    bool GetPacesFramesItself() override { return false; }
    bool GetPresentsItself() override { return false; }
    bool ShouldShowSplash() override { return true; }
};

class SplashScreen1920 : public ScreenManager
{
public:
    int32_t GetWidth() override { return s_Width; }
    int32_t GetHeight() override { return s_Height; }
    static int32_t s_Width, s_Height;
};
int32_t SplashScreen1920::s_Width = 1920, SplashScreen1920::s_Height = 1080;

std::vector<int32_t>& StateEvents()
{
    static std::vector<int32_t> s_Events;
    return s_Events;
}
void RecordState(SplashScreenState state)
{
    StateEvents().push_back(state);
}

SplashScreenLogo Logo(InstanceID sprite, float duration)
{
    SplashScreenLogo logo;
    logo.logo.m_InstanceID = sprite;
    logo.duration = duration;
    return logo;
}

Rectf QuadRect(const RecordingGfxDevice::Quad& quad)
{
    const auto& v = quad.vertices;
    return Rectf(v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y);
}
} // namespace

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        SplashScreen::ResetState();
        SetSplashScreenServices(&m_Services);
        m_Settings = static_cast<PlayerSettings*>(ProduceObject(
            PlayerSettings::GetClassType(), PlayerSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManagerByIndex(kPlayerSettingsSlot, m_Settings);
        SplashScreen1920::s_Width = 1920, SplashScreen1920::s_Height = 1080;
        SetScreenManagerFactory([]() -> ScreenManager* { return new SplashScreen1920(); });
        InitScreenManager();
        StateEvents().clear();
        GetEngineCallbacks().splashScreenStateChanged.Register(&RecordState);
    }
    void TearDown() override
    {
        GetEngineCallbacks().splashScreenStateChanged.Unregister(&RecordState);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
        DeleteObject(m_Settings);
        SetSplashScreenServices(nullptr);
        SplashScreen::ResetState();
    }
    SplashScreenSettings& Settings() { return m_Settings->GetSplashScreenSettings(); }
    void At(double seconds)
    {
        m_Services.now = 50.0 + seconds;
        SplashScreen::Update();
    }

    FakeSplashServices m_Services;
    PlayerSettings* m_Settings = nullptr;
};

TEST_F(SplashScreenTest, LogoStepsTimingAndStateEvents)
{
    Settings().m_ShowTolvoSplashLogo = false;
    for (const SplashScreenLogo& logo : {Logo(8, 1.0f), Logo(8, 3.0f), Logo(8, 0.0f)})
        Settings().m_SplashScreenLogos.push_back(logo);
    SplashScreen::Begin(false);
    EXPECT_EQ(StateEvents(), std::vector<int32_t>{1});
    EXPECT_EQ(SplashScreen::GetTotalDuration(), 7.0f);
    EXPECT_EQ(SplashScreen::GetBackgroundZoom(), 0.2f);
    EXPECT_EQ(SplashScreen::GetLogoZoom(), 0.6f);
    EXPECT_EQ(m_Services.calls[0], "builtin TolvoSplash-cube.png");
    EXPECT_EQ(m_Services.calls[1], "material Hidden/Internal-GUITexture");
    // Steps of 2, 3 and 2 s, each measured from its set-up.
    struct Step
    {
        double at;
        int32_t index;
        int32_t state;
    };
    const Step steps[] = {{1.99, 0, 1}, {2.0, 1, 1}, {4.99, 1, 1}, {5.0, 2, 1}, {6.99, 2, 1}, {7.0, 3, 2},
                          {7.49, 3, 2}, {7.5, 3, 3}};
    for (const Step& step : steps)
    {
        At(step.at);
        EXPECT_EQ(SplashScreen::GetLogoIndex(), step.index) << step.at;
        EXPECT_EQ(SplashScreen::GetState(), step.state) << step.at;
    }
    EXPECT_EQ(StateEvents(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(SplashScreen::IsFinished());
    EXPECT_TRUE(SplashScreen::IsPastLogos());
}

TEST_F(SplashScreenTest, EngineLogoAsAStepOrBelowTheGameLogos)
{
    // The engine logo as the second entry: a step of its own, drawn black with style 0.
    Settings().m_SplashScreenLogoStyle = 0;
    Settings().m_SplashScreenLogos.push_back(Logo(8, 2.5f));
    Settings().m_SplashScreenLogos.push_back(Logo(7, 4.0f));
    SplashScreen::Begin(false);
    EXPECT_FALSE(SplashScreen::IsEngineLogoBelow());
    EXPECT_EQ(SplashScreen::GetStepTexture(), &g_LogoTexture);
    At(2.5);
    EXPECT_EQ(SplashScreen::GetStepTexture(), &g_EngineTexture);
    EXPECT_EQ(SplashScreen::GetStepDuration(), 4.0);
    EXPECT_EQ(SplashScreen::GetStepColor().r, 0.0f);

    // Only game logos: the engine logo is drawn under them for the whole sequence.
    Settings().m_SplashScreenLogos.clear();
    Settings().m_SplashScreenLogos.push_back(Logo(8, 3.0f));
    SplashScreen::Begin(false);
    EXPECT_TRUE(SplashScreen::IsEngineLogoBelow());
    // An empty list: the engine logo alone for 2 s.
    Settings().m_SplashScreenLogos.clear();
    SplashScreen::Begin(false);
    EXPECT_FALSE(SplashScreen::IsEngineLogoBelow());
    EXPECT_EQ(SplashScreen::GetStepTexture(), &g_EngineTexture);
    EXPECT_EQ(SplashScreen::GetStepDuration(), 2.0);
    // An unresolved logo keeps its slot but shows nothing; NaN durations count as 2 s.
    Settings().m_ShowTolvoSplashLogo = false;
    Settings().m_SplashScreenLogos.push_back(Logo(99, NAN));
    SplashScreen::Begin(false);
    EXPECT_EQ(SplashScreen::GetStepTexture(), nullptr);
    EXPECT_EQ(SplashScreen::GetStepDuration(), 2.0);
}

TEST_F(SplashScreenTest, StartQueriesPauseRestartAndStop)
{
    // Before any start: finished only when disabled, and the query never starts it.
    EXPECT_FALSE(SplashScreen::IsFinished());
    Settings().m_ShowTolvoSplashScreen = false;
    EXPECT_TRUE(SplashScreen::IsFinished());
    EXPECT_EQ(SplashScreen::GetState(), kSplashScreenNotStarted);
    Settings().m_ShowTolvoSplashScreen = true;

    Settings().m_ShowTolvoSplashLogo = false;
    Settings().m_SplashScreenLogos.push_back(Logo(8, 3.0f));
    Settings().m_SplashScreenLogos.push_back(Logo(8, 3.0f));
    SplashScreen::Begin(true);
    At(1.0);
    SplashScreen::SetPaused(true);
    At(6.0); // paused: no step change
    EXPECT_EQ(SplashScreen::GetLogoIndex(), 0);
    SplashScreen::SetPaused(false);
    At(7.99);
    EXPECT_EQ(SplashScreen::GetLogoIndex(), 0); // the step ends 5 s later than it would have
    At(8.0);
    EXPECT_EQ(SplashScreen::GetLogoIndex(), 1);
    // Begin while showing restarts from the first logo without an event; during the fade it fires 1.
    SplashScreen::Begin(true);
    EXPECT_EQ(SplashScreen::GetLogoIndex(), 0);
    EXPECT_EQ(StateEvents(), std::vector<int32_t>{1});
    SplashScreen::BeginFadeOut();
    SplashScreen::BeginFadeOut();
    SplashScreen::Begin(true);
    EXPECT_EQ(StateEvents(), (std::vector<int32_t>{1, 2, 1}));
    SplashScreen::Stop();
    SplashScreen::Stop();
    EXPECT_EQ(StateEvents(), (std::vector<int32_t>{1, 2, 1, 3}));
}

TEST_F(SplashScreenTest, DrawLayoutsOfTheWorkedExamples)
{
    RecordingGfxDevice device;
    Settings().m_SplashScreenAnimation = 0; // no zoom
    Settings().m_SplashScreenLogos.push_back(Logo(8, 10.0f));
    // Engine logo below: its band (210, 183.6, 1500, 226.8), fully covered by a logo of that aspect.
    m_Services.engineLogo.rect = Rectf(0, 0, 1500, 226.8f);
    SplashScreen::Begin(false);
    ASSERT_TRUE(SplashScreen::IsEngineLogoBelow());
    m_Services.now = 55.0; // inside both windows, past the fade-in
    SplashScreen::Draw(true);
    ASSERT_EQ(device.Quads().size(), 3u); // background, game logo, engine logo row
    const Rectf game = QuadRect(device.Quads()[1]);
    EXPECT_FLOAT_EQ(game.x, 528.0f);
    EXPECT_FLOAT_EQ(game.y, 540.0f);
    EXPECT_FLOAT_EQ(game.width, 864.0f);
    EXPECT_FLOAT_EQ(game.height, 432.0f);
    const Rectf band = QuadRect(device.Quads()[2]);
    EXPECT_NEAR(band.x, 210.0f, 1e-3);
    EXPECT_NEAR(band.y, 183.6f, 1e-3);
    EXPECT_NEAR(band.width, 1500.0f, 1e-3);
    EXPECT_NEAR(band.height, 226.8f, 1e-3);
    EXPECT_EQ(device.Quads()[2].pass, 3);
    EXPECT_EQ(m_Services.mainTextures.back(), &g_EngineTexture);
    EXPECT_EQ(device.CallsNamed("BeginFrame").size(), 1u);
    EXPECT_EQ(device.calls[1], "BeginFrame"); // after the validity check
    EXPECT_EQ(device.calls.back(), "PresentFrame");

    // One-logo layout: a logo of aspect 2 at full scale in the box (210, 0, 1500, 1080): 1200 x 600 at (360, 240).
    device.ClearCalls();
    SplashScreen::DrawLogo(Rectf(210, 0, 1500, 1080), &g_LogoTexture, Rectf(0, 0, 1, 1), 2.0f, 0.8f, 5.0f,
                           ColorRGBA(1, 1, 1, 1), false, false, 0.0f, 10.0f);
    ASSERT_EQ(device.Quads().size(), 1u);
    const Rectf one = QuadRect(device.Quads()[0]);
    EXPECT_FLOAT_EQ(one.x, 360.0f);
    EXPECT_FLOAT_EQ(one.y, 240.0f);
    EXPECT_FLOAT_EQ(one.width, 1200.0f);
    EXPECT_FLOAT_EQ(one.height, 600.0f);
    // The quad's corners in order with their uvs, and every colour component halved.
    const auto v = device.Quads()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[1].y, 840.0f);
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(v[3].x, 1560.0f);
    EXPECT_EQ(device.Quads()[0].color[3], 0.5f);
}

TEST_F(SplashScreenTest, LogoFadeWindow)
{
    RecordingGfxDevice device;
    struct Case
    {
        float now;
        float alpha; // before halving
    };
    const Case cases[] = {{0.0f, -1.0f}, {0.4f, 0.5f}, {0.8f, 1.0f}, {1.0f, 1.0f}, {1.2f, 1.0f}, {1.6f, 0.5f},
                          {2.0f, -1.0f}};
    for (const Case& c : cases)
    {
        device.ClearCalls();
        SplashScreen::DrawLogo(Rectf(0, 0, 100, 100), &g_LogoTexture, Rectf(0, 0, 1, 1), 1.0f, 1.0f, c.now,
                               ColorRGBA(1, 1, 1, 0.2f), false, false, 0.0f, 2.0f);
        if (c.alpha < 0.0f)
        {
            EXPECT_TRUE(device.Quads().empty()) << c.now;
            continue;
        }
        ASSERT_EQ(device.Quads().size(), 1u);
        EXPECT_NEAR(device.Quads()[0].color[3], 0.5f * c.alpha, 1e-6) << c.now;
    }
}

TEST_F(SplashScreenTest, BackgroundColoursImagesAndFade)
{
    struct ColorCase
    {
        float value;
        int32_t style;
        float opacity;
        float expected;
    };
    const ColorCase colors[] = {{0.9f, 1, 1.0f, 0.5f}, {0.1f, 0, 0.5f, 0.3f}, {0.4f, 1, 1.0f, 0.4f},
                                {0.1f, 0, 0.0f, 0.1f}};
    for (const ColorCase& c : colors)
    {
        Settings().m_SplashScreenBackgroundColor = ColorRGBA(c.value, c.value, c.value, 0.3f);
        Settings().m_SplashScreenLogoStyle = c.style;
        Settings().m_SplashScreenOverlayOpacity = c.opacity;
        const ColorRGBA result = SplashScreen::GetBackgroundColor();
        EXPECT_NEAR(result.r, c.expected, 1e-5) << c.value;
        EXPECT_EQ(result.a, 1.0f);
    }

    // Image choice: portrait screen with both images uses the portrait one; a portrait image alone is unused.
    Settings().m_SplashScreenBackgroundLandscape.m_InstanceID = 21;
    Settings().m_SplashScreenBackgroundPortrait.m_InstanceID = 22;
    m_Services.textures[22] = &g_Portrait;
    EXPECT_EQ(SplashScreen::GetBackgroundTexture(Rectf(0, 0, 1080, 1920)), nullptr);
    m_Services.textures[21] = &g_Landscape;
    EXPECT_EQ(SplashScreen::GetBackgroundTexture(Rectf(0, 0, 1080, 1920)), &g_Portrait);
    EXPECT_EQ(SplashScreen::GetBackgroundTexture(Rectf(0, 0, 1920, 1080)), &g_Landscape);
    EXPECT_EQ(SplashScreen::GetBackgroundColor().r, 1.0f); // an image is drawn untinted

    // The uv rectangle crops the long side at the image's aspect.
    Settings().m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    const Rectf uv = SplashScreen::GetBackgroundUVRect(Rectf(0, 0, 1920, 1080));
    EXPECT_FLOAT_EQ(uv.width, 1.0f);
    EXPECT_FLOAT_EQ(uv.height, 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(uv.y, (1.0f - 1080.0f / 1920.0f) / 2.0f);

    // Zoom: with backgroundZoom 0.2 and 7 s the uv ends at 1 / 1.07 of its size.
    RecordingGfxDevice device;
    m_Services.textures.erase(22);
    Settings().m_ShowTolvoSplashLogo = false;
    for (const SplashScreenLogo& logo : {Logo(8, 1.0f), Logo(8, 3.0f), Logo(8, 0.0f)})
        Settings().m_SplashScreenLogos.push_back(logo);
    SplashScreen::Begin(false);
    At(2.0), At(5.0); // one step per update
    m_Services.now = 50.0 + 7.0;
    SplashScreen::Draw(false);
    ASSERT_GE(device.Quads().size(), 1u);
    const auto v = device.Quads()[0].vertices;
    EXPECT_NEAR(v[2].v - v[0].v, (1080.0f / 1920.0f) / 1.07f, 1e-5);
    EXPECT_NEAR(v[2].u - v[0].u, 1.0f / 1.07f, 1e-5);
    ASSERT_EQ(SplashScreen::GetState(), kSplashScreenFadingOut);

    // Fade-out: alpha 0.5 a quarter second in, 0 from half a second on.
    m_Services.textures.clear();
    Settings().m_SplashScreenBackgroundLandscape.m_InstanceID = 0;
    struct FadeCase
    {
        double at;
        float alpha;
    };
    for (const FadeCase& c : {FadeCase{0.25, 0.5f}, FadeCase{0.499, 0.0f}})
    {
        device.ClearCalls();
        m_Services.now = 50.0 + 7.0 + c.at;
        SplashScreen::Draw(false);
        ASSERT_EQ(device.Quads().size(), 1u) << c.at;
        if (c.at < 0.3)
            EXPECT_NEAR(device.Quads()[0].color[3], 0.5f * c.alpha, 1e-6);
        else
            EXPECT_NEAR(device.Quads()[0].color[3], 0.0f, 1e-4);
    }
    EXPECT_EQ(m_Services.mainTextures.back(), &g_WhiteTexture);
}

TEST_F(SplashScreenTest, FramesWithoutLogoVRSplashAndScriptStarts)
{
    RecordingGfxDevice device;
    // No engine logo: no material; the frame is cleared to the background and presented, with no quads.
    m_Services.hasEngineLogo = false;
    SplashScreen::Begin(false);
    EXPECT_FALSE(SplashScreen::HasMaterial());
    m_Services.calls.clear();
    SplashScreen::Draw(true);
    EXPECT_TRUE(device.Quads().empty());
    EXPECT_EQ(m_Services.calls.front().rfind("clear", 0), 0u);
    EXPECT_EQ(device.calls.back(), "PresentFrame");

    // A sprite rectangle of zero height shows no logo; the background still draws.
    m_Services.hasEngineLogo = true;
    m_Services.sprites[8].rect = Rectf(0, 0, 100, 0);
    Settings().m_ShowTolvoSplashLogo = false;
    Settings().m_SplashScreenLogos.push_back(Logo(8, 3.0f));
    SplashScreen::Begin(false);
    EXPECT_EQ(SplashScreen::GetStepTexture(), nullptr);
    device.ClearCalls();
    m_Services.now += 1.0;
    SplashScreen::Draw(true);
    EXPECT_EQ(device.Quads().size(), 1u);

    // Started by script: drawn but not presented by the splash.
    SplashScreen::Begin(true);
    device.calls.clear();
    SplashScreen::Draw(true);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "PresentFrameWithArgument -1"), 0);

    // A lost device skips the frame after one recovery attempt.
    device.Answer("IsValidState", false);
    device.calls.clear();
    SplashScreen::Draw(true);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"IsValidState", "HandleInvalidState"}));
    device.Answer("IsValidState", true);

    // A VR device with a splash of its own finishes the splash without drawing or presenting.
    SplashVRDevice vr;
    SetVRDeviceInterface(&vr);
    device.calls.clear();
    SplashScreen::Draw(true);
    SetVRDeviceInterface(nullptr);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(SplashScreen::GetState(), kSplashScreenFinished);

    // DrawForDisplay starts an enabled splash that main did not start, and stops drawing once finished.
    SplashScreen::ResetState();
    SplashScreen::DrawForDisplay();
    EXPECT_EQ(SplashScreen::GetState(), kSplashScreenShowingLogos);
    SplashScreen::Stop();
    device.calls.clear();
    SplashScreen::DrawForDisplay();
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(SplashScreenTest, LinearColourSpaceConvertsColoursButNotAlpha)
{
    m_Settings->SetActiveColorSpace(1);
    const ColorRGBA linear = SplashScreen::GammaToActiveColorSpace(ColorRGBA(0.5f, 0.04f, 1.5f, 0.5f));
    EXPECT_NEAR(linear.r, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6);
    EXPECT_NEAR(linear.g, 0.04f / 12.92f, 1e-7);
    EXPECT_NEAR(linear.b, std::pow(1.5f, 2.2f), 1e-5);
    EXPECT_EQ(linear.a, 0.5f);
    m_Settings->SetActiveColorSpace(0);
    EXPECT_EQ(SplashScreen::GammaToActiveColorSpace(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f)).r, 0.5f);
}
