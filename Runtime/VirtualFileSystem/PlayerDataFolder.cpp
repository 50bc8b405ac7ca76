#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
Mutex s_DataFolderMutex;
CoreString* s_DataFolder = nullptr;

// The runtime clean-up releases the string; a later start-up stores it again.
void ReleaseDataFolder(void*)
{
    Mutex::AutoLock lock(s_DataFolderMutex);
    TOLVO_DELETE(s_DataFolder, kMemString);
    s_DataFolder = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_DataFolderRelease(nullptr, &ReleaseDataFolder);
} // namespace

CoreString GetDataFolder()
{
    Mutex::AutoLock lock(s_DataFolderMutex);
    return s_DataFolder != nullptr ? *s_DataFolder : CoreString(kMemString);
}

void SetDataFolder(const CoreString& folder)
{
    Mutex::AutoLock lock(s_DataFolderMutex);
    if (s_DataFolder == nullptr)
        s_DataFolder = TOLVO_NEW(CoreString, kMemString)(folder);
    else
        *s_DataFolder = folder;
}

CoreString GetStreamingAssetsPath()
{
    return AppendPathName(GetDataFolder(), CoreString("StreamingAssets"));
}
