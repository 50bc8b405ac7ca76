// The SDL layer of the Linux player: the only code that calls SDL2. Every other platform part (event pump,
// screen manager, displays, cursors, clipboard, the GL device's context hooks) goes through these functions.
#pragma once

#include "Runtime/GfxDevice/GLContextRecord.h"
#include "Runtime/GfxDevice/GLWindowLibrary.h"
#include "Runtime/Strings/CoreString.h"

#include <cstdint>

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;
struct SDL_Renderer;

extern const char* const kNoCoreProfileMessage;        // "Unable to find a supported OpenGL core profile"
extern const char* const kNewContextMessage;           // "New context %p created with attributes:"
extern const char* const kSystemWindowInfoErrorFormat; // "Error getting system window info: %s"
extern const char* const kUnsupportedBackendFormat;    // "Unsupported backend %d"
extern const char* const kGameControllerDatabaseName;  // "gamecontrollerdb.txt"

// SDL's window flags and positions as the facade uses them.
enum : uint32_t
{
    kSDLWindowOpenGL = 0x2,
    kSDLWindowShown = 0x4,
    kSDLWindowResizable = 0x20,
    kSDLWindowInputFocus = 0x200,
    kSDLWindowMouseFocus = 0x400,
    kSDLWindowFullscreenDesktop = 0x1001,
    kSDLWindowBaseFlags = 0x606,
    kSDLWindowPositionCentered = 0x2FFF0000,
};

// X11 or Wayland handles of a window, host-sized.
struct SystemWindowInfo
{
    enum Kind : int32_t
    {
        kNone = 0,
        kX11 = 1,
        kWayland = 2,
    };
    Kind kind = kNone;
    void* display = nullptr;
    uintptr_t window = 0;          // X11 window id
    void* shellSurface = nullptr;  // Wayland
    void* surface = nullptr;       // Wayland
};

// Start-up and shutdown. False when SDL did not start; the controller mappings are still added.
bool InitializePlatformSDL();
void ShutdownPlatformSDL();
// The mappings of the data file and of "SDL_GAMECONTROLLERCONFIG" (split at "\r\n"); the variable is read only
// when the file exists. Answers how many single mappings were added from the variable.
int AddGameControllerMappings(const CoreString& databasePath);

// Windows.
uint32_t GetSDLWindowFlags(bool fullscreen, bool resizable);
SDL_Window* CreateSDLWindow(const char* title, const char* iconPath, int x, int y, int width, int height, bool fullscreen,
                            bool resizable);
SDL_Window* CreateCenteredWindow(const char* title, int width, int height);
SDL_Window* CreateWindowOnDisplay(const char* title, int width, int height, int display, bool fullscreen);
void DestroySDLWindow(SDL_Window* window);
void RaiseSDLWindow(SDL_Window* window);
void SetSDLWindowSize(SDL_Window* window, int width, int height);
void GetSDLWindowSize(SDL_Window* window, int& width, int& height);
int SetSDLWindowFullscreen(SDL_Window* window, bool fullscreen);
int GetSDLWindowDisplayIndex(SDL_Window* window);
void SetScreenSaverEnabled(bool enabled);
SystemWindowInfo GetSystemWindowInfo(SDL_Window* window);

// Displays.
bool GetDesktopMode(int display, int& width, int& height, int& refresh);
bool GetDisplayOrigin(int display, int& x, int& y);
void GetDisplayRect(int display, int rect[4]);
int GetVideoDisplayCount();
CoreString GetDisplayName(int display);

// GL.
void SetGLAttributes(bool stereo);
void SetGLContextVersion(int level);
// The level of the requested context version, 0 when it is not a core level.
int GetGLContextLevel();
// One context for the window at the version set, with no step-down; the previously current context is current
// again afterwards. Null when the driver refuses that version.
void* TryCreateGLContext(SDL_Window* window);
// A context for the window, stepping the core version down to 3.2; the previously current context is current
// again afterwards. Null (with its message) when no core profile exists.
void* CreateGLContext(SDL_Window* window);
bool MakeGLContextCurrent(SDL_Window* window, void* context);
SDL_Window* GetCurrentGLWindow();
void DeleteGLContext(void* context);
void SwapGLWindow(SDL_Window* window);
// GetCurrentGLContext and GetGLProcAddress are the window-library GL seam's (GLWindowLibrary.h): they answer
// through SDL once InstallSDLGLWindowLibrary has run.
bool SetGLSwapInterval(int interval);

// GL context records.
GLContextRecord* CreateGLContextRecord(SDL_Window* window);
GLContextRecord* CreateAndActivateGLContextRecord(SDL_Window* window);
void DestroyGLContextRecord(GLContextRecord* record);
void ClearCurrentGLContext();
// The highest swap interval the hardware takes; the GL device sets it from its capabilities.
void SetMaxGLSwapInterval(int interval);
void SetVSyncCount(GLContextRecord* record, int count);

// Mouse, cursor, clipboard, renderer.
bool ShowSDLCursor(bool show);
bool SetRelativeMouseMode(bool enabled);
bool CaptureMouse(bool enabled);
SDL_Surface* CreateSurfaceFromPixels(void* pixels, int width, int height, int depth, int pitch, uint32_t rMask,
                                     uint32_t gMask, uint32_t bMask, uint32_t aMask);
void FreeSDLSurface(SDL_Surface* surface);
SDL_Cursor* CreateColorCursor(SDL_Surface* surface, int hotX, int hotY);
SDL_Cursor* GetSDLCursor();
void SetSDLCursor(SDL_Cursor* cursor);
int ShowCursorRaw(int toggle);
void FreeSDLCursor(SDL_Cursor* cursor);
void SetClipboardText(const char* text);
// The clipboard's text, empty when there is none.
CoreString GetClipboardText();
// The system clipboard for scripts: empty (and nothing set) while SDL is not loaded.
CoreString GetClipboardString();
void SetClipboardString(const CoreString& text);
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);
void SetRenderDrawColor(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void RenderClear(SDL_Renderer* renderer);
void RenderPresent(SDL_Renderer* renderer);

// Events.
int GetSDLEventSize();
bool PollSDLEvent(void* buffer);
void PumpSDLEvents();
bool TakeTextInputEvent(void* buffer);
void FlushSDLEvent(uint32_t type);
uint32_t GetSDLEventType(const void* buffer);

// Hat bits to a direction: left 8 / right 2 on x, up 1 / down 4 on y.
void HatToVector(int hat, int& x, int& y);
