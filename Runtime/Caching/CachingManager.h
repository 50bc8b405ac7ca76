// CachingManager: the process-wide owner of the asset-bundle caches. It keeps them in search order, knows
// the default cache and the one new downloads go to, finds cached versions across the caches (moving a
// version found under its older folder name into the current layout), fans the clear operations out, hands
// out locked temporary folders for downloads in progress and, when created, cleans the caching root
// (expired cache folders, abandoned temporary folders).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Caching/Cache.h"
#include "Runtime/Caching/CacheFileSystem.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kCannotRemoveDefaultCacheMessage;   // "Cannot remove the default cache."
extern const char* const kCachingTempDirectoryFailedMessage; // "Failed to get Caching Temp directory!"
extern const char* const kCachePathRefusedMessage;           // a cache folder path that is refused (path, reason)
extern const char* const kFallbackDefaultCacheName;          // the default cache's folder when no name is usable

// The folder name of the default cache; the player's application paths install theirs at start-up (the
// caching code sits below the player and cannot ask it directly). Without one, or when the name it gives
// cannot be one folder inside the caching root, kFallbackDefaultCacheName is used.
typedef CoreString (*DefaultCacheNameFunction)();
void SetDefaultCacheNameFunction(DefaultCacheNameFunction function);
CoreString GetUsableDefaultCacheName();

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    void Initialize();
    void Clear();
    void CreateDefaultCache(const CoreString& name, int64_t maximumAvailableDiskSpace);
    // The new cache's handle; -1 (reported) for a path that may not be a cache folder.
    int32_t AddCache(const CoreString& path, bool readOnly);
    Cache* FindCacheByHandle(int32_t handle) const;
    int32_t GetCacheIndex(int32_t handle) const;
    Cache* FindCacheByPath(const CoreString& path) const;
    bool RemoveCacheAt(int32_t index);
    void MoveCacheBefore(Cache* cache, Cache* target);
    void MoveCacheAfter(Cache* cache, Cache* target);
    int32_t GetCacheCount() const { return static_cast<int32_t>(m_Caches.size()); }
    Cache* GetCacheAt(int32_t index) const;
    Cache* GetCurrentCacheForWriting() const { return m_CurrentCacheForWriting; }
    void SetCurrentCacheForWriting(Cache* cache) { m_CurrentCacheForWriting = cache; }
    Cache* GetDefaultCache() const { return m_DefaultCache; }

    // Whether a cache holds the version; cache, path and files are filled as the search leaves them.
    bool FindCachedVersion(const CoreString& url, const CoreString& name, const Hash128& hash, Cache** cache,
                           CoreString& path, CoreStringSequence* files);
    bool IsVersionCached(const CoreString& url, const CoreString& name, const Hash128& hash);
    bool MarkAsUsed(const CoreString& url, const CoreString& name, const Hash128& hash);
    void ReleaseBundleInUse(const CoreString& folder);
    bool ClearCache();
    bool ClearCacheWithExpiration(int32_t seconds);
    bool ClearCachedVersion(const CoreString& name, const Hash128& hash);
    bool ClearCachedVersions(const CoreString& name, const Hash128& hash, bool keepInputVersion);
    bool IsReady() const;
    void GetCachedVersions(const CoreString& name, std::vector<Hash128>& hashes) const;
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }

    // The cache folders found in the caching root, scanned on first request (label CachingManager).
    const std::vector<Cache*>& GetDiskCacheList();

private:
    void ReleaseDiskCacheList();
    void MoveCache(Cache* cache, Cache* target, bool after);

    std::vector<Cache*> m_Caches;
    Cache* m_CurrentCacheForWriting = nullptr;
    Cache* m_DefaultCache = nullptr;
    bool m_CompressionEnabled = true;
    std::vector<Cache*>* m_DiskCacheList = nullptr;
};

CachingManager& GetCachingManager();
void DestroyCachingManager();

// A new, empty, uniquely named folder under the caching root's "Temp" folder, returned with its "__lock"
// file created and exclusively locked in lock (the start-up clean-up of any process leaves it alone while
// the lock is held); empty (lock not held) on failure.
CoreString CreateCachingTempDirectory(CacheFileLock& lock);
// Deletes the folders of "Temp" named by 32 hexadecimal digits whose lock nobody holds.
void DeleteStaleTemporaryDirectories();
// One Cache per folder of the caching root (except "Temp"); a folder whose complete cache information file
// says it expired is deleted instead (when nothing in it is locked).
void ScanCacheFolders(std::vector<Cache*>& out, bool startIndexRead);

// The record of one disk cache for the scripting index: name, bytes used (saturated at 32 bits) and
// expiration time.
struct CacheIndexRecord
{
    CoreString name;
    uint32_t bytesUsed;
    int32_t expires;
};
std::vector<CacheIndexRecord> GetCacheIndexRecords();
