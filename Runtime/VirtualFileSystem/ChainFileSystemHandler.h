// ChainFileSystemHandler ("Chain"): several handlers presented as one. Questions go to the members from the
// last added to the first; the file system uses it, with the local disk and the player-data archive, so
// that files in the archive shadow loose files of the same path.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class ChainFileSystemHandler : public FileSystemHandler
{
public:
    ChainFileSystemHandler() = default;
    // Frees the list only: members belong to whoever created them.
    ~ChainFileSystemHandler() override = default;

    void Add(FileSystemHandler* handler) { m_Handlers.push_back(handler); }
    void SetSingle(FileSystemHandler* handler);
    void Clear() { m_Handlers.clear(); }
    // Removes every occurrence; returns the number of members left.
    size_t Remove(FileSystemHandler* handler);
    const dynamic_array<FileSystemHandler*>& GetHandlers() const { return m_Handlers; }

    // The first member that opens the file takes the entry: its Open rebinds the entry's handler words, so
    // later I/O goes to that member directly. The chain's own I/O answers false (Close: true).
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override;

    bool ClaimsPath(const char* path) override;
    // The first member answer that differs from the path; the path itself when none does.
    CoreString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    // Binds the entry to the chain itself: the members' own binding (the local case correction) is skipped.
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return "Chain"; }
    bool GetParentDirectory(const char* path, CoreString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasFileFlag4(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    uint64_t GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool TryGetContentHash(FileEntry& entry, Hash128& out) override;
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t flags) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteTree(FileEntry& entry) override { return Delete(entry, true); }
    bool ResolveRealPath(FileEntry& entry, FileEntry& out) override;
    bool Lock(FileEntry& entry, FileLockMode mode) override;
    bool Copy(FileEntry& entry, FileEntry& destination) override;
    bool Move(FileEntry& entry, FileEntry& destination) override;
    Hash128 GetContentHash(FileEntry& entry) override;
    bool SetHidden(FileEntry& entry, bool hidden) override;
    bool GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size) override;
    // Every member lists into the same results (last added first); true when any member could.
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                   uint32_t flags) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;
    bool HandlesRelativePaths(const char*) override { return false; }

private:
    // The last added member that has the entry (Exists), or null.
    FileSystemHandler* FindOwner(FileEntry& entry);
    template <typename Operation>
    bool FirstTrue(Operation operation);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
