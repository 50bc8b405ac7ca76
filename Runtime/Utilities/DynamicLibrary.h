// Dynamic libraries: each library path is opened once per process and its handle remembered under the path;
// symbol look-ups report what is missing.
#pragma once

#include "Runtime/Strings/CoreString.h"

// Reported (error) when a required symbol is missing: the symbol name and the loader's error text.
extern const char* const kCouldNotLoadSymbolFormat;

// The stored handle for path, else dlopen(RTLD_NOW, plus RTLD_GLOBAL when global) and remember it. Null on
// failure, without a message (the caller reports), and nothing is stored.
void* LoadDynamicLibrary(const CoreString& path, bool global);
// The handle of a library the process has already loaded (RTLD_NOLOAD); never loads it.
void* GetLoadedDynamicLibrary(const CoreString& path);
// Closes and forgets the first entry (in path order) holding handle; other entries with it stay.
void UnloadDynamicLibrary(void* handle);
// Closes the path's handle and forgets the entry.
void UnloadDynamicLibrary(const CoreString& path);

// dlsym with the loader's error state cleared first. Unless optional, a missing symbol is reported.
void* LookupSymbol(void* handle, const char* name, bool optional);
void* LookupSymbol(void* handle, const CoreString& name);

// LoadDynamicLibrary(path, false), then the required look-up; null when either fails.
void* LoadLibraryAndLookupSymbol(const CoreString& path, const CoreString& name);
// Pairs of (const char* name, void** out), ended by a null name. Stores each result in order and returns
// false at the first missing one, leaving later outputs untouched.
bool LoadLibraryAndLookupSymbols(const char* path, ...);

// name + ".so", always appended.
CoreString AppendDynamicLibraryExtension(const CoreString& name);
