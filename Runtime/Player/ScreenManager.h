// `ScreenManager`: the engine's single owner of the screen state (window size and full-screen mode, pending
// resolution requests, cursor visibility and lock, orientation, and the texture and material that blit an
// off-screen back buffer). This is the platform-independent base; the platform's subclass owns the window
// and overrides the platform operations. Requests are recorded here and applied once per frame.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct Resolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0; // Hz; 0 when not reported

    bool operator==(const Resolution& o) const
    {
        return width == o.width && height == o.height && refreshRate == o.refreshRate;
    }
};

// Full-screen modes: 0, 1 and 2 are full-screen kinds, 3 a window; -1 is "not set" and counts as full screen.
enum FullscreenMode : int32_t
{
    kFullscreenModeNotSet = -1,
    kExclusiveFullscreen = 0,
    kFullscreenWindow = 1,
    kMaximizedWindow = 2,
    kWindowed = 3
};

// Reasons for which the cursor lock is suspended.
enum CursorLockSuspendReason : int32_t
{
    kCursorLockSuspendPaused = 1,
    kCursorLockSuspendNoFocus = 4
};

// Hide flags of the blit texture and material (not saved, not shown).
constexpr int32_t kBlitObjectHideFlags = 61;

// The blit's texture and material belong to the texture and material subsystems; they install these
// operations. Without them the base creates nothing and the blit answers -1.
struct ScreenBlitOperations
{
    // Creates the back-buffer texture stand-in (a `LowerResBlitTexture`, class id 1480428607).
    void* (*createBlitTexture)();
    // Stores the screen size as the texture's data size and its texel size.
    void (*setBlitTextureSize)(void* texture, int32_t width, int32_t height, float texelWidth, float texelHeight);
    // A material of the shader "Hidden/BlitCopy" with "_MainTex" set to the texture; null when not found.
    void* (*createBlitMaterial)(void* texture);
    // Material::SetPass for pass 0 with the global keywords, applied at once; -1 on failure.
    int32_t (*setPass)(void* material);
};
void SetScreenBlitOperations(const ScreenBlitOperations* operations);

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Virtual operations in slot order.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate);
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate);
    virtual void SetActiveDisplay(int32_t displayIndex) { (void)displayIndex; }
    virtual void GetResolutions(dynamic_array<Resolution>& out) { out.clear(); }
    virtual Resolution GetCurrentResolutionUncalled() { return GetCurrentResolution(); }
    virtual Resolution GetCurrentResolution();
    virtual bool GetCursorVisible() { return true; }
    virtual void SetCursorVisible(bool visible) { (void)visible; }
    virtual void UnusedSlot0() {}
    virtual bool IsCursorLockDeferred() { return false; }
    virtual bool UnusedSlot1() { return true; }
    virtual void UnusedSlot2() {}
    virtual int32_t GetSleepTimeout() { return -1; }
    virtual void SetSleepTimeout(int32_t timeout) { (void)timeout; }
    virtual bool GetIsFocused() { return true; }
    virtual void UnusedSlot3() {}
    virtual bool GetMouseInsideWindow() { return m_MouseInsideWindow; }
    virtual void SetMouseInsideWindow(bool inside);
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual Rectf GetSafeArea();
    virtual void RefreshResolution();
    virtual float GetDPI() { return 0.0f; }
    virtual bool GetFullscreen() { return IsFullscreenMode(m_FullscreenMode); }
    virtual int32_t GetFullscreenMode() { return m_FullscreenMode; }
    virtual bool GetStereoscopic() { return false; }
    virtual bool IgnoresWindowResize() { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    virtual void SetOrientationEnabled(int32_t orientationBits, bool enabled);
    virtual void UnusedSlot4() {}
    virtual void ApplyCursorLockMode(int32_t mode) { (void)mode; }

    void SetFullscreen(bool fullscreen);
    void SetFullscreenMode(int32_t mode);
    void SetCursorLockMode(int32_t mode);
    void SetCursorLockAllowed(bool allowed, int32_t reasonBits);
    // Recomputes whether the mouse lies inside the window from the input manager's mouse position.
    void UpdateMouseInWindow();
    void UpdateMouseInWindow(const Vector2f& mousePosition);
    bool IsOrientationEnabled(int32_t orientationBits) const { return (m_EnabledOrientations & orientationBits) != 0; }

    void* GetBlitTexture();
    bool HasBlitTexture() const { return m_BlitTexture != nullptr; }
    void* GetBlitMaterial() const { return m_BlitMaterial; }
    // Prepares the blit of the back buffer; the pass result for the device (-1 on failure, or while the
    // screen has no area).
    int32_t SetupBlitToScreen();
    // Display 0 is this screen; others are the connected displays. An index that names no display answers
    // display 0's rectangle, so callers never work with an undefined area.
    Rectf GetDisplayRect(int32_t displayIndex);

    // Whether a mode counts as full screen (-1 included).
    static bool IsFullscreenMode(int32_t mode) { return mode >= -1 && mode <= 2; }

    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    int32_t GetRequestedFullscreenMode() const { return m_RequestedFullscreenMode; }
    int32_t GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    int32_t GetAppliedCursorLockMode() const { return m_AppliedCursorLockMode; }
    int32_t GetCursorLockSuspendMask() const { return m_CursorLockSuspendMask; }
    bool GetAllowCursorHide() const { return m_AllowCursorHide; }
    // Whether a hidden cursor stays hidden in a window; the player clears it on pause and at quit.
    void SetWindowedCursorHiding(bool hiding) { m_WindowedCursorHiding = hiding; }
    bool GetWindowedCursorHiding() const { return m_WindowedCursorHiding; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    int32_t GetEnabledOrientations() const { return m_EnabledOrientations; }

    // The input manager's mouse position in window pixels; installed by the input layer.
    typedef bool (*MousePositionFunction)(Vector2f& position);
    static void SetMousePositionFunction(MousePositionFunction function);
    // The size of a connected display; false when the index names none. Installed by the platform layer.
    typedef bool (*DisplaySizeFunction)(int32_t displayIndex, int32_t& width, int32_t& height);
    static void SetDisplaySizeFunction(DisplaySizeFunction function);

protected:
    bool PendingOrCurrentFullscreen();
    void UpdateCursorLockState();

    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreenMode = -1;
    int32_t m_RequestedRefreshRate = -1;
    int32_t m_CursorLockMode = 0;
    int32_t m_AppliedCursorLockMode = 0;
    int32_t m_CursorLockSuspendMask = 0;
    bool m_AllowCursorHide = true;
    bool m_WindowedCursorHiding = false;
    bool m_MouseInsideWindow = false;
    int32_t m_FullscreenMode = -1;
    int32_t m_EnabledOrientations = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    void* m_BlitTexture = nullptr;
    void* m_BlitMaterial = nullptr;
};

// The index of the entry with the smallest |width difference| + |height difference| (the first on a tie);
// -1 for an empty list.
int32_t FindClosestResolutionIndex(const dynamic_array<Resolution>& resolutions, int32_t width, int32_t height);

// The singleton. The platform layer installs the factory of its subclass; InitScreenManager creates it.
typedef ScreenManager* (*ScreenManagerFactory)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerOrNull();
