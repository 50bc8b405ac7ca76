// Cache: one asset-bundle cache folder and the engine's record of it: path, quota and used bytes, expiration
// settings, an index of the cached versions ordered by last use (built on the "ReadCacheIndex" thread when
// the cache opens), and the versions that loaded bundles hold in use. The caching manager owns the caches;
// the bundle caching code and the bundle load operations use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Caching/CacheFileSystem.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kCacheIndexThreadName;        // "ReadCacheIndex"
extern const char* const kCacheVersionInUseMessage;    // "AssetBundle '%s' with hash '%s' is still in use. "
extern const char* const kCacheExpirationTooHighMessage; // "Cache expiration may not be higher then %d"
extern const char* const kCacheVersionDeleteFailedMessage; // a version folder that could not be deleted (path)
extern const char* const kCacheNameRefusedMessage;     // a bundle name nothing may be cached under (name)

enum : int32_t
{
    kMaxCacheExpirationDelay = 12960000 // 150 days
};
constexpr int64_t kUnlimitedCacheDiskSpace = INT64_MAX;

class Cache
{
public:
    struct IndexEntry
    {
        int32_t timestamp;
        CoreString path;
        uint64_t size;
    };

    explicit Cache(MemoryLabel label);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Called once after path, name, read-only and quota are set. Reads the cache information file; with
    // readIndex the index is built on the "ReadCacheIndex" thread (the cache is not ready until it ends).
    bool Initialize(bool readIndex);
    void Retain();
    // The caller that drops the last reference destroys the cache.
    void Release();

    int32_t GetHandle() const { return m_Handle; }
    bool IsReadOnly() const { return m_ReadOnly; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    const CoreString& GetName() const { return m_Name; }
    void SetName(const CoreString& name) { m_Name = name; }
    const CoreString& GetPath() const { return m_Path; }
    void SetPath(const CoreString& path) { m_Path = path; }
    int32_t GetExpirationTime() const { return m_ExpirationTime.load(std::memory_order_relaxed); }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay.load(std::memory_order_relaxed); }
    uint64_t GetUsedBytes() const { return m_UsedBytes.load(std::memory_order_relaxed); }
    int64_t GetMaximumAvailableDiskSpace() const { return m_Quota.load(std::memory_order_relaxed); }
    void SetMaximumAvailableDiskSpace(int64_t bytes) { m_Quota.store(bytes, std::memory_order_relaxed); }
    // The quota minus the used bytes, 0 when they reach it.
    uint64_t GetQuotaRoom() const;
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }

    // The cache path joined with relative; with create the folder is made (empty when that failed). Empty
    // for a relative path that would leave the cache folder.
    CoreString GetFullPath(const CoreString& relative, bool create) const;
    // Fills fullPath with the version folder and returns whether its version information file is valid.
    bool ReadCachedVersion(const CoreString& relative, CoreString& fullPath, CoreStringSequence* names) const;

    void UpdateTimestamp(const CoreString& folder, int32_t timestamp);
    // Indexes a version folder under its last-used stamp; an expired one is deleted instead (when it can be).
    void AddEntry(const CoreString& folder, uint64_t size);
    // The caller holds the lock.
    void RemoveEntry(const CoreString& folder);
    // The quota room, or the file system's free space when that is known and smaller.
    uint64_t GetAvailableSpace();
    // Evicts least recently used versions until needed bytes are free; whether they are.
    bool EnsureFreeSpace(uint64_t needed);

    // Records the version as in use and takes a shared lock on its "__lock" file (other players may hold it
    // too; eviction and clearing anywhere leave it alone). False when the lock file could not be created or
    // locked: the version stays recorded, but only this process respects it.
    bool MarkBundleInUse(const CoreString& folder);
    // False when the path was not held.
    bool ReleaseBundleInUse(const CoreString& folder);
    bool IsBundleInUse(const CoreString& folder);

    bool ClearCache();
    bool ClearCacheWithExpiration(int32_t seconds);
    bool ClearCachedVersion(const CoreString& name, const Hash128& hash);
    bool ClearCachedVersions(const CoreString& name, const Hash128& hash, bool keepGiven);
    // Inserts the hashes of the bundle's version folders on disk into hashes (kept sorted, no duplicates).
    void GetCachedVersions(const CoreString& name, std::vector<Hash128>& hashes) const;

    void SetExpirationDelay(int32_t seconds);
    // The caller holds the lock.
    void WriteCacheInfo();

    // The index, oldest first.
    std::vector<IndexEntry> GetIndexSnapshot();
    Mutex& GetLock() { return m_Lock; }

private:
    typedef std::multimap<int32_t, IndexEntry> EntryIndex;
    typedef std::map<CoreString, CacheFileLock*, CoreStringLessFunctor> InUseMap;

    static void* ReadCacheIndexThread(void* userData);
    void ReadCacheIndex();
    EntryIndex::iterator FindEntry(const CoreString& folder);
    void InsertEntry(const IndexEntry& entry);
    void EraseEntry(EntryIndex::iterator entry);
    void ClearIndex();
    // Deletes one version folder for eviction or expiry (the lock held): true when it is gone.
    bool EvictEntry(EntryIndex::iterator entry);
    // Deletes one version folder for the clear operations (the lock held), warning when it is in use.
    bool ClearVersionFolder(const CoreString& folder, const CoreString& name, const CoreString& hashText);
    bool DeleteVersionFolder(const CoreString& folder, const CoreString& name, const CoreString& hashText);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    int32_t m_Handle;
    bool m_ReadOnly = false;
    CoreString m_Name;
    CoreString m_Path;
    std::atomic<int32_t> m_ExpirationTime{INT32_MAX};
    std::atomic<uint64_t> m_UsedBytes{0};
    std::atomic<int64_t> m_Quota{0};
    std::atomic<int32_t> m_ExpirationDelay{kMaxCacheExpirationDelay};
    Thread m_IndexThread;
    Mutex m_Lock;
    std::atomic<bool> m_Ready{false};
    EntryIndex m_Index;
    // The index entries of each path, in insertion order: path lookups without a walk of the index.
    std::map<CoreString, std::vector<EntryIndex::iterator>, CoreStringLessFunctor> m_EntriesByPath;
    InUseMap m_InUse;
};

// The hash order of cached-version lists: bytes 0-7 as a little-endian 64-bit number, then bytes 8-15.
bool CachedVersionHashLess(const Hash128& a, const Hash128& b);
// Inserts hash at its sorted place unless it is there already.
void InsertCachedVersionHash(std::vector<Hash128>& hashes, const Hash128& hash);
