#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kNoHomeDirectoryMessage = "Can't get home directory!";

namespace
{
const char* const kDataFolderSuffix = "_Data";
const char* const kManagedFolderName = "Managed";

int GetDescriptor(const FileEntry& entry)
{
    const int* cell = static_cast<const int*>(entry.GetHandle());
    return cell != nullptr ? *cell : -1;
}

void SetDescriptor(FileEntry& entry, int descriptor)
{
    int* cell = static_cast<int*>(entry.GetHandle());
    if (cell == nullptr)
    {
        cell = static_cast<int*>(MallocWithLabel(sizeof(int), 16, kMemFile));
        if (cell == nullptr)
        {
            if (descriptor >= 0)
                close(descriptor);
            return;
        }
        entry.SetHandle(cell);
    }
    *cell = descriptor;
}

int OpenRetrying(const char* path, int flags)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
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
} // namespace

bool LocalFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int)
{
    int flags;
    switch (mode)
    {
        case kFileOpenWrite: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case kFileOpenReadWrite: flags = O_RDWR; break;
        case kFileOpenAppend: flags = O_WRONLY | O_CREAT | O_APPEND; break;
        default: flags = O_RDONLY; break;
    }
    int fd = OpenRetrying(entry.GetPath(), flags);
    if (fd < 0 && mode == kFileOpenReadWrite)
        fd = OpenRetrying(entry.GetPath(), O_RDWR | O_CREAT);
    const int openError = fd < 0 ? errno : 0;
    if (fd >= 0 && mode == kFileOpenAppend)
    {
        while (lseek64(fd, 0, SEEK_END) < 0 && errno == EINTR)
        {
        }
    }
    SetDescriptor(entry, fd);
    entry.SetHandlers(this, this);
    entry.SetError(FileErrorFromErrno(openError));
    return fd >= 0;
}

bool LocalFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    const int fd = GetDescriptor(entry);
    if (fd < 0)
        return false;
    ssize_t count;
    do
        count = read(fd, destination, size);
    while (count < 0 && errno == EINTR);
    if (count <= 0)
    {
        entry.SetError(FileErrorFromErrno(count < 0 ? errno : 0));
        return false;
    }
    if (bytesRead != nullptr)
        *bytesRead = static_cast<uint64_t>(count);
    return true;
}

bool LocalFileSystemHandler::Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    const int fd = GetDescriptor(entry);
    if (fd < 0)
        return false;
    // A single write may be short; keep going until everything is written or the system refuses.
    uint64_t total = 0;
    while (total < size)
    {
        ssize_t count;
        do
            count = write(fd, static_cast<const char*>(source) + total, size - total);
        while (count < 0 && errno == EINTR);
        if (count < 0)
        {
            entry.SetError(FileErrorFromErrno(errno));
            if (bytesWritten != nullptr)
                *bytesWritten = total;
            return false;
        }
        if (count == 0)
            break;
        total += static_cast<uint64_t>(count);
    }
    if (bytesWritten != nullptr)
        *bytesWritten = total;
    return true;
}

bool LocalFileSystemHandler::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination,
                                    uint64_t* bytesRead)
{
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return false;
    }
    return Read(entry, size, destination, bytesRead);
}

bool LocalFileSystemHandler::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source,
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

bool LocalFileSystemHandler::Close(FileEntry& entry)
{
    int* cell = static_cast<int*>(entry.GetHandle());
    if (cell == nullptr)
        return true;
    const int fd = *cell;
    FreeWithLabel(cell, kMemFile);
    entry.SetHandle(nullptr);
    if (fd < 0)
        return true;
    entry.SetError(kFileErrorNone);
    // close() is not retried on EINTR: on Linux the descriptor is released either way.
    if (close(fd) != 0 && errno != EINTR)
        entry.SetError(FileErrorFromErrno(errno));
    return entry.GetError() == kFileErrorNone;
}

bool LocalFileSystemHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    const int fd = GetDescriptor(entry);
    if (fd < 0)
        return false;
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    off64_t result;
    do
        result = lseek64(fd, offset, whence);
    while (result < 0 && errno == EINTR);
    return result >= 0;
}

