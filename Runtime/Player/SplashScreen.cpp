#include "Runtime/Player/SplashScreen.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/ActiveColorSpace.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

const char* const kSplashEngineLogoSpriteName = "TolvoSplash-cube.png";
const char* const kSplashShaderName = "Hidden/Internal-GUITexture";

namespace
{
const ColorRGBA kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const double kFadeOutDuration = 0.5;
const float kMinimumLogoDuration = 2.0f;

struct SplashState
{
    SplashScreenState state = kSplashScreenNotStarted;
    bool startedByScript = false;
    bool paused = false;
    double pauseStart = 0.0;
    double beginTime = 0.0;
    double stepStart = 0.0;
    double stepDuration = 0.0;
    float totalDuration = 0.0f;
    int32_t logoIndex = 0;
    bool engineLogoBelow = false;
    const void* stepTexture = nullptr;
    Rectf stepUV{0.0f, 0.0f, 0.0f, 0.0f};
    float stepAspect = 0.0f;
    ColorRGBA stepColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool hasEngineLogo = false;
    SplashSpriteInfo engineLogo;
    float engineLogoAspect = 0.0f;
    bool material = false;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
};
SplashState s_Splash;

SplashScreenServices s_DefaultServices;
SplashScreenServices* s_Services = &s_DefaultServices;

double Now()
{
    return GetSplashScreenServices().GetTime();
}

// max(2, d): 2 whenever d is not greater than 2, also for a value that is not a number.
float StepLength(float duration)
{
    return duration > kMinimumLogoDuration ? duration : kMinimumLogoDuration;
}

// Width over height; a rectangle without height has no usable aspect (0 shows no logo).
float AspectOf(const Rectf& rect)
{
    const float aspect = rect.width / rect.height;
    return std::isfinite(aspect) && aspect > 0.0f ? aspect : 0.0f;
}

SplashScreenSettings* Settings()
{
    PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? &settings->GetSplashScreenSettings() : nullptr;
}

bool ResolveLogoSprite(const SplashScreenLogo& logo, SplashSpriteInfo& out)
{
    return !logo.logo.IsNull() && GetSplashScreenServices().ResolveSprite(logo.logo, out);
}

bool IsEngineLogo(const SplashSpriteInfo& sprite)
{
    return s_Splash.hasEngineLogo && sprite.id == s_Splash.engineLogo.id;
}

void SetupEngineLogoStep(const SplashScreenLogo* entry)
{
    s_Splash.stepDuration = entry != nullptr ? StepLength(entry->duration) : kMinimumLogoDuration;
    s_Splash.stepAspect = s_Splash.engineLogoAspect;
    s_Splash.stepTexture = s_Splash.engineLogo.texture;
    const SplashScreenSettings* settings = Settings();
    s_Splash.stepColor = settings != nullptr && settings->m_SplashScreenLogoStyle == 0 ? kBlack : kWhite;
    s_Splash.stepUV = SplashScreen::GetSpriteUVRect(s_Splash.engineLogo);
}

bool SetupLogoStep(int32_t index)
{
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr || index < 0 || static_cast<uint32_t>(index) >= settings->m_SplashScreenLogos.size())
    {
        s_Splash.stepTexture = nullptr;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[static_cast<uint32_t>(index)];
    SplashSpriteInfo sprite;
    const bool resolved = ResolveLogoSprite(entry, sprite);
    if (resolved && IsEngineLogo(sprite))
    {
        SetupEngineLogoStep(&entry);
        return true;
    }
    if (!resolved)
        s_Splash.stepTexture = nullptr;
    else
    {
        s_Splash.stepAspect = AspectOf(sprite.rect);
        s_Splash.stepColor = kWhite;
        // A sprite without a usable aspect shows no logo; its time slot stays.
        s_Splash.stepTexture = s_Splash.stepAspect > 0.0f ? sprite.texture : nullptr;
        s_Splash.stepUV = SplashScreen::GetSpriteUVRect(sprite);
    }
    s_Splash.stepDuration = StepLength(entry.duration);
    return true;
}

void EnterState(SplashScreenState state)
{
    if (s_Splash.state != state)
        SplashScreen::SetState(state);
}

void Present()
{
    GfxDevice& device = GetGfxDevice();
    int32_t argument = -1;
    if (GetGraphicsCaps().requiresBlitToScreen)
    {
        if (ScreenManager* screen = GetScreenManagerOrNull())
            argument = screen->SetupBlitToScreen();
    }
    device.SetInvertProjectionMatrix(false);
    if (!s_Splash.startedByScript)
        device.PresentFrameWithArgument(argument);
}

void ScreenSize(float& width, float& height)
{
    ScreenManager* screen = GetScreenManagerOrNull();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}

void DrawBackground()
{
    const float zoom = 0.05f * s_Splash.backgroundZoom;
    const float now = static_cast<float>(Now());
    const float remaining = s_Splash.totalDuration - (now - static_cast<float>(s_Splash.beginTime));
    ColorRGBA color = SplashScreen::GammaToActiveColorSpace(SplashScreen::GetBackgroundColor());
    if (s_Splash.state == kSplashScreenFadingOut && !s_Splash.paused)
    {
        const float elapsed = static_cast<float>(Now() - s_Splash.stepStart);
        const float t = elapsed > 0.5f ? 1.0f : std::clamp(2.0f * elapsed, 0.0f, 1.0f);
        const float q = 3.0f * t * t - 2.0f * t * t * t;
        color.a = (1.0f - q) * color.a;
    }
    float width, height;
    ScreenSize(width, height);
    const Rectf screen(0.0f, 0.0f, width, height);
    if (const void* image = SplashScreen::GetBackgroundTexture(screen))
    {
        Rectf uv = SplashScreen::GetBackgroundUVRect(screen);
        const float s = (remaining * zoom + 1.0f) / (zoom * s_Splash.totalDuration + 1.0f);
        uv.x += (uv.width - s * uv.width) / 2.0f;
        uv.y += (uv.height - s * uv.height) / 2.0f;
        uv.width *= s;
        uv.height *= s;
        SplashScreen::DrawTexturedQuad(screen, image, color, uv);
        return;
    }
    SplashScreen::DrawTexturedQuad(screen, GetSplashScreenServices().GetWhiteTexture(), color,
                                   Rectf(0.0f, 0.0f, 1.0f, 1.0f));
}

void DrawLogos()
{
    float width, height;
    ScreenSize(width, height);
    const float m = std::min(width, height);
    const Rectf box((width - m) / 4.0f, (height - m) / 4.0f, (width + m) / 2.0f, (height + m) / 2.0f);
    const float now = static_cast<float>(Now());
    const float stepStart = static_cast<float>(s_Splash.stepStart);
    const float stepEnd = static_cast<float>(s_Splash.stepStart + s_Splash.stepDuration);
    if (s_Splash.engineLogoBelow)
    {
        SplashScreen::DrawLogo(Rectf(box.x, height / 2.0f, box.width, height / 2.0f), s_Splash.stepTexture,
                               s_Splash.stepUV, s_Splash.stepAspect, 0.8f, now, s_Splash.stepColor, true, true,
                               stepStart, stepEnd);
        const SplashScreenSettings* settings = Settings();
        const ColorRGBA color = settings != nullptr && settings->m_SplashScreenLogoStyle == 0 ? kBlack : kWhite;
        const Rectf row(box.x, box.y + 0.275f * box.height - 0.105f * m, box.width, 0.21f * m);
        SplashScreen::DrawLogo(row, s_Splash.engineLogo.texture, SplashScreen::GetSpriteUVRect(s_Splash.engineLogo),
                               s_Splash.engineLogoAspect, 1.0f, now, color, false, false,
                               static_cast<float>(s_Splash.beginTime),
                               static_cast<float>(s_Splash.beginTime + s_Splash.totalDuration));
        return;
    }
    Rectf rect = box;
    float scale = 0.8f;
    if (s_Splash.hasEngineLogo && s_Splash.stepTexture == s_Splash.engineLogo.texture)
    {
        rect = Rectf(box.x, box.y + box.height / 2.0f - 0.105f * m, box.width, 0.21f * m);
        scale = 1.0f;
    }
    SplashScreen::DrawLogo(rect, s_Splash.stepTexture, s_Splash.stepUV, s_Splash.stepAspect, scale, now,
                           s_Splash.stepColor, true, false, stepStart, stepEnd);
}
} // namespace

