// The SDL provider of the window-library GL seam.
#include "Platform/Linux/SDL/SDLGLWindowLibrary.h"

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"

GLNativeContext SDLGLWindowLibrary::CreateContext(void* window, GLContextLevel level, GLNativeContext share)
{
    if (!IsGLCoreLevel(level))
        return nullptr;
    SDLFunctions& sdl = GetSDLFunctions();
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    SetGLContextVersion(level);
    // SDL shares with whatever is current, so the share context is made current for the creation only.
    SDL_Window* rememberedWindow = sdl.SDL_GL_GetCurrentWindow();
    void* remembered = sdl.SDL_GL_GetCurrentContext();
    const bool switchShare = share != nullptr && share != remembered;
    if (switchShare && sdl.SDL_GL_MakeCurrent(sdlWindow, share) != 0)
        return nullptr;
    void* context = TryCreateGLContext(sdlWindow);
    if (switchShare)
        sdl.SDL_GL_MakeCurrent(rememberedWindow, remembered);
    return context;
}

bool SDLGLWindowLibrary::MakeCurrent(void* window, GLNativeContext context)
{
    return MakeGLContextCurrent(static_cast<SDL_Window*>(window), context);
}

void SDLGLWindowLibrary::SwapWindow(void* window)
{
    if (window != nullptr)
        SwapGLWindow(static_cast<SDL_Window*>(window));
}

void SDLGLWindowLibrary::DeleteContext(GLNativeContext context)
{
    if (context != nullptr)
        DeleteGLContext(context);
}

void* SDLGLWindowLibrary::GetProcAddress(const char* name)
{
    return name != nullptr ? GetSDLFunctions().SDL_GL_GetProcAddress(name) : nullptr;
}

GLNativeContext SDLGLWindowLibrary::GetCurrentContext() { return GetSDLFunctions().SDL_GL_GetCurrentContext(); }

namespace
{
SDLGLWindowLibrary s_SDLGLWindowLibrary;
}

void InstallSDLGLWindowLibrary() { SetGLWindowLibrary(&s_SDLGLWindowLibrary); }

void UninstallSDLGLWindowLibrary()
{
    if (GetGLWindowLibrary() == &s_SDLGLWindowLibrary)
        SetGLWindowLibrary(nullptr);
}
