// FileEntry: a path (at most 1039 characters, '\' turned into '/') bound to the handler that serves it,
// with the per-open state a handler keeps and the error code of the last failure.
#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileAccessor;

enum : uint32_t
{
    // Flag of FileEntry::MoveTo: an existing destination is replaced.
    kFileMoveReplaceExisting = 2
};

// Messages of a replacing move that could not be undone or cleaned up.
extern const char* const kFileMoveRollbackFailedMessage; // from, to, backup
extern const char* const kFileMoveBackupDeleteFailedMessage; // from, to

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

    // Unbinds, then binds to path (copied, cut to 1039 characters, '\' turned into '/').
    void Assign(const char* path);
    // Binds a freshly constructed entry without detaching first.
    void Reset(const char* path);

    const char* GetPath() const { return m_Path; }
    // The part after the last '/', else after the last '\', else the whole path.
    const char* GetFileName() const;
    FileSystemHandler* GetHandler() const { return m_Handler; }
    FileIOHandler* GetFileHandler() const { return m_FileHandler; }
    FileError GetError() const { return m_Error; }

    bool Exists();
    bool IsDirectory();
    // IsDirectory and Exists.
    bool IsExistingDirectory();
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
    bool CreateDirectory();
    bool Delete(bool recursive);
    bool ResolveSymbolicLink(FileEntry* out);
    // Advisory lock (kFileLockShared, kFileLockExclusive, kFileUnlock); never blocks. On success the
    // accessor (when given) shares the locked file's handle.
    bool Lock(FileLockMode mode, FileAccessor* accessor);
    // Moves the file or folder. With kFileMoveReplaceExisting an existing destination is set aside as a
    // backup until the move succeeded and restored when it failed; without it an existing destination fails.
    bool MoveTo(FileEntry& destination, uint32_t flags);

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
    void Clear();
    void CopyPath(const char* path);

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