// ---- Services: the answers while no owner has installed its own -----------------------------------------

double SplashScreenServices::GetTime()
{
    return GetTimeSinceStartup();
}
bool SplashScreenServices::FindBuiltinSprite(const char*, SplashSpriteInfo&)
{
    return false;
}
bool SplashScreenServices::ResolveSprite(const SpriteReference&, SplashSpriteInfo&)
{
    return false;
}
const void* SplashScreenServices::ResolveTexture(const Texture2DReference&)
{
    return nullptr;
}
bool SplashScreenServices::CreateMaterial(const char*)
{
    return false;
}
void SplashScreenServices::SetMaterialMainTexture(const void*) {}
int32_t SplashScreenServices::SetMaterialPass()
{
    return 0;
}
const void* SplashScreenServices::GetWhiteTexture()
{
    return nullptr;
}
void SplashScreenServices::ClearActiveRenderTarget(const ColorRGBA&) {}
void SplashScreenServices::LoadPixelMatrix() {}
void SplashScreenServices::RestoreMatrices() {}

void SetSplashScreenServices(SplashScreenServices* services)
{
    s_Services = services != nullptr ? services : &s_DefaultServices;
}

SplashScreenServices& GetSplashScreenServices()
{
    return *s_Services;
}

// ---- State machine -----------------------------------------------------------------------------------------