uint64_t LocalFileSystemHandler::Position(FileEntry& entry)
{
    const int fd = GetDescriptor(entry);
    if (fd < 0)
        return 0;
    off64_t result;
    do
        result = lseek64(fd, 0, SEEK_CUR);
    while (result < 0 && errno == EINTR);
    return result < 0 ? 0 : static_cast<uint64_t>(result);
}

bool LocalFileSystemHandler::SetLength(FileEntry& entry, uint64_t size)
{
    if (size > static_cast<uint64_t>(INT64_MAX))
        return false;
    return truncate64(entry.GetPath(), static_cast<off64_t>(size)) == 0;
}

uint64_t LocalFileSystemHandler::Size(FileEntry& entry)
{
    struct stat64 status;
    if (stat64(entry.GetPath(), &status) != 0)
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

CoreString LocalFileSystemHandler::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsolutePath(path))
        return CoreString(path, kMemString);
    if (path[0] == '~')
    {
        // The rest follows the home folder directly: "~/x" is home + "/x", "~x" is home + "x".
        CoreString result = GetHomeDirectory();
        result.append(path + 1);
        return result;
    }
    return AppendPathName(CoreString(m_FileSystem.GetCurrentDirectoryBuffer(), kMemString), CoreString(path, kMemString));
}

void LocalFileSystemHandler::AttachEntry(FileEntry& entry) { entry.SetHandlers(this, this); }

