// The seam between the GL back end and the window library that owns native GL contexts: make current, swap,
// delete, create (stepping down through the context levels) and the proc-address look-up. The platform layer
// installs its provider (the SDL facade); tests and windowless runs install the EGL surfaceless one.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GLContextLevel.h"

// A native GL context; pointer-sized, null for none.
typedef void* GLNativeContext;
// What GetCurrentGLContextHandle answers when no context is current on the calling thread.
inline constexpr uintptr_t kNoGLContextHandle = 0xDEADDEAD;

class GLWindowLibrary
{
public:
    virtual ~GLWindowLibrary() = default;
    // Creates a context of exactly level's version for window (null: no window), sharing objects with share
    // (may be null). Null when the library cannot.
    virtual GLNativeContext CreateContext(void* window, GLContextLevel level, GLNativeContext share) = 0;
    // Makes (window, context) current on the calling thread; (null, null) releases the current one.
    virtual bool MakeCurrent(void* window, GLNativeContext context) = 0;
    virtual void SwapWindow(void* window) = 0;
    virtual void DeleteContext(GLNativeContext context) = 0;
    // Null for a name the GL library does not export. A non-null answer still does not prove the current
    // context implements it.
    virtual void* GetProcAddress(const char* name) = 0;
    virtual GLNativeContext GetCurrentContext() = 0;
};

// The installed provider (null when none); installing replaces the previous one, which the caller owns.
void SetGLWindowLibrary(GLWindowLibrary* library);
GLWindowLibrary* GetGLWindowLibrary();

// Creates a context for level, stepping down through the lower levels of the same kind (ES or desktop) until
// one succeeds; level 0 starts at the highest desktop level. createdLevel receives the level made, 0 on failure.
GLNativeContext CreateGLContextWithStepDown(GLWindowLibrary& library, void* window, GLContextLevel level,
                                            GLNativeContext share, GLContextLevel* createdLevel);

// Through the installed provider; null when none is installed.
void* GetGLProcAddress(const char* name);
GLNativeContext GetCurrentGLContext();
// The current context as a handle value, kNoGLContextHandle when none.
uintptr_t GetCurrentGLContextHandle();