bool SplashScreen::IsEnabled()
{
    const SplashScreenSettings* settings = Settings();
    return settings != nullptr && settings->m_ShowTolvoSplashScreen;
}

SplashScreenState SplashScreen::GetState()
{
    return s_Splash.state;
}

void SplashScreen::SetState(SplashScreenState state)
{
    s_Splash.state = state;
    GetEngineCallbacks().splashScreenStateChanged.Invoke(state);
}

void SplashScreen::Begin(bool startedByScript)
{
    if (s_Splash.state != kSplashScreenShowingLogos)
        SetState(kSplashScreenShowingLogos);
    const double now = Now();
    s_Splash.startedByScript = startedByScript;
    s_Splash.stepStart = s_Splash.beginTime = now;

    const SplashScreenSettings* settings = Settings();
    const int32_t animation = settings != nullptr ? settings->m_SplashScreenAnimation : 0;
    if (animation == 1)
        s_Splash.backgroundZoom = 0.2f, s_Splash.logoZoom = 0.6f;
    else if (animation == 2)
    {
        s_Splash.backgroundZoom = settings->m_SplashScreenBackgroundAnimationZoom;
        s_Splash.logoZoom = settings->m_SplashScreenLogoAnimationZoom;
    }
    else
        s_Splash.backgroundZoom = s_Splash.logoZoom = 0.0f;

    SplashScreenServices& services = GetSplashScreenServices();
    s_Splash.hasEngineLogo = services.FindBuiltinSprite(kSplashEngineLogoSpriteName, s_Splash.engineLogo);
    if (!s_Splash.hasEngineLogo)
    {
        s_Splash.material = false;
        return;
    }
    s_Splash.material = services.CreateMaterial(kSplashShaderName);
    s_Splash.engineLogoAspect = AspectOf(s_Splash.engineLogo.rect);

    float total = 0.0f;
    bool containsEngineLogo = false;
    if (settings != nullptr)
    {
        for (const SplashScreenLogo& logo : settings->m_SplashScreenLogos)
        {
            total += StepLength(logo.duration);
            SplashSpriteInfo sprite;
            if (ResolveLogoSprite(logo, sprite) && IsEngineLogo(sprite))
                containsEngineLogo = true;
        }
    }
    s_Splash.totalDuration = StepLength(total);

    s_Splash.logoIndex = 0;
    if (settings != nullptr && settings->m_ShowTolvoSplashLogo)
    {
        s_Splash.engineLogoBelow = !containsEngineLogo;
        if (!SetupLogoStep(0))
        {
            s_Splash.engineLogoBelow = false;
            SetupEngineLogoStep(nullptr);
        }
        return;
    }
    s_Splash.engineLogoBelow = false;
    SetupLogoStep(0);
}

void SplashScreen::Update()
{
    if (s_Splash.paused)
        return;
    if (s_Splash.state == kSplashScreenNotStarted)
    {
        Begin(false);
        if (s_Splash.state == kSplashScreenFinished)
            return;
    }
    else if (s_Splash.state == kSplashScreenFinished)
        return;

    const double now = Now();
    const float elapsed = static_cast<float>(now - s_Splash.stepStart);
    if (!(static_cast<double>(elapsed) >= s_Splash.stepDuration))
        return;
    if (s_Splash.state == kSplashScreenShowingLogos)
    {
        ++s_Splash.logoIndex;
        if (SetupLogoStep(s_Splash.logoIndex))
        {
            s_Splash.stepStart = now;
            return;
        }
        EnterState(kSplashScreenFadingOut);
        s_Splash.stepDuration = kFadeOutDuration;
        s_Splash.stepStart = now;
        return;
    }
    if (s_Splash.state == kSplashScreenFadingOut)
    {
        EnterState(kSplashScreenFinished);
        s_Splash.startedByScript = false;
        s_Splash.stepStart = now;
    }
}

