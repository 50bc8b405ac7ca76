// The dynamic-library map over dlopen/dlsym.
#include "Runtime/Utilities/DynamicLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <map>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/StaticHolder.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kCouldNotLoadSymbolFormat = "Could not load symbol %s : %s\n";

namespace
{
// Paths compare as byte strings; nodes come from the global operator new. Only the main thread uses it.
typedef std::map<CoreString, void*, CoreStringLessFunctor> LibraryMap;

constinit StaticHolder<LibraryMap> s_Libraries(kMemManager, 16);
// Clean-up forgets the handles without closing the libraries.
StaticHolderRegistration<LibraryMap> s_LibrariesRegistration(s_Libraries);

void* OpenAndRemember(const CoreString& path, int flags)
{
    LibraryMap& libraries = s_Libraries.GetOrCreate();
    LibraryMap::iterator found = libraries.find(path);
    if (found != libraries.end())
        return found->second;
    void* handle = dlopen(path.c_str(), flags);
    if (handle != nullptr)
        libraries.emplace(path, handle);
    return handle;
}
}

void* LoadDynamicLibrary(const CoreString& path, bool global)
{
    return OpenAndRemember(path, RTLD_NOW | (global ? RTLD_GLOBAL : 0));
}

void* GetLoadedDynamicLibrary(const CoreString& path)
{
    return OpenAndRemember(path, RTLD_NOLOAD);
}

void UnloadDynamicLibrary(void* handle)
{
    LibraryMap* libraries = s_Libraries.Get();
    if (libraries == nullptr)
        return;
    for (LibraryMap::iterator it = libraries->begin(); it != libraries->end(); ++it)
    {
        if (it->second != handle)
            continue;
        dlclose(handle);
        libraries->erase(it);
        return;
    }
}

void UnloadDynamicLibrary(const CoreString& path)
{
    LibraryMap* libraries = s_Libraries.Get();
    if (libraries == nullptr)
        return;
    LibraryMap::iterator found = libraries->find(path);
    if (found == libraries->end())
        return;
    if (found->second != nullptr)
        dlclose(found->second);
    libraries->erase(found);
}

void* LookupSymbol(void* handle, const char* name, bool optional)
{
    dlerror();
    void* address = dlsym(handle, name);
    if (optional)
        return address;
    const char* error = dlerror();
    if (address != nullptr && error == nullptr)
        return address;
    const CoreString message = Format(kCouldNotLoadSymbolFormat, name, error != nullptr ? error : "");
    ReportLogMessage(message.c_str(), kLogModeError, __FILE__, __LINE__);
    return address;
}

void* LookupSymbol(void* handle, const CoreString& name)
{
    return LookupSymbol(handle, name.c_str(), false);
}

void* LoadLibraryAndLookupSymbol(const CoreString& path, const CoreString& name)
{
    void* library = LoadDynamicLibrary(path, false);
    if (library == nullptr)
        return nullptr;
    return LookupSymbol(library, name);
}

bool LoadLibraryAndLookupSymbols(const char* path, ...)
{
    const CoreString libraryPath(path, kMemString);
    va_list args;
    va_start(args, path);
    bool allFound = true;
    for (const char* name = va_arg(args, const char*); name != nullptr; name = va_arg(args, const char*))
    {
        void** out = va_arg(args, void**);
        void* library = LoadDynamicLibrary(libraryPath, false);
        void* address = library != nullptr ? LookupSymbol(library, name, false) : nullptr;
        *out = address;
        if (address == nullptr)
        {
            allFound = false;
            break;
        }
    }
    va_end(args);
    return allFound;
}

CoreString AppendDynamicLibraryExtension(const CoreString& name)
{
    CoreString result(name, kMemString);
    result += ".so";
    return result;
}
