// The SDL provider of the window-library GL seam: the GL back end makes, activates, presents and deletes the
// window contexts through the SDL facade's SDL_GL_* calls. Desktop core levels only: the player's SDL windows
// never ask SDL for an ES context.
#pragma once

#include "Runtime/GfxDevice/GLWindowLibrary.h"

class SDLGLWindowLibrary : public GLWindowLibrary
{
public:
    // Exactly level's core version (the facade's attributes, then one attempt); null for ES and unknown levels.
    // With share non-null the context shares its objects with share rather than with the current context.
    GLNativeContext CreateContext(void* window, GLContextLevel level, GLNativeContext share) override;
    bool MakeCurrent(void* window, GLNativeContext context) override;
    void SwapWindow(void* window) override;
    void DeleteContext(GLNativeContext context) override;
    void* GetProcAddress(const char* name) override;
    GLNativeContext GetCurrentContext() override;
};

// Installs the one SDL provider (the player does this when it starts SDL with graphics); Uninstall puts back
// none, if it is still the installed one.
void InstallSDLGLWindowLibrary();
void UninstallSDLGLWindowLibrary();
