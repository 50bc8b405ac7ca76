// FileSystem: the process-wide file system. It keeps the mounted handlers, decides which handler serves a
// path (mounted last first, then the default handler: the local disk, or the chain of the local disk and
// the player-data archive once that is mounted), and holds the engine's current directory and the
// application path.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class LocalFileSystemHandler;
class ChainFileSystemHandler;
class MemoryFileSystemHandler;

// Printed to the console by MountPlayerData (path).
extern const char* const kLoadingPlayerDataMessage;      // "Loading player data from %s"
extern const char* const kPlayerDataInstallFailedMessage; // "Failed to install Player data archive: %s!"
// The player-data archive file in the data folder.
extern const char* const kPlayerDataFileName; // "data.tolvo3d"

// How the file system makes the player-data archive handler. The archive code lives above the file system,
// so it registers these at start-up; without them MountPlayerData fails.
struct PlayerDataArchiveFunctions
{
    // A new archive handler serving the files of archives mounted into it under root.
    FileSystemHandler* (*create)(MemoryLabel label, const char* root) = nullptr;
    // Opens the archive file at path and mounts it in the handler.
    bool (*mountArchiveFile)(FileSystemHandler* handler, const char* path) = nullptr;
    void (*destroy)(FileSystemHandler* handler, MemoryLabel label) = nullptr;
};
void SetPlayerDataArchiveFunctions(const PlayerDataArchiveFunctions& functions);

class FileSystem
{
public:
    explicit FileSystem(MemoryLabel label = kMemFile);
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The handler serving path; never null. A later mount shadows an earlier one for the paths both claim.
    FileSystemHandler* FindHandler(const char* path);
    // False when the handler is already mounted.
    bool MountHandler(FileSystemHandler* handler);
    // Removes its first occurrence; false when it was not mounted.
    bool UnmountHandler(FileSystemHandler* handler);
    FileSystemHandler* GetDefaultHandler();

    // The "mem:/" handler is mounted while at least one user holds it; its files outlive the unmount.
    MemoryFileSystemHandler* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();

    // A mounted handler's answer when one says the path is absolute or handles relative paths; otherwise
    // the local handler's ("~..." from the home folder, anything else joined to the current directory).
    CoreString ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    bool Delete(const char* path, bool recursive);
    bool DeleteTree(const char* path);
    // Appends the folder's records to results; false when the folder cannot be opened.
    bool Enumerate(const char* path, DirectoryListing& results, bool recursive, uint32_t flags);
    // The bytes of every file below path, leaving out hidden folders, version-control names and ".tmp"
    // files at every depth.
    uint64_t GetDirectorySize(const char* path);
    // Creates the folder and its missing parents; true when it exists as a folder afterwards.
    bool CreateDirectoryTree(const char* path);

    // Mounts the archive file dataFilePath so that its files are served under root ahead of loose files.
    // False (default handler unchanged) when the file does not exist or cannot be mounted.
    bool MountPlayerData(const char* root, const char* dataFilePath);

    // Stores the engine's current directory (at most 1039 characters are kept) and returns the previous
    // one. The process's working directory is not changed.
    CoreString SetCurrentDirectory(const CoreString& path);
    CoreString GetCurrentDirectory() const;

    // Copies at most 1039 characters, always terminated.
    void SetApplicationPath(const char* path);

    // The local handler's answers.
    CoreString GetApplicationPath();
    CoreString GetApplicationFolder();
    CoreString GetManagedAssembliesPath();
    CoreString GetApplicationDataPath();
    CoreString GetApplicationContentsPath();
    CoreString GetUserCachePath();
    CoreString GetUserDataPath();
    CoreString GetUserConfigPath();
    CoreString GetLastErrorMessage();
    bool ReservedPlatformQuery();
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes);
    // Older names of the same queries.
    CoreString GetDataFolder() { return GetApplicationDataPath(); }
    CoreString GetManagedFolder() { return GetManagedAssembliesPath(); }
    CoreString GetUserDataFolder() { return GetUserDataPath(); }
    CoreString GetUserCacheFolder() { return GetUserCachePath(); }
    CoreString GetUserConfigFolder() { return GetUserConfigPath(); }
    CoreString GetLastErrorText() { return GetLastErrorMessage(); }

    LocalFileSystemHandler* GetLocalHandler() { return m_LocalHandler; }
    // Null until player data is mounted.
    FileSystemHandler* GetPlayerDataHandler() { return m_PlayerDataHandler; }

    // Unguarded reads of the fixed buffers, for the local handler.
    const char* GetCurrentDirectoryBuffer() const { return m_CurrentDirectory; }
    const char* GetApplicationPathBuffer() const { return m_ApplicationPath; }

private:
    MemoryLabel m_Label;
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalHandler;
    FileSystemHandler* m_PlayerDataHandler = nullptr;
    ChainFileSystemHandler* m_PlayerDataChain = nullptr;
    PlayerDataArchiveFunctions m_PlayerDataFunctions;
    FileSystemHandler** m_Mounted = nullptr;
    uint32_t m_MountedCount = 0;
    uint32_t m_MountedCapacity = 0;
    ReadWriteLock m_Lock;
    MemoryFileSystemHandler* m_MemoryHandler;
    Mutex m_MemoryHandlerMutex; // guards the use count
    int32_t m_MemoryHandlerUsers = 0;
    char m_CurrentDirectory[kFileEntryPathCapacity] = {};
    char m_ApplicationPath[kFileEntryPathCapacity] = {};
};

// The process-wide file system. Engine initialisation creates it (CreateFileSystem) and shutdown destroys
// it; GetFileSystem creates it on first use when nothing has yet (tools and tests bind entries without an
// engine), so it never hands out null. FileSystemExists tells whether it exists right now.
FileSystem& GetFileSystem();
void CreateFileSystem();
void DestroyFileSystem();
bool FileSystemExists();
