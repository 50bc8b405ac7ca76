// The handler of the local disk: every path no mounted handler claims, served with POSIX calls. It also
// answers where things live on this machine (application, data folder, user data, cache and config).
#pragma once

#include "Runtime/Strings/CoreString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileSystem;

// Reported when neither the variable nor HOME (nor the password database) names a home folder.
extern const char* const kNoHomeDirectoryMessage; // "Can't get home directory!"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    explicit LocalFileSystemHandler(FileSystem& fileSystem) : m_FileSystem(fileSystem) {}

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

    bool ClaimsPath(const char*) override { return true; }
    CoreString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return "Local"; }
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    bool IsReadOnly(FileEntry& entry) override;
    uint64_t GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetFileFlags(FileEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveRealPath(FileEntry& entry, FileEntry& out) override;
    bool Lock(FileEntry& entry, FileLockMode mode) override;
    bool Move(FileEntry& entry, FileEntry& destination) override;
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                   uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;
    bool HandlesRelativePaths(const char*) override { return true; }

    // Where things live.
    CoreString GetApplicationPath();
    CoreString GetApplicationFolder();
    CoreString GetApplicationDataPath();
    CoreString GetManagedAssembliesPath();
    // $XDG_DATA_HOME, else $HOME/.local/share; kept once computed.
    CoreString GetUserDataPath();
    // $XDG_CACHE_HOME, else $HOME/.cache.
    CoreString GetUserCachePath();
    // $XDG_CONFIG_HOME, else $HOME/.config.
    CoreString GetUserConfigPath();
    // The home folder: $HOME, else the password database's; empty when neither exists. Kept once found.
    CoreString GetHomeDirectory();
    // Forgets the kept home and user-data folders (the environment changed, as in tests).
    void ForgetCachedFolders();

private:
    FileSystem& m_FileSystem;
    CoreString m_HomeDirectory;
    CoreString m_UserDataPath;
};

// The value of an XDG folder variable when it is set to an absolute path; otherwise the home folder joined
// with homeSubfolder. Empty or relative values are ignored, as the XDG rule says. Empty (and reported with
// kNoHomeDirectoryMessage) when no home folder can be found.
CoreString GetEnvFolderOrHomeSubfolder(const char* variable, const char* homeSubfolder, const CoreString& home);
