#include "Runtime/Caching/CachingManager.h"

#include <unistd.h>

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

const char* const kCannotRemoveDefaultCacheMessage = "Cannot remove the default cache.";
const char* const kCachingTempDirectoryFailedMessage = "Failed to get Caching Temp directory!";
const char* const kCachePathRefusedMessage = "Cache folder '%s' refused: %s";
const char* const kFallbackDefaultCacheName = "Default";

namespace
{
DefaultCacheNameFunction s_DefaultCacheNameFunction = nullptr;
CachingManager* s_CachingManager = nullptr;

void DestroyCachingManagerCallback(void*) { DestroyCachingManager(); }
RegisterRuntimeInitializeAndCleanup s_CachingManagerCleanup(nullptr, &DestroyCachingManagerCallback);

Cache* NewCache(const CoreString& name, const CoreString& path)
{
    Cache* cache = TOLVO_NEW(Cache, kMemDefault)(kMemDefault);
    cache->SetName(name);
    cache->SetPath(path);
    cache->SetMaximumAvailableDiskSpace(kUnlimitedCacheDiskSpace);
    return cache;
}

CoreString GetCachingTempFolder()
{
    const CoreString root = GetCachingRootFolder();
    if (root.empty())
        return root;
    return AppendPathName(root, CoreString(kCachingTempFolderName));
}
} // namespace

void SetDefaultCacheNameFunction(DefaultCacheNameFunction function) { s_DefaultCacheNameFunction = function; }

CoreString GetUsableDefaultCacheName()
{
    const CoreString name = s_DefaultCacheNameFunction != nullptr ? s_DefaultCacheNameFunction() : CoreString();
    // An empty name would make the caching root itself the default cache, and "Temp" the downloads' area.
    if (!IsPlainCacheFolderName(name))
        return CoreString(kFallbackDefaultCacheName);
    return name;
}

CachingManager::CachingManager() = default;

CachingManager::~CachingManager() { Clear(); }

void CachingManager::Initialize()
{
    Clear();
    CreateDefaultCache(GetUsableDefaultCacheName(), kUnlimitedCacheDiskSpace);
    // Only the deletion of expired cache folders lasts.
    std::vector<Cache*> scanned;
    ScanCacheFolders(scanned, false);
    for (Cache* cache : scanned)
        cache->Release();
    DeleteStaleTemporaryDirectories();
    m_CompressionEnabled = true;
}

void CachingManager::Clear()
{
    ReleaseDiskCacheList();
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    m_Caches.shrink_to_fit();
    m_CurrentCacheForWriting = nullptr;
    m_DefaultCache = nullptr;
}

void CachingManager::CreateDefaultCache(const CoreString& name, int64_t maximumAvailableDiskSpace)
{
    const CoreString folder = IsPlainCacheFolderName(name) ? name : CoreString(kFallbackDefaultCacheName);
    Cache* cache = NewCache(folder, GetCacheFolderPath(folder));
    cache->SetMaximumAvailableDiskSpace(maximumAvailableDiskSpace);
    m_DefaultCache = cache;
    m_Caches.push_back(cache);
    cache->Initialize(true);
    m_CurrentCacheForWriting = m_DefaultCache;
}

int32_t CachingManager::AddCache(const CoreString& path, bool readOnly)
{
    CoreString converted(path);
    ConvertSeparatorsToSlashes(converted);
    CoreString reason(kMemString);
    if (!IsAcceptableCacheFolderPath(converted, &reason))
    {
        ReportLogMessage(Format(kCachePathRefusedMessage, converted.c_str(), reason.c_str()).c_str(), kLogModeError);
        return -1;
    }
    Cache* cache = NewCache(GetLastPathNameComponent(path), converted);
    cache->SetReadOnly(readOnly);
    m_Caches.push_back(cache);
    cache->Initialize(true);
    return cache->GetHandle();
}

Cache* CachingManager::FindCacheByHandle(int32_t handle) const
{
    for (Cache* cache : m_Caches)
    {
        if (cache->GetHandle() == handle)
            return cache;
    }
    return nullptr;
}

int32_t CachingManager::GetCacheIndex(int32_t handle) const
{
    for (size_t i = 0; i < m_Caches.size(); ++i)
    {
        if (m_Caches[i]->GetHandle() == handle)
            return static_cast<int32_t>(i);
    }
    return -1;
}

Cache* CachingManager::GetCacheAt(int32_t index) const
{
    if (index < 0 || index >= GetCacheCount())
        return nullptr;
    return m_Caches[index];
}

