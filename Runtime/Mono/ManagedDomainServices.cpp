// Domain services: plug-in and library lookup for managed imports, security settings, the set-up state and
// the runtime's shutdown.
#include "Runtime/Mono/ManagedDomainServices.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntimeServices.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kFallbackCouldNotLoadLibraryFormat = "Fallback handler could not load library %s\n";
const char* const kFallbackCouldNotLoadSymbolFormat = "Fallback handler could not load symbol %s\n";
const char* const kDeepProfilingOption = "deepprofiling";

namespace
{
char* s_NativeLibraryFolder = nullptr;
int32_t* s_SetUpMarker = nullptr;
dynamic_array<CoreString>* s_SearchFolders = nullptr;
ScriptingProfilerIntegration* s_Profiler = nullptr;
constexpr int32_t kSetUpMarkerValue = 48;
} // namespace

const char* FindNativePluginForRuntime(const char* name)
{
    const MonoPlatformServices& services = GetMonoPlatformServices();
    if (name == nullptr || services.loadNativePlugin == nullptr)
        return nullptr;
    return services.loadNativePlugin(name, nullptr);
}

void SetNativeLibraryFolder(const CoreString& folder)
{
    if (s_NativeLibraryFolder != nullptr)
        return; // kept for the life of the process; the fallback may read it on any thread
    char* copy = static_cast<char*>(TOLVO_MALLOC(kMemMono, folder.size() + 1));
    std::memcpy(copy, folder.c_str(), folder.size() + 1);
    s_NativeLibraryFolder = copy;
}

const char* GetNativeLibraryFolder()
{
    return s_NativeLibraryFolder;
}

void* FallbackLoadLibrary(const char* name, int, char** error, void*)
{
    // Imported names come from managed code: a path (absolute or with folders) never leaves the folder.
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || std::strchr(name, '/') != nullptr ||
        s_NativeLibraryFolder == nullptr)
        return nullptr;
    const CoreString path = AppendPathName(CoreString(s_NativeLibraryFolder), CoreString(name));
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    if (handle == nullptr && error != nullptr)
        ConsolePrintf(kFallbackCouldNotLoadLibraryFormat, path.c_str());
    return handle;
}

void* FallbackLookupSymbol(void* handle, const char* name, char** error, void*)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr && error != nullptr)
        ConsolePrintf(kFallbackCouldNotLoadSymbolFormat, name);
    return symbol;
}

void* FallbackCloseLibrary(void* handle, void*)
{
    dlclose(handle);
    return nullptr;
}

bool IsAssemblySearchFolder(const char* folder)
{
    struct stat target;
    if (folder == nullptr || s_SearchFolders == nullptr || stat(folder, &target) != 0)
        return false;
    for (const CoreString& searchFolder : *s_SearchFolders)
    {
        struct stat candidate;
        if (stat(searchFolder.c_str(), &candidate) == 0 && candidate.st_dev == target.st_dev &&
            candidate.st_ino == target.st_ino)
            return true;
    }
    return false;
}

bool IsPlatformAssemblyPath(const char* imagePath)
{
    if (imagePath == nullptr)
        return false;
    CoreString path(imagePath, kMemTempAlloc);
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
    return IsAssemblySearchFolder(DeleteLastPathNameComponent(path).c_str());
}

namespace
{
mono_bool PlatformCallback(const char* imagePath)
{
    return IsPlatformAssemblyPath(imagePath) ? 1 : 0;
}
} // namespace

void ApplyRuntimeSecuritySettings()
{
    gMono.mono_security_set_core_clr_platform_callback(&PlatformCallback);
    gMono.mono_security_set_mode(0);
    gMono.mono_verifier_set_mode(0);
    gMono.mono_tolvo_socket_security_enabled_set(0);
}

void CreateManagedRuntimeSetUpState()
{
    if (s_SetUpMarker == nullptr)
    {
        s_SetUpMarker = static_cast<int32_t*>(TOLVO_MALLOC(kMemMono, sizeof(int32_t)));
        *s_SetUpMarker = kSetUpMarkerValue;
    }
    if (s_SearchFolders == nullptr)
        s_SearchFolders = TOLVO_NEW(dynamic_array<CoreString>, kMemMono)(kMemMono);
}

bool IsManagedRuntimeSetUp()
{
    return s_SetUpMarker != nullptr;
}

dynamic_array<CoreString>* GetAssemblySearchFolders()
{
    return s_SearchFolders;
}

ScriptingProfilerIntegration::ScriptingProfilerIntegration()
    : m_Methods(kMemProfiler), m_Markers(kMemProfiler), m_Label(kMemProfiler),
      m_DeepProfiling(HasCommandLineArgument(CoreString(kDeepProfilingOption)))
{
}

void CreateScriptingProfilerIntegration()
{
    if (s_Profiler == nullptr)
        s_Profiler = TOLVO_NEW(ScriptingProfilerIntegration, kMemProfiler)();
}

ScriptingProfilerIntegration* GetScriptingProfilerIntegration()
{
    return s_Profiler;
}

void DestroyScriptingProfilerIntegration()
{
    TOLVO_DELETE(s_Profiler, kMemProfiler);
    s_Profiler = nullptr;
}

void ShutdownManagedRuntime()
{
    SetScriptStackTraceProvider(nullptr);
    UninstallMonoScriptingRuntimeServices();
    if (gMono.mono_tolvo_jit_cleanup != nullptr && gMono.mono_get_root_domain != nullptr)
        gMono.mono_tolvo_jit_cleanup(gMono.mono_get_root_domain());

    // Every fault signal the crash handler took, and SIGABRT, get their default action back.
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);

    TOLVO_DELETE(s_SearchFolders, kMemMono);
    s_SearchFolders = nullptr;
    TOLVO_FREE(kMemMono, s_SetUpMarker);
    s_SetUpMarker = nullptr;
    DestroyScriptingProfilerIntegration();
}
