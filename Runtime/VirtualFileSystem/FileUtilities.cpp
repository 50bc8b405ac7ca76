#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <unistd.h>

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kCreateDirectoryFailedMessage = "CreateDirectory '%s' failed: %s (current dir: %s)\n";
const char* const kPathIsDirectoryMessage = "Path %s is a directory";
const char* const kFileTooLargeToReadMessage = "File '%s' is too large to be read whole (%llu bytes)";

namespace
{
// A whole-file read holds at most 0xFFFFFFFE bytes: 32-bit sizes, with all ones meaning "size unknown".
const uint64_t kMaxWholeFileSize = 0xFFFFFFFEull;

CoreString Absolute(const CoreString& path) { return GetFileSystem().ToAbsolutePath(path.c_str()); }

// Reads exactly size bytes from the start of the open file; false on a failed or short read.
bool ReadWhole(FileAccessor& accessor, uint64_t size, void* buffer)
{
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t count = 0;
        if (!accessor.Read(size - total, static_cast<char*>(buffer) + total, &count) || count == 0)
            return false;
        total += count;
    }
    return true;
}

void ReportTooLarge(const CoreString& path, uint64_t size)
{
    ErrorString(Format(kFileTooLargeToReadMessage, path.c_str(), static_cast<unsigned long long>(size)).c_str());
}
} // namespace

bool IsDirectoryCreated(const CoreString& path)
{
    FileEntry entry(Absolute(path).c_str());
    return entry.IsExistingDirectory();
}

bool IsFileCreated(const CoreString& path)
{
    FileEntry entry(Absolute(path).c_str());
    return entry.Exists() && !entry.IsDirectory();
}

bool IsFileOrDirectoryCreated(const CoreString& path)
{
    if (path.empty())
        return false;
    FileEntry entry(Absolute(path).c_str());
    return entry.Exists();
}

bool IsAbsoluteFilePath(const CoreString& path) { return GetFileSystem().IsAbsolutePath(path.c_str()); }

CoreString PathToAbsolutePath(const CoreString& path) { return Absolute(path); }

uint64_t GetFileLength(const CoreString& path)
{
    FileEntry entry(Absolute(path).c_str());
    return entry.Size();
}

bool IsFileOrDirectoryLocked(const CoreString& path)
{
    FileEntry entry(path.c_str());
    return entry.IsLocked();
}

bool IsDirectoryEmpty(const CoreString& path)
{
    DirectoryListing listing(kMemTempAlloc);
    GetFileSystem().Enumerate(Absolute(path).c_str(), listing, false, 0);
    return listing.size() == 0;
}

bool IsFileSymbolicLink(const CoreString& path)
{
    FileEntry entry(path.c_str());
    return entry.IsSymbolicLink();
}

DateTime GetFileModificationTime(const CoreString& path)
{
    FileEntry entry(path.c_str());
    return DateTime(static_cast<int64_t>(entry.GetModificationTime()));
}

bool IsFolderReadOnly(const CoreString& path)
{
    if (path.empty())
        return false;
    FileEntry entry(path.c_str());
    if (!entry.IsDirectory())
        entry.Assign(DeleteLastPathNameComponentAnySeparator(path).c_str());
    return entry.IsReadOnly();
}

bool SetFileFlags(const CoreString& path, uint32_t mask, uint32_t flags)
{
    FileEntry entry(Absolute(path).c_str());
    return entry.SetFileFlags(mask, flags);
}

bool TouchFile(const CoreString& path)
{
    FileEntry entry(path.c_str());
    return entry.Touch();
}

