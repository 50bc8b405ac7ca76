#include "Runtime/VirtualFileSystem/PosixLocalFileSystemHandler.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kStatvfsFailedMessage = "statvfs failed with errno=%d; path was %s\n";
const char* const kCreatingUserConfigFolderMessage = "Creating user config folder: %s\n";

namespace
{
const char* const kApplicationDataFolderName = "Data";
const char* const kUserCacheFolderName = "Caches";
const char* const kManagedFolderName = "Managed";
const char* const kPosixUserConfigSubfolder = ".config/tolvo3d";

// An open file's handle cell: the descriptor and the file position. Reads and writes go through
// pread/pwrite at the position the cell keeps, so a positioned read is one system call; the descriptor's own
// offset is only used by appending writes (the system puts those at the end whatever the offset).
struct OpenFileCell
{
    int descriptor;
    bool append;
    bool flushOnClose;
    uint64_t position;
};

OpenFileCell* GetCell(const FileEntry& entry)
{
    return static_cast<OpenFileCell*>(entry.GetHandle());
}

int GetDescriptor(const FileEntry& entry)
{
    const OpenFileCell* cell = GetCell(entry);
    return cell != nullptr ? cell->descriptor : -1;
}

void SetDescriptor(FileEntry& entry, int descriptor, bool append, uint64_t position)
{
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr)
    {
        cell = static_cast<OpenFileCell*>(MallocWithLabel(sizeof(OpenFileCell), 16, kMemFile));
        if (cell == nullptr)
        {
            if (descriptor >= 0)
                close(descriptor);
            return;
        }
        entry.SetHandle(cell);
    }
    cell->descriptor = descriptor;
    cell->append = append;
    cell->flushOnClose = false;
    cell->position = position;
}

int OpenRetrying(const char* path, int flags, mode_t createMode = 0666)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, createMode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int FlockRetrying(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

bool IsVersionControlName(const char* name, bool hidden)
{
    const size_t length = std::strlen(name);
    return hidden || StrICmp(name, "cvs") == 0 || (length != 0 && name[length - 1] == '~');
}

bool IsTemporaryFileName(const char* name)
{
    const size_t length = std::strlen(name);
    return length >= 4 && StrICmp(name + length - 4, ".tmp") == 0;
}

// Whether the enumeration filters drop this entry.
bool IsFilteredOut(const char* name, bool isDirectory, bool isHidden, uint32_t flags)
{
    if (flags == 0)
        return false;
    if (isDirectory)
    {
        if ((isHidden && (flags & kEnumerateSkipHiddenDirectories)) || (!isHidden && (flags & kEnumerateSkipDirectories)))
            return true;
    }
    else if ((isHidden && (flags & kEnumerateSkipHiddenFiles)) || (!isHidden && (flags & kEnumerateSkipFiles)))
        return true;
    if ((flags & kEnumerateSkipVersionControl) && IsVersionControlName(name, isHidden))
        return true;
    if ((flags & kEnumerateSkipTemporaryFiles) && !isDirectory && IsTemporaryFileName(name))
        return true;
    return false;
}

bool IsLink(const char* path)
{
    struct stat status;
    return lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}
} // namespace

bool PosixLocalFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int openFlags)
{
    int flags;
    switch (mode)
    {
        case kFileOpenWrite: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case kFileOpenReadWrite: flags = O_RDWR; break;
        case kFileOpenAppend: flags = O_WRONLY | O_CREAT | O_APPEND; break;
        default: flags = O_RDONLY; break;
    }
    // A caller that needs a seekable file opens without blocking, so a pipe's open never waits for its other
    // end (for a regular file the flag means nothing), and refuses any other kind of file. Other callers may
    // read a pipe where it stands and open it as usual.
    const bool seekable = (openFlags & kFileOpenSeekable) != 0;
    if (seekable)
        flags |= O_NONBLOCK;
    const mode_t createMode = (openFlags & kFileOpenOwnerOnly) != 0 ? 0600 : 0666;
    int fd = OpenRetrying(entry.GetPath(), flags, createMode);
    // Read-write creates a missing file, and only a missing one: the retry never truncates, so a file that
    // exists but could not be opened (or appeared in between) keeps its contents.
    if (fd < 0 && mode == kFileOpenReadWrite && errno == ENOENT)
        fd = OpenRetrying(entry.GetPath(), O_RDWR | O_CREAT | (seekable ? O_NONBLOCK : 0), createMode);
    int openError = fd < 0 ? errno : 0;
    struct stat64 status;
    if (seekable && fd >= 0 && (fstat64(fd, &status) != 0 || !S_ISREG(status.st_mode)))
    {
        close(fd);
        fd = -1;
        openError = ESPIPE;
    }
    off64_t end = 0;
    if (fd >= 0 && mode == kFileOpenAppend)
    {
        do
            end = lseek64(fd, 0, SEEK_END);
        while (end < 0 && errno == EINTR);
    }
    SetDescriptor(entry, fd, mode == kFileOpenAppend, end > 0 ? static_cast<uint64_t>(end) : 0);
    if (OpenFileCell* cell = GetCell(entry))
        cell->flushOnClose = (openFlags & kFileOpenFlushOnClose) != 0;
    entry.SetHandlers(this, this);
    entry.SetError(FileErrorFromErrno(openError));
    return fd >= 0;
}

