#include "Platform/Linux/Screen/ScreenManagerLinux.h"

#include "Platform/Linux/SDL/GraphicsContextScope.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

const char* const kDesktopModeFormat = "Desktop is %d x %d @ %d Hz\n";
const char* const kInvalidInitialResolutionFormat = "Invalid initial resolution %d x %d - forcing to %d x %d\n";
const char* const kRequestingResizeFormat = "requesting resize %d x %d\n";
const char* const kNativeDesktopResolutionFormat = "Using native desktop resolution %d x %d\n";
const char* const kResizingWindowFormat = "resizing window to %d x %d\n";
const char* const kRequestingFullscreenFormat = "requesting fullscreen %d x %d at %d Hz\n";
const char* const kChangingRealWindowSizeFormat = "Changing real window size to %d x %d\n";
const char* const kIgnoringWindowSizeChangeFormat =
    "Ignoring window size change to %dx%d : waiting for fullscreen at %dx%d\n";
const char* const kDownscaledViewportFormat = "Setting up downscaled viewport at %d x %d\n";
const char* const kPlayerIconPath = "Resources/TolvoPlayer.png";

const StandardResolution kStandardResolutions[71] = {
    {640, 480},     {720, 480},     {768, 480},     {800, 480},     {854, 480},     {960, 540},     {1024, 576},
    {800, 600},     {1024, 600},    {960, 640},     {1024, 640},    {1136, 640},    {960, 720},     {1152, 720},
    {1280, 720},    {1024, 768},    {1152, 768},    {1280, 768},    {1366, 768},    {1280, 800},    {1152, 864},
    {1280, 864},    {1440, 900},    {1600, 900},    {1280, 960},    {1440, 960},    {1280, 1024},   {1600, 1024},
    {1400, 1050},   {1680, 1050},   {1920, 1080},   {2560, 1080},   {2048, 1152},   {1600, 1200},   {1920, 1200},
    {1792, 1344},   {1856, 1392},   {1920, 1440},   {2160, 1440},   {2304, 1440},   {2560, 1440},   {3440, 1440},
    {2048, 1536},   {2560, 1600},   {2880, 1800},   {3200, 1800},   {2560, 1920},   {2560, 2048},   {3200, 2048},
    {3840, 2160},   {4096, 2160},   {5120, 2160},   {3200, 2400},   {3840, 2400},   {3200, 2560},   {4096, 2560},
    {5120, 2880},   {4096, 3072},   {5120, 3200},   {5760, 3240},   {5120, 4096},   {6400, 4096},   {7680, 4320},
    {10080, 4320},  {6400, 4800},   {7680, 4800},   {8192, 5120},   {15360, 8640},  {30720, 17280}, {61440, 34560},
    {122880, 69120},
};

namespace
{
bool IsOpenGLCoreDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && static_cast<int32_t>(device->GetRenderer()) == static_cast<int32_t>(kRendererOpenGLCore);
}
} // namespace

ScreenManagerLinux::~ScreenManagerLinux()
{
    if (m_MainWindow != nullptr)
    {
        ReleaseDownscaledSurfaces();
        GraphicsContextScope context;
        DestroySDLWindow(m_MainWindow);
        m_MainWindow = nullptr;
    }
}

bool ScreenManagerLinux::Initialize(bool startFlag, int32_t width, int32_t height, bool fullscreen,
                                    int32_t monitorArgument, int32_t displayIndex, bool flag)
{
    (void)monitorArgument;
    // Without the SDL library there is no window to open: the screen stays as a player without graphics has it.
    if (!AreSDLFunctionsLoaded())
        return InitializeWithoutWindow();
    m_DisplayIndex = displayIndex;
    m_StartFlag = flag;
    m_Headless = false;
    m_Stereoscopic = HasCommandLineArgument(CoreString("enable-stereoscopic3d"));
    if (GetGfxDevicePtr() == nullptr || IsOpenGLCoreDevice())
        SetGLAttributes(m_Stereoscopic);
    ReadDesktopMode();
    if (width == -1 && height == -1 && fullscreen)
    {
        width = m_DesktopWidth;
        height = m_DesktopHeight;
    }
    else if (width < kMinimumStartSize || height < kMinimumStartSize)
    {
        ConsolePrintf(kInvalidInitialResolutionFormat, width, height, int(kMinimumStartSize), int(kMinimumStartSize));
        width = height = kMinimumStartSize;
    }
    if (m_DisplayIndex >= 0)
        GetDisplayOrigin(m_DisplayIndex, m_DisplayOriginX, m_DisplayOriginY);
    m_RenderWidth = m_WindowWidth = width;
    m_RenderHeight = m_WindowHeight = height;
    m_FullscreenMode = fullscreen ? kFullscreenWindow : kWindowed;
    CreateMainWindow(startFlag, width, height, fullscreen);
    BuildResolutionList(m_DesktopWidth, m_DesktopHeight, m_Resolutions);
    return true;
}

