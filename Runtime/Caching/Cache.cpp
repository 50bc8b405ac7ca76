#include "Runtime/Caching/Cache.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kCacheIndexThreadName = "ReadCacheIndex";
const char* const kCacheVersionInUseMessage = "AssetBundle '%s' with hash '%s' is still in use. ";
const char* const kCacheExpirationTooHighMessage = "Cache expiration may not be higher then %d";
const char* const kCacheVersionDeleteFailedMessage = "Cached version folder '%s' could not be deleted";
const char* const kCacheNameRefusedMessage = "AssetBundle name '%s' cannot name a cache folder";

namespace
{
std::atomic<int32_t> s_NextCacheHandle{0};

// now + seconds as the 32-bit stamps wrap (computed without signed overflow).
int32_t AddSeconds(int32_t stamp, int32_t seconds)
{
    return static_cast<int32_t>(static_cast<uint32_t>(stamp) + static_cast<uint32_t>(seconds));
}

void ReportWarning(const CoreString& message) { ReportLogMessage(message.c_str(), kLogModeWarning); }
} // namespace

bool CachedVersionHashLess(const Hash128& a, const Hash128& b)
{
    if (a.hashData.u64[0] != b.hashData.u64[0])
        return a.hashData.u64[0] < b.hashData.u64[0];
    return a.hashData.u64[1] < b.hashData.u64[1];
}

void InsertCachedVersionHash(std::vector<Hash128>& hashes, const Hash128& hash)
{
    const auto place = std::lower_bound(hashes.begin(), hashes.end(), hash, CachedVersionHashLess);
    if (place == hashes.end() || *place != hash)
        hashes.insert(place, hash);
}

Cache::Cache(MemoryLabel label) : m_Label(label), m_Handle(s_NextCacheHandle.fetch_add(1)) {}

Cache::~Cache()
{
    // Ends the index walk before its next folder.
    m_Ready.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Lock);
    for (auto& item : m_InUse)
    {
        item.second->Release(true);
        TOLVO_DELETE(item.second, kMemFile);
    }
    m_InUse.clear();
}

bool Cache::Initialize(bool readIndex)
{
    m_ExpirationTime.store(AddSeconds(GetUnixTime(), GetExpirationDelay()), std::memory_order_relaxed);
    int32_t expiration = 0;
    CacheInfo info;
    ReadCacheInfo(m_Path, &expiration, nullptr, &info);
    if (info.hasExpirationTime)
        m_ExpirationTime.store(expiration, std::memory_order_relaxed);
    if (!readIndex)
    {
        m_Ready.store(true, std::memory_order_release);
        return true;
    }
    m_Ready.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_Lock);
        m_UsedBytes.store(0, std::memory_order_relaxed);
        ClearIndex();
    }
    m_IndexThread.SetName(kCacheIndexThreadName);
    // When no thread can be started the index is read here: late is better than never ready.
    if (!m_IndexThread.Run(&Cache::ReadCacheIndexThread, this))
        ReadCacheIndex();
    return true;
}

void Cache::Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }

void Cache::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(this, m_Label);
}

void* Cache::ReadCacheIndexThread(void* userData)
{
    static_cast<Cache*>(userData)->ReadCacheIndex();
    return nullptr;
}

void Cache::ReadCacheIndex()
{
    CacheFolderSizeMap sizes;
    CollectCacheFolderSizes(m_Path, sizes, true);
    for (const auto& item : sizes)
    {
        if (IsReady())
            break;
        AddEntry(item.first, item.second);
        if (m_IndexThread.IsQuitSignaled())
            break;
    }
    Mutex::AutoLock lock(m_Lock);
    WriteCacheInfo();
    m_Ready.store(true, std::memory_order_release);
}

uint64_t Cache::GetQuotaRoom() const
{
    const int64_t quota = GetMaximumAvailableDiskSpace();
    const int64_t used = static_cast<int64_t>(GetUsedBytes());
    return quota > used ? static_cast<uint64_t>(quota) - static_cast<uint64_t>(used) : 0;
}