bool PosixLocalFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr)
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return false;
    }
    return ReadAt(entry, cell->position, size, destination, bytesRead);
}

bool PosixLocalFileSystemHandler::Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr || cell->descriptor < 0)
        return false;
    const int fd = cell->descriptor;
    // A single write may be short; keep going until everything is written or the system refuses.
    uint64_t total = 0;
    bool failed = false;
    while (total < size)
    {
        const char* from = static_cast<const char*>(source) + total;
        ssize_t count;
        do
            count = cell->append ? write(fd, from, size - total)
                                 : pwrite64(fd, from, size - total, static_cast<off64_t>(cell->position + total));
        while (count < 0 && errno == EINTR);
        // A pipe or a stream-like device has no positions: it is written where it stands.
        if (count < 0 && errno == ESPIPE)
        {
            do
                count = write(fd, from, size - total);
            while (count < 0 && errno == EINTR);
        }
        if (count < 0)
        {
            entry.SetError(FileErrorFromErrno(errno));
            failed = true;
            break;
        }
        if (count == 0)
            break;
        total += static_cast<uint64_t>(count);
    }
    if (cell->append)
    {
        // Appended data lands at the end, wherever the position was: the descriptor's offset says where.
        off64_t now;
        do
            now = lseek64(fd, 0, SEEK_CUR);
        while (now < 0 && errno == EINTR);
        if (now >= 0)
            cell->position = static_cast<uint64_t>(now);
    }
    else
        cell->position += total;
    if (bytesWritten != nullptr)
        *bytesWritten = total;
    return !failed;
}

bool PosixLocalFileSystemHandler::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination,
                                         uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr || cell->descriptor < 0 || position > static_cast<uint64_t>(INT64_MAX))
        return false;
    // As a seek followed by a read: the position moves to the start first, then past what was read.
    cell->position = position;
    // One read never asks for more than the system transfers at once (and the size never goes negative).
    const uint64_t request = size < static_cast<uint64_t>(SSIZE_MAX) ? size : static_cast<uint64_t>(SSIZE_MAX);
    ssize_t count;
    do
        count = pread64(cell->descriptor, destination, request, static_cast<off64_t>(position));
    while (count < 0 && errno == EINTR);
    // A pipe or a stream-like device has no positions: it is read where it stands.
    if (count < 0 && errno == ESPIPE)
    {
        do
            count = read(cell->descriptor, destination, request);
        while (count < 0 && errno == EINTR);
    }
    if (count <= 0)
    {
        entry.SetError(FileErrorFromErrno(count < 0 ? errno : 0));
        return false;
    }
    cell->position = position + static_cast<uint64_t>(count);
    if (bytesRead != nullptr)
        *bytesRead = static_cast<uint64_t>(count);
    return true;
}

bool PosixLocalFileSystemHandler::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source,
                                          uint64_t* bytesWritten)
{
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
    {
        if (bytesWritten != nullptr)
            *bytesWritten = 0;
        return false;
    }
    return Write(entry, size, source, bytesWritten);
}

