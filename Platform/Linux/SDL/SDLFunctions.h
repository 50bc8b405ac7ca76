// The SDL2 entry points the platform layer uses, resolved from the library at run time so that a player that
// never opens a window (batch mode without graphics) needs neither the library nor a display. The table is
// also the seam through which tests replace single calls.
#pragma once

#include <SDL2/SDL.h>

#define TOLVO_SDL_FUNCTIONS(X)                                                                                        \
    X(SDL_SetMainReady) X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_SetHint) X(SDL_RWFromFile)                      \
    X(SDL_GameControllerAddMappingsFromRW) X(SDL_GameControllerAddMapping) X(SDL_GameControllerMappingForGUID)        \
    X(SDL_JoystickGetGUIDFromString) X(SDL_free) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_RaiseWindow)          \
    X(SDL_SetWindowSize) X(SDL_GetWindowSize) X(SDL_GetWindowPosition) X(SDL_GetWindowFlags)                          \
    X(SDL_SetWindowFullscreen) X(SDL_GetWindowDisplayIndex) X(SDL_SetWindowIcon)               \
    X(SDL_EnableScreenSaver) X(SDL_DisableScreenSaver) X(SDL_CreateRGBSurfaceFrom) X(SDL_FreeSurface)                 \
    X(SDL_GetDesktopDisplayMode) X(SDL_GetDisplayBounds) X(SDL_GetNumVideoDisplays) X(SDL_GetDisplayName)             \
    X(SDL_GL_SetAttribute) X(SDL_GL_GetAttribute) X(SDL_GL_CreateContext) X(SDL_GL_MakeCurrent)                       \
    X(SDL_GL_GetCurrentContext) X(SDL_GL_GetCurrentWindow) X(SDL_GL_DeleteContext) X(SDL_GL_SwapWindow)               \
    X(SDL_GL_SetSwapInterval) X(SDL_GL_GetSwapInterval) X(SDL_GL_GetProcAddress) X(SDL_ShowCursor)                    \
    X(SDL_SetRelativeMouseMode) X(SDL_CaptureMouse) X(SDL_CreateColorCursor) X(SDL_GetCursor) X(SDL_SetCursor)        \
    X(SDL_FreeCursor) X(SDL_SetClipboardText) X(SDL_GetClipboardText) X(SDL_CreateRenderer) X(SDL_DestroyRenderer)    \
    X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderPresent) X(SDL_PollEvent) X(SDL_PumpEvents)              \
    X(SDL_PeepEvents) X(SDL_FlushEvent) X(SDL_GetTicks) X(SDL_GetVersion) X(SDL_PushEvent)

struct SDLFunctions
{
#define TOLVO_SDL_DECLARE(name) decltype(&::name) name = nullptr;
    TOLVO_SDL_FUNCTIONS(TOLVO_SDL_DECLARE)
#undef TOLVO_SDL_DECLARE
    // Declared by hand: its header brings in the X11 headers and their macros.
    SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, struct SDL_SysWMinfo* info) = nullptr;
};

// The library's file name, opened with the ordinary search.
inline constexpr const char* kSDLLibraryName = "libSDL2-2.0.so.0";

// Opens the library once and resolves every entry; false (with an error in the log) when the library or one of
// its entries is missing. Later calls answer the first result.
bool LoadSDLFunctions();
bool AreSDLFunctionsLoaded();
// The table every facade function calls through; tests may replace entries after LoadSDLFunctions.
SDLFunctions& GetSDLFunctions();