bool CreateDirectory(const CoreString& path)
{
    FileEntry entry(Absolute(path).c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    // Someone else created it in between: that is what the caller wanted.
    if (entry.GetError() == kFileErrorAlreadyExists && entry.IsExistingDirectory())
        return true;
    FileSystem& fileSystem = GetFileSystem();
    ConsolePrintf(kCreateDirectoryFailedMessage, path.c_str(), fileSystem.GetLastErrorText().c_str(),
                  fileSystem.GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectory(const char* path, bool recursive)
{
    const CoreString text(path != nullptr ? path : "", kMemTempAlloc);
    FileEntry entry(Absolute(text).c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (recursive)
        return CreateDirectoryRecursive(text);
    return entry.CreateDirectory();
}

bool CreateDirectoryRecursive(const CoreString& path)
{
    if (!path.empty())
    {
        const CoreString parent = DeleteLastPathNameComponent(path);
        if (!IsDirectoryCreated(parent) && !CreateDirectoryRecursive(parent))
            return false;
    }
    return CreateDirectory(path);
}

bool CreateEmptyFile(const char* path)
{
    const CoreString text(path != nullptr ? path : "", kMemTempAlloc);
    FileEntry entry(Absolute(text).c_str());
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateAsFile();
}

bool CreateEmptyFileInExistingFolder(const CoreString& path)
{
    if (!IsDirectoryCreated(DeleteLastPathNameComponent(path)))
        return false;
    FileEntry entry(path.c_str());
    return entry.CreateAsFile();
}

bool DeleteFileOrDirectory(const CoreString& path) { return GetFileSystem().Delete(Absolute(path).c_str(), true); }

bool DeleteFileOrEmptyDirectory(const CoreString& path)
{
    return GetFileSystem().Delete(Absolute(path).c_str(), false);
}

bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive)
{
    const CoreString text(path != nullptr ? path : "", kMemTempAlloc);
    FileEntry entry(Absolute(text).c_str());
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool MoveReplaceFile(const CoreString& from, const CoreString& to)
{
    if (IsDirectoryCreated(from))
    {
        ErrorString(Format(kPathIsDirectoryMessage, from.c_str()).c_str());
        return false;
    }
    FileEntry source(Absolute(from).c_str());
    FileEntry destination(Absolute(to).c_str());
    return source.MoveTo(destination, kFileMoveReplaceExisting);
}

bool MoveReplaceFileOrDirectory(const CoreString& source, const CoreString& destination)
{
    if (source.empty() || destination.empty())
        return false;
    const CoreString absoluteSource = Absolute(source);
    const CoreString absoluteDestination = Absolute(destination);
    const CoreString folder = DeleteLastPathNameComponentAnySeparator(absoluteDestination);
    if (!folder.empty() && !IsDirectoryCreated(folder))
        return false;
    // Paths are compared exactly: "a/dir" and "a/Dir" are two folders here, and an existing folder is never
    // replaced by something else.
    if (absoluteSource != absoluteDestination && IsDirectoryCreated(absoluteDestination))
        return false;
    FileEntry from(absoluteSource.c_str());
    FileEntry to(absoluteDestination.c_str());
    return from.MoveTo(to, kFileMoveReplaceExisting);
}

bool ReadStringFromFile(CoreString* out, const CoreString& path)
{
    if (out == nullptr)
        return false;
    FileEntry entry(Absolute(path).c_str());
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead, 0))
        return false;
    if (size == 0xFFFFFFFFull)
        return false;
    if (size > kMaxWholeFileSize)
    {
        ReportTooLarge(path, size);
        return false;
    }
    out->resize(static_cast<size_t>(size));
    if (out->size() != size)
    {
        CoreString empty(out->get_memory_label());
        out->swap(empty);
        return false;
    }
    const bool read = size == 0 || ReadWhole(accessor, size, out->data());
    accessor.Close();
    if (!read)
    {
        CoreString empty(out->get_memory_label());
        out->swap(empty);
        return false;
    }
    return true;
}

bool ReadBytesFromFile(dynamic_array<uint8_t>& out, const CoreString& path)
{
    FileEntry entry(Absolute(path).c_str());
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead, 0))
        return false;
    // The array's capacity field holds 31 bits; a larger file is refused rather than wrapped.
    if (size > 0x7FFFFFFFull)
    {
        ReportTooLarge(path, size);
        return false;
    }
    out.resize_uninitialized(static_cast<uint32_t>(size));
    const bool read = size == 0 || (out.data() != nullptr && ReadWhole(accessor, size, out.data()));
    accessor.Close();
    if (!read)
    {
        out.FreeStorage();
        return false;
    }
    return true;
}

bool ReadBytesFromFileAt(const CoreString& path, void* buffer, uint64_t position, uint32_t size)
{
    FileEntry entry(path.c_str());
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead, 0))
        return false;
    uint64_t count = 0;
    const bool read = accessor.ReadAt(position, size, buffer, &count);
    accessor.Close();
    return read;
}

bool WriteBytesToFile(const void* data, uint32_t size, const CoreString& path)
{
    return WriteFileAtomically(path, data, size);
}

bool WriteFileAtomically(const CoreString& path, const void* data, uint64_t size, int openFlags)
{
    const CoreString target = Absolute(path);
    // A name no other writer uses, in the target's folder so the rename stays on one file system.
    static std::atomic<uint32_t> s_TemporaryCounter{0};
    const CoreString temporary = Format("%s.%d-%u.tmp", target.c_str(), static_cast<int>(getpid()),
                                        s_TemporaryCounter.fetch_add(1, std::memory_order_relaxed));
    FileEntry temporaryEntry(temporary.c_str());
    FileAccessor accessor;
    bool written = accessor.Open(temporaryEntry, kFileOpenWrite, kFileOpenFlushOnClose | openFlags);
    if (written && size != 0)
    {
        uint64_t count = 0;
        written = accessor.Write(size, data, &count) && count == size;
    }
    const bool closed = accessor.Close();
    FileEntry targetEntry(target.c_str());
    if (written && closed && temporaryEntry.MoveWithinHandler(targetEntry))
        return true;
    if (temporaryEntry.Exists())
        temporaryEntry.Delete(false);
    return false;
}

namespace
{
bool ListFolder(const CoreString& path, uint32_t flags, bool recursive, CoreStringSet& out, int pathMode,
                const CoreString& basePath)
{
    DirectoryListing listing(kMemTempAlloc);
    GetFileSystem().Enumerate(Absolute(path).c_str(), listing, recursive, flags);
    const CoreString currentDirectory = GetFileSystem().GetCurrentDirectory();
    for (uint32_t i = 0; i < listing.size(); ++i)
    {
        const char* result = listing[i].path;
        switch (pathMode)
        {
            case kPathRelativeToCurrentDirectory:
                out.insert(CoreString(SkipPathPrefix(result, currentDirectory.c_str(), currentDirectory.size(), true), kMemString));
                break;
            case kPathRelativeToBasePath:
                out.insert(CoreString(SkipPathPrefix(result, basePath.c_str(), basePath.size(), true), kMemString));
                break;
            case kPathFull:
                out.insert(CoreString(result, kMemString));
                break;
            default:
                break;
        }
    }
    return true;
}
} // namespace

bool GetFolderContentsAtPath(const CoreString& path, uint32_t flags, CoreStringSet& out, int pathMode,
                             const CoreString& basePath)
{
    return ListFolder(path, flags, false, out, pathMode, basePath);
}

bool GetFolderContents(const CoreString& path, CoreStringSet& out, int pathMode, const CoreString& basePath)
{
    return ListFolder(path, 0, false, out, pathMode, basePath);
}

bool GetFolderContentsRecursive(const CoreString& path, CoreStringSet& out, int pathMode, const CoreString& basePath)
{
    return ListFolder(path, 0, true, out, pathMode, basePath);
}
