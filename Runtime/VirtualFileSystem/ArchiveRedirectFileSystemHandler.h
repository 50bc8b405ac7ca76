// ArchiveRedirectFileSystemHandler: the "ArchiveRedirect" router for "archive:/" paths. It owns the archive
// handler into which loaded asset bundles mount their archives, and a table that redirects single paths
// elsewhere; entries are rebound to the handler that really serves them, so no I/O goes through the router.
// It mounts itself into the FileSystem while it has something to serve.
#pragma once

#include <unordered_map>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class ArchiveReader;

extern const char* const kArchiveRedirectRoot;        // "archive:/"
extern const char* const kArchiveRedirectHandlerName; // "ArchiveRedirect"
constexpr uint32_t kArchiveRedirectHashSeed = 0x8F37154B;

// How the router makes and drives its archive handler. The archive code lives above the file system, so it
// registers these at start-up; without them the router mounts no archives (redirects still work).
struct ArchiveRedirectArchiveFunctions
{
    FileSystemHandler* (*create)(MemoryLabel label, const char* root) = nullptr;
    void (*destroy)(FileSystemHandler* handler, MemoryLabel label) = nullptr;
    // Mounts an opened archive; the archive handler always accepts it.
    bool (*mountArchive)(FileSystemHandler* handler, ArchiveReader* archive) = nullptr;
    // Opens and mounts the archive file at path.
    bool (*mountArchiveFile)(FileSystemHandler* handler, const CoreString& path) = nullptr;
    void (*unmountArchive)(FileSystemHandler* handler, ArchiveReader* archive) = nullptr;
    void (*unmountArchiveFile)(FileSystemHandler* handler, const CoreString& path) = nullptr;
    // Whether any archive is mounted in the handler.
    bool (*hasArchives)(FileSystemHandler* handler) = nullptr;
};
void SetArchiveRedirectArchiveFunctions(const ArchiveRedirectArchiveFunctions& functions);

// xxHash32 of the key's bytes with kArchiveRedirectHashSeed.
struct ArchiveRedirectKeyHash
{
    size_t operator()(const CoreString& key) const;
};

class ArchiveRedirectFileSystemHandler : public FileSystemHandler
{
public:
    ArchiveRedirectFileSystemHandler(MemoryLabel label, const char* root);
    // Deletes the archive handler; unmounts nothing (the owner unmounts first).
    ~ArchiveRedirectFileSystemHandler() override;
    ArchiveRedirectFileSystemHandler(const ArchiveRedirectFileSystemHandler&) = delete;
    ArchiveRedirectFileSystemHandler& operator=(const ArchiveRedirectFileSystemHandler&) = delete;

    void EnsureMounted();
    bool MountArchive(ArchiveReader* archive);
    // False (and the unmount check) when the file cannot be mounted.
    bool MountArchiveFile(const CoreString& path);
    void UnmountArchive(ArchiveReader* archive);
    void UnmountArchiveFile(const CoreString& path);
    // path (under the root or relative to it) is served by target from now on.
    void AddRedirect(const char* path, const CoreString& target);
    void RemoveRedirect(const char* path);
    // Leaves the FileSystem when no redirect and no archive is left.
    void UnmountIfUnused();
    // The text after the root and its '/' characters; the whole path when it does not begin with the root.
    const char* GetRelativePath(const char* path) const;

    bool IsMounted() const { return m_Mounted; }
    FileSystemHandler* GetArchiveHandler() const { return m_ArchiveHandler; }
    uint32_t GetRedirectCount() const { return static_cast<uint32_t>(m_Redirects.size()); }

    // Entries never stay bound to the router: the I/O operations answer false or 0.
    bool Open(FileEntry&, FileOpenMode, int) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return 0; }

    bool ClaimsPath(const char* path) override;
    CoreString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return ClaimsPath(path); }
    // Rebinds the entry to the redirect target's handler, or to the archive handler (the local handler
    // while there is none).
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return kArchiveRedirectHandlerName; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateAsDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Enumerate(FileEntry&, DirectoryListing*, bool, uint64_t*, uint32_t) override { return false; }
    bool Exists(FileEntry&) override { return false; }
    bool GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size) override;

private:
    typedef std::unordered_map<CoreString, CoreString, ArchiveRedirectKeyHash, std::equal_to<CoreString>,
                               CoreStringSequenceAllocator<std::pair<const CoreString, CoreString>>>
        RedirectMap;

    // The redirect target of path, or null.
    const CoreString* FindRedirect(const char* path) const;
    bool EnsureArchiveHandler();

    RedirectMap m_Redirects;
    MemoryLabel m_Label;
    FileSystemHandler* m_ArchiveHandler = nullptr;
    CoreString m_Root{kMemString};
    bool m_Mounted = false;
    MemoryLabel m_ObjectLabel;
};

// The process-wide router for "archive:/", created on first use (label File).
ArchiveRedirectFileSystemHandler* GetArchiveRedirectFileSystem();
// Unmounts and destroys it; engine clean-up.
void ReleaseArchiveRedirectFileSystem();
