// MemoryFileSystemHandler: the "Memory" handler whose files and directories live only in memory. The file
// system's own instance serves "mem:/" while acquired; the archive handler keeps a private, unmounted one.
// Paths are case-insensitive in ASCII letters; the form first written is kept for listings.
#pragma once

#include <map>
#include <vector>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileObjectIOHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

extern const char* const kMemoryFileSystemRoot;  // "mem:/"
extern const char* const kMemoryHandlerName;     // "Memory"

// One file or directory. A file always has data; a directory has none.
struct MemoryFileNode
{
    enum : int32_t
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kIdle = 8
    };

    MemoryFileData* data = nullptr; // one reference
    uint64_t modificationTime = 0;
    uint32_t fileFlags = 0;
    // The data is shared with another node by Copy: the next write-open of either side gives it a copy of
    // its own first.
    bool copyOnWrite = false;
    // Readers and the writer currently open on this node's data. Counted (rather than read back from the
    // data's reference count, which copies share) so that a node always returns to idle.
    int32_t openReaders = 0;
    bool openForWriting = false;
    CoreString name{kMemString}; // the path as first written when it differs from the key

    int32_t GetOpenState() const
    {
        if (openForWriting)
            return kOpenForWriting;
        return openReaders > 0 ? kOpenForReading : kIdle;
    }
};

class MemoryFileSystemHandler : public FileObjectIOHandler<FileSystemHandler>
{
public:
    // root is stored without one trailing '/'; an empty root serves every path bound to it directly.
    explicit MemoryFileSystemHandler(const char* root);
    ~MemoryFileSystemHandler() override;
    MemoryFileSystemHandler(const MemoryFileSystemHandler&) = delete;
    MemoryFileSystemHandler& operator=(const MemoryFileSystemHandler&) = delete;

    // Several readers, or one writer while readers are open; a reader is refused while a writer is open.
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    bool Close(FileEntry& entry) override;
    // The open file's size, or else the size of the node at the entry's path.
    uint64_t Size(FileEntry& entry) override;

    // Only paths that begin with the root are claimed (a root met later in a path is an ordinary name).
    bool ClaimsPath(const char* path) override;
    CoreString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void AttachEntry(FileEntry& entry) override { entry.SetHandlers(this, this); }
    void DetachEntry(FileEntry&) override {}
    const char* GetName() override { return kMemoryHandlerName; }
    bool GetParentDirectory(const char* path, CoreString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasFileFlag4(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry&) override { return false; }
    uint64_t GetModificationTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool TryGetContentHash(FileEntry&, Hash128&) override { return false; }
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t flags) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateAsDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteTree(FileEntry&) override { return false; }
    bool ResolveRealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry& entry, FileLockMode mode) override;
    // Shares the data; both sides are marked so that whichever is written next gets a copy of its own.
    bool Copy(FileEntry& entry, FileEntry& destination) override;
    // Re-keys the node (and everything below a directory). Refused onto an existing directory, into the
    // source's own subtree, or when any node involved is open for writing.
    bool Move(FileEntry& entry, FileEntry& destination) override;
    Hash128 GetContentHash(FileEntry&) override { return Hash128(); }
    bool SetHidden(FileEntry&, bool) override { return false; }
    bool GetPhysicalLocation(FileEntry&, CoreString&, uint64_t&, uint64_t&) override { return false; }
    bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                   uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    // The map key of a path: root and leading '/' dropped, one trailing '/' dropped, ASCII lower-cased.
    CoreString MakeKey(const char* path) const;
    // Find-or-create (an existing node is returned unchanged). The caller holds the mutex.
    MemoryFileNode* CreateNode(const char* path, bool isDirectory);
    // The caller holds the mutex.
    MemoryFileNode* FindNode(const char* path);
    // Gives the file at path new contents wrapping data. False (nothing changed, owned bytes freed) when size
    // is above kMaxMemoryFileSize.
    bool AddFileWithData(const char* path, void* data, uint64_t size, bool takeOwnership);
    // Only the root exists.
    bool IsEmpty();
    // 0 for a directory or a missing node.
    int32_t GetDataReferenceCount(const char* path);
    // Holds the file's data mutex (and a reference) until UnlockFileData with the same path and pointer;
    // false for a directory or a missing node.
    bool LockFileData(const char* path, void** pointer, uint64_t* size);
    bool UnlockFileData(const char* path, void* pointer);
    // MemoryFileNode::kIdle and the others; 0 for a missing node. For tests and diagnostics.
    int32_t GetOpenState(const char* path);

    const CoreString& GetRoot() const { return m_Root; }

private:
    typedef std::map<CoreString, MemoryFileNode*, CoreStringLessFunctor,
                     CoreStringSequenceAllocator<std::pair<const CoreString, MemoryFileNode*>>>
        NodeMap;

    static void FreeNode(MemoryFileNode* node);
    // The path as written below the root: root and leading '/' dropped, one trailing '/' dropped.
    CoreString PathBelowRoot(const char* path) const;
    static MemoryFile* OpenFile(FileEntry& entry) { return static_cast<MemoryFile*>(OpenFileObject(entry)); }

    // Contents handed out by LockFileData and not yet given back, each with a reference of its own.
    struct LockedData
    {
        CoreString key;
        void* pointer;
        MemoryFileData* data;
    };

    NodeMap m_Nodes;
    Mutex m_Mutex;
    // Guards m_Locked only; never held while another lock is taken.
    Mutex m_LockedMutex;
    std::vector<LockedData, CoreStringSequenceAllocator<LockedData>> m_Locked;
    CoreString m_Root{kMemString};
};