bool SplashScreen::IsPastLogos()
{
    return s_Splash.state > kSplashScreenShowingLogos;
}

bool SplashScreen::IsFinished()
{
    if (s_Splash.state != kSplashScreenNotStarted)
    {
        Update();
        if (s_Splash.state != kSplashScreenNotStarted)
            return s_Splash.state == kSplashScreenFinished;
    }
    return !IsEnabled();
}

void SplashScreen::BeginFadeOut()
{
    EnterState(kSplashScreenFadingOut);
    s_Splash.stepDuration = kFadeOutDuration;
    s_Splash.stepStart = Now();
}

void SplashScreen::Stop()
{
    EnterState(kSplashScreenFinished);
    s_Splash.startedByScript = false;
}

void SplashScreen::SetPaused(bool paused)
{
    if (paused)
    {
        s_Splash.pauseStart = Now();
        s_Splash.paused = true;
        return;
    }
    if (s_Splash.paused)
        s_Splash.stepStart += Now() - s_Splash.pauseStart;
    s_Splash.paused = false;
}

void SplashScreen::DrawForDisplay()
{
    if (s_Splash.state != kSplashScreenNotStarted)
        Update();
    if (s_Splash.state == kSplashScreenNotStarted && !IsEnabled())
        return;
    if (s_Splash.state == kSplashScreenFinished)
        return;
    Draw(s_Splash.state < kSplashScreenFadingOut);
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void SplashScreen::Draw(bool clearToBackground)
{
    SplashScreenServices& services = GetSplashScreenServices();
    VRDevice* vr = GetVRDeviceInterface();
    if (vr != nullptr && vr->ShouldShowSplash())
    {
        EnterState(kSplashScreenFinished);
        return;
    }
    Update();
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool wasInsideFrame = device.IsInsideFrame();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    if (!wasInsideFrame)
        device.BeginFrame();
    if (clearToBackground)
    {
        const SplashScreenSettings* settings = Settings();
        const ColorRGBA background = settings != nullptr ? settings->m_SplashScreenBackgroundColor : kBlack;
        services.ClearActiveRenderTarget(GammaToActiveColorSpace(background));
    }
    services.LoadPixelMatrix();
    // Without the engine logo no material was made: the frame shows the cleared background only.
    if (s_Splash.material)
    {
        if (s_Splash.state != kSplashScreenFinished)
            DrawBackground();
        if (s_Splash.state == kSplashScreenShowingLogos)
            DrawLogos();
    }
    if (!wasInsideFrame)
        device.EndFrame();
    Present();
    services.RestoreMatrices();
}

void SplashScreen::DrawLogo(const Rectf& rect, const void* texture, const Rectf& uv, float aspect, float scale,
                            float now, const ColorRGBA& color, bool zoom, bool anchorToBottom, float start, float end)
{
    if (texture == nullptr || !(aspect > 0.0f))
        return;
    float f = std::min(now - start, end - now) / 0.8f;
    if (!(f > 0.0f))
        return;
    f = std::min(f, 1.0f);
    float b = scale;
    if (zoom)
        b = scale / (s_Splash.logoZoom * 0.05f * (end - now) + 1.0f);
    const float h0 = rect.height * b;
    const float w0 = rect.width * b;
    float width, height;
    if (w0 > aspect * h0)
        width = aspect * h0, height = h0;
    else
        width = w0, height = w0 / aspect;
    const float x = rect.x + rect.width / 2.0f - width / 2.0f;
    const float y = anchorToBottom ? rect.y + h0 / 2.0f - height / 2.0f : rect.y + rect.height / 2.0f - height / 2.0f;
    ColorRGBA c = GammaToActiveColorSpace(color);
    c.a = f;
    DrawTexturedQuad(Rectf(x, y, width, height), texture, c, uv);
}

void SplashScreen::DrawTexturedQuad(const Rectf& rect, const void* texture, const ColorRGBA& color, const Rectf& uv)
{
    SplashScreenServices& services = GetSplashScreenServices();
    services.SetMaterialMainTexture(texture);
    const int32_t pass = services.SetMaterialPass();
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, pass);
    device.ImmediateColor(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f * color.a);
    device.ImmediateTexCoordAll(uv.x, uv.y, 0.0f);
    device.ImmediateVertex(rect.x, rect.y, 0.0f);
    device.ImmediateTexCoordAll(uv.x, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(rect.x, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y, 0.0f);
    device.ImmediateEnd();
}

Rectf SplashScreen::GetSpriteUVRect(const SplashSpriteInfo& sprite)
{
    const Rectf& r = sprite.textureRect;
    const float tw = sprite.textureDataWidth;
    const float th = sprite.textureDataHeight;
    return Rectf(r.x / tw, r.y / th, r.width / tw, r.height / th);
}

const void* SplashScreen::GetBackgroundTexture(const Rectf& screen)
{
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr)
        return nullptr;
    SplashScreenServices& services = GetSplashScreenServices();
    const void* landscape = services.ResolveTexture(settings->m_SplashScreenBackgroundLandscape);
    if (landscape == nullptr)
        return nullptr;
    const void* portrait = services.ResolveTexture(settings->m_SplashScreenBackgroundPortrait);
    if (portrait == nullptr)
        return landscape;
    return screen.height <= screen.width ? landscape : portrait;
}

