// The EGL surfaceless provider of the window-library GL seam: contexts on Mesa's surfaceless platform with no
// window and no display server, for tests and windowless runs. libEGL.so.1 and the GL libraries
// ("libGL.so.1" for desktop levels, "libGLESv2.so.2" for ES levels) are opened at run time by name.
#pragma once

#include <memory>

#include "Runtime/GfxDevice/GLWindowLibrary.h"

class EGLSurfacelessLibrary : public GLWindowLibrary
{
public:
    // Null, after logging why, when EGL or its surfaceless platform is unavailable.
    static std::unique_ptr<EGLSurfacelessLibrary> Create();
    ~EGLSurfacelessLibrary() override;

    GLNativeContext CreateContext(void* window, GLContextLevel level, GLNativeContext share) override;
    bool MakeCurrent(void* window, GLNativeContext context) override;
    // Nothing to present without a surface.
    void SwapWindow(void* window) override;
    void DeleteContext(GLNativeContext context) override;
    // The GL library of the current context's kind first; then eglGetProcAddress, which also answers for names
    // the driver does not know.
    void* GetProcAddress(const char* name) override;
    GLNativeContext GetCurrentContext() override;

    struct Functions;

private:
    EGLSurfacelessLibrary();
    std::unique_ptr<Functions> m_Functions;
    void* m_Display = nullptr;
};
