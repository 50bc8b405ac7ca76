// The runtime library is opened from the data folder at start-up and bound by name into gMono.
#include "Runtime/Mono/MonoRuntimeLoader.h"

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Utilities/DynamicLibrary.h"

const char* const kUnableToLoadMonoLibraryMessage = "Unable to load mono library from %s\n";
const char* const kMonoFunctionNotFoundFormat = "mono: function %s not found\n";
const char* const kMonoFunctionLookupFailedMessage = "mono: function lookup failed\n";
const char* const kMonoInitializationFailedMessage = "mono: initialization failed\n";
const char* const kInvalidScriptingRuntimeVersionMessage =
    "Invalid argument '%s' specified for boot config option 'scripting-runtime-version'\n";

MonoFunctionTable gMono;

const char* const kMonoFunctionNames[kMonoFunctionCount] = {
#define TOLVO_MONO_FUNCTION(name) #name,
    TOLVO_MONO_FUNCTION_LIST
#undef TOLVO_MONO_FUNCTION
};

namespace
{
ScriptingRuntimeVersion s_ScriptingRuntimeVersion = kScriptingRuntimeVersionLegacy;
void* s_MonoLibrary = nullptr;

CoreString& MonoLibraryPath()
{
    static CoreString path;
    return path;
}
} // namespace

ScriptingRuntimeVersion GetScriptingRuntimeVersion()
{
    return s_ScriptingRuntimeVersion;
}

void SetScriptingRuntimeVersion(ScriptingRuntimeVersion version)
{
    s_ScriptingRuntimeVersion = version;
}

void ReadScriptingRuntimeVersionOption()
{
    const char* value = GetBootConfig().GetValue(kBootConfigScriptingRuntimeVersion, 0);
    if (value == nullptr)
        return;
    if (StrICmp(value, "legacy") == 0)
        SetScriptingRuntimeVersion(kScriptingRuntimeVersionLegacy);
    else if (StrICmp(value, "latest") == 0)
        SetScriptingRuntimeVersion(kScriptingRuntimeVersionLatest);
    else
        ConsolePrintf(kInvalidScriptingRuntimeVersionMessage, value);
}

bool LoadMonoRuntime(const CoreString& libraryPath)
{
    void* library = LoadDynamicLibrary(libraryPath, false);
    if (library == nullptr)
    {
        ConsolePrintf(kUnableToLoadMonoLibraryMessage, libraryPath.c_str());
        return false;
    }
    s_MonoLibrary = library;
    MonoLibraryPath() = libraryPath;

    // Every slot is tried so that one run lists every missing entry point.
    void** slots = reinterpret_cast<void**>(&gMono);
    bool missing = false;
    for (int i = 0; i < kMonoFunctionCount; ++i)
    {
        slots[i] = LookupSymbol(library, kMonoFunctionNames[i], false);
        if (slots[i] == nullptr)
        {
            ConsolePrintf(kMonoFunctionNotFoundFormat, kMonoFunctionNames[i]);
            missing = true;
        }
    }
    if (missing)
    {
        ConsolePrintf("%s", kMonoFunctionLookupFailedMessage);
        UnloadDynamicLibrary(library);
        s_MonoLibrary = nullptr;
        MonoLibraryPath() = CoreString();
        return false;
    }
    return true;
}

void* LookupMonoRuntimeSymbol(const char* name)
{
    return s_MonoLibrary != nullptr ? LookupSymbol(s_MonoLibrary, name, false) : nullptr;
}

bool IsMonoRuntimeLoaded()
{
    return s_MonoLibrary != nullptr;
}

const CoreString& GetMonoRuntimeLibraryPath()
{
    return MonoLibraryPath();
}

bool InitializeMonoRuntime(const dynamic_array<CoreString>& assemblyFolders, const CoreString& configFolder,
                           const CoreString& dataFolder, const CoreString& libraryPath, int argc,
                           const char** argv, MonoPreDomainHook preDomainHook)
{
    if (!LoadMonoRuntime(libraryPath))
        return false;
    if (preDomainHook != nullptr && !preDomainHook())
        return false;
    if (!CreateMonoRootDomain(assemblyFolders, configFolder, dataFolder, argc, argv))
    {
        ConsolePrintf("%s", kMonoInitializationFailedMessage);
        return false;
    }
    return true;
}
