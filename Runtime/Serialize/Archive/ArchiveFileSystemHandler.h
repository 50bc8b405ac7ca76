// ArchiveFileSystemHandler: the read-only "Archive" file-system handler. Nodes of the archives mounted in it
// (from files or from memory) appear as files under its prefix or under the folder of their archive file;
// opening one gives an ArchiveNodeFile. Anything that would change the file system fails.
#pragma once

#include <map>

#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileObjectIOHandler.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

extern const char* const kArchiveHandlerName;        // "Archive"
extern const char* const kMemoryArchiveNameFormat;   // "memarchive%u"

class ArchiveFileSystemHandler : public FileObjectIOHandler<FileSystemHandler>
{
public:
    // One trailing '/' of the prefix is dropped.
    ArchiveFileSystemHandler(MemoryLabel label, const char* prefix);
    ~ArchiveFileSystemHandler() override;
    ArchiveFileSystemHandler(const ArchiveFileSystemHandler&) = delete;
    ArchiveFileSystemHandler& operator=(const ArchiveFileSystemHandler&) = delete;

    bool HasMountedArchives();
    // Opens the file as an archive and mounts its nodes under mountPrefix (null: none). The last mounted
    // archive answers for a path that several archives hold. False when the path is mounted already.
    bool MountArchiveFile(const CoreString& path, const char* mountPrefix);
    // Mounts a reader the caller opened (not kept by path); the handler takes no reference of its own.
    bool MountArchive(ArchiveReader* reader);
    bool UnmountArchiveFile(const CoreString& path);
    bool UnmountArchive(ArchiveReader* reader);
    // An archive held in memory, named "memarchive<n>". With takeOwnership the bytes (allocated under label
    // File) belong to the handler from this call on, and are freed when the archive goes or fails to open. Memory archives have no folder: they take part in lookups only through the prefix.
    bool MountMemoryArchive(void* data, uint64_t size, bool takeOwnership);
    bool UnmountMemoryArchive(void* data);

    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    bool Close(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    // The open node file's size, or else the size of the node at the entry's path.
    uint64_t Size(FileEntry& entry) override;

    bool ClaimsPath(const char* path) override;
    CoreString ToAbsolutePath(const char* path) override;
    // Paths under the prefix or a mounted archive's folder that name a node, or the roots themselves.
    bool IsAbsolutePath(const char* path) override { return ClaimsPath(path); }
    void AttachEntry(FileEntry& entry) override { entry.SetHandlers(this, this); }
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return kArchiveHandlerName; }
    // The parent folder; true only when it resolves to a node.
    bool GetParentDirectory(const char* path, CoreString& parent) override;
    // Paths are handed back unchanged.
    const char* GetLastPathComponent(const char* path) override { return path; }
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry&) override { return false; }
    uint64_t GetModificationTime(FileEntry&) override { return 0; }
    bool IsLocked(FileEntry&) override { return false; }
    bool SetFileFlags(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntry&) override { return false; }
    bool CreateAsDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool ResolveRealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry&, FileLockMode) override { return false; }
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                   uint32_t flags) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;

    // The plain file and range holding a node's bytes, when they are stored uncompressed.
    bool GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size) override;

private:
    struct IndexedNode
    {
        ArchiveReader* reader;
        const ArchiveNode* node;
    };
    struct MemoryArchive
    {
        uint32_t number;
        ArchiveReader* reader;
    };
    typedef std::map<CoreString, IndexedNode, CoreStringLessFunctor,
                     CoreStringSequenceAllocator<std::pair<const CoreString, IndexedNode>>>
        NodeIndex;

    // The path with the prefix (or a mounted archive's folder) and one '/' skipped.
    const char* StripPrefix(const char* path);
    const IndexedNode* Resolve(const char* path);
    void IndexArchive(ArchiveReader* reader);
    void RemoveArchive(ArchiveReader* reader);

    CoreString m_Prefix;
    dynamic_array<ArchiveReader*> m_MountedArchives{kMemFile};
    std::map<CoreString, ArchiveReader*, CoreStringLessFunctor,
             CoreStringSequenceAllocator<std::pair<const CoreString, ArchiveReader*>>>
        m_ArchivesByPath;
    std::map<uintptr_t, MemoryArchive, std::less<uintptr_t>,
             CoreStringSequenceAllocator<std::pair<const uintptr_t, MemoryArchive>>>
        m_MemoryArchives;
    Mutex m_Mutex;
    NodeIndex m_NodeIndex;
    uint32_t m_MemoryArchiveCounter = 0;
};

// Hands the "archive:/" router of the file system the functions that make and drive Archive handlers (the
// archive code lives above the file system). Called once at start-up; idempotent.
void RegisterArchiveFileSystemHandlerFunctions();
