#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

CoreString LocalFileSystemHandler::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsolutePath(path))
        return CoreString(path, kMemString);
    return AppendPathName(CoreString(m_FileSystem.GetCurrentDirectoryBuffer(), kMemString), CoreString(path, kMemString));
}

void LocalFileSystemHandler::AttachEntry(FileEntry& entry) { entry.SetHandlers(this, this); }

bool LocalFileSystemHandler::SetHidden(FileEntry& entry, bool hidden) { return !hidden && Exists(entry); }

bool LocalFileSystemHandler::GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size)
{
    if (!Exists(entry))
        return false;
    path = entry.GetPath();
    offset = 0;
    size = Size(entry);
    return true;
}

CoreString LocalFileSystemHandler::GetManagedAssembliesPath() { return CoreString(kMemString); }
CoreString LocalFileSystemHandler::GetApplicationDataPath() { return CoreString(kMemString); }
CoreString LocalFileSystemHandler::GetApplicationContentsPath() { return GetApplicationPath(); }
CoreString LocalFileSystemHandler::GetUserCachePath() { return CoreString(kMemString); }
CoreString LocalFileSystemHandler::GetUserDataPath() { return CoreString(kMemString); }
CoreString LocalFileSystemHandler::GetUserConfigPath() { return CoreString(kMemString); }
CoreString LocalFileSystemHandler::GetLastErrorMessage() { return CoreString(kMemString); }
bool LocalFileSystemHandler::GetAvailableDiskSpace(const char*, uint64_t&) { return false; }
