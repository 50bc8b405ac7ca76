// The handler of the local disk: every path no mounted handler claims. This base holds what every platform's
// local handler shares (it claims every path, absolute paths begin with '/') and declares the questions
// about where things live on this machine; PosixLocalFileSystemHandler and LinuxLocalFileSystemHandler
// implement them.
#pragma once

#include "Runtime/Strings/CoreString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileSystem;

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    explicit LocalFileSystemHandler(FileSystem& fileSystem) : m_FileSystem(fileSystem) {}

    bool ClaimsPath(const char*) override { return true; }
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }
    // Absolute paths unchanged; anything else joined to the file system's current directory.
    CoreString ToAbsolutePath(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return "Local"; }
    bool HandlesRelativePaths(const char*) override { return true; }
    // Only showing is possible: false when hidden, else whether the entry exists.
    bool SetHidden(FileEntry& entry, bool hidden) override;
    // The entry's own path, offset 0 and its size; false when it does not exist.
    bool GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size) override;

    // Where things live, in this order.
    virtual CoreString GetApplicationPath() = 0;
    virtual CoreString GetApplicationFolder() = 0;
    virtual CoreString GetManagedAssembliesPath();
    virtual CoreString GetApplicationDataPath();
    virtual CoreString GetApplicationContentsPath();
    virtual CoreString GetUserCachePath();
    virtual CoreString GetUserDataPath();
    virtual CoreString GetUserConfigPath();
    // The local file system keeps no error text: empty.
    virtual CoreString GetLastErrorMessage();
    virtual bool ReservedPlatformQuery() { return false; }
    // Bytes available to unprivileged users on the file system holding path.
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes);

    // Forgets the folders kept once computed (the environment changed, as in tests).
    virtual void ForgetCachedFolders() {}

protected:
    FileSystem& m_FileSystem;
};