Cache* CachingManager::FindCacheByPath(const CoreString& path) const
{
    CoreString converted(path);
    ConvertSeparatorsToSlashes(converted);
    for (Cache* cache : m_Caches)
    {
        if (StrICmp(cache->GetPath().c_str(), converted.c_str()) == 0)
            return cache;
    }
    return nullptr;
}

bool CachingManager::RemoveCacheAt(int32_t index)
{
    Cache* cache = GetCacheAt(index);
    if (cache == nullptr)
        return false;
    if (cache == m_DefaultCache)
    {
        ReportLogMessage(kCannotRemoveDefaultCacheMessage, kLogModeWarning);
        return false;
    }
    if (cache == m_CurrentCacheForWriting)
        m_CurrentCacheForWriting = m_DefaultCache;
    m_Caches.erase(m_Caches.begin() + index);
    cache->Release();
    return true;
}

void CachingManager::MoveCache(Cache* cache, Cache* target, bool after)
{
    auto from = std::find(m_Caches.begin(), m_Caches.end(), cache);
    if (from == m_Caches.end() || cache == target || std::find(m_Caches.begin(), m_Caches.end(), target) == m_Caches.end())
        return;
    m_Caches.erase(from);
    auto to = std::find(m_Caches.begin(), m_Caches.end(), target);
    m_Caches.insert(after ? to + 1 : to, cache);
}

void CachingManager::MoveCacheBefore(Cache* cache, Cache* target) { MoveCache(cache, target, false); }
void CachingManager::MoveCacheAfter(Cache* cache, Cache* target) { MoveCache(cache, target, true); }

bool CachingManager::FindCachedVersion(const CoreString& url, const CoreString& name, const Hash128& hash, Cache** cache,
                                       CoreString& path, CoreStringSequence* files)
{
    path.clear();
    if (files != nullptr)
        files->clear();
    // A name that cannot name a folder inside a cache finds nothing (and leaves no folder to delete).
    const CoreString key = GetCachedVersionRelativePath(url, name, hash);
    if (key.empty())
        return false;
    for (Cache* candidate : m_Caches)
    {
        if (candidate->ReadCachedVersion(key, path, files))
        {
            *cache = candidate;
            return true;
        }
    }
    if (url.empty() || m_DefaultCache == nullptr || m_CurrentCacheForWriting == nullptr)
        return false;
    const CoreString legacyKey = GetLegacyCachedVersionFolder(url, hash);
    if (!m_DefaultCache->ReadCachedVersion(legacyKey, path, files))
        return false;
    path = m_CurrentCacheForWriting->GetFullPath(key, false);
    if (path.empty() || !ReplaceCacheFile(m_DefaultCache->GetFullPath(legacyKey, false), path))
        return false;
    *cache = m_CurrentCacheForWriting;
    return true;
}

bool CachingManager::IsVersionCached(const CoreString& url, const CoreString& name, const Hash128& hash)
{
    Cache* cache = nullptr;
    CoreString path(kMemString);
    CoreStringSequence files;
    return FindCachedVersion(url, name, hash, &cache, path, &files);
}

bool CachingManager::MarkAsUsed(const CoreString& url, const CoreString& name, const Hash128& hash)
{
    Cache* cache = nullptr;
    CoreString path(kMemString);
    CoreStringSequence files;
    if (!FindCachedVersion(url, name, hash, &cache, path, &files))
        return false;
    const int32_t now = GetUnixTime();
    const bool written = WriteVersionInfo(path, files, now) != 0;
    cache->UpdateTimestamp(path, now);
    return written;
}

void CachingManager::ReleaseBundleInUse(const CoreString& folder)
{
    for (Cache* cache : m_Caches)
    {
        if (cache->ReleaseBundleInUse(folder))
            return;
    }
}

bool CachingManager::ClearCache()
{
    for (Cache* cache : m_Caches)
    {
        if (!cache->ClearCache())
            return false;
    }
    ReleaseDiskCacheList();
    return true;
}

bool CachingManager::ClearCacheWithExpiration(int32_t seconds)
{
    for (Cache* cache : m_Caches)
    {
        if (!cache->ClearCacheWithExpiration(seconds))
            return false;
    }
    return true;
}

bool CachingManager::ClearCachedVersion(const CoreString& name, const Hash128& hash)
{
    for (Cache* cache : m_Caches)
    {
        if (!cache->ClearCachedVersion(name, hash))
            return false;
    }
    return true;
}

