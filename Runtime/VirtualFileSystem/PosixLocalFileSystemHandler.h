// The local disk through POSIX calls: open files are heap cells holding the descriptor and the file position
// (reads and writes are positioned system calls), errors are errno translated to FileError, advisory locks
// never block, and enumeration applies the EnumerateFlags filters.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// Printed to the console when the free-space query fails (errno, path).
extern const char* const kStatvfsFailedMessage; // "statvfs failed with errno=%d; path was %s\n"
// Printed when the POSIX user configuration folder is created (path).
extern const char* const kCreatingUserConfigFolderMessage; // "Creating user config folder: %s\n"

class PosixLocalFileSystemHandler : public LocalFileSystemHandler
{
public:
    explicit PosixLocalFileSystemHandler(FileSystem& fileSystem) : LocalFileSystemHandler(fileSystem) {}

    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t size) override;
    uint64_t Size(FileEntry& entry) override;

    // "~..." is the home folder followed directly by the rest ("~/x" -> home + "/x", "~x" -> home + "x").
    CoreString ToAbsolutePath(const char* path) override;
    bool GetParentDirectory(const char* path, CoreString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasFileFlag4(FileEntry&) override { return false; }
    bool IsSymbolicLink(FileEntry& entry) override;
    bool IsReadOnly(FileEntry& entry) override;
    uint64_t GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool TryGetContentHash(FileEntry&, Hash128&) override { return false; }
    bool SetFileFlags(FileEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveRealPath(FileEntry& entry, FileEntry& out) override;
    bool Lock(FileEntry& entry, FileLockMode mode) override;
    bool SetReadOnly(FileEntry& entry, bool readOnly) override;
    bool Copy(FileEntry& entry, FileEntry& destination) override;
    bool Move(FileEntry& entry, FileEntry& destination) override;
    Hash128 GetContentHash(FileEntry&) override { return Hash128(); }
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                   uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    CoreString GetApplicationPath() override;
    CoreString GetApplicationFolder() override;
    // The application data path joined with "Managed".
    CoreString GetManagedAssembliesPath() override;
    // The application folder joined with "Data".
    CoreString GetApplicationDataPath() override;
    // The user data path joined with "Caches" (created), or empty.
    CoreString GetUserCachePath() override;
    CoreString GetUserDataPath() override { return GetUserConfigPath(); }
    // $HOME/.config/tolvo3d, created (mode 0700) when missing; empty without HOME.
    CoreString GetUserConfigPath() override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

    // The home folder: $HOME, else the password database's; empty when neither exists. Kept once found.
    CoreString GetHomeDirectory();
    void ForgetCachedFolders() override;

private:
    Mutex m_HomeMutex;
    CoreString m_HomeDirectory;
};
