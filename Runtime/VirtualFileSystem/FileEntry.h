// FileEntry: a path (at most 1039 characters, '\' turned into '/') bound to the handler that serves it,
// with the per-open state a handler keeps and the error code of the last failure. FileAccessor: an open
// file over an entry of its own. Copy and move across handlers live here too (FileEntry::CopyTo/MoveTo).
#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileAccessor;

// Flags of FileEntry::MoveTo, CopyTo and MoveByCopy.
enum FileMoveFlags : uint32_t
{
    // CopyTo deletes the destination (recursively) before copying.
    kFileMoveDeleteDestination = 1,
    // MoveTo sets an existing destination aside as a backup and restores it when the move fails.
    kFileMoveKeepBackup = 2,
    // Used by the rollback of a directory move: files that already exist at the copy's destination are kept.
    kFileMoveRollbackCopy = 4,
};
// The older name of kFileMoveKeepBackup.
constexpr uint32_t kFileMoveReplaceExisting = kFileMoveKeepBackup;

// Suffixes of the backup of a replaced destination and of a moved source folder (appended directly).
extern const char* const kFileMoveBackupSuffix;    // "bak"
extern const char* const kFileMoveTemporarySuffix; // "tmp"
// Errors reported by the copy and move operations.
extern const char* const kFileMoveRollbackFailedMessage;     // from, to, backup
extern const char* const kFileMoveBackupDeleteFailedMessage; // from, to
extern const char* const kFileMoveCleanupFailedMessage;      // from, to
// Warning of a copy that meets a folder it is already copying (a symbolic-link loop); the folder is skipped.
extern const char* const kFileCopyLinkLoopMessage; // path

class FileEntry
{
public:
    FileEntry() = default;
    // Binds a new entry to path (the handler is looked up).
    explicit FileEntry(const char* path) { Reset(path); }
    // Copies never share per-open state: handle and error start at zero.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Unbinds, then binds to path: copied, '\' turned into '/', the handler looked up from the text as
    // passed in. A path longer than 1039 characters leaves the entry unbound with kFileErrorNameTooLong.
    void Assign(const char* path);
    // Binds a freshly constructed entry without detaching first.
    void Reset(const char* path);
    // Binds without a handler lookup (clears without detaching first).
    void AssignWithHandler(const char* path, FileSystemHandler* handler);

    const char* GetPath() const { return m_Path; }
    // The part after the last '/', else after the last '\', else the whole path.
    const char* GetFileName() const;
    FileSystemHandler* GetHandler() const { return m_Handler; }
    FileIOHandler* GetFileHandler() const { return m_FileHandler; }
    FileError GetError() const { return m_Error; }
    bool IsBound() const { return m_Handler != nullptr; }

    bool Exists();
    // The local handler's answer, whatever handler the entry is bound to.
    bool ExistsLocally();
    bool IsDirectory();
    // IsDirectory and Exists.
    bool IsExistingDirectory();
    bool HasFileFlag4();
    bool IsSymbolicLink();
    bool IsReadOnly();
    bool IsLocked();
    uint64_t Size();
    // DateTime ticks; 0 when unknown.
    uint64_t GetModificationTime();
    bool Touch();
    bool SetFileFlags(uint32_t mask, uint32_t flags);
    // Creates an empty file; false when anything exists there already (never truncates).
    bool CreateAsFile();
    bool CreateAsDirectory();
    bool CreateDirectory() { return CreateAsDirectory(); }
    bool Delete(bool recursive);
    bool DeleteTree();
    bool ResolveRealPath(FileEntry& out);
    bool ResolveSymbolicLink(FileEntry* out) { return out != nullptr && ResolveRealPath(*out); }
    bool SetReadOnly(bool readOnly);
    bool SetHidden(bool hidden);
    Hash128 GetContentHash();
    // Zero hash and false when the path exists on the local disk; otherwise the handler's answer.
    bool TryGetContentHash(Hash128& out);
    bool GetPhysicalLocation(CoreString& path, uint64_t& offset, uint64_t& size);
    // Rebinds the entry to its parent folder (a fresh handler lookup); the handler's answer.
    bool ToParentDirectory();
    // The handler's Move when both entries share their handlers; otherwise kFileErrorCrossDevice.
    bool MoveWithinHandler(FileEntry& destination);
    // Advisory lock (kFileLockShared, kFileLockExclusive, kFileUnlock); never blocks. On success the
    // accessor (when given) shares the locked file's handle without owning it.
    bool Lock(FileLockMode mode, FileAccessor* accessor);

    // Moves the file or folder to destination, natively when the handler can, else by copy and delete.
    // An existing destination is set aside as a backup before any copy and restored when the move fails;
    // a failure removes only what the move created. A folder is never moved into its own subtree.
    bool MoveTo(FileEntry& destination, uint32_t flags);
    // Copies a file or a folder tree to destination (any handler). Refused for a destination inside the
    // source (or the source itself); symbolic-link loops are not followed.
    bool CopyTo(FileEntry& destination, uint32_t flags);
    // The copy-then-delete step of MoveTo. Refused onto an existing destination unless
    // kFileMoveDeleteDestination says to replace it.
    bool MoveByCopy(FileEntry& destination, uint32_t flags);

    // Handler-side state; only handlers use these.
    void SetHandlers(FileSystemHandler* handler, FileIOHandler* fileHandler)
    {
        m_Handler = handler;
        m_FileHandler = fileHandler;
    }
    void* GetHandle() const { return m_Handle; }
    void SetHandle(void* handle) { m_Handle = handle; }
    void SetError(FileError error) { m_Error = error; }
    char* GetMutablePath() { return m_Path; }

private:
    struct CopyContext;
    bool CopyToInternal(FileEntry& destination, uint32_t flags, CopyContext& context);
    void Clear();
    // False (entry cleared, kFileErrorNameTooLong) when path does not fit.
    bool CopyPath(const char* path);

    char m_Path[kFileEntryPathCapacity] = {};
    FileSystemHandler* m_Handler = nullptr;
    FileIOHandler* m_FileHandler = nullptr;
    void* m_Handle = nullptr;
    FileError m_Error = kFileErrorNone;
};

// An open file: an entry of its own plus an open flag. Destruction closes a file still open.
class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags);
    // Binds the path as FileEntry::Assign does, then Open.
    bool OpenPath(const char* path, FileOpenMode mode, uint32_t flags);
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    uint64_t Size();
    bool SetLength(uint64_t size);
    // True when never opened.
    bool Close();

    FileEntry& GetEntry() { return m_Entry; }

private:
    friend class FileEntry;
    FileEntry m_Entry;
    bool m_Opened = false;
};

// Streams the bytes of the source file into the destination file (opened for writing: created or
// truncated), 64 KiB at a time; the handlers may differ. True when everything was written and the
// destination closed cleanly.
bool CopyFileContents(FileEntry& source, FileEntry& destination);
