#include "Runtime/VirtualFileSystem/LinuxLocalFileSystemHandler.h"

#include <dirent.h>
#include <sys/stat.h>

#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

namespace
{
const char* const kDataFolderSuffix = "_Data";

Mutex s_UserDataMutex;
CoreString* s_UserDataPath = nullptr;

bool PathExists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

// The first name in folder with the component's length that equals it ignoring ASCII case.
bool FindNameIgnoringCase(const char* folder, const char* component, size_t length, CoreString& found)
{
    DIR* directory = opendir(folder);
    if (directory == nullptr)
        return false;
    bool matched = false;
    while (dirent* item = readdir(directory))
    {
        if (std::strlen(item->d_name) == length && StrNICmp(item->d_name, component, static_cast<uint32_t>(length)) == 0)
        {
            found.assign(item->d_name, length);
            matched = true;
            break;
        }
    }
    closedir(directory);
    return matched;
}
} // namespace

CoreString ResolvePathCaseInsensitive(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return CoreString(kMemString);
    if (PathExists(path))
        return CoreString(path, kMemString);

    CoreString result(kMemString);
    const char* p = path;
    while (*p == '/')
    {
        result = "/";
        ++p;
    }
    bool first = true;
    CoreString name(kMemTempAlloc);
    while (*p != '\0')
    {
        const char* end = std::strchr(p, '/');
        if (end == nullptr)
            end = p + std::strlen(p);
        const CoreString folder = result.empty() ? CoreString(".", kMemTempAlloc) : result;
        if (!first)
            result.push_back('/');
        const size_t componentStart = result.size();
        result.append(p, static_cast<size_t>(end - p));
        if (!PathExists(result.c_str()))
        {
            const bool matched = FindNameIgnoringCase(folder.c_str(), p, static_cast<size_t>(end - p), name);
            if (matched)
            {
                result.resize(componentStart);
                result.append(name.c_str(), name.size());
            }
            CoreString candidate(result);
            candidate.append(end);
            if (!matched || PathExists(candidate.c_str()))
                return candidate;
        }
        p = end;
        while (*p == '/')
            ++p;
        first = false;
    }
    return result;
}

CoreString PathToAbsolutePathCaseInsensitive(const char* path)
{
    return ResolvePathCaseInsensitive(GetFileSystem().ToAbsolutePath(path).c_str());
}

void LinuxLocalFileSystemHandler::AttachEntry(FileEntry& entry)
{
    PosixLocalFileSystemHandler::AttachEntry(entry);
    const CoreString resolved = ResolvePathCaseInsensitive(entry.GetPath());
    // Matching names have the written length and repeated '/' only collapse, so the result always fits.
    const size_t length = resolved.size() < kFileEntryPathCapacity ? resolved.size() : kFileEntryPathCapacity - 1;
    std::memcpy(entry.GetMutablePath(), resolved.c_str(), length);
    entry.GetMutablePath()[length] = '\0';
}

CoreString LinuxLocalFileSystemHandler::GetApplicationDataPath()
{
    const CoreString dataFolder = GetDataFolder();
    if (!dataFolder.empty())
        return dataFolder;
    // Before the player has found its data folder (tools, tests): the executable's name followed by "_Data".
    const CoreString applicationPath = GetApplicationPath();
    if (applicationPath.empty())
        return CoreString(kMemString);
    CoreString name = GetLastPathNameComponent(applicationPath);
    name.append(kDataFolderSuffix);
    return AppendPathName(GetApplicationFolder(), name);
}

CoreString LinuxLocalFileSystemHandler::GetUserCachePath() { return GetUserCacheFolder(); }
CoreString LinuxLocalFileSystemHandler::GetUserConfigPath() { return GetUserConfigFolder(); }

CoreString LinuxLocalFileSystemHandler::GetUserDataPath()
{
    Mutex::AutoLock lock(s_UserDataMutex);
    if (s_UserDataPath == nullptr || s_UserDataPath->empty())
    {
        const CoreString folder = GetEnvFolderOrHomeSubfolder("XDG_DATA_HOME", ".local/share", true);
        if (s_UserDataPath == nullptr)
            s_UserDataPath = TOLVO_NEW(CoreString, kMemString)(folder);
        else
            *s_UserDataPath = folder;
    }
    return *s_UserDataPath;
}

void LinuxLocalFileSystemHandler::ForgetCachedFolders()
{
    PosixLocalFileSystemHandler::ForgetCachedFolders();
    ForgetUserFolders();
    Mutex::AutoLock lock(s_UserDataMutex);
    if (s_UserDataPath != nullptr)
        s_UserDataPath->clear();
}
