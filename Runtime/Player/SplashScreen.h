// `SplashScreen`: the process-wide splash module. It shows the game's logos (and, when set, the engine's own)
// over a background while the first scene loads: a state machine timed by the engine clock, and frames drawn
// as immediate-mode quads in pixel coordinates of the main display. Sprites, textures, the material, clears
// and matrices belong to subsystems that fill SplashScreenServices; until they do, the splash finds no logo.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Player/SettingsReferences.h"

enum SplashScreenState : int32_t
{
    kSplashScreenNotStarted = 0,
    kSplashScreenShowingLogos = 1,
    kSplashScreenFadingOut = 2,
    kSplashScreenFinished = 3
};

extern const char* const kSplashEngineLogoSpriteName; // "TolvoSplash-cube.png"
extern const char* const kSplashShaderName;           // "Hidden/Internal-GUITexture"

// What the splash needs of a sprite: its identity, its rectangle, and its render data's texture and pixels.
struct SplashSpriteInfo
{
    InstanceID id = 0;
    const void* texture = nullptr;
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};        // the sprite's rectangle
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f}; // its part of the texture, in pixels
    float textureDataWidth = 0.0f;
    float textureDataHeight = 0.0f;
};

// The services of other subsystems the splash uses; the base answers as if none had landed.
class SplashScreenServices
{
public:
    virtual ~SplashScreenServices() = default;
    // Seconds on the engine clock (GetTimeSinceStartup).
    virtual double GetTime();
    virtual bool FindBuiltinSprite(const char* name, SplashSpriteInfo& out);
    virtual bool ResolveSprite(const SpriteReference& reference, SplashSpriteInfo& out);
    virtual const void* ResolveTexture(const Texture2DReference& reference);
    // A new material (hide flags 61) of the shader; false when it cannot be made.
    virtual bool CreateMaterial(const char* shaderName);
    virtual void SetMaterialMainTexture(const void* texture);
    // Material::SetPass of pass 0 with the global keyword state, immediate; the pass result.
    virtual int32_t SetMaterialPass();
    virtual const void* GetWhiteTexture();
    // Clears colour, depth and stencil (flags 7) of the active target to the colour, depth 1, stencil 0.
    virtual void ClearActiveRenderTarget(const ColorRGBA& color);
    // Saves the device matrices and loads the pixel matrix of display 0; RestoreMatrices undoes it.
    virtual void LoadPixelMatrix();
    virtual void RestoreMatrices();
};
// Installs the services (null: the base's answers).
void SetSplashScreenServices(SplashScreenServices* services);
SplashScreenServices& GetSplashScreenServices();

class SplashScreen
{
public:
    static bool IsEnabled();
    static void Begin(bool startedByScript);
    static void Update();
    static bool IsPastLogos();
    static bool IsFinished();
    static void BeginFadeOut();
    static void Stop();
    static void SetPaused(bool paused);
    static void Draw(bool clearToBackground);
    static void DrawForDisplay();

    static SplashScreenState GetState();
    static void SetState(SplashScreenState state);

    // Drawing helpers.
    static void DrawLogo(const Rectf& rect, const void* texture, const Rectf& uv, float aspect, float scale, float now,
                         const ColorRGBA& color, bool zoom, bool anchorToBottom, float start, float end);
    static void DrawTexturedQuad(const Rectf& rect, const void* texture, const ColorRGBA& color, const Rectf& uv);
    static Rectf GetSpriteUVRect(const SplashSpriteInfo& sprite);
    static const void* GetBackgroundTexture(const Rectf& screen);
    static ColorRGBA GetBackgroundColor();
    static Rectf GetBackgroundUVRect(const Rectf& screen);
    // r, g and b from gamma to linear when the active colour space is linear; alpha untouched.
    static ColorRGBA GammaToActiveColorSpace(const ColorRGBA& color);

    // The module state back to its start (tests, and the runtime clean-up).
    static void ResetState();
    // Read-only views for tests.
    static double GetStepDuration();
    static float GetTotalDuration();
    static bool IsEngineLogoBelow();
    static int32_t GetLogoIndex();
    static const void* GetStepTexture();
    static ColorRGBA GetStepColor();
    static bool HasMaterial();
    static float GetBackgroundZoom();
    static float GetLogoZoom();
};
