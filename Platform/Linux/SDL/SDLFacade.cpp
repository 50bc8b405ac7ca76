// The SDL facade: thin wrappers, plus the decisions of start-up, window creation, GL attributes, core-profile
// context creation with its step-down, system window handles and GL context records.
#include "Platform/Linux/SDL/SDLFacade.h"

#include "Platform/Linux/SDL/DecodeImageFile.h"
#include "Platform/Linux/SDL/GraphicsContextScope.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include <SDL2/SDL_syswm.h>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

const char* const kNoCoreProfileMessage = "Unable to find a supported OpenGL core profile";
const char* const kNewContextMessage = "New context %p created with attributes:";
const char* const kSystemWindowInfoErrorFormat = "Error getting system window info: %s";
const char* const kUnsupportedBackendFormat = "Unsupported backend %d";
const char* const kGameControllerDatabaseName = "gamecontrollerdb.txt";

GraphicsContextScope::GraphicsContextScope()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && !IsMainGfxDeviceCurrent())
    {
        m_Device = device;
        m_Device->AcquireContextOwnership();
    }
}

GraphicsContextScope::~GraphicsContextScope()
{
    if (m_Device != nullptr)
        m_Device->ReleaseContextOwnership();
}

namespace
{
SDLFunctions& SDL() { return GetSDLFunctions(); }

int g_MaxSwapInterval = 1;

void SetMinimizeOnFocusLossHint() { SDL().SDL_SetHint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS", "0"); }

void SetWindowIconFromFile(SDL_Window* window, const char* iconPath)
{
    FILE* file = std::fopen(iconPath, "rb");
    if (file == nullptr)
        return;
    uint8_t* pixels = nullptr;
    uint8_t* mask = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    DecodeImageFile(file, &pixels, &mask, &width, &height, &stride, false);
    std::fclose(file);
    if (pixels != nullptr)
    {
        SDL_Surface* surface = SDL().SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, stride, 0x000000FF, 0x0000FF00,
                                                              0x00FF0000, 0xFF000000);
        if (surface != nullptr)
        {
            SDL().SDL_SetWindowIcon(window, surface);
            SDL().SDL_FreeSurface(surface);
        }
    }
    std::free(pixels);
    std::free(mask);
}
} // namespace

bool InitializePlatformSDL()
{
    if (!LoadSDLFunctions())
        return false;
    SDL().SDL_SetMainReady();
    const bool started = SDL().SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
    AddGameControllerMappings(AppendPathName(DeleteLastPathNameComponent(GetApplicationPath()),
                                             CoreString(kGameControllerDatabaseName)));
    return started;
}

void ShutdownPlatformSDL()
{
    if (AreSDLFunctionsLoaded())
        SDL().SDL_Quit();
}

