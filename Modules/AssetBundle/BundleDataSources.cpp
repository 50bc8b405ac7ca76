#include "Modules/AssetBundle/BundleDataSources.h"

#include <algorithm>

#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/ManagedStreamFile.h"

const char* const kBundleStreamSourceName = "IO.Stream";
const char* const kBundleMemorySourceName = "Memory";

namespace
{
constexpr uint64_t kStreamChunkSize = 131072;

// Feeds the file from its position to its end, then finishes the conversion. A source that cannot be read
// fails the load as such.
bool FeedFromFile(BundleStreamCreateOperation& operation, FileAccessor& file, uint64_t available)
{
    const uint64_t chunk = std::min<uint64_t>(available, kStreamChunkSize);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(static_cast<size_t>(std::max<uint64_t>(chunk, 1)));
    operation.SetConverterThreaded(false);
    for (;;)
    {
        uint64_t got = 0;
        if (!file.Read(buffer.size(), buffer.data(), &got) || got == 0)
            return operation.FinishStream();
        if (!operation.FeedStream(buffer.data(), static_cast<uint32_t>(got)))
            return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// File

void BundleFileCreateOperation::SetPath(const CoreString& path)
{
    m_Path = path;
    SetBundleName(GetLastPathNameComponent(path));
}

void BundleFileCreateOperation::OpenStep(BundleCreateOperation* operation)
{
    BundleFileCreateOperation& self = *static_cast<BundleFileCreateOperation*>(operation);
    if (self.GetResult() != kBundleCreateCancelled && self.OpenArchive(self.m_Path, self.m_Offset) == 1)
    {
        self.ScheduleStep(&StreamStep);
        return;
    }
    self.QueueForIntegration();
}

void BundleFileCreateOperation::StreamStep(BundleCreateOperation* operation)
{
    BundleFileCreateOperation& self = *static_cast<BundleFileCreateOperation*>(operation);
    if (self.GetResult() != kBundleCreateCancelled)
        self.StreamFile();
    self.QueueForIntegration();
}

void BundleFileCreateOperation::StartAsync()
{
    ScheduleStep(&OpenStep);
}

void BundleFileCreateOperation::RunSynchronously()
{
    if (OpenArchive(m_Path, m_Offset) == 1)
        StreamFile();
    FinishOnMainThread();
}

bool BundleFileCreateOperation::StreamFile()
{
    FileAccessor file;
    if (!file.OpenPath(m_Path.c_str(), kFileOpenRead, 0))
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    const uint64_t size = file.Size();
    if (m_Offset > size || !file.Seek(static_cast<int64_t>(m_Offset), kFileOriginBegin))
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    return FeedFromFile(*this, file, size - m_Offset);
}

// ---------------------------------------------------------------------------------------------------------------
// Managed stream

BundleManagedStreamCreateOperation::BundleManagedStreamCreateOperation(MemoryLabel label, ManagedObject* stream,
                                                                       uint32_t readBufferSize)
    : BundleStreamCreateOperation(label),
      m_Stream(stream),
      m_ReadBufferSize(readBufferSize),
      m_Domain(IsManagedDomainActive() ? GetCurrentManagedDomain() : nullptr)
{
    SetBundleName(CoreString(kBundleStreamSourceName));
}

BundleManagedStreamCreateOperation::~BundleManagedStreamCreateOperation()
{
    m_OpenFileHandle.Release();
    m_StreamFileHandle.Release();
    m_StreamHandle.Release();
}

void BundleManagedStreamCreateOperation::AcquireHandles()
{
    if (m_StreamHandle.m_Handle != -1 || m_Stream == nullptr)
        return;
    m_StreamHandle.AcquireStrong(m_Stream);
    m_OpenFileHandle.AcquireStrong(m_Stream);
    m_StreamFileHandle.AcquireStrong(m_Stream);
}

FileEntry BundleManagedStreamCreateOperation::MakeStreamEntry(ManagedGCHandle& handle)
{
    // The file takes the handle over; the operation forgets it without freeing it.
    const ManagedGCHandle taken = handle;
    handle = ManagedGCHandle();
    const int32_t bufferSize = static_cast<int32_t>(std::min<uint32_t>(m_ReadBufferSize, 0x7FFFFFFF));
    return CreateManagedStreamFileEntry(kMemFile, m_Stream, taken, m_Domain, bufferSize);
}

int BundleManagedStreamCreateOperation::OpenManagedStream()
{
    if (m_Stream == nullptr || m_OpenFileHandle.m_Handle == -1)
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return -1;
    }
    FileEntry entry = MakeStreamEntry(m_OpenFileHandle);
    return OpenArchiveFromFile(entry, 0, true);
}

bool BundleManagedStreamCreateOperation::StreamManaged()
{
    FileAccessor file;
    if (m_StreamFileHandle.m_Handle == -1 || !file.Open(MakeStreamEntry(m_StreamFileHandle), kFileOpenRead, 0) ||
        !file.Seek(0, kFileOriginBegin))
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    return FeedFromFile(*this, file, file.Size());
}

void BundleManagedStreamCreateOperation::OpenStep(BundleCreateOperation* operation)
{
    auto& self = *static_cast<BundleManagedStreamCreateOperation*>(operation);
    if (self.GetResult() != kBundleCreateCancelled && self.OpenManagedStream() == 1)
    {
        self.ScheduleStep(&StreamStep);
        return;
    }
    self.QueueForIntegration();
}

void BundleManagedStreamCreateOperation::StreamStep(BundleCreateOperation* operation)
{
    auto& self = *static_cast<BundleManagedStreamCreateOperation*>(operation);
    if (self.GetResult() != kBundleCreateCancelled)
        self.StreamManaged();
    self.QueueForIntegration();
}

void BundleManagedStreamCreateOperation::StartAsync()
{
    AcquireHandles();
    ScheduleStep(&OpenStep);
}

void BundleManagedStreamCreateOperation::RunSynchronously()
{
    AcquireHandles();
    if (OpenManagedStream() == 1)
        StreamManaged();
    FinishOnMainThread();
}

// ---------------------------------------------------------------------------------------------------------------
// Memory

BundleMemoryCreateOperation::BundleMemoryCreateOperation(MemoryLabel label) : BundleStreamCreateOperation(label)
{
    SetBundleName(CoreString(kBundleMemorySourceName));
    SetConverterThreaded(true);
}

void BundleMemoryCreateOperation::FinishStep(BundleCreateOperation* operation)
{
    auto& self = *static_cast<BundleMemoryCreateOperation*>(operation);
    if (self.GetResult() != kBundleCreateCancelled)
        self.FinishStream();
    self.QueueForIntegration();
}

void BundleMemoryCreateOperation::StartAsync(const void* bytes, uint32_t size)
{
    if (FeedStream(bytes, size))
        ScheduleStep(&FinishStep);
    else
        QueueForIntegration();
}

void BundleMemoryCreateOperation::RunSynchronously(const void* bytes, uint32_t size)
{
    if (FeedStream(bytes, size))
        FinishStream();
    FinishOnMainThread();
}

// ---------------------------------------------------------------------------------------------------------------
// Cached download

BundleCachedCreateOperation::BundleCachedCreateOperation(MemoryLabel label, const CoreString& url)
    : BundleStreamCreateOperation(label), m_URL(url)
{
    SetBundleName(url);
    SetConverterThreaded(true);
}

void BundleCachedCreateOperation::SetCachedVersion(const CoreString& url, const CoreString& cacheName,
                                                   const Hash128& hash)
{
    m_URL = url;
    m_CacheName = cacheName;
    m_Hash = hash;
    SetCacheEntryPath(GetCachedVersionRelativePath(url, cacheName, hash));
}

bool BundleCachedCreateOperation::TryLoadFromCache()
{
    if (GetCacheEntryPath().empty())
        return false;
    CachingManager& caching = GetCachingManager();
    Cache* cache = nullptr;
    CoreString folder;
    CoreStringSequence files;
    if (!caching.FindCachedVersion(m_URL, m_CacheName, m_Hash, &cache, folder, &files) || cache == nullptr)
    {
        if (!folder.empty() && IsDirectoryCreated(folder))
            DeleteFileOrDirectory(folder);
        return false;
    }
    const int32_t now = GetUnixTime();
    WriteVersionInfo(folder, files, now);
    cache->UpdateTimestamp(folder, now);
    if (OpenArchive(AppendPathName(folder, CoreString(kBundleDataFileName)), 0) != 0)
    {
        ReleaseArchive();
        DeleteFileOrDirectory(folder);
        return false;
    }
    if (!cache->MarkBundleInUse(folder))
    {
        // Without the in-use mark an eviction could delete the data under the bundle: download it anew.
        ReleaseArchive();
        return false;
    }
    m_DataPath = folder;
    m_DataInCache = true;
    return true;
}
