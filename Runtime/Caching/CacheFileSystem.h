// The disk operations of the asset-bundle caches. Cache folders are shared with other processes and may be
// edited by anyone, so nothing here follows a symbolic link (a link is an entry of its own: it is measured,
// listed and removed as itself, never its target), walks are iterative with a depth limit, and lock files
// are created and locked in one step. A folder holding a "__lock" file is only emptied by the holder of
// that file's exclusive lock.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Strings/CoreString.h"

// The lock file of a version folder or a temporary folder.
extern const char* const kCacheLockFileName; // "__lock"
// Deeper trees are not walked: sizes stop there, lock tests report them locked, deletes fail.
enum : uint32_t
{
    kMaxCacheFolderDepth = 64
};

enum CacheEntryType
{
    kCacheEntryMissing,
    kCacheEntryFolder,  // a real folder (not a link to one)
    kCacheEntryFile,    // a regular file
    kCacheEntryOther,   // a symbolic link, a device, a pipe or a socket
    kCacheEntryUnknown, // lstat failed for another reason than a missing entry
};
CacheEntryType GetCacheEntryType(const CoreString& path);

// An advisory whole-file lock (flock) on a lock file, held for as long as the object lives or until Release.
class CacheFileLock
{
public:
    enum Mode
    {
        kShared,
        kExclusive,
    };
    CacheFileLock() = default;
    ~CacheFileLock() { Release(false); }
    CacheFileLock(const CacheFileLock&) = delete;
    CacheFileLock& operator=(const CacheFileLock&) = delete;

    // Creates the file when missing (never through a link) and takes the lock without waiting. The file
    // still named by the path is checked to be the one locked, so a holder that removed it meanwhile cannot
    // leave this object locking a deleted file. False when the file cannot be made or locked.
    bool Acquire(const CoreString& path, Mode mode);
    // Drops the lock. With removeFile the file is deleted first, but only when the lock could be made
    // exclusive (nobody else holds it) and the path still names the locked file.
    void Release(bool removeFile);
    bool IsHeld() const { return m_Descriptor >= 0; }
    const CoreString& GetPath() const { return m_Path; }

private:
    int m_Descriptor = -1;
    Mode m_Mode = kShared;
    CoreString m_Path;
};

// Whether some regular file at or below path cannot be locked exclusively without waiting (somebody holds
// a lock on it, here or in another process). Links, pipes and devices are never opened. A tree too deep to
// walk, or a file that cannot be opened, counts as locked.
bool IsCacheTreeLocked(const CoreString& path);

enum CacheDeleteResult
{
    kCacheDeleteDone,    // nothing remains at the path
    kCacheDeleteMissing, // nothing was there
    kCacheDeleteLocked,  // something in it is locked: nothing was deleted
    kCacheDeleteFailed,  // some entries could not be deleted (what could go went)
};
// Deletes path with everything below it. A link (or any non-folder) is removed itself. When a folder holds
// a "__lock" file its exclusive lock is taken before anything in the folder goes and held until the folder
// is gone (the lock file goes last); a folder whose lock is held elsewhere is left alone. With
// createTopLock the top folder's lock file is created when missing, so a process arriving meanwhile finds
// it locked. Nothing is deleted when IsCacheTreeLocked reports the tree locked.
CacheDeleteResult DeleteCacheTree(const CoreString& path, bool createTopLock);

// Real sub-folders of a folder (links to folders are not folders), by name, sorted byte-wise. False when the
// folder cannot be listed.
bool ListCacheSubfolders(const CoreString& path, std::vector<CoreString>& names);

// Ordered by path, byte by byte.
typedef std::map<CoreString, uint64_t, CoreStringLessFunctor> CacheFolderSizeMap;
// Adds to sizes every folder at or below path (at most kMaxCacheFolderDepth deep) that directly holds
// entries of a non-zero total size: the sum of the lstat sizes of its non-folder entries. At the top level
// only sub-folders are looked at (the folder's own files are never counted). Existing keys keep their value.
void CollectCacheFolderSizes(const CoreString& path, CacheFolderSizeMap& sizes, bool topLevel);
