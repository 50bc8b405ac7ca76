// Loading the Mono runtime library and starting it: the library handle, the function table fill, the
// runtime start-up sequence and the "scripting-runtime-version" boot option that picks the runtime build.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Containers/dynamic_array.h"

// Console lines (ConsolePrintf).
extern const char* const kUnableToLoadMonoLibraryMessage;    // "Unable to load mono library from %s\n"
extern const char* const kMonoFunctionNotFoundFormat;        // "mono: function %s not found\n"
extern const char* const kMonoFunctionLookupFailedMessage;   // "mono: function lookup failed\n"
extern const char* const kMonoInitializationFailedMessage;   // "mono: initialization failed\n"
extern const char* const kInvalidScriptingRuntimeVersionMessage; // "Invalid argument '%s' specified for ..."

enum ScriptingRuntimeVersion : int32_t
{
    kScriptingRuntimeVersionLegacy = 0,
    kScriptingRuntimeVersionLatest = 1,
};
ScriptingRuntimeVersion GetScriptingRuntimeVersion();
void SetScriptingRuntimeVersion(ScriptingRuntimeVersion version);

// Reads the first value of "scripting-runtime-version": "legacy" or "latest" (ASCII case ignored) set the
// version; any other value prints kInvalidScriptingRuntimeVersionMessage and keeps it; no key: no change.
void ReadScriptingRuntimeVersionOption();

// Opens the library (local symbol scope, immediate binding) and fills gMono. Every name is tried; each
// missing one is printed, then the lookup-failed line, the library is closed and the answer is false.
bool LoadMonoRuntime(const CoreString& libraryPath);
bool IsMonoRuntimeLoaded();
// An entry point of the loaded runtime library outside the function table (optional services); null when the
// library is not loaded or lacks it.
void* LookupMonoRuntimeSymbol(const char* name);
const CoreString& GetMonoRuntimeLibraryPath();

typedef bool (*MonoPreDomainHook)();
// The whole start-up: load, the optional hook, then the domain set-up (CreateMonoRootDomain). False when any
// step fails (the domain set-up failure prints kMonoInitializationFailedMessage).
bool InitializeMonoRuntime(const dynamic_array<CoreString>& assemblyFolders, const CoreString& configFolder,
                           const CoreString& dataFolder, const CoreString& libraryPath, int argc,
                           const char** argv, MonoPreDomainHook preDomainHook);
