// Plug-in search and preloading in the data folder's "Plugins" folder.
#include "Platform/Linux/Plugins/NativePluginSearch.h"

#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <set>
#include <string>
#include <sys/stat.h>

#include "Platform/Linux/MonoLoader/MonoLoader.h"
#include "Runtime/Loading/NativePluginRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

const char* const kPreloadedPluginFormat = "Preloaded '%s'\n";
const char* const kUnablePreloadPluginsMessage = "Unable to preload the following plugins:\n";
const char* const kUnablePreloadPluginLineFormat = "\t%s\n";

namespace
{
// Byte-wise order: std::string compares through memcmp, so bytes count as unsigned.
typedef std::set<std::string> CandidateSet;


// Every entry below folder (files and folders, full paths); links are listed but never entered.
bool ListDeep(const std::string& folder, int depth, CandidateSet& out)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string path = folder + "/" + entry->d_name;
        out.insert(path);
        struct stat info;
        if (depth + 1 < kMaxPluginFolderDepth && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListDeep(path, depth + 1, out);
    }
    closedir(directory);
    return true;
}

const char* FindPluginPathForLoader(const char* name, CoreString& storage)
{
    storage = FindPluginPath(name);
    return storage.c_str();
}
} // namespace

CoreString GetPluginsFolder()
{
    return AppendPathName(GetDataFolder(), CoreString("Plugins"));
}

CoreString FindPluginPath(const char* name)
{
    const CoreString requested(name != nullptr ? name : "");
    const CoreString plugins = GetPluginsFolder();
    const CoreString x86 = Format("%s/%s", plugins.c_str(), "x86");
    const CoreString first = IsDirectoryCreated(x86) ? x86 : plugins;
    const CoreString folderPart = DeleteLastPathNameComponent(requested);
    const CoreString fileName = GetLastPathNameComponent(requested);
    const struct
    {
        const CoreString& folder;
        const char* prefix;
    } tries[] = {{first, "lib"}, {first, ""}, {plugins, "lib"}, {plugins, ""}};
    for (const auto& attempt : tries)
    {
        const CoreString candidate = AppendPathName(AppendPathName(attempt.folder, folderPart),
                                                    Format("%s%s.so", attempt.prefix, fileName.c_str()));
        if (IsFileCreated(candidate))
            return candidate;
    }
    return requested;
}

bool PreloadPlugins()
{
    CandidateSet listed;
    if (!ListDeep(GetPluginsFolder().c_str(), 0, listed))
        return false;
    CandidateSet candidates;
    for (const std::string& path : listed)
    {
        const uint32_t length = static_cast<uint32_t>(path.size());
        const bool library = EndsWith(path.c_str(), length, ".so", 3) || path.find(".so.") != std::string::npos;
        if (library && !EndsWithCaseInsensitive(path.c_str(), length, ".meta", 5) &&
            !IsDirectoryCreated(CoreString(path.c_str())))
            candidates.insert(path);
    }
    bool loadedAny = false;
    for (;;)
    {
        CandidateSet loaded;
        for (const std::string& path : candidates)
        {
            if (dlopen(path.c_str(), RTLD_NOW) == nullptr)
                continue;
            ConsolePrintf(kPreloadedPluginFormat, GetLastPathNameComponent(CoreString(path.c_str())).c_str());
            loaded.insert(path);
        }
        for (const std::string& path : loaded)
            candidates.erase(path);
        if (loaded.empty())
            break;
        loadedAny = true;
    }
    if (!candidates.empty())
    {
        ConsolePrintf("%s", kUnablePreloadPluginsMessage);
        for (const std::string& path : candidates)
            ConsolePrintf(kUnablePreloadPluginLineFormat, GetLastPathNameComponent(CoreString(path.c_str())).c_str());
    }
    return loadedAny;
}

void PreloadBuildPlugins(const dynamic_array<CoreString>& plugins)
{
    for (const CoreString& name : plugins)
    {
        LoadNativePlugin(name.c_str(), nullptr);
        // Renderer 4 (no device yet); the registry runs the device-event callbacks and tells every plug-in.
        NativePluginRegistry::SendGraphicsDeviceEvent(nullptr, 4, kGfxDeviceEventInitialize);
    }
}

void InstallNativePluginSearch()
{
    BuildSettings::SetPluginPreloader(&PreloadBuildPlugins);
    SetNativePluginPathFinder(&FindPluginPathForLoader);
}
