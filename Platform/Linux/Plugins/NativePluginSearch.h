// The game's native plug-ins on Linux: where a named plug-in's library is found in the data folder's
// "Plugins" folder, the preloading of every library there at start-up, the build's own preload list, and the
// refusal of plug-in names that would reach outside the folders searched.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kPreloadedPluginFormat;          // "Preloaded '%s'\n"
extern const char* const kUnablePreloadPluginsMessage;    // "Unable to preload the following plugins:\n"
extern const char* const kUnablePreloadPluginLineFormat;  // "\t%s\n"

// The listing below "Plugins" goes no deeper than this many folder levels.
constexpr int kMaxPluginFolderDepth = 8;

CoreString GetPluginsFolder();
// The first existing library of Plugins/x86 and Plugins with prefixes "lib" and "": the name when none exists.
CoreString FindPluginPath(const char* name);
// Opens every library below "Plugins" in passes until a pass opens nothing; true when one was opened. The
// listing does not follow symbolic links to folders and stops at kMaxPluginFolderDepth.
bool PreloadPlugins();
// The build settings' preload list: each name through LoadNativePlugin, then the device event 0 with no device.
void PreloadBuildPlugins(const dynamic_array<CoreString>& plugins);
// Installs the build settings' preloader and the plug-in loader's platform search.
void InstallNativePluginSearch();
