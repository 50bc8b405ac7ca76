// The interface every file-system handler implements (local disk, chain, memory, archive and stream
// handlers), with its error codes, open modes, seek origins, lock modes, enumeration flags and the
// enumeration record. Operations take the FileEntry they work on; per-open state lives in that entry.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

class FileEntry;

enum FileError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAlreadyExists = 7,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorFailed = 14,
    kFileErrorNotSupported = 15,
    // The path does not fit an entry (more than 1039 characters). Cutting it would name another file, so
    // such an entry stays unbound and every operation on it fails.
    kFileErrorNameTooLong = 16,
};

// The FileError for a system errno.
FileError FileErrorFromErrno(int error);

enum FileOpenMode : int32_t
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,     // created when missing, truncated
    kFileOpenReadWrite = 2, // created when missing; an existing file is never truncated
    kFileOpenAppend = 3,    // created when missing, positioned at the end
};

// Open flags.
enum FileOpenFlags : int32_t
{
    // The caller reads at positions and may read again: only a regular file will do. A pipe, socket, device
    // or folder is refused at once (a pipe's open or read could wait forever for a writer).
    kFileOpenSeekable = 0x1,
    // Close first flushes the file's data to the device; a failed flush fails the close.
    kFileOpenFlushOnClose = 0x2,
    // A file this open creates is readable and writable by its owner only (preferences, private state).
    kFileOpenOwnerOnly = 0x4,
};

enum FileOrigin : int32_t
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

enum FileLockMode : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};

// Enumeration filters; 0 lists everything. "Hidden" means the name begins with '.'.
enum EnumerateFlags : uint32_t
{
    kEnumerateSkipHiddenFiles = 0x02,
    kEnumerateSkipHiddenDirectories = 0x04,
    kEnumerateSkipFiles = 0x08,
    kEnumerateSkipDirectories = 0x10,
    kEnumerateSkipVersionControl = 0x20, // hidden names, "cvs" in any case, names ending with '~'
    kEnumerateSkipTemporaryFiles = 0x40, // non-directories ending with ".tmp" in any case
    kEnumerateSizeOnly = 0x80,           // list nothing; add the sizes of the files that pass to the total
};

enum : uint32_t
{
    kFileEntryPathCapacity = 1040 // at most 1039 characters and a NUL
};

// One listed entry: the full path (enumerated folder, '/', name), its modification time in DateTime ticks
// and its kind.
struct DirectoryEntryInfo
{
    char path[kFileEntryPathCapacity];
    uint64_t modificationTime;
    bool isDirectory;
    bool isSymbolicLink;
    bool isHidden;
};

// Enumeration results, held in blocks of 32 records that never move once written. Enumerations append.
class DirectoryListing
{
public:
    static constexpr uint32_t kBlockSize = 32;

    explicit DirectoryListing(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // A new zeroed record at the end, or null when memory ran out.
    DirectoryEntryInfo* Append();
    uint32_t size() const { return m_Count; }
    const DirectoryEntryInfo& operator[](uint32_t index) const { return m_Blocks[index / kBlockSize][index % kBlockSize]; }
    void clear();

private:
    DirectoryEntryInfo** m_Blocks = nullptr;
    uint32_t m_BlockCapacity = 0;
    uint32_t m_Count = 0;
    MemoryLabel m_Label;
};

// The I/O of one open file.
class FileIOHandler
{
public:
    virtual ~FileIOHandler() = default;
    virtual bool Open(FileEntry& entry, FileOpenMode mode, int flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    // Closes and clears the open-file handle; true when nothing was open.
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t size) = 0;
    virtual uint64_t Size(FileEntry& entry) = 0;
};

// Path operations of one handler, in interface order. "Not supported" defaults set kFileErrorNotSupported
// and answer false (0, the zero hash).
class FileSystemHandler : public FileIOHandler
{
public:
    virtual bool ClaimsPath(const char* path) = 0;
    virtual CoreString ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Binds the entry (sets its handler words); may rewrite the entry's path.
    virtual void AttachEntry(FileEntry& entry) = 0;
    virtual void DetachEntry(FileEntry& entry) = 0;
    virtual const char* GetName() { return ""; }
    // The path without its last component ('\' read as '/'); false when it has no parent.
    virtual bool GetParentDirectory(const char* path, CoreString& parent);
    // Points into path after its last '/' or '\'; null when the handler does not know.
    virtual const char* GetLastPathComponent(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    virtual bool HasFileFlag4(FileEntry& entry);
    virtual bool IsSymbolicLink(FileEntry& entry);
    virtual bool IsReadOnly(FileEntry& entry);
    // DateTime ticks; 0 when unknown.
    virtual uint64_t GetModificationTime(FileEntry& entry);
    virtual bool IsLocked(FileEntry& entry);
    virtual bool TryGetContentHash(FileEntry& entry, Hash128& out);
    // Platform file flags become flags | (old & ~mask).
    virtual bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t flags);
    virtual bool CreateAsFile(FileEntry& entry);
    virtual bool CreateAsDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    // Delete(entry, true), then true.
    virtual bool DeleteTree(FileEntry& entry);
    // out becomes the entry's canonical path.
    virtual bool ResolveRealPath(FileEntry& entry, FileEntry& out);
    virtual bool Lock(FileEntry& entry, FileLockMode mode);
    virtual bool SetReadOnly(FileEntry& entry, bool readOnly);
    // Copies a file within this handler.
    virtual bool Copy(FileEntry& entry, FileEntry& destination);
    // Moves within this handler.
    virtual bool Move(FileEntry& entry, FileEntry& destination);
    virtual Hash128 GetContentHash(FileEntry& entry);
    virtual bool SetHidden(FileEntry& entry, bool hidden);
    // The file on disk and the byte range that hold the entry's content.
    virtual bool GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size);
    // Appends the folder's entries to results (when not null); with kEnumerateSizeOnly adds file sizes to
    // *totalSize instead. False when the folder cannot be read.
    virtual bool Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t* totalSize,
                           uint32_t flags) = 0;
    // Sets the modification time to now.
    virtual bool Touch(FileEntry& entry);
    virtual bool Exists(FileEntry& entry) = 0;
    // Kept for the interface's layout; nothing calls it.
    virtual bool ReservedEntryOperation(FileEntry& entry);
    // Whether relative paths that no mounted handler claims may be made absolute by this handler.
    virtual bool HandlesRelativePaths(const char*) { return false; }
};
