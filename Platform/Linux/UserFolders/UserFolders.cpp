#include "Runtime/VirtualFileSystem/UserFolders.h"

#include <stdlib.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kEngineUserFolderName = "tolvo3d";
const char* const kNoHomeDirectoryMessage = "Can't get home directory!";

namespace
{
Mutex s_FoldersMutex;
CoreString* s_UserConfigFolder = nullptr;
CoreString* s_UserCacheFolder = nullptr;

CoreString Cached(CoreString*& slot, const char* variable, const char* homeSubfolder)
{
    Mutex::AutoLock lock(s_FoldersMutex);
    if (slot == nullptr || slot->empty())
    {
        const CoreString folder = GetEnvFolderOrHomeSubfolder(variable, homeSubfolder, true);
        if (slot == nullptr)
            slot = TOLVO_NEW(CoreString, kMemString)(folder);
        else
            *slot = folder;
    }
    return *slot;
}
} // namespace

CoreString GetEnvFolderOrHomeSubfolder(const char* variable, const char* homeSubfolder, bool appendEngineFolder)
{
    const CoreString engineFolder(kEngineUserFolderName, kMemString);
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/')
        return AppendPathName(CoreString(value, kMemString), engineFolder);
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
    {
        ErrorString(kNoHomeDirectoryMessage);
        return CoreString(kMemString);
    }
    CoreString folder = AppendPathName(CoreString(home, kMemString), CoreString(homeSubfolder, kMemString));
    if (appendEngineFolder)
        folder = AppendPathName(folder, engineFolder);
    return folder;
}

CoreString GetUserConfigFolder() { return Cached(s_UserConfigFolder, "XDG_CONFIG_HOME", ".config"); }
CoreString GetUserCacheFolder() { return Cached(s_UserCacheFolder, "XDG_CACHE_HOME", ".cache"); }

void ForgetUserFolders()
{
    Mutex::AutoLock lock(s_FoldersMutex);
    if (s_UserConfigFolder != nullptr)
        s_UserConfigFolder->clear();
    if (s_UserCacheFolder != nullptr)
        s_UserCacheFolder->clear();
}
