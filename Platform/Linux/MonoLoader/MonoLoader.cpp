// Linux start-up of the scripting runtime and the native plug-in lookup.
#include "Platform/Linux/MonoLoader/MonoLoader.h"

#include <cstring>
#include <dlfcn.h>
#include <map>

#include "Platform/Linux/Diagnostics/NativeStackTrace.h"
#include "Runtime/Export/CoreBindingsRegistration.h"
#include "Runtime/Loading/NativePluginRegistry.h"
#include "Runtime/Player/PlayerBindingsInstall.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedAttributeHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

const char* const kFailedToLoadMonoMessage = "Failed to load mono\n";
const char* const kPluginsCouldNotOpenFormat = "Plugins: Couldn't open %s, error: %s";
const char* const kPluginNameRefusedFormat =
    "Plugins: refusing the plug-in name '%s': a plug-in is named by its file name alone";
const char* const kMonoLegacyLibraryName = "libmono.so";
const char* const kMonoLatestLibraryName = "libmonobdwgc-2.0.so";
const char* const kMonoArchitectureFolder = "x86";

namespace
{
Mutex s_PluginMutex;
NativePluginRegistrar s_Registrar = &RegisterNativePluginEntryPoints;
NativePluginPathFinder s_PathFinder = nullptr;

// Requested name to resolved path; entries live for the process, so returned texts stay valid.
std::map<CoreString, CoreString, CoreStringLessFunctor>& ResolvedPlugins()
{
    static std::map<CoreString, CoreString, CoreStringLessFunctor> resolved;
    return resolved;
}

CoreString DataFolderOrDefault()
{
    CoreString data = GetDataFolderFromFileSystem();
    return data.empty() ? AppendPathName(GetApplicationFolder(), CoreString("Data")) : data;
}
} // namespace

namespace
{
CoreString MonoBaseFolder(const CoreString& dataFolder)
{
    return dataFolder.empty() ? AppendPathName(GetApplicationFolder(), CoreString("Data")) : dataFolder;
}
} // namespace

void FindMonoPaths(const CoreString& dataFolder, CoreString& libraryPath, CoreString& monoFolder)
{
    const bool latest = GetScriptingRuntimeVersion() == kScriptingRuntimeVersionLatest;
    monoFolder = AppendPathName(MonoBaseFolder(dataFolder), CoreString(latest ? "MonoBleedingEdge" : "Mono"));
    libraryPath = AppendPathName(AppendPathName(monoFolder, CoreString(kMonoArchitectureFolder)),
                                 CoreString(latest ? kMonoLatestLibraryName : kMonoLegacyLibraryName));
}

CoreString GetMonoNativeLibraryFolder()
{
    const CoreString mono = AppendPathName(DataFolderOrDefault(), CoreString("Mono"));
    const CoreString x86 = AppendPathName(mono, CoreString(kMonoArchitectureFolder));
    return IsDirectoryCreated(x86) ? x86 : mono;
}

bool IsPluginNameRefused(const char* name)
{
    const bool refused = name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
                         std::strstr(name, "..") != nullptr;
    if (!refused)
        return false;
    // The runtime asks the same callback for the compiled image of every assembly it opens (an absolute
    // "<assembly>.dll.so"): never a plug-in, refused without a report.
    const CoreString text(name != nullptr ? name : "");
    const bool runtimeImageProbe = !text.empty() && text[0] == '/' &&
                                   (EndsWith(CoreStringView(text), CoreStringView(".dll.so")) ||
                                    EndsWith(CoreStringView(text), CoreStringView(".exe.so")));
    if (!runtimeImageProbe)
        LogString(Format(kPluginNameRefusedFormat, text.c_str()).c_str());
    return true;
}

void SetNativePluginPathFinder(NativePluginPathFinder finder)
{
    s_PathFinder = finder;
}