CoreString Cache::GetFullPath(const CoreString& relative, bool create) const
{
    if (m_Path.empty() || !IsSafeRelativeCachePath(relative))
        return CoreString(kMemString);
    const CoreString path = AppendPathName(m_Path, relative);
    return create ? EnsureCacheDirectory(path) : path;
}

bool Cache::ReadCachedVersion(const CoreString& relative, CoreString& fullPath, CoreStringSequence* names) const
{
    if (names != nullptr)
        names->clear();
    fullPath = GetFullPath(relative, false);
    if (fullPath.empty())
        return false;
    return ReadVersionInfoBelow(m_Path, relative, nullptr, names);
}

Cache::EntryIndex::iterator Cache::FindEntry(const CoreString& folder)
{
    // The oldest entry of that path: the lowest stamp, and among equal stamps the first inserted (the
    // path's list keeps insertion order, as the index does among equal stamps).
    const auto found = m_EntriesByPath.find(folder);
    if (found == m_EntriesByPath.end())
        return m_Index.end();
    EntryIndex::iterator oldest = found->second.front();
    for (const EntryIndex::iterator& candidate : found->second)
    {
        if (candidate->first < oldest->first)
            oldest = candidate;
    }
    return oldest;
}

void Cache::InsertEntry(const IndexEntry& entry)
{
    const EntryIndex::iterator inserted = m_Index.emplace(entry.timestamp, entry);
    m_EntriesByPath[entry.path].push_back(inserted);
}

void Cache::EraseEntry(EntryIndex::iterator entry)
{
    const auto found = m_EntriesByPath.find(entry->second.path);
    if (found != m_EntriesByPath.end())
    {
        std::vector<EntryIndex::iterator>& entries = found->second;
        entries.erase(std::find(entries.begin(), entries.end(), entry));
        if (entries.empty())
            m_EntriesByPath.erase(found);
    }
    m_Index.erase(entry);
}

void Cache::ClearIndex()
{
    m_EntriesByPath.clear();
    m_Index.clear();
}

void Cache::UpdateTimestamp(const CoreString& folder, int32_t timestamp)
{
    Mutex::AutoLock lock(m_Lock);
    const auto it = FindEntry(folder);
    if (it == m_Index.end())
        return;
    IndexEntry entry = it->second;
    EraseEntry(it);
    entry.timestamp = timestamp;
    InsertEntry(entry);
}

void Cache::AddEntry(const CoreString& folder, uint64_t size)
{
    int32_t timestamp = 0;
    ReadVersionInfo(folder, &timestamp, nullptr);
    const int64_t threshold = static_cast<int64_t>(GetUnixTime()) - GetExpirationDelay();
    // An expired version that cannot be deleted stays counted: its bytes are still on disk.
    if (timestamp > 0 && timestamp < threshold && DeleteVersionFolder(folder, CoreString(), CoreString()))
        return;
    Mutex::AutoLock lock(m_Lock);
    m_UsedBytes.fetch_add(size, std::memory_order_relaxed);
    InsertEntry(IndexEntry{timestamp, folder, size});
}

void Cache::RemoveEntry(const CoreString& folder)
{
    const auto it = FindEntry(folder);
    if (it == m_Index.end())
        return;
    const uint64_t used = GetUsedBytes();
    m_UsedBytes.store(used > it->second.size ? used - it->second.size : 0, std::memory_order_relaxed);
    EraseEntry(it);
}

uint64_t Cache::GetAvailableSpace()
{
    Mutex::AutoLock lock(m_Lock);
    uint64_t room = GetQuotaRoom();
    uint64_t diskSpace = 0;
    if (GetCacheEntryType(m_Path) == kCacheEntryFolder && GetFileSystem().GetAvailableDiskSpace(m_Path.c_str(), diskSpace) &&
        diskSpace < room)
        room = diskSpace;
    return room;
}