bool PosixLocalFileSystemHandler::Close(FileEntry& entry)
{
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr)
        return true;
    const int fd = cell->descriptor;
    const bool flush = cell->flushOnClose;
    FreeWithLabel(cell, kMemFile);
    entry.SetHandle(nullptr);
    if (fd < 0)
        return true;
    entry.SetError(kFileErrorNone);
    if (flush)
    {
        int result;
        do
            result = fdatasync(fd);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            entry.SetError(FileErrorFromErrno(errno));
    }
    // close() is not retried on EINTR: on Linux the descriptor is released either way.
    if (close(fd) != 0 && errno != EINTR && entry.GetError() == kFileErrorNone)
        entry.SetError(FileErrorFromErrno(errno));
    return entry.GetError() == kFileErrorNone;
}

bool PosixLocalFileSystemHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    OpenFileCell* cell = GetCell(entry);
    if (cell == nullptr || cell->descriptor < 0)
        return false;
    if (origin == kFileOriginEnd)
    {
        // The end is the system's to tell; its answer becomes the position.
        off64_t result;
        do
            result = lseek64(cell->descriptor, offset, SEEK_END);
        while (result < 0 && errno == EINTR);
        if (result < 0)
            return false;
        cell->position = static_cast<uint64_t>(result);
        return true;
    }
    // Like lseek: a position before the start (or past the largest offset) is refused and changes nothing.
    int64_t base = origin == kFileOriginCurrent ? static_cast<int64_t>(cell->position) : 0;
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return false;
    cell->position = static_cast<uint64_t>(target);
    return true;
}

uint64_t PosixLocalFileSystemHandler::Position(FileEntry& entry)
{
    const OpenFileCell* cell = GetCell(entry);
    return cell != nullptr && cell->descriptor >= 0 ? cell->position : 0;
}

bool PosixLocalFileSystemHandler::SetLength(FileEntry& entry, uint64_t size)
{
    if (size > static_cast<uint64_t>(INT64_MAX))
        return false;
    return truncate64(entry.GetPath(), static_cast<off64_t>(size)) == 0;
}

