#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex s_DataFolderMutex;
CoreString* s_DataFolder = nullptr;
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