bool Cache::DeleteVersionFolder(const CoreString& folder, const CoreString& name, const CoreString& hashText)
{
    switch (DeleteCacheTree(folder, true))
    {
        case kCacheDeleteDone:
        case kCacheDeleteMissing:
            return true;
        case kCacheDeleteLocked:
            if (!name.empty())
                ReportWarning(Format(kCacheVersionInUseMessage, name.c_str(), hashText.c_str()));
            return false;
        case kCacheDeleteFailed:
            break;
    }
    ReportWarning(Format(kCacheVersionDeleteFailedMessage, folder.c_str()));
    return false;
}

bool Cache::ClearVersionFolder(const CoreString& folder, const CoreString& name, const CoreString& hashText)
{
    if (m_InUse.find(folder) != m_InUse.end())
    {
        ReportWarning(Format(kCacheVersionInUseMessage, name.c_str(), hashText.c_str()));
        return false;
    }
    // A folder that could not be deleted keeps its index entry: its bytes are still there.
    if (!DeleteVersionFolder(folder, name, hashText))
        return false;
    RemoveEntry(folder);
    return true;
}

bool Cache::EvictEntry(EntryIndex::iterator entry)
{
    const CoreString& folder = entry->second.path;
    if (GetCacheEntryType(folder) == kCacheEntryMissing || m_InUse.find(folder) != m_InUse.end())
        return false;
    if (DeleteCacheTree(folder, true) != kCacheDeleteDone)
        return false;
    const uint64_t used = GetUsedBytes();
    m_UsedBytes.store(used > entry->second.size ? used - entry->second.size : 0, std::memory_order_relaxed);
    EraseEntry(entry);
    return true;
}

bool Cache::EnsureFreeSpace(uint64_t needed)
{
    Mutex::AutoLock lock(m_Lock);
    uint64_t freeSpace = GetAvailableSpace();
    for (auto it = m_Index.begin(); it != m_Index.end() && freeSpace < needed;)
    {
        const auto next = std::next(it);
        const uint64_t size = it->second.size;
        if (EvictEntry(it))
            freeSpace = size > UINT64_MAX - freeSpace ? UINT64_MAX : freeSpace + size;
        it = next;
    }
    return freeSpace >= needed;
}

bool Cache::ClearCacheWithExpiration(int32_t seconds)
{
    Mutex::AutoLock lock(m_Lock);
    const int64_t threshold = static_cast<int64_t>(GetUnixTime()) - seconds;
    for (auto it = m_Index.begin(); it != m_Index.end() && it->first < threshold;)
    {
        const auto next = std::next(it);
        EvictEntry(it);
        it = next;
    }
    return true;
}

bool Cache::ClearCache()
{
    if (m_ReadOnly)
        return true;
    if (!IsReady())
        m_IndexThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Lock);
    if (!m_InUse.empty())
        return false;
    const CacheDeleteResult result = DeleteCacheTree(m_Path, false);
    if (result != kCacheDeleteDone && result != kCacheDeleteMissing)
        return false;
    m_UsedBytes.store(0, std::memory_order_relaxed);
    ClearIndex();
    EnsureCacheDirectory(m_Path);
    return true;
}

bool Cache::ClearCachedVersion(const CoreString& name, const Hash128& hash)
{
    if (m_ReadOnly)
        return true;
    const CoreString relative = GetCachedVersionRelativePath(CoreString(), name, hash);
    const CoreString folder = GetFullPath(relative, false);
    if (folder.empty())
    {
        ReportLogMessage(Format(kCacheNameRefusedMessage, name.c_str()).c_str(), kLogModeError);
        return false;
    }
    Mutex::AutoLock lock(m_Lock);
    if (GetCacheEntryType(folder) == kCacheEntryMissing)
        return true;
    return ClearVersionFolder(folder, name, Hash128ToString(hash));
}

