#include "Runtime/Caching/CacheFileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/PathNameUtility.h"

const char* const kCacheLockFileName = "__lock";

namespace
{
const int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK: opening a pipe somebody planted must not wait for a writer.
const int kOpenLockFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

int FlockRetrying(int descriptor, int operation)
{
    int result;
    do
        result = flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Open folders of an iterative walk; whatever is left open is closed when the walk ends early.
struct FolderStack
{
    struct Frame
    {
        DIR* dir;
        CoreString name; // in its parent folder
        CoreString path; // full path, kept only by walks that report paths
        uint64_t total;
        int lockDescriptor;
    };
    std::vector<Frame> frames;

    ~FolderStack()
    {
        while (!frames.empty())
            Pop();
    }
    bool Push(int descriptor, const CoreString& name, const CoreString& path, int lockDescriptor)
    {
        DIR* dir = fdopendir(descriptor);
        if (dir == nullptr)
        {
            close(descriptor);
            return false;
        }
        frames.push_back(Frame{dir, name, path, 0, lockDescriptor});
        return true;
    }
    void Pop()
    {
        Frame& top = frames.back();
        closedir(top.dir);
        if (top.lockDescriptor >= 0)
            close(top.lockDescriptor);
        frames.pop_back();
    }
    int TopDescriptor() { return dirfd(frames.back().dir); }
};

// Opens a folder entry of parent without following a link.
int OpenFolderAt(int parent, const char* name) { return openat(parent, name, kOpenFolderFlags); }

enum
{
    kNoLockFile = -1,
    kLockHeldElsewhere = -2,
};
// Takes the exclusive lock of the folder's lock file: its descriptor, kNoLockFile when the folder has no
// lock file (a link or a folder of that name is no lock file: it is deleted like any entry), or
// kLockHeldElsewhere when the lock is held or the file cannot be opened.
int LockFolder(int folder, bool create)
{
    const int descriptor = openat(folder, kCacheLockFileName, kOpenLockFlags | (create ? O_CREAT : 0), 0644);
    if (descriptor < 0)
    {
        if (errno == ENOENT || errno == ELOOP || errno == EISDIR || errno == ENXIO)
            return kNoLockFile;
        return kLockHeldElsewhere;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        return kNoLockFile;
    }
    if (FlockRetrying(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        close(descriptor);
        return kLockHeldElsewhere;
    }
    return descriptor;
}

// Whether the regular file name of folder is locked by anybody. A file that vanished is not locked; one that
// cannot be opened counts as locked.
bool IsFileLockedAt(int folder, const char* name)
{
    const int descriptor = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return errno != ENOENT && errno != ELOOP;
    const bool locked = FlockRetrying(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        FlockRetrying(descriptor, LOCK_UN);
    close(descriptor);
    return locked;
}

// The walk of IsCacheTreeLocked over an open folder; skipTopLock leaves out the top folder's own lock file
// (its caller holds that lock).
bool IsFolderTreeLocked(int descriptor, bool skipTopLock)
{
    FolderStack stack;
    if (!stack.Push(descriptor, CoreString(), CoreString(), -1))
        return true;
    while (!stack.frames.empty())
    {
        const dirent* item = readdir(stack.frames.back().dir);
        if (item == nullptr)
        {
            stack.Pop();
            continue;
        }
        if (IsDotEntry(item->d_name))
            continue;
        if (skipTopLock && stack.frames.size() == 1 && std::strcmp(item->d_name, kCacheLockFileName) == 0)
            continue;
        struct stat status;
        if (fstatat(stack.TopDescriptor(), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                continue;
            return true;
        }
        if (S_ISREG(status.st_mode))
        {
            if (IsFileLockedAt(stack.TopDescriptor(), item->d_name))
                return true;
        }
        else if (S_ISDIR(status.st_mode))
        {
            if (stack.frames.size() >= kMaxCacheFolderDepth)
                return true;
            const int child = OpenFolderAt(stack.TopDescriptor(), item->d_name);
            if (child < 0)
            {
                if (errno == ENOENT)
                    continue;
                return true;
            }
            if (!stack.Push(child, CoreString(), CoreString(), -1))
                return true;
        }
    }
    return false;
}

// Removes the folder's lock file when it is still the file whose lock we hold.
void UnlinkHeldLock(int folder, int lockDescriptor)
{
    struct stat held, named;
    if (fstat(lockDescriptor, &held) == 0 && fstatat(folder, kCacheLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named))
        unlinkat(folder, kCacheLockFileName, 0);
}
} // namespace

CacheEntryType GetCacheEntryType(const CoreString& path)
{
    if (path.empty())
        return kCacheEntryMissing;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kCacheEntryMissing : kCacheEntryUnknown;
    if (S_ISDIR(status.st_mode))
        return kCacheEntryFolder;
    if (S_ISREG(status.st_mode))
        return kCacheEntryFile;
    return kCacheEntryOther;
}

bool CacheFileLock::Acquire(const CoreString& path, Mode mode)
{
    Release(false);
    if (path.empty())
        return false;
    // A few attempts: each one that loses the race against a remover finds the file that replaced it.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const int descriptor = open(path.c_str(), kOpenLockFlags | O_CREAT, 0644);
        if (descriptor < 0)
            return false;
        struct stat held, named;
        if (fstat(descriptor, &held) != 0 || !S_ISREG(held.st_mode) ||
            FlockRetrying(descriptor, (mode == kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        {
            close(descriptor);
            return false;
        }
        if (lstat(path.c_str(), &named) == 0 && SameFile(held, named))
        {
            m_Descriptor = descriptor;
            m_Mode = mode;
            m_Path = path;
            return true;
        }
        close(descriptor);
    }
    return false;
}

void CacheFileLock::Release(bool removeFile)
{
    if (m_Descriptor < 0)
        return;
    if (removeFile && (m_Mode == kExclusive || FlockRetrying(m_Descriptor, LOCK_EX | LOCK_NB) == 0))
    {
        struct stat held, named;
        if (fstat(m_Descriptor, &held) == 0 && lstat(m_Path.c_str(), &named) == 0 && SameFile(held, named))
            unlink(m_Path.c_str());
    }
    close(m_Descriptor);
    m_Descriptor = -1;
    m_Path.clear();
}

bool IsCacheTreeLocked(const CoreString& path)
{
    switch (GetCacheEntryType(path))
    {
        case kCacheEntryMissing:
        case kCacheEntryOther:
            return false;
        case kCacheEntryUnknown:
            return true;
        case kCacheEntryFile:
            return IsFileLockedAt(AT_FDCWD, path.c_str());
        case kCacheEntryFolder:
            break;
    }
    const int descriptor = open(path.c_str(), kOpenFolderFlags);
    if (descriptor < 0)
        return errno != ENOENT;
    return IsFolderTreeLocked(descriptor, false);
}

CacheDeleteResult DeleteCacheTree(const CoreString& path, bool createTopLock)
{
    switch (GetCacheEntryType(path))
    {
        case kCacheEntryMissing:
            return kCacheDeleteMissing;
        case kCacheEntryUnknown:
            return kCacheDeleteFailed;
        case kCacheEntryFile:
        case kCacheEntryOther:
            if (unlink(path.c_str()) == 0)
                return kCacheDeleteDone;
            return errno == ENOENT ? kCacheDeleteMissing : kCacheDeleteFailed;
        case kCacheEntryFolder:
            break;
    }
    const int root = open(path.c_str(), kOpenFolderFlags);
    if (root < 0)
        return errno == ENOENT ? kCacheDeleteMissing : kCacheDeleteFailed;
    const int rootLock = LockFolder(root, createTopLock);
    if (rootLock == kLockHeldElsewhere)
    {
        close(root);
        return kCacheDeleteLocked;
    }
    // A descriptor of its own (a dup would share the listing position with root).
    const int probe = openat(root, ".", kOpenFolderFlags);
    if (probe < 0 || IsFolderTreeLocked(probe, rootLock >= 0))
    {
        if (rootLock >= 0)
            close(rootLock);
        close(root);
        return kCacheDeleteLocked;
    }

    FolderStack stack;
    if (!stack.Push(root, CoreString(), CoreString(), rootLock))
    {
        if (rootLock >= 0)
            close(rootLock);
        return kCacheDeleteFailed;
    }
    bool complete = true;
    while (!stack.frames.empty())
    {
        FolderStack::Frame& top = stack.frames.back();
        const int folder = dirfd(top.dir);
        const dirent* item = readdir(top.dir);
        if (item == nullptr)
        {
            // Everything else is gone: the lock file goes last, while its lock is still held.
            if (top.lockDescriptor >= 0)
                UnlinkHeldLock(folder, top.lockDescriptor);
            const CoreString name = top.name;
            const size_t depth = stack.frames.size();
            if (depth > 1)
            {
                const int parent = dirfd(stack.frames[depth - 2].dir);
                if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                    complete = false;
                stack.Pop();
            }
            else
            {
                stack.Pop();
                if (rmdir(path.c_str()) != 0 && errno != ENOENT)
                    complete = false;
            }
            continue;
        }
        if (IsDotEntry(item->d_name))
            continue;
        if (top.lockDescriptor >= 0 && std::strcmp(item->d_name, kCacheLockFileName) == 0)
            continue;
        struct stat status;
        if (fstatat(folder, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        {
            complete = complete && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(status.st_mode))
        {
            if (unlinkat(folder, item->d_name, 0) != 0 && errno != ENOENT)
                complete = false;
            continue;
        }
        if (stack.frames.size() >= kMaxCacheFolderDepth)
        {
            complete = false;
            continue;
        }
        const int child = OpenFolderAt(folder, item->d_name);
        if (child < 0)
        {
            complete = complete && errno == ENOENT;
            continue;
        }
        const int childLock = LockFolder(child, false);
        if (childLock == kLockHeldElsewhere)
        {
            close(child);
            complete = false;
            continue;
        }
        const CoreString childName(item->d_name, std::strlen(item->d_name), kMemString);
        if (!stack.Push(child, childName, CoreString(), childLock))
        {
            if (childLock >= 0)
                close(childLock);
            complete = false;
        }
    }
    return complete ? kCacheDeleteDone : kCacheDeleteFailed;
}

bool ListCacheSubfolders(const CoreString& path, std::vector<CoreString>& names)
{
    names.clear();
    if (path.empty())
        return false;
    const int descriptor = open(path.c_str(), kOpenFolderFlags);
    if (descriptor < 0)
        return false;
    FolderStack stack;
    if (!stack.Push(descriptor, CoreString(), CoreString(), -1))
        return false;
    while (const dirent* item = readdir(stack.frames.back().dir))
    {
        if (IsDotEntry(item->d_name))
            continue;
        struct stat status;
        if (fstatat(stack.TopDescriptor(), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            names.emplace_back(item->d_name, std::strlen(item->d_name), kMemString);
    }
    std::sort(names.begin(), names.end(), CoreStringLessFunctor());
    return true;
}

void CollectCacheFolderSizes(const CoreString& path, CacheFolderSizeMap& sizes, bool topLevel)
{
    if (path.empty())
        return;
    const int descriptor = open(path.c_str(), kOpenFolderFlags);
    if (descriptor < 0)
        return;
    FolderStack stack;
    if (!stack.Push(descriptor, CoreString(), path, -1))
        return;
    while (!stack.frames.empty())
    {
        FolderStack::Frame& top = stack.frames.back();
        const dirent* item = readdir(top.dir);
        if (item == nullptr)
        {
            if (top.total != 0)
                sizes.emplace(top.path, top.total);
            stack.Pop();
            continue;
        }
        if (IsDotEntry(item->d_name))
            continue;
        struct stat status;
        if (fstatat(dirfd(top.dir), item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool isTop = stack.frames.size() == 1;
        if (!S_ISDIR(status.st_mode))
        {
            if (!(topLevel && isTop))
                top.total += static_cast<uint64_t>(status.st_size);
            continue;
        }
        if (stack.frames.size() >= kMaxCacheFolderDepth)
            continue;
        const int child = OpenFolderAt(dirfd(top.dir), item->d_name);
        if (child < 0)
            continue;
        const CoreString childPath =
            AppendPathName(top.path, CoreString(item->d_name, std::strlen(item->d_name), kMemString));
        stack.Push(child, CoreString(), childPath, -1);
    }
}
