// Test helpers: handlers besides the local one, built on the local disk so tests can look at the result.
// TestSubtreeHandler serves a folder of the disk as a handler of its own (moves into or out of it cross
// handlers), can refuse to write chosen names and can report its closes as failed; TestOverlayHandler serves the files
// of another folder under a root path, read-only, the way an archive handler serves its files.
#pragma once

#include <cstring>
#include <string>

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/PosixLocalFileSystemHandler.h"

class TestSubtreeHandler : public PosixLocalFileSystemHandler
{
public:
    explicit TestSubtreeHandler(const std::string& prefix) : PosixLocalFileSystemHandler(GetFileSystem()), m_Prefix(prefix) {}

    bool ClaimsPath(const char* path) override { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }
    bool IsAbsolutePath(const char* path) override { return ClaimsPath(path); }
    bool HandlesRelativePaths(const char*) override { return false; }
    // Opening a name that holds the refused text for writing fails, as a full disk would.
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override
    {
        if (!m_RefusedName.empty() && mode != kFileOpenRead && std::strstr(entry.GetPath(), m_RefusedName.c_str()) != nullptr)
        {
            entry.SetHandlers(this, this);
            entry.SetError(kFileErrorFailed);
            return false;
        }
        return PosixLocalFileSystemHandler::Open(entry, mode, flags);
    }
    // With m_FailClose the file is closed but the close reports failure, as a late write error would.
    bool Close(FileEntry& entry) override
    {
        const bool closed = PosixLocalFileSystemHandler::Close(entry);
        return closed && !m_FailClose;
    }

    std::string m_Prefix;
    std::string m_RefusedName;
    bool m_FailClose = false;
};

class TestOverlayHandler : public PosixLocalFileSystemHandler
{
public:
    TestOverlayHandler(const std::string& root, const std::string& folder)
        : PosixLocalFileSystemHandler(GetFileSystem()), m_Root(root), m_Folder(folder)
    {
    }

    bool ClaimsPath(const char* path) override { return Under(path); }
    bool IsAbsolutePath(const char* path) override { return Under(path); }
    bool HandlesRelativePaths(const char*) override { return false; }
    const char* GetName() override { return "Overlay"; }

    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override
    {
        if (mode != kFileOpenRead || !Exists(entry))
            return false;
        FileEntry mapped;
        Map(entry, mapped);
        if (!PosixLocalFileSystemHandler::Open(mapped, mode, flags))
        {
            PosixLocalFileSystemHandler::Close(mapped);
            return false;
        }
        entry.SetHandle(mapped.GetHandle());
        mapped.SetHandle(nullptr);
        entry.SetHandlers(this, this);
        return true;
    }
    uint64_t Size(FileEntry& entry) override
    {
        FileEntry mapped;
        return Map(entry, mapped) ? PosixLocalFileSystemHandler::Size(mapped) : 0;
    }
    bool Exists(FileEntry& entry) override
    {
        FileEntry mapped;
        return Map(entry, mapped) && PosixLocalFileSystemHandler::Exists(mapped);
    }
    bool IsDirectory(FileEntry& entry) override
    {
        FileEntry mapped;
        return Map(entry, mapped) && PosixLocalFileSystemHandler::IsDirectory(mapped);
    }
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool, uint64_t* totalSize, uint32_t flags) override
    {
        FileEntry mapped;
        return Map(entry, mapped) && PosixLocalFileSystemHandler::Enumerate(mapped, results, false, totalSize, flags);
    }
    bool CreateAsDirectory(FileEntry&) override { return false; }
    bool CreateAsFile(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Move(FileEntry&, FileEntry&) override { return false; }

    // Archive-handler functions for FileSystem::MountPlayerData: the handler is a TestOverlayHandler over
    // s_OverlayFolder; mounting records the path.
    static inline std::string s_OverlayFolder;
    static inline int s_Created = 0;
    static inline int s_Mounts = 0;
    static PlayerDataArchiveFunctions Functions()
    {
        PlayerDataArchiveFunctions functions;
        functions.create = [](MemoryLabel label, const char* root) -> FileSystemHandler* {
            ++s_Created;
            return TOLVO_NEW(TestOverlayHandler, label)(root, s_OverlayFolder);
        };
        functions.mountArchiveFile = [](FileSystemHandler*, const char*) {
            ++s_Mounts;
            return true;
        };
        functions.destroy = [](FileSystemHandler* handler, MemoryLabel label) {
            TOLVO_DELETE(static_cast<TestOverlayHandler*>(handler), label);
        };
        return functions;
    }

private:
    bool Under(const char* path) const
    {
        return std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0 && (path[m_Root.size()] == '/' || path[m_Root.size()] == '\0');
    }
    bool Map(FileEntry& entry, FileEntry& mapped)
    {
        if (!Under(entry.GetPath()))
            return false;
        mapped.AssignWithHandler((m_Folder + (entry.GetPath() + m_Root.size())).c_str(), this);
        return true;
    }

    std::string m_Root;
    std::string m_Folder;
};
