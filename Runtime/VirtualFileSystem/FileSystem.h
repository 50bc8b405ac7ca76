// FileSystem: the process-wide file system. It keeps the mounted handlers, decides which handler serves a
// path (mounted last first, then the local disk), and holds the engine's current directory and the
// application path.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class LocalFileSystemHandler;

class FileSystem
{
public:
    explicit FileSystem(MemoryLabel label = kMemFile);
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The handler serving path; never null (the local handler answers every unclaimed path).
    FileSystemHandler* FindHandler(const char* path);
    // False when the handler is already mounted.
    bool MountHandler(FileSystemHandler* handler);
    // False when the handler was not mounted.
    bool UnmountHandler(FileSystemHandler* handler);

    // Absolute paths unchanged; "~..." relative to the home folder on the local disk; anything else
    // joined to the engine's current directory.
    CoreString ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    bool Delete(const char* path, bool recursive);
    // Appends the folder's records to results; false when the folder cannot be opened.
    bool Enumerate(const char* path, DirectoryListing& results, bool recursive, uint32_t flags);

    // Stores the engine's current directory (at most 1039 characters are kept) and returns the previous
    // one. The process's working directory is not changed.
    CoreString SetCurrentDirectory(const CoreString& path);
    CoreString GetCurrentDirectory() const;
    // The local file system keeps no error text: always empty.
    CoreString GetLastErrorText() const;

    // Copies at most 1039 characters, always terminated.
    void SetApplicationPath(const char* path);
    CoreString GetApplicationPath();
    CoreString GetApplicationFolder();
    CoreString GetDataFolder();
    CoreString GetManagedFolder();
    CoreString GetUserDataFolder();
    CoreString GetUserCacheFolder();
    CoreString GetUserConfigFolder();

    LocalFileSystemHandler* GetLocalHandler() { return m_LocalHandler; }

    // Unguarded reads of the fixed buffers, for the local handler.
    const char* GetCurrentDirectoryBuffer() const { return m_CurrentDirectory; }
    const char* GetApplicationPathBuffer() const { return m_ApplicationPath; }

private:
    MemoryLabel m_Label;
    LocalFileSystemHandler* m_LocalHandler;
    FileSystemHandler** m_Mounted = nullptr;
    uint32_t m_MountedCount = 0;
    uint32_t m_MountedCapacity = 0;
    ReadWriteLock m_Lock;
    char m_CurrentDirectory[kFileEntryPathCapacity] = {};
    char m_ApplicationPath[kFileEntryPathCapacity] = {};
};

// The process-wide file system, created on first use (label File) when engine initialisation has not
// created it yet.
FileSystem& GetFileSystem();
void CreateFileSystem();
void DestroyFileSystem();
bool FileSystemExists();
