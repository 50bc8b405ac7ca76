// Native services the domain set-up hands the runtime (native plug-in lookup, the library fallback loader,
// security settings), the set-up marker, the assembly search folders, the scripting profiler object, and the
// runtime's shutdown at quit.
#pragma once

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Containers/dynamic_array.h"

struct ManagedMethod;

extern const char* const kFallbackCouldNotLoadLibraryFormat; // "Fallback handler could not load library %s\n"
extern const char* const kFallbackCouldNotLoadSymbolFormat;  // "Fallback handler could not load symbol %s\n"
extern const char* const kDeepProfilingOption;               // "deepprofiling"

// The runtime's plug-in lookup: the path LoadNativePlugin found or loaded for the name, or null.
const char* FindNativePluginForRuntime(const char* name);
// The library fallback: bare names are opened inside the native library folder (immediate binding); absolute
// paths and names containing '/' are not handled here (null).
void* FallbackLoadLibrary(const char* name, int flags, char** error, void* userData);
void* FallbackLookupSymbol(void* handle, const char* name, char** error, void* userData);
void* FallbackCloseLibrary(void* handle, void* userData);
// Keeps a copy of the folder for the fallback (set once at domain set-up).
void SetNativeLibraryFolder(const CoreString& folder);
const char* GetNativeLibraryFolder();

// Before each (re)load of the assemblies: the core-CLR platform callback, then security, verifier and socket
// security off.
void ApplyRuntimeSecuritySettings();
// Same device and inode as one of the search folders (links resolve).
bool IsAssemblySearchFolder(const char* folder);
// The image's folder (backslashes made forward) is a search folder.
bool IsPlatformAssemblyPath(const char* imagePath);

// The marker (one word under label Mono holding 48) and the search-folder list, made by the domain set-up.
void CreateManagedRuntimeSetUpState();
bool IsManagedRuntimeSetUp();
dynamic_array<CoreString>* GetAssemblySearchFolders();

struct ScriptingProfilerIntegration
{
    ReadWriteLock m_Lock;
    dynamic_array<ManagedMethod*> m_Methods;
    dynamic_array<void*> m_Markers;
    MemoryLabel m_Label;
    bool m_DeepProfiling;

    ScriptingProfilerIntegration();
};
void CreateScriptingProfilerIntegration();
ScriptingProfilerIntegration* GetScriptingProfilerIntegration();
void DestroyScriptingProfilerIntegration();

// At quit, once: the script stack-trace provider goes, the JIT shuts down, SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT get their default action back, and the search folders, the marker and the profiler object go.
void ShutdownManagedRuntime();