bool ScreenManagerLinux::InitializeWithoutWindow()
{
    m_Headless = true;
    m_FullscreenMode = kWindowed;
    m_RenderWidth = kHeadlessWidth;
    m_RenderHeight = kHeadlessHeight;
    return true;
}

void ScreenManagerLinux::CreateMainWindow(bool startFlag, int32_t width, int32_t height, bool fullscreen)
{
    (void)startFlag;
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    const CoreString icon = AppendPathName(GetDataFolder(), CoreString(kPlayerIconPath));
    const CoreString title = settings != nullptr ? settings->GetProductName() : CoreString();
    const bool resizable = !fullscreen && settings != nullptr && settings->resizableWindow;
    SetMainWindow(CreateSDLWindow(title.c_str(), icon.c_str(), m_DisplayOriginX, m_DisplayOriginY, width, height,
                                  fullscreen, resizable));
}

void ScreenManagerLinux::SetMainWindow(SDL_Window* window)
{
    GraphicsContextScope context;
    m_MainWindow = window;
    if (IsOpenGLCoreDevice())
        if (GLContextRecord* record = GetMainGLContextRecord())
            record->window = window;
}

void ScreenManagerLinux::ReadDesktopMode()
{
    GetDesktopMode(m_DisplayIndex < 0 ? 0 : m_DisplayIndex, m_DesktopWidth, m_DesktopHeight, m_DesktopRefreshRate);
    ConsolePrintf(kDesktopModeFormat, m_DesktopWidth, m_DesktopHeight, m_DesktopRefreshRate);
}

bool ScreenManagerLinux::SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode,
                                                int32_t refreshRate)
{
    ConsolePrintf(kRequestingResizeFormat, width, height);
    if (IsBatchMode() || m_Headless)
        return false;
    m_RefreshRate = refreshRate;
    const bool fullscreen = IsFullscreenMode(fullscreenMode);
    m_NativeResolution = false;
    if (fullscreen && ((width < 0 && height < 0) || width >= m_DesktopWidth || height >= m_DesktopHeight))
    {
        ConsolePrintf(kNativeDesktopResolutionFormat, m_DesktopWidth, m_DesktopHeight);
        width = m_DesktopWidth;
        height = m_DesktopHeight;
        m_NativeResolution = true;
    }
    // A windowed request without a usable size keeps the current one.
    if (width <= 0 || height <= 0)
    {
        width = m_RenderWidth;
        height = m_RenderHeight;
    }
    ReleaseDownscaledSurfaces();
    {
        GraphicsContextScope context;
        if (!fullscreen)
        {
            ConsolePrintf(kResizingWindowFormat, width, height);
            if (m_MainWindow != nullptr && IsFullscreenMode(m_FullscreenMode))
                SetSDLWindowFullscreen(m_MainWindow, false);
            if (m_MainWindow != nullptr)
                SetSDLWindowSize(m_MainWindow, width, height);
            m_RenderWidth = m_WindowWidth = width;
            m_RenderHeight = m_WindowHeight = height;
            m_FullscreenMode = kWindowed;
        }
        else
        {
            m_WindowWidth = m_DesktopWidth;
            m_WindowHeight = m_DesktopHeight;
            ConsolePrintf(kRequestingFullscreenFormat, width, height, refreshRate);
            m_RenderWidth = width;
            m_RenderHeight = height;
            m_FullscreenMode = fullscreenMode;
            if (m_MainWindow != nullptr)
                SetSDLWindowFullscreen(m_MainWindow, true);
            if (width < m_DesktopWidth || height < m_DesktopHeight)
                SetupDownscaledViewport(width, height);
        }
    }
    ReadDesktopMode();
    ApplyScreenChange();
    return true;
}