int AddGameControllerMappings(const CoreString& databasePath)
{
    struct stat info;
    if (stat(databasePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    SDL_RWops* stream = SDL().SDL_RWFromFile(databasePath.c_str(), "rb");
    if (stream != nullptr)
        SDL().SDL_GameControllerAddMappingsFromRW(stream, 1);
    const char* variable = getenv("SDL_GAMECONTROLLERCONFIG");
    if (variable == nullptr)
        return 0;
    // The variable's mappings come last so that they override the file's.
    int added = 0;
    std::string_view rest(variable);
    while (true)
    {
        const size_t separator = rest.find("\r\n");
        const std::string mapping(rest.substr(0, separator));
        SDL().SDL_GameControllerAddMapping(mapping.c_str());
        ++added;
        if (separator == std::string_view::npos)
            break;
        rest.remove_prefix(separator + 2);
    }
    return added;
}

uint32_t GetSDLWindowFlags(bool fullscreen, bool resizable)
{
    uint32_t flags = kSDLWindowBaseFlags;
    if (fullscreen)
        flags |= kSDLWindowFullscreenDesktop;
    if (resizable)
        flags |= kSDLWindowResizable;
    return flags;
}

SDL_Window* CreateSDLWindow(const char* title, const char* iconPath, int x, int y, int width, int height, bool fullscreen,
                            bool resizable)
{
    SetMinimizeOnFocusLossHint();
    if (x == 0 && y == 0)
        x = y = static_cast<int>(kSDLWindowPositionCentered);
    SDL_Window* window = SDL().SDL_CreateWindow(title, x, y, width, height, GetSDLWindowFlags(fullscreen, resizable));
    if (window != nullptr && iconPath != nullptr && iconPath[0] != '\0')
        SetWindowIconFromFile(window, iconPath);
    return window;
}

SDL_Window* CreateCenteredWindow(const char* title, int width, int height)
{
    SetMinimizeOnFocusLossHint();
    const int centered = static_cast<int>(kSDLWindowPositionCentered);
    return SDL().SDL_CreateWindow(title, centered, centered, width, height, kSDLWindowBaseFlags);
}

SDL_Window* CreateWindowOnDisplay(const char* title, int width, int height, int display, bool fullscreen)
{
    SetMinimizeOnFocusLossHint();
    const int centered = static_cast<int>(kSDLWindowPositionCentered | static_cast<uint32_t>(display));
    return SDL().SDL_CreateWindow(title, centered, centered, width, height, GetSDLWindowFlags(fullscreen, false));
}

void DestroySDLWindow(SDL_Window* window) { SDL().SDL_DestroyWindow(window); }
void RaiseSDLWindow(SDL_Window* window) { SDL().SDL_RaiseWindow(window); }
void SetSDLWindowSize(SDL_Window* window, int width, int height) { SDL().SDL_SetWindowSize(window, width, height); }
void GetSDLWindowSize(SDL_Window* window, int& width, int& height) { SDL().SDL_GetWindowSize(window, &width, &height); }
int SetSDLWindowFullscreen(SDL_Window* window, bool fullscreen)
{
    return SDL().SDL_SetWindowFullscreen(window, fullscreen ? uint32_t(kSDLWindowFullscreenDesktop) : 0u);
}
int GetSDLWindowDisplayIndex(SDL_Window* window) { return SDL().SDL_GetWindowDisplayIndex(window); }
void SetScreenSaverEnabled(bool enabled)
{
    if (enabled)
        SDL().SDL_EnableScreenSaver();
    else
        SDL().SDL_DisableScreenSaver();
}

SystemWindowInfo GetSystemWindowInfo(SDL_Window* window)
{
    SystemWindowInfo result;
    SDL_SysWMinfo info;
    std::memset(&info, 0, sizeof(info));
    info.version.major = 2;
    info.version.minor = 0;
    info.version.patch = 5;
    if (!SDL().SDL_GetWindowWMInfo(window, &info))
    {
        ConsolePrintf(kSystemWindowInfoErrorFormat, SDL().SDL_GetError());
        ConsolePrintf("\n");
        return result;
    }
    switch (info.subsystem)
    {
    case SDL_SYSWM_X11:
        result.kind = SystemWindowInfo::kX11;
        result.display = info.info.x11.display;
        result.window = static_cast<uintptr_t>(info.info.x11.window);
        break;
    case SDL_SYSWM_WAYLAND:
        result.kind = SystemWindowInfo::kWayland;
        result.display = info.info.wl.display;
        result.shellSurface = info.info.wl.shell_surface;
        result.surface = info.info.wl.surface;
        break;
    default:
        ConsolePrintf(kUnsupportedBackendFormat, static_cast<int>(info.subsystem));
        ConsolePrintf("\n");
        break;
    }
    return result;
}

bool GetDesktopMode(int display, int& width, int& height, int& refresh)
{
    SDL_DisplayMode mode;
    if (SDL().SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    refresh = mode.refresh_rate;
    return true;
}

bool GetDisplayOrigin(int display, int& x, int& y)
{
    SDL_Rect rect;
    if (SDL().SDL_GetDisplayBounds(display, &rect) != 0)
        return false;
    x = rect.x;
    y = rect.y;
    return true;
}

void GetDisplayRect(int display, int rect[4])
{
    SDL_Rect bounds = {0, 0, 0, 0};
    SDL().SDL_GetDisplayBounds(display, &bounds);
    rect[0] = bounds.x;
    rect[1] = bounds.y;
    rect[2] = bounds.w;
    rect[3] = bounds.h;
}

int GetVideoDisplayCount() { return SDL().SDL_GetNumVideoDisplays(); }

CoreString GetDisplayName(int display)
{
    const char* name = SDL().SDL_GetDisplayName(display);
    return CoreString(name != nullptr ? name : "");
}

void SetGLAttributes(bool stereo)
{
    static const struct
    {
        SDL_GLattr attribute;
        int value;
    } kAttributes[] = {
        {SDL_GL_RED_SIZE, 8},
        {SDL_GL_GREEN_SIZE, 8},
        {SDL_GL_BLUE_SIZE, 8},
        {SDL_GL_ALPHA_SIZE, 8},
        {SDL_GL_DEPTH_SIZE, 24},
        {SDL_GL_STENCIL_SIZE, 8},
        {SDL_GL_DOUBLEBUFFER, 1},
        {SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1},
        {SDL_GL_MULTISAMPLEBUFFERS, 0},
        {SDL_GL_MULTISAMPLESAMPLES, 0},
    };
    for (const auto& entry : kAttributes)
        SDL().SDL_GL_SetAttribute(entry.attribute, entry.value);
    if (stereo)
        SDL().SDL_GL_SetAttribute(SDL_GL_STEREO, 1);
}

void SetGLContextVersion(int level)
{
    if (level < kGLLevelCore32 || level > kGLLevelCore45)
        level = kGLLevelCore45;
    const GLLevelVersion& version = kGLLevelTable[level - kGLLevelCore32];
    SDL().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
}

int GetGLContextLevel()
{
    int major = 0;
    int minor = 0;
    SDL().SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL().SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    return GetGLLevelOfVersion(major, minor);
}

void* TryCreateGLContext(SDL_Window* window)
{
    void* remembered = SDL().SDL_GL_GetCurrentContext();
    void* context = SDL().SDL_GL_CreateContext(window);
    if (context == nullptr)
        return nullptr;
    ConsolePrintf(kNewContextMessage, context);
    ConsolePrintf("\n");
    SDL().SDL_GL_MakeCurrent(window, remembered);
    return context;
}

void* CreateGLContext(SDL_Window* window)
{
    void* context = nullptr;
    while ((context = TryCreateGLContext(window)) == nullptr)
    {
        const int level = GetGLContextLevel();
        if (level == kGLLevelCore32)
        {
            ConsolePrintf("%s\n", kNoCoreProfileMessage);
            return nullptr;
        }
        // Levels 6 to 12 step down by one; anything else starts again from the top.
        SetGLContextVersion(level >= kGLLevelCore32 + 1 && level <= kGLLevelCore45 ? level - 1 : kGLLevelCore45);
    }
    return context;
}

bool MakeGLContextCurrent(SDL_Window* window, void* context) { return SDL().SDL_GL_MakeCurrent(window, context) == 0; }
SDL_Window* GetCurrentGLWindow() { return SDL().SDL_GL_GetCurrentWindow(); }
void DeleteGLContext(void* context) { SDL().SDL_GL_DeleteContext(context); }
void SwapGLWindow(SDL_Window* window) { SDL().SDL_GL_SwapWindow(window); }
bool SetGLSwapInterval(int interval) { return SDL().SDL_GL_SetSwapInterval(interval) == 0; }

GLContextRecord* CreateGLContextRecord(SDL_Window* window)
{
    GraphicsContextScope ownership;
    void* context = CreateGLContext(window);
    if (context == nullptr)
        return nullptr;
    GLContextRecord* record = new GLContextRecord;
    record->window = window;
    record->context = context;
    record->flag = 0;
    ClearCurrentGLContext();
    return record;
}

GLContextRecord* CreateAndActivateGLContextRecord(SDL_Window* window)
{
    GLContextRecord* record = CreateGLContextRecord(window);
    if (record != nullptr)
    {
        SetMainGLContextRecord(record);
        SetGLContextLevel(GetGLContextLevel());
    }
    return record;
}

void DestroyGLContextRecord(GLContextRecord* record)
{
    if (record == nullptr)
        return;
    if (GetMainGLContextRecord() == record)
        SetMainGLContextRecord(nullptr);
    if (SDL().SDL_GL_GetCurrentContext() == record->context)
        SDL().SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL().SDL_GL_DeleteContext(record->context);
    delete record;
}

void ClearCurrentGLContext()
{
    SDL_Window* window = SDL().SDL_GL_GetCurrentWindow();
    void* context = SDL().SDL_GL_GetCurrentContext();
    if (context != nullptr && GetGfxDevicePtr() != nullptr)
    {
        using ClearColorFunction = void (*)(float, float, float, float);
        using ClearFunction = void (*)(unsigned);
        auto clearColor = reinterpret_cast<ClearColorFunction>(SDL().SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<ClearFunction>(SDL().SDL_GL_GetProcAddress("glClear"));
        if (clearColor != nullptr && clear != nullptr)
        {
            clearColor(0.0f, 0.0f, 0.0f, 1.0f);
            clear(0x4500); // colour, depth and stencil
        }
    }
    SDL().SDL_GL_MakeCurrent(window, context);
}

void SetMaxGLSwapInterval(int interval) { g_MaxSwapInterval = interval; }

void SetVSyncCount(GLContextRecord* record, int count)
{
    if (record != nullptr)
        SDL().SDL_GL_SetSwapInterval(std::min(count, g_MaxSwapInterval));
}

bool ShowSDLCursor(bool show) { return SDL().SDL_ShowCursor(show ? 1 : 0) == 0; }
bool SetRelativeMouseMode(bool enabled) { return SDL().SDL_SetRelativeMouseMode(enabled ? SDL_TRUE : SDL_FALSE) == 0; }
bool CaptureMouse(bool enabled) { return SDL().SDL_CaptureMouse(enabled ? SDL_TRUE : SDL_FALSE) == 0; }
SDL_Surface* CreateSurfaceFromPixels(void* pixels, int width, int height, int depth, int pitch, uint32_t rMask,
                                     uint32_t gMask, uint32_t bMask, uint32_t aMask)
{
    return SDL().SDL_CreateRGBSurfaceFrom(pixels, width, height, depth, pitch, rMask, gMask, bMask, aMask);
}
void FreeSDLSurface(SDL_Surface* surface) { SDL().SDL_FreeSurface(surface); }
SDL_Cursor* CreateColorCursor(SDL_Surface* surface, int hotX, int hotY)
{
    return SDL().SDL_CreateColorCursor(surface, hotX, hotY);
}
SDL_Cursor* GetSDLCursor() { return SDL().SDL_GetCursor(); }
void SetSDLCursor(SDL_Cursor* cursor) { SDL().SDL_SetCursor(cursor); }
int ShowCursorRaw(int toggle) { return SDL().SDL_ShowCursor(toggle); }
void FreeSDLCursor(SDL_Cursor* cursor) { SDL().SDL_FreeCursor(cursor); }
void SetClipboardText(const char* text) { SDL().SDL_SetClipboardText(text); }
CoreString GetClipboardText()
{
    char* text = SDL().SDL_GetClipboardText();
    CoreString result(text != nullptr ? text : "");
    SDL().SDL_free(text);
    return result;
}
CoreString GetClipboardString() { return AreSDLFunctionsLoaded() ? GetClipboardText() : CoreString(); }
void SetClipboardString(const CoreString& text)
{
    if (AreSDLFunctionsLoaded())
        SetClipboardText(text.c_str());
}
SDL_Renderer* CreateWindowRenderer(SDL_Window* window) { return SDL().SDL_CreateRenderer(window, -1, 0); }
void SetRenderDrawColor(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SDL().SDL_SetRenderDrawColor(renderer, r, g, b, a);
}
void RenderClear(SDL_Renderer* renderer) { SDL().SDL_RenderClear(renderer); }
void RenderPresent(SDL_Renderer* renderer) { SDL().SDL_RenderPresent(renderer); }

int GetSDLEventSize() { return static_cast<int>(sizeof(SDL_Event)); }
bool PollSDLEvent(void* buffer) { return SDL().SDL_PollEvent(static_cast<SDL_Event*>(buffer)) == 1; }
void PumpSDLEvents() { SDL().SDL_PumpEvents(); }
bool TakeTextInputEvent(void* buffer)
{
    return SDL().SDL_PeepEvents(static_cast<SDL_Event*>(buffer), 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
}
void FlushSDLEvent(uint32_t type) { SDL().SDL_FlushEvent(type); }
uint32_t GetSDLEventType(const void* buffer) { return static_cast<const SDL_Event*>(buffer)->type; }

void HatToVector(int hat, int& x, int& y)
{
    x = (hat & SDL_HAT_LEFT) != 0 ? -1 : ((hat & SDL_HAT_RIGHT) != 0 ? 1 : 0);
    y = (hat & SDL_HAT_UP) != 0 ? -1 : ((hat & SDL_HAT_DOWN) != 0 ? 1 : 0);
}