bool Cache::ClearCachedVersions(const CoreString& name, const Hash128& hash, bool keepGiven)
{
    if (m_ReadOnly)
        return true;
    const CoreString bundle = GetCachedBundleFolderName(name);
    if (bundle.empty() || m_Path.empty())
    {
        ReportLogMessage(Format(kCacheNameRefusedMessage, name.c_str()).c_str(), kLogModeError);
        return false;
    }
    const CoreString bundleFolder = AppendPathName(m_Path, bundle);
    Mutex::AutoLock lock(m_Lock);
    std::vector<CoreString> subfolders;
    ListCacheSubfolders(bundleFolder, subfolders);
    for (const CoreString& subfolder : subfolders)
    {
        // Only version folders: a bundle named "a/b" keeps its folder inside the one of bundle "a".
        Hash128 version;
        if (!ParseVersionFolderName(subfolder, &version) || (keepGiven && version == hash))
            continue;
        if (!ClearVersionFolder(AppendPathName(bundleFolder, subfolder), name, subfolder))
            return false;
    }
    return true;
}

void Cache::GetCachedVersions(const CoreString& name, std::vector<Hash128>& hashes) const
{
    const CoreString bundle = GetCachedBundleFolderName(name);
    if (bundle.empty() || m_Path.empty())
        return;
    std::vector<CoreString> subfolders;
    ListCacheSubfolders(AppendPathName(m_Path, bundle), subfolders);
    for (const CoreString& subfolder : subfolders)
    {
        Hash128 version;
        if (ParseVersionFolderName(subfolder, &version))
            InsertCachedVersionHash(hashes, version);
    }
}

bool Cache::MarkBundleInUse(const CoreString& folder)
{
    const CoreString lockPath = AppendPathName(folder, CoreString(kCacheLockFileName));
    Mutex::AutoLock lock(m_Lock);
    auto it = m_InUse.find(folder);
    if (it == m_InUse.end())
        it = m_InUse.emplace(folder, TOLVO_NEW(CacheFileLock, kMemFile)()).first;
    if (it->second->IsHeld())
        return true;
    return !folder.empty() && it->second->Acquire(lockPath, CacheFileLock::kShared);
}

bool Cache::ReleaseBundleInUse(const CoreString& folder)
{
    CacheFileLock* held = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        const auto it = m_InUse.find(folder);
        if (it == m_InUse.end())
            return false;
        held = it->second;
        m_InUse.erase(it);
    }
    // Removed only when no other player holds it too.
    held->Release(true);
    TOLVO_DELETE(held, kMemFile);
    return true;
}

bool Cache::IsBundleInUse(const CoreString& folder)
{
    Mutex::AutoLock lock(m_Lock);
    return m_InUse.find(folder) != m_InUse.end();
}

void Cache::SetExpirationDelay(int32_t seconds)
{
    if (seconds > kMaxCacheExpirationDelay)
    {
        ReportLogMessage(Format(kCacheExpirationTooHighMessage, static_cast<int>(kMaxCacheExpirationDelay)).c_str(),
                         kLogModeError);
        seconds = kMaxCacheExpirationDelay;
    }
    m_ExpirationDelay.store(seconds, std::memory_order_relaxed);
    if (m_ReadOnly || GetCacheEntryType(m_Path) != kCacheEntryFolder)
        return;
    m_ExpirationTime.store(AddSeconds(GetUnixTime(), seconds), std::memory_order_relaxed);
    Mutex::AutoLock lock(m_Lock);
    WriteCacheInfo();
}

void Cache::WriteCacheInfo()
{
    if (m_ReadOnly || GetCacheEntryType(m_Path) != kCacheEntryFolder)
        return;
    const int32_t oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    WriteCacheInfoFile(m_Path, GetExpirationTime(), oldest);
}

std::vector<Cache::IndexEntry> Cache::GetIndexSnapshot()
{
    Mutex::AutoLock lock(m_Lock);
    std::vector<IndexEntry> entries;
    for (const auto& item : m_Index)
        entries.push_back(item.second);
    return entries;
}