void ScreenManagerLinux::OnWindowResized(int32_t width, int32_t height)
{
    if (m_FirstDisplayActivated || (width == m_WindowWidth && height == m_WindowHeight))
        return;
    bool downscale = false;
    if (m_FullscreenMode == kWindowed)
    {
        m_RenderWidth = m_WindowWidth = width;
        m_RenderHeight = m_WindowHeight = height;
    }
    else
    {
        ConsolePrintf(kChangingRealWindowSizeFormat, width, height);
        m_WindowWidth = width;
        m_WindowHeight = height;
        if (m_NativeResolution)
        {
            m_RenderWidth = width;
            m_RenderHeight = height;
        }
        else if (m_RenderWidth >= width && m_RenderHeight >= height)
        {
            ConsolePrintf(kIgnoringWindowSizeChangeFormat, width, height, m_RenderWidth, m_RenderHeight);
            return;
        }
        else
            downscale = true;
        ReleaseDownscaledSurfaces();
    }
    ApplyScreenChange();
    if (downscale)
        SetupDownscaledViewport(m_RenderWidth, m_RenderHeight);
}

void ScreenManagerLinux::ApplyScreenChange()
{
    PlayerPrefs::SetInt(CoreString(kScreenWidthKey), m_RenderWidth);
    PlayerPrefs::SetInt(CoreString(kScreenHeightKey), m_RenderHeight);
    PlayerPrefs::SetInt(CoreString(kScreenFullscreenModeKey), m_FullscreenMode);
    PlayerPrefs::SetInt(CoreString(kSelectMonitorKey), m_DisplayIndex);
    SetCursorVisible(m_CursorVisibleRequested);
    ApplyCursorLockMode(m_CursorLockMode);
}

void ScreenManagerLinux::SetupDownscaledViewport(int32_t width, int32_t height)
{
    ConsolePrintf(kDownscaledViewportFormat, width, height);
    m_Downscaled = true;
}

void ScreenManagerLinux::ReleaseDownscaledSurfaces() { m_Downscaled = false; }

void ScreenManagerLinux::SetCurrentDisplay(int32_t displayIndex)
{
    if (m_FirstDisplayActivated || displayIndex == m_DisplayIndex)
        return;
    m_DisplayIndex = displayIndex;
    ReadDesktopMode();
    BuildResolutionList(m_DesktopWidth, m_DesktopHeight, m_Resolutions);
    PlayerPrefs::SetInt(CoreString(kSelectMonitorKey), m_DisplayIndex);
}

bool ScreenManagerLinux::ActivateFirstDisplay(int32_t firstDisplayWidth, int32_t firstDisplayHeight)
{
    // Once only: later calls answer the first result.
    if (m_FirstDisplayTried)
        return m_FirstDisplayActivated;
    m_FirstDisplayTried = true;
    m_FirstDisplayActivated = SetResolutionImmediate(firstDisplayWidth, firstDisplayHeight, kFullscreenWindow, 0);
    return m_FirstDisplayActivated;
}

Vector2f ScreenManagerLinux::WindowToScreenPoint(const Vector2f& windowPoint) const
{
    // Events can arrive before the window has a size; never divide by zero.
    if (m_WindowWidth <= 0 || m_WindowHeight <= 0)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(windowPoint.x * float(m_RenderWidth) / float(m_WindowWidth),
                    windowPoint.y * float(m_RenderHeight) / float(m_WindowHeight));
}

void ScreenManagerLinux::BuildResolutionList(int32_t desktopWidth, int32_t desktopHeight,
                                             dynamic_array<Resolution>& out)
{
    out.clear();
    for (const StandardResolution& entry : kStandardResolutions)
        if (entry.width <= desktopWidth && entry.height <= desktopHeight)
            out.push_back(Resolution{entry.width, entry.height, 60});
}

void ScreenManagerLinux::SetCursorVisible(bool visible)
{
    m_CursorVisibleRequested = visible;
    bool effective = visible;
    if (!visible && (!m_AllowCursorHide || (m_FullscreenMode == kWindowed && !m_WindowedCursorHiding)))
        effective = true;
    m_CursorVisibleEffective = effective;
    if (m_MainWindow == nullptr)
        return;
    if (effective != m_SDLCursorShown)
    {
        m_SDLCursorShown = effective;
        ShowCursorRaw(effective ? 1 : 0);
    }
}

void ScreenManagerLinux::ApplyCursorLockMode(int32_t mode)
{
    if (m_MainWindow == nullptr)
        return;
    switch (mode)
    {
    case 0:
        SetRelativeMouseMode(false);
        CaptureMouse(false);
        break;
    case 1:
        SetRelativeMouseMode(true);
        break;
    case 2:
        SetRelativeMouseMode(false);
        CaptureMouse(true);
        break;
    default:
        break;
    }
}

void InstallLinuxScreenManager()
{
    SetScreenManagerFactory([]() -> ScreenManager* { return new ScreenManagerLinux(); });
}
