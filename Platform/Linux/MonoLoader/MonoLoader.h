// The Linux player's start-up of the scripting runtime: where the runtime library, its configuration and the
// assemblies live in the data folder, and the native plug-in lookup the runtime uses for managed imports.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kFailedToLoadMonoMessage;          // "Failed to load mono\n"
extern const char* const kPluginsCouldNotOpenFormat;        // "Plugins: Couldn't open %s, error: %s"

// The runtime's library file names and the architecture folder that holds them.
extern const char* const kMonoLegacyLibraryName;  // "libmono.so"
extern const char* const kMonoLatestLibraryName;  // "libmonobdwgc-2.0.so"
extern const char* const kMonoArchitectureFolder; // "x86"

// The runtime library and its folder in a data folder (empty: the application folder joined with "Data"):
// <base>/"MonoBleedingEdge" with "x86/libmonobdwgc-2.0.so" for the latest runtime, <base>/"Mono" with
// "x86/libmono.so" for the legacy one. The player passes the data folder it found.
void FindMonoPaths(const CoreString& dataFolder, CoreString& libraryPath, CoreString& monoFolder);

// The data folder joined with "Mono" and "x86" when that folder exists, otherwise with "Mono".
CoreString GetMonoNativeLibraryFolder();

extern const char* const kPluginNameRefusedFormat; // "Plugins: refusing the plug-in name '%s': ..."
// A name a data file or a managed import gives: refused (and logged) when it is empty, absolute, or holds a
// '/' or "..": a plug-in is named by its file name alone and never opened from elsewhere.
bool IsPluginNameRefused(const char* name);

// The platform's plug-in search asked when the Mono folder does not hold the library; the text lives in storage.
typedef const char* (*NativePluginPathFinder)(const char* name, CoreString& storage);
void SetNativePluginPathFinder(NativePluginPathFinder finder);
// Looks the eight entry points up and hands the library to the plug-in registry.
void RegisterNativePluginEntryPoints(void* library);

// Resolves a plug-in name once (the Mono folder's x86 folder holding the file's name, else the name itself)
// and opens the resolved file; the resolved path, or the name when nothing was found or it failed to open
// (reported). handle (may be null) receives the library. A refused name gives an empty text and no handle.
const char* LoadNativePlugin(const char* name, void** handle);
// Called with each library opened, for the plug-in registry; null until the registry exists.
typedef void (*NativePluginRegistrar)(void* library);
void SetNativePluginRegistrar(NativePluginRegistrar registrar);

// Installs the plug-in lookup and the native library folder for the domain set-up, and the managed-frame
// lookup of native stack traces.
void InstallMonoPlatformServices();
struct MonoJitFrameInfo;
// The runtime's method, image and source location for an address in code it compiled; false otherwise.
bool LookupMonoJitFrame(const void* address, MonoJitFrameInfo& info);

// ReadScriptingRuntimeVersionOption, the paths, then InitializeMonoRuntime with the "Managed" folder, the
// runtime's "etc" folder and the process arguments. 0 on success; 1 after printing kFailedToLoadMonoMessage.
int LoadMono(const CoreString& dataFolder, int argc, const char** argv);
