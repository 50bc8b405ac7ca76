// The Linux screen manager: owns the main SDL window, knows the desktop mode of the window's display, keeps the
// resolution list, carries out resolution and fullscreen changes (a lower render size on a fullscreen window is
// stretched at present time) and saves the screen preferences. Without graphics it opens no window.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Player/ScreenManager.h"

struct SDL_Window;

extern const char* const kDesktopModeFormat;          // "Desktop is %d x %d @ %d Hz"
extern const char* const kInvalidInitialResolutionFormat; // "Invalid initial resolution %d x %d - forcing to %d x %d"
extern const char* const kRequestingResizeFormat;     // "requesting resize %d x %d"
extern const char* const kNativeDesktopResolutionFormat; // "Using native desktop resolution %d x %d"
extern const char* const kResizingWindowFormat;       // "resizing window to %d x %d"
extern const char* const kRequestingFullscreenFormat; // "requesting fullscreen %d x %d at %d Hz"
extern const char* const kChangingRealWindowSizeFormat; // "Changing real window size to %d x %d"
extern const char* const kIgnoringWindowSizeChangeFormat; // "Ignoring window size change to %dx%d : waiting for fullscreen at %dx%d"
extern const char* const kDownscaledViewportFormat;   // "Setting up downscaled viewport at %d x %d"
extern const char* const kPlayerIconPath;             // "Resources/TolvoPlayer.png"

// The resolutions the list is drawn from, in order.
struct StandardResolution
{
    int32_t width;
    int32_t height;
};
extern const StandardResolution kStandardResolutions[71];

class ScreenManagerLinux : public ScreenManager
{
public:
    enum : int32_t
    {
        kHeadlessWidth = 640,
        kHeadlessHeight = 480,
        kMinimumStartSize = 100,
    };
    ~ScreenManagerLinux() override;

    // First configuration and the main window; always true.
    bool Initialize(bool startFlag, int32_t width, int32_t height, bool fullscreen, int32_t monitorArgument,
                    int32_t displayIndex, bool flag);
    // A player without graphics: no window, 640 x 480, mode 3.
    bool InitializeWithoutWindow();
    void CreateMainWindow(bool startFlag, int32_t width, int32_t height, bool fullscreen);
    void SetMainWindow(SDL_Window* window);
    SDL_Window* GetMainWindow() const { return m_MainWindow; }

    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate) override;
    void GetResolutions(dynamic_array<Resolution>& out) override { out = m_Resolutions; }
    Resolution GetCurrentResolution() override { return {m_DesktopWidth, m_DesktopHeight, m_DesktopRefreshRate}; }
    bool GetCursorVisible() override { return m_CursorVisibleRequested; }
    void SetCursorVisible(bool visible) override;
    int32_t GetWidth() override { return m_RenderWidth; }
    int32_t GetHeight() override { return m_RenderHeight; }
    bool GetStereoscopic() override { return m_Stereoscopic; }
    void ApplyCursorLockMode(int32_t mode) override;
    virtual void ReleaseDownscaledSurfaces();

    void OnWindowResized(int32_t width, int32_t height);
    void SetCurrentDisplay(int32_t displayIndex);
    bool ActivateFirstDisplay(int32_t firstDisplayWidth, int32_t firstDisplayHeight);
    bool IsFirstDisplayActivated() const { return m_FirstDisplayActivated; }
    // Window pixels to render pixels; a window without area maps to the origin.
    Vector2f WindowToScreenPoint(const Vector2f& windowPoint) const;

    int32_t GetWindowWidth() const { return m_WindowWidth; }
    int32_t GetWindowHeight() const { return m_WindowHeight; }
    int32_t GetDisplayIndex() const { return m_DisplayIndex; }
    // True while a lower render size is stretched onto a fullscreen window.
    bool IsDownscaled() const { return m_Downscaled; }
    bool IsNativeResolution() const { return m_NativeResolution; }
    // The visibility the cursor really has (a hidden request may be overruled).
    bool IsCursorShown() const { return m_CursorVisibleEffective; }

    // The entries of kStandardResolutions that fit the desktop, each at 60 Hz.
    static void BuildResolutionList(int32_t desktopWidth, int32_t desktopHeight, dynamic_array<Resolution>& out);

private:
    void ReadDesktopMode();
    void ApplyScreenChange();
    void SetupDownscaledViewport(int32_t width, int32_t height);

    SDL_Window* m_MainWindow = nullptr;
    bool m_CursorVisibleRequested = true;
    bool m_CursorVisibleEffective = true;
    bool m_SDLCursorShown = true;
    int32_t m_DesktopWidth = kHeadlessWidth;
    int32_t m_DesktopHeight = kHeadlessHeight;
    int32_t m_DesktopRefreshRate = 0;
    dynamic_array<Resolution> m_Resolutions;
    int32_t m_RenderWidth = kHeadlessWidth;
    int32_t m_RenderHeight = kHeadlessHeight;
    int32_t m_WindowWidth = 0;
    int32_t m_WindowHeight = 0;
    int32_t m_DisplayOriginX = 0;
    int32_t m_DisplayOriginY = 0;
    int32_t m_RefreshRate = 60;
    int32_t m_DisplayIndex = -1;
    bool m_StartFlag = false;
    bool m_NativeResolution = false;
    bool m_Stereoscopic = false;
    bool m_FirstDisplayActivated = false;
    bool m_FirstDisplayTried = false;
    bool m_Downscaled = false;
    bool m_Headless = true;
};

// Makes InitScreenManager create the Linux screen manager.
void InstallLinuxScreenManager();