ColorRGBA SplashScreen::GetBackgroundColor()
{
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr)
        return kBlack;
    const ColorRGBA& stored = settings->m_SplashScreenBackgroundColor;
    ColorRGBA c(stored.r, stored.g, stored.b, 1.0f);
    if (GetSplashScreenServices().ResolveTexture(settings->m_SplashScreenBackgroundLandscape) != nullptr)
        return kWhite;
    const float o = std::max(0.0f, settings->m_SplashScreenOverlayOpacity);
    if (o <= 0.0f)
        return c;
    if (settings->m_SplashScreenLogoStyle != 1)
    {
        const float lo = std::min({c.r, c.g, c.b});
        if (lo >= 0.5f)
            return c;
        const float k = (1.0f - 0.5f / (1.0f - lo)) * o;
        c.r = c.r * (1.0f - k) + k, c.g = c.g * (1.0f - k) + k, c.b = c.b * (1.0f - k) + k;
        return c;
    }
    const float hi = std::max({c.r, c.g, c.b});
    if (hi <= 0.5f)
        return c;
    const float k = (1.0f - 0.5f / hi) * o;
    c.r *= 1.0f - k, c.g *= 1.0f - k, c.b *= 1.0f - k;
    return c;
}

Rectf SplashScreen::GetBackgroundUVRect(const Rectf& screen)
{
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr)
        return Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    const float rw = screen.width;
    const float rh = screen.height;
    const bool hasPortrait = GetSplashScreenServices().ResolveTexture(settings->m_SplashScreenBackgroundPortrait) !=
                             nullptr;
    ScreenManager* screenManager = GetScreenManagerOrNull();
    const bool portraitScreen = screenManager != nullptr && screenManager->GetHeight() > screenManager->GetWidth();
    const float a = hasPortrait && portraitScreen ? settings->m_SplashScreenBackgroundPortraitAspect
                                                  : settings->m_SplashScreenBackgroundLandscapeAspect;
    float sx, sy;
    if (a * rh < rw)
        sx = 1.0f, sy = a * rh / rw;
    else
        sy = 1.0f, sx = rw / (a * rh);
    const Rectf& base = hasPortrait && rh > rw ? settings->m_SplashScreenBackgroundPortraitUvs
                                               : settings->m_SplashScreenBackgroundLandscapeUvs;
    const float width = sx * base.width;
    const float height = sy * base.height;
    return Rectf(base.x + (base.width - width) / 2.0f, base.y + (base.height - height) / 2.0f, width, height);
}

ColorRGBA SplashScreen::GammaToActiveColorSpace(const ColorRGBA& color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    return ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

void SplashScreen::ResetState()
{
    s_Splash = SplashState();
}
double SplashScreen::GetStepDuration()
{
    return s_Splash.stepDuration;
}
float SplashScreen::GetTotalDuration()
{
    return s_Splash.totalDuration;
}
bool SplashScreen::IsEngineLogoBelow()
{
    return s_Splash.engineLogoBelow;
}
int32_t SplashScreen::GetLogoIndex()
{
    return s_Splash.logoIndex;
}
const void* SplashScreen::GetStepTexture()
{
    return s_Splash.stepTexture;
}
ColorRGBA SplashScreen::GetStepColor()
{
    return s_Splash.stepColor;
}
bool SplashScreen::HasMaterial()
{
    return s_Splash.material;
}
float SplashScreen::GetBackgroundZoom()
{
    return s_Splash.backgroundZoom;
}
float SplashScreen::GetLogoZoom()
{
    return s_Splash.logoZoom;
}