bool CachingManager::ClearCachedVersions(const CoreString& name, const Hash128& hash, bool keepInputVersion)
{
    for (Cache* cache : m_Caches)
    {
        if (!cache->ClearCachedVersions(name, hash, keepInputVersion))
            return false;
    }
    return true;
}

bool CachingManager::IsReady() const
{
    for (Cache* cache : m_Caches)
    {
        if (!cache->IsReady())
            return false;
    }
    return true;
}

void CachingManager::GetCachedVersions(const CoreString& name, std::vector<Hash128>& hashes) const
{
    std::vector<Hash128> shared;
    for (Cache* cache : m_Caches)
        cache->GetCachedVersions(name, shared);
    hashes.insert(hashes.end(), shared.begin(), shared.end());
}

const std::vector<Cache*>& CachingManager::GetDiskCacheList()
{
    if (m_DiskCacheList == nullptr)
    {
        m_DiskCacheList = TOLVO_NEW(std::vector<Cache*>, kMemCachingManager)();
        ScanCacheFolders(*m_DiskCacheList, true);
    }
    return *m_DiskCacheList;
}

void CachingManager::ReleaseDiskCacheList()
{
    if (m_DiskCacheList == nullptr)
        return;
    for (Cache* cache : *m_DiskCacheList)
        cache->Release();
    TOLVO_DELETE(m_DiskCacheList, kMemCachingManager);
    m_DiskCacheList = nullptr;
}

CachingManager& GetCachingManager()
{
    if (s_CachingManager == nullptr)
    {
        s_CachingManager = TOLVO_NEW(CachingManager, kMemCachingManager)();
        s_CachingManager->Initialize();
    }
    return *s_CachingManager;
}

void DestroyCachingManager()
{
    if (s_CachingManager == nullptr)
        return;
    s_CachingManager->Clear();
    TOLVO_DELETE(s_CachingManager, kMemCachingManager);
    s_CachingManager = nullptr;
}

CoreString CreateCachingTempDirectory(CacheFileLock& lock)
{
    lock.Release(false);
    const CoreString temp = GetCachingTempFolder();
    if (temp.empty() || EnsureCacheDirectory(temp).empty())
    {
        ReportLogMessage(kCachingTempDirectoryFailedMessage, kLogModeError);
        return CoreString(kMemString);
    }
    const CoreString prefix = temp + "/";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const CoreString folder = CreateTemporaryCacheDirectory(prefix, 1);
        if (folder.empty())
            continue;
        // Locked before the path is handed out; a clean-up that got there first took the folder away.
        if (lock.Acquire(AppendPathName(folder, CoreString(kCacheLockFileName)), CacheFileLock::kExclusive))
            return folder;
        rmdir(folder.c_str());
    }
    return CoreString(kMemString);
}

void DeleteStaleTemporaryDirectories()
{
    const CoreString temp = GetCachingTempFolder();
    std::vector<CoreString> names;
    if (temp.empty() || !ListCacheSubfolders(temp, names))
        return;
    for (const CoreString& name : names)
    {
        // Only the folders this code hands out; anything else in "Temp" is not ours to delete.
        if (ParseVersionFolderName(name, nullptr))
            DeleteCacheTree(AppendPathName(temp, name), true);
    }
}

void ScanCacheFolders(std::vector<Cache*>& out, bool startIndexRead)
{
    out.clear();
    const CoreString root = GetCachingRootFolder();
    std::vector<CoreString> names;
    if (root.empty() || !ListCacheSubfolders(root, names))
        return;
    const int32_t now = GetUnixTime();
    for (const CoreString& name : names)
    {
        if (name == kCachingTempFolderName)
            continue;
        const CoreString path = AppendPathName(root, name);
        Cache* cache = NewCache(name, path);
        // Only a complete information file can declare the whole folder expired.
        CacheInfo info;
        ReadCacheInfo(path, nullptr, nullptr, &info);
        if (info.complete && info.expirationTime < now)
        {
            cache->Release();
            const CacheDeleteResult result = DeleteCacheTree(path, false);
            if (result == kCacheDeleteDone || result == kCacheDeleteMissing)
                continue;
            cache = NewCache(name, path);
        }
        cache->Initialize(startIndexRead);
        out.push_back(cache);
    }
}

std::vector<CacheIndexRecord> GetCacheIndexRecords()
{
    std::vector<CacheIndexRecord> records;
    for (Cache* cache : GetCachingManager().GetDiskCacheList())
    {
        const uint64_t used = cache->GetUsedBytes();
        records.push_back(CacheIndexRecord{cache->GetName(), used > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(used),
                                           cache->GetExpirationTime()});
    }
    return records;
}
