// The installed window-library GL provider and the context step-down.
#include "Runtime/GfxDevice/GLWindowLibrary.h"

#include <atomic>

namespace
{
std::atomic<GLWindowLibrary*> s_Library{nullptr};
}

void SetGLWindowLibrary(GLWindowLibrary* library) { s_Library.store(library, std::memory_order_release); }
GLWindowLibrary* GetGLWindowLibrary() { return s_Library.load(std::memory_order_acquire); }

GLNativeContext CreateGLContextWithStepDown(GLWindowLibrary& library, void* window, GLContextLevel level,
                                            GLNativeContext share, GLContextLevel* createdLevel)
{
    if (createdLevel != nullptr)
        *createdLevel = kGLLevelUnspecified;
    if (!IsGLESLevel(level) && !IsGLCoreLevel(level))
        level = kGLLevelCore45;
    const GLContextLevel lowest = IsGLESLevel(level) ? kGLLevelES20 : kGLLevelCore32;
    for (GLContextLevel attempt = level; attempt >= lowest; --attempt)
    {
        GLNativeContext context = library.CreateContext(window, attempt, share);
        if (context == nullptr)
            continue;
        if (createdLevel != nullptr)
            *createdLevel = attempt;
        return context;
    }
    return nullptr;
}

void* GetGLProcAddress(const char* name)
{
    GLWindowLibrary* library = GetGLWindowLibrary();
    return library != nullptr && name != nullptr ? library->GetProcAddress(name) : nullptr;
}

GLNativeContext GetCurrentGLContext()
{
    GLWindowLibrary* library = GetGLWindowLibrary();
    return library != nullptr ? library->GetCurrentContext() : nullptr;
}

uintptr_t GetCurrentGLContextHandle()
{
    GLNativeContext context = GetCurrentGLContext();
    return context != nullptr ? reinterpret_cast<uintptr_t>(context) : kNoGLContextHandle;
}