uint64_t PosixLocalFileSystemHandler::Size(FileEntry& entry)
{
    struct stat64 status;
    if (stat64(entry.GetPath(), &status) != 0)
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

CoreString PosixLocalFileSystemHandler::ToAbsolutePath(const char* path)
{
    if (path != nullptr && path[0] == '~')
    {
        CoreString result = GetHomeDirectory();
        result.append(path + 1);
        return result;
    }
    return LocalFileSystemHandler::ToAbsolutePath(path);
}

bool PosixLocalFileSystemHandler::GetParentDirectory(const char* path, CoreString& parent)
{
    if (path == nullptr)
        return false;
    CoreString copy(path, kMemTempAlloc);
    for (size_t i = 0; i < copy.size(); ++i)
    {
        if (copy[i] == '\\')
            copy[i] = '/';
    }
    while (!copy.empty() && copy.back() == '/')
        copy.pop_back();
    if (copy.empty())
        return false;
    const size_t slash = copy.rfind('/');
    if (slash == CoreString::npos)
        return false;
    parent.assign(copy.c_str(), slash);
    return true;
}

const char* PosixLocalFileSystemHandler::GetLastPathComponent(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

bool PosixLocalFileSystemHandler::IsDirectory(FileEntry& entry)
{
    struct stat status;
    return stat(entry.GetPath(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PosixLocalFileSystemHandler::IsSymbolicLink(FileEntry& entry) { return IsLink(entry.GetPath()); }

bool PosixLocalFileSystemHandler::IsReadOnly(FileEntry& entry)
{
    struct stat status;
    return lstat(entry.GetPath(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

uint64_t PosixLocalFileSystemHandler::GetModificationTime(FileEntry& entry)
{
    struct stat64 status;
    if (stat64(entry.GetPath(), &status) != 0)
        return 0;
    // Full 64-bit seconds: times past 2038 are not folded into 32 bits.
    return static_cast<uint64_t>(DateTime::FromUnixSeconds(status.st_mtime).ticks);
}

bool PosixLocalFileSystemHandler::IsLocked(FileEntry& entry)
{
    if (IsDirectory(entry))
    {
        DirectoryListing listing(kMemTempAlloc);
        if (!Enumerate(entry, &listing, false, nullptr, 0))
            return false;
        for (uint32_t i = 0; i < listing.size(); ++i)
        {
            // Linked folders are not entered: a link back up the tree would never end.
            if (listing[i].isSymbolicLink && listing[i].isDirectory)
                continue;
            FileEntry child(listing[i].path);
            if (IsLocked(child))
                return true;
        }
        return false;
    }
    if (!Exists(entry))
        return false;
    const int fd = OpenRetrying(entry.GetPath(), O_RDONLY);
    if (fd < 0)
        return true;
    const bool locked = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        FlockRetrying(fd, LOCK_UN | LOCK_NB);
    close(fd);
    return locked;
}

bool PosixLocalFileSystemHandler::CreateAsFile(FileEntry& entry)
{
    // Exclusive creation: a file that appears between a check and the open is never truncated.
    const int fd = OpenRetrying(entry.GetPath(), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0)
    {
        entry.SetError(FileErrorFromErrno(errno));
        return false;
    }
    close(fd);
    entry.SetError(kFileErrorNone);
    return true;
}

bool PosixLocalFileSystemHandler::CreateAsDirectory(FileEntry& entry)
{
    if (mkdir(entry.GetPath(), 0755) == 0)
    {
        entry.SetError(kFileErrorNone);
        return true;
    }
    entry.SetError(FileErrorFromErrno(errno));
    return false;
}

bool PosixLocalFileSystemHandler::Delete(FileEntry& entry, bool recursive)
{
    struct stat status;
    if (lstat(entry.GetPath(), &status) != 0)
        return false;
    // A symbolic link is removed itself, never followed, even when it points at a folder.
    if (!S_ISDIR(status.st_mode))
        return unlink(entry.GetPath()) == 0;
    if (recursive)
    {
        DirectoryListing listing(kMemTempAlloc);
        Enumerate(entry, &listing, false, nullptr, 0);
        for (uint32_t i = 0; i < listing.size(); ++i)
        {
            FileEntry child;
            child.AssignWithHandler(listing[i].path, this);
            Delete(child, true);
        }
    }
    return rmdir(entry.GetPath()) == 0;
}

bool PosixLocalFileSystemHandler::ResolveRealPath(FileEntry& entry, FileEntry& out)
{
    char resolved[PATH_MAX];
    if (realpath(entry.GetPath(), resolved) == nullptr)
    {
        entry.SetError(FileErrorFromErrno(errno));
        return false;
    }
    out.Assign(resolved);
    return true;
}

bool PosixLocalFileSystemHandler::Lock(FileEntry& entry, FileLockMode mode)
{
    if (mode == kFileUnlock)
    {
        const int fd = GetDescriptor(entry);
        if (fd < 0)
            return false;
        return FlockRetrying(fd, LOCK_UN) == 0 && Close(entry);
    }
    if (GetDescriptor(entry) < 0 && !Open(entry, kFileOpenReadWrite, 1))
    {
        Close(entry);
        return false;
    }
    if (FlockRetrying(GetDescriptor(entry), mode | LOCK_NB) != 0)
    {
        Close(entry);
        return false;
    }
    return true;
}

bool PosixLocalFileSystemHandler::SetReadOnly(FileEntry& entry, bool readOnly)
{
    struct stat status;
    if (lstat(entry.GetPath(), &status) != 0)
        return false;
    mode_t permissions = status.st_mode & 07777;
    permissions = readOnly ? (permissions & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (permissions | S_IWUSR);
    return chmod(entry.GetPath(), permissions) == 0;
}

bool PosixLocalFileSystemHandler::Copy(FileEntry& entry, FileEntry& destination)
{
    // Copying a file onto itself would truncate it before reading.
    struct stat from, to;
    if (stat(entry.GetPath(), &from) == 0 && stat(destination.GetPath(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino)
    {
        entry.SetError(kFileErrorFailed);
        return false;
    }
    return CopyFileContents(entry, destination);
}

bool PosixLocalFileSystemHandler::Move(FileEntry& entry, FileEntry& destination)
{
    const CoreString from = ToAbsolutePath(entry.GetPath());
    const CoreString to = ToAbsolutePath(destination.GetPath());
    if (rename(from.c_str(), to.c_str()) == 0)
    {
        entry.SetError(kFileErrorNone);
        return true;
    }
    entry.SetError(FileErrorFromErrno(errno));
    return false;
}

bool PosixLocalFileSystemHandler::Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive,
                                            uint64_t* totalSize, uint32_t flags)
{
    DIR* directory = opendir(entry.GetPath());
    if (directory == nullptr)
        return false;
    CoreString base(entry.GetPath(), kMemTempAlloc);
    if (base.empty() || base.back() != '/')
        base.push_back('/');
    bool result = true;
    while (dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        CoreString fullPath(base);
        fullPath.append(name, strnlen(name, 256));
        if (fullPath.size() >= kFileEntryPathCapacity)
        {
            // Cut to fit, the path would name another file (which a recursive delete would then remove).
            // The entry is left out and the enumeration reports failure.
            result = false;
            continue;
        }
        struct stat64 status = {};
        const bool known = stat64(fullPath.c_str(), &status) == 0;
        const bool isDirectory = known && S_ISDIR(status.st_mode);
        const bool isHidden = name[0] == '.';
        if (IsFilteredOut(name, isDirectory, isHidden, flags))
            continue;
        const bool isLink = IsLink(fullPath.c_str());
        if (flags & kEnumerateSizeOnly)
        {
            if (!isDirectory && totalSize != nullptr)
                *totalSize += static_cast<uint64_t>(status.st_size);
        }
        else if (results != nullptr)
        {
            DirectoryEntryInfo* record = results->Append();
            if (record == nullptr)
            {
                result = false;
                break;
            }
            std::memcpy(record->path, fullPath.c_str(), fullPath.size() + 1);
            record->modificationTime = known ? static_cast<uint64_t>(DateTime::FromUnixSeconds(status.st_mtime).ticks) : 0;
            record->isDirectory = isDirectory;
            // lstat, not stat: a link is reported as one (stat would describe its target).
            record->isSymbolicLink = isLink;
            record->isHidden = isHidden;
        }
        // Linked folders are listed but not descended into: a link cycle cannot recurse forever.
        if (recursive && isDirectory && !isLink)
        {
            FileEntry child;
            child.AssignWithHandler(fullPath.c_str(), this);
            if (!Enumerate(child, results, recursive, totalSize, flags))
            {
                result = false;
                break;
            }
        }
    }
    closedir(directory);
    return result;
}

bool PosixLocalFileSystemHandler::Touch(FileEntry& entry) { return utime(entry.GetPath(), nullptr) == 0; }

bool PosixLocalFileSystemHandler::Exists(FileEntry& entry) { return access(entry.GetPath(), F_OK) == 0; }

CoreString PosixLocalFileSystemHandler::GetApplicationPath()
{
    return CoreString(m_FileSystem.GetApplicationPathBuffer(), kMemString);
}

CoreString PosixLocalFileSystemHandler::GetApplicationFolder() { return DeleteLastPathNameComponent(GetApplicationPath()); }

CoreString PosixLocalFileSystemHandler::GetManagedAssembliesPath()
{
    return AppendPathName(GetApplicationDataPath(), CoreString(kManagedFolderName, kMemString));
}

CoreString PosixLocalFileSystemHandler::GetApplicationDataPath()
{
    return AppendPathName(GetApplicationFolder(), CoreString(kApplicationDataFolderName, kMemString));
}

CoreString PosixLocalFileSystemHandler::GetUserCachePath()
{
    const CoreString data = GetUserDataPath();
    if (data.empty())
        return CoreString(kMemString);
    const CoreString cache = AppendPathName(data, CoreString(kUserCacheFolderName, kMemString));
    mkdir(cache.c_str(), 0755);
    return cache;
}

CoreString PosixLocalFileSystemHandler::GetUserConfigPath()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return CoreString(kMemString);
    const CoreString path = AppendPathName(CoreString(home, kMemString), CoreString(kPosixUserConfigSubfolder, kMemString));
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        ConsolePrintf(kCreatingUserConfigFolderMessage, path.c_str());
        mkdir(path.c_str(), 0700);
    }
    return path;
}

bool PosixLocalFileSystemHandler::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs64 status;
    if (path == nullptr || statvfs64(path, &status) != 0)
    {
        ConsolePrintf(kStatvfsFailedMessage, errno, path != nullptr ? path : "");
        return false;
    }
    bytes = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}

CoreString PosixLocalFileSystemHandler::GetHomeDirectory()
{
    Mutex::AutoLock lock(m_HomeMutex);
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        m_HomeDirectory = home;
    else
    {
        passwd entry;
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            m_HomeDirectory = found->pw_dir;
    }
    return m_HomeDirectory;
}

void PosixLocalFileSystemHandler::ForgetCachedFolders()
{
    Mutex::AutoLock lock(m_HomeMutex);
    m_HomeDirectory.clear();
}