bool LocalFileSystemHandler::IsDirectory(FileEntry& entry)
{
    struct stat status;
    return stat(entry.GetPath(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemHandler::IsSymbolicLink(FileEntry& entry)
{
    struct stat status;
    return lstat(entry.GetPath(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool LocalFileSystemHandler::IsReadOnly(FileEntry& entry)
{
    struct stat status;
    return lstat(entry.GetPath(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

uint64_t LocalFileSystemHandler::GetModificationTime(FileEntry& entry)
{
    struct stat64 status;
    if (stat64(entry.GetPath(), &status) != 0)
        return 0;
    // Full 64-bit seconds: times past 2038 are not folded into 32 bits.
    return static_cast<uint64_t>(DateTime::FromUnixSeconds(status.st_mtime).ticks);
}

bool LocalFileSystemHandler::IsLocked(FileEntry& entry)
{
    if (IsDirectory(entry))
    {
        DirectoryListing listing(kMemTempAlloc);
        if (!Enumerate(entry, &listing, false, nullptr, 0))
            return false;
        for (uint32_t i = 0; i < listing.size(); ++i)
        {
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
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    const bool locked = result != 0;
    if (!locked)
    {
        while (flock(fd, LOCK_UN | LOCK_NB) != 0 && errno == EINTR)
        {
        }
    }
    close(fd);
    return locked;
}

bool LocalFileSystemHandler::CreateAsFile(FileEntry& entry)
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

bool LocalFileSystemHandler::CreateAsDirectory(FileEntry& entry)
{
    if (mkdir(entry.GetPath(), 0755) == 0)
    {
        entry.SetError(kFileErrorNone);
        return true;
    }
    entry.SetError(FileErrorFromErrno(errno));
    return false;
}

bool LocalFileSystemHandler::Delete(FileEntry& entry, bool recursive)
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
            FileEntry child(listing[i].path);
            Delete(child, true);
        }
    }
    return rmdir(entry.GetPath()) == 0;
}

bool LocalFileSystemHandler::ResolveRealPath(FileEntry& entry, FileEntry& out)
{
    char* resolved = realpath(entry.GetPath(), nullptr);
    if (resolved == nullptr)
    {
        entry.SetError(FileErrorFromErrno(errno));
        return false;
    }
    out.Assign(resolved);
    free(resolved);
    return true;
}

bool LocalFileSystemHandler::Lock(FileEntry& entry, FileLockMode mode)
{
    if (mode == kFileUnlock)
    {
        const int fd = GetDescriptor(entry);
        if (fd < 0)
            return false;
        int result;
        do
            result = flock(fd, LOCK_UN);
        while (result != 0 && errno == EINTR);
        return result == 0 && Close(entry);
    }
    if (GetDescriptor(entry) < 0 && !Open(entry, kFileOpenReadWrite, 1))
    {
        Close(entry);
        return false;
    }
    const int operation = (mode == kFileLockExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result;
    do
        result = flock(GetDescriptor(entry), operation);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        Close(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemHandler::Move(FileEntry& entry, FileEntry& destination)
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

bool LocalFileSystemHandler::Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive,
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
        struct stat64 status = {};
        const bool known = stat64(fullPath.c_str(), &status) == 0;
        const bool isDirectory = known && S_ISDIR(status.st_mode);
        const bool isHidden = name[0] == '.';
        if (IsFilteredOut(name, isDirectory, isHidden, flags))
            continue;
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
            std::strncpy(record->path, fullPath.c_str(), kFileEntryPathCapacity - 1);
            record->modificationTime = known ? static_cast<uint64_t>(DateTime::FromUnixSeconds(status.st_mtime).ticks) : 0;
            record->isDirectory = isDirectory;
            struct stat linkStatus;
            record->isSymbolicLink = lstat(fullPath.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
            record->isHidden = isHidden;
        }
        if (recursive && isDirectory)
        {
            // Linked folders are listed but not descended into: a link cycle cannot recurse forever.
            struct stat linkStatus;
            if (lstat(fullPath.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode))
                continue;
            FileEntry child(fullPath.c_str());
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

bool LocalFileSystemHandler::Touch(FileEntry& entry) { return utime(entry.GetPath(), nullptr) == 0; }

bool LocalFileSystemHandler::Exists(FileEntry& entry) { return access(entry.GetPath(), F_OK) == 0; }

CoreString LocalFileSystemHandler::GetApplicationPath()
{
    return CoreString(m_FileSystem.GetApplicationPathBuffer(), kMemString);
}

CoreString LocalFileSystemHandler::GetApplicationFolder() { return DeleteLastPathNameComponent(GetApplicationPath()); }

CoreString LocalFileSystemHandler::GetApplicationDataPath()
{
    // The executable's folder joined with the executable's name followed by "_Data".
    const CoreString applicationPath = GetApplicationPath();
    if (applicationPath.empty())
        return CoreString(kMemString);
    CoreString name = GetLastPathNameComponent(applicationPath);
    name.append(kDataFolderSuffix);
    return AppendPathName(GetApplicationFolder(), name);
}

CoreString LocalFileSystemHandler::GetManagedAssembliesPath()
{
    return AppendPathName(GetApplicationDataPath(), kManagedFolderName);
}

CoreString LocalFileSystemHandler::GetHomeDirectory()
{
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

void LocalFileSystemHandler::ForgetCachedFolders()
{
    m_HomeDirectory.clear();
    m_UserDataPath.clear();
}

CoreString GetEnvFolderOrHomeSubfolder(const char* variable, const char* homeSubfolder, const CoreString& home)
{
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/')
        return CoreString(value, kMemString);
    if (home.empty())
    {
        ErrorString(kNoHomeDirectoryMessage);
        return CoreString(kMemString);
    }
    return AppendPathName(home, CoreString(homeSubfolder, kMemString));
}

CoreString LocalFileSystemHandler::GetUserDataPath()
{
    if (m_UserDataPath.empty())
        m_UserDataPath = GetEnvFolderOrHomeSubfolder("XDG_DATA_HOME", ".local/share", GetHomeDirectory());
    return m_UserDataPath;
}

CoreString LocalFileSystemHandler::GetUserCachePath()
{
    return GetEnvFolderOrHomeSubfolder("XDG_CACHE_HOME", ".cache", GetHomeDirectory());
}

CoreString LocalFileSystemHandler::GetUserConfigPath()
{
    return GetEnvFolderOrHomeSubfolder("XDG_CONFIG_HOME", ".config", GetHomeDirectory());
}