void RegisterNativePluginEntryPoints(void* library)
{
    NativePluginEntryPoints entries;
    entries.setGraphicsDevice = reinterpret_cast<decltype(entries.setGraphicsDevice)>(dlsym(library, "TolvoSetGraphicsDevice"));
    entries.renderEvent = reinterpret_cast<decltype(entries.renderEvent)>(dlsym(library, "TolvoRenderEvent"));
    entries.getAudioEffectDefinitions = reinterpret_cast<decltype(entries.getAudioEffectDefinitions)>(
        dlsym(library, "TolvoGetAudioEffectDefinitions"));
    entries.pluginLoad = reinterpret_cast<decltype(entries.pluginLoad)>(dlsym(library, "TolvoPluginLoad"));
    entries.pluginUnload = reinterpret_cast<decltype(entries.pluginUnload)>(dlsym(library, "TolvoPluginUnload"));
    entries.renderingExtEvent =
        reinterpret_cast<decltype(entries.renderingExtEvent)>(dlsym(library, "TolvoRenderingExtEvent"));
    entries.renderingExtQuery =
        reinterpret_cast<decltype(entries.renderingExtQuery)>(dlsym(library, "TolvoRenderingExtQuery"));
    entries.shaderCompilerExtEvent =
        reinterpret_cast<decltype(entries.shaderCompilerExtEvent)>(dlsym(library, "TolvoShaderCompilerExtEvent"));
    NativePluginRegistry::Register(library, entries);
}

void SetNativePluginRegistrar(NativePluginRegistrar registrar)
{
    s_Registrar = registrar;
}

const char* LoadNativePlugin(const char* name, void** handle)
{
    if (handle != nullptr)
        *handle = nullptr;
    if (name == nullptr)
        return nullptr;
    if (IsPluginNameRefused(name))
        return "";
    const char* path;
    {
        Mutex::AutoLock lock(s_PluginMutex);
        auto& resolved = ResolvedPlugins();
        auto found = resolved.find(CoreString(name));
        if (found == resolved.end())
        {
            const bool latest = GetScriptingRuntimeVersion() == kScriptingRuntimeVersionLatest;
            const CoreString monoFolder =
                AppendPathName(DataFolderOrDefault(), CoreString(latest ? "MonoBleedingEdge" : "Mono"));
            // Only the file-name part of the request is looked for: a name cannot reach outside the folder.
            const CoreString candidate = AppendPathName(AppendPathName(monoFolder, CoreString("x86")),
                                                        GetLastPathNameComponent(CoreString(name)));
            CoreString resolvedPath = IsFileCreated(candidate) ? candidate : CoreString(name);
            if (!IsFileCreated(candidate) && s_PathFinder != nullptr)
            {
                CoreString storage;
                resolvedPath = CoreString(s_PathFinder(name, storage));
            }
            found = resolved.emplace(CoreString(name), resolvedPath).first;
        }
        path = found->second.c_str();
    }
    if (path[0] == '\0' || std::strcmp(path, name) == 0)
        return path;
    void* library = dlopen(path, RTLD_NOW);
    if (library == nullptr)
    {
        const char* error = dlerror();
        LogString(Format(kPluginsCouldNotOpenFormat, path, error != nullptr ? error : "").c_str());
        return name;
    }
    if (s_Registrar != nullptr)
        s_Registrar(library);
    if (handle != nullptr)
        *handle = library;
    return path;
}

bool LookupMonoJitFrame(const void* address, MonoJitFrameInfo& info)
{
    ManagedStackFrameInfo frame;
    if (!GetManagedStackFrameInfo(address, frame))
        return false;
    info.line = frame.line > 0 ? uint32_t(frame.line) : 0;
    info.sourceFile = frame.file;
    info.methodName = frame.methodName;
    info.fullMethodName = frame.fullMethodName;
    info.imageName = frame.imageName;
    return true;
}

void InstallMonoPlatformServices()
{
    MonoPlatformServices& services = GetMonoPlatformServices();
    services.getNativeLibraryFolder = &GetMonoNativeLibraryFolder;
    services.loadNativePlugin = &LoadNativePlugin;
    // Native stack traces name the frames of code the runtime compiled.
    SetMonoJitFrameLookup(&LookupMonoJitFrame);
}

int LoadMono(const CoreString& dataFolder, int argc, const char** argv)
{
    ReadScriptingRuntimeVersionOption();
    CoreString libraryPath, monoFolder;
    FindMonoPaths(dataFolder, libraryPath, monoFolder);
    dynamic_array<CoreString> assemblyFolders(kMemMono);
    const CoreString managed = AppendPathName(MonoBaseFolder(dataFolder), CoreString("Managed"));
    assemblyFolders.push_back(managed);
    InstallMonoPlatformServices();
    // The core's and the player's binding files are registered inside the domain set-up.
    InstallPlayerBindings();
    if (!InitializeMonoRuntime(assemblyFolders, AppendPathName(monoFolder, CoreString("etc")), managed, libraryPath,
                               argc, argv, nullptr))
    {
        ConsolePrintf("%s", kFailedToLoadMonoMessage);
        return 1;
    }
    return 0;
}
