// EGL on Mesa's surfaceless platform.
#include "Runtime/GfxDevice/opengles/EGLSurfacelessLibrary.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/DynamicLibrary.h"

struct EGLSurfacelessLibrary::Functions
{
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLBINDAPIPROC bindAPI = nullptr;
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    void* glLibrary = nullptr;
    void* glesLibrary = nullptr;
    // The ES contexts this library made, so making one current binds the right client API.
    std::mutex mutex;
    std::vector<void*> esContexts;
};

namespace
{
thread_local GLNativeContext t_Current = nullptr;
thread_local bool t_CurrentIsES = false;
} // namespace

EGLSurfacelessLibrary::EGLSurfacelessLibrary() : m_Functions(std::make_unique<Functions>()) {}

std::unique_ptr<EGLSurfacelessLibrary> EGLSurfacelessLibrary::Create()
{
    void* egl = LoadDynamicLibrary("libEGL.so.1", false);
    if (egl == nullptr)
    {
        ErrorString("EGL: libEGL.so.1 could not be opened");
        return nullptr;
    }
    std::unique_ptr<EGLSurfacelessLibrary> library(new EGLSurfacelessLibrary());
    Functions& f = *library->m_Functions;
    f.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(LookupSymbol(egl, "eglGetProcAddress", false));
    if (f.getProcAddress == nullptr)
        return nullptr;
    f.getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(f.getProcAddress("eglGetPlatformDisplayEXT"));
    f.initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(f.getProcAddress("eglInitialize"));
    f.bindAPI = reinterpret_cast<PFNEGLBINDAPIPROC>(f.getProcAddress("eglBindAPI"));
    f.queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(f.getProcAddress("eglQueryString"));
    f.createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(f.getProcAddress("eglCreateContext"));
    f.destroyContext = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(f.getProcAddress("eglDestroyContext"));
    f.makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(f.getProcAddress("eglMakeCurrent"));
    if (f.getPlatformDisplay == nullptr || f.initialize == nullptr || f.bindAPI == nullptr || f.queryString == nullptr || f.createContext == nullptr ||
        f.destroyContext == nullptr || f.makeCurrent == nullptr)
    {
        ErrorString("EGL: the surfaceless platform's entry points are missing");
        return nullptr;
    }
    // The client extension string is queried without a display; the platform must be listed before use.
    const char* clientExtensions = f.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr || std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr)
    {
        ErrorString("EGL: the surfaceless platform is not available");
        return nullptr;
    }
    EGLDisplay display = f.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || f.initialize(display, &major, &minor) != EGL_TRUE)
    {
        ErrorString("EGL: the surfaceless display could not be initialised");
        return nullptr;
    }
    library->m_Display = display;
    f.glLibrary = LoadDynamicLibrary("libGL.so.1", false);
    f.glesLibrary = LoadDynamicLibrary("libGLESv2.so.2", false);
    return library;
}

EGLSurfacelessLibrary::~EGLSurfacelessLibrary()
{
    // The display is the process's one surfaceless display, shared by every instance, so it is not
    // terminated here: that would end the contexts of the others and unload the driver under them.
    if (m_Display != nullptr && t_Current != nullptr)
        MakeCurrent(nullptr, nullptr);
}

GLNativeContext EGLSurfacelessLibrary::CreateContext(void* window, GLContextLevel level, GLNativeContext share)
{
    (void)window;
    const GLContextLevelInfo info = GetContextLevelInfo(level);
    if (info.major == 0)
        return nullptr;
    Functions& f = *m_Functions;
    if (f.bindAPI(info.isES ? EGL_OPENGL_ES_API : EGL_OPENGL_API) != EGL_TRUE)
        return nullptr;
    std::vector<EGLint> attributes = {EGL_CONTEXT_MAJOR_VERSION, info.major, EGL_CONTEXT_MINOR_VERSION, info.minor};
    if (!info.isES)
        attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT});
    attributes.push_back(EGL_NONE);
    // Surfaceless contexts need no config (EGL_KHR_no_config_context).
    EGLContext context = f.createContext(m_Display, EGL_NO_CONFIG_KHR, share, attributes.data());
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    if (info.isES)
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        f.esContexts.push_back(context);
    }
    return context;
}

bool EGLSurfacelessLibrary::MakeCurrent(void* window, GLNativeContext context)
{
    (void)window;
    Functions& f = *m_Functions;
    bool isES = false;
    {
        std::lock_guard<std::mutex> lock(f.mutex);
        for (void* es : f.esContexts)
            isES = isES || es == context;
    }
    if (context != nullptr)
        f.bindAPI(isES ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    if (f.makeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        return false;
    t_Current = context;
    t_CurrentIsES = isES;
    return true;
}

void EGLSurfacelessLibrary::SwapWindow(void* window) { (void)window; }

void EGLSurfacelessLibrary::DeleteContext(GLNativeContext context)
{
    if (context == nullptr)
        return;
    Functions& f = *m_Functions;
    if (t_Current == context)
        MakeCurrent(nullptr, nullptr);
    f.destroyContext(m_Display, context);
    std::lock_guard<std::mutex> lock(f.mutex);
    std::erase(f.esContexts, context);
}

void* EGLSurfacelessLibrary::GetProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Functions& f = *m_Functions;
    void* library = t_CurrentIsES ? f.glesLibrary : f.glLibrary;
    if (library != nullptr)
        if (void* address = LookupSymbol(library, name, true))
            return address;
    return reinterpret_cast<void*>(f.getProcAddress(name));
}

GLNativeContext EGLSurfacelessLibrary::GetCurrentContext() { return t_Current; }
