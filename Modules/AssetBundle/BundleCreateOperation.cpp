#include "Modules/AssetBundle/BundleCreateOperation.h"

#include <algorithm>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleCompatibility.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveFileSystemHandler.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

const char* const kBundleDefaultName = "<no name>";
const char* const kBundleCrcMismatchMessage =
    "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'";
const char* const kBundleCacheRemoveFailedMessage = "Couldn't remove existing cached file '%s'.";
const char* const kBundleCacheNoSpaceMessage = "Not enough space in cache to write file '%s'.";
const char* const kBundleCacheTempFolderMessage = "Couldn't create temporary cache directory '%s'!";
const char* const kBundleCacheFolderMessage = "Couldn't create cache folder '%s' when caching AssetBundle '%s'.";
const char* const kBundleCacheMoveMessage =
    "Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.";
const char* const kBundleCacheHeaderMessage = "Couldn't write cache header file when caching AssetBundle '%s'.";
const char* const kBundleDataFileName = "__data";
const char* const kBundleMemoryFolderName = "TolvoAssetBundle";

namespace
{
const char* const kResultFormats[] = {
    "",
    "Cancelled loading AssetBundle '%s'.",
    "AssetBundle '%s' has invalid crc!",
    "Failed to initialize cache for the AssetBundle '%s'.",
    "The '%s' file is not a valid AssetBundle.",
    "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.",
    "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.",
    "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.",
    "Failed to read data for the AssetBundle '%s'.",
    "Failed to decompress data for the AssetBundle '%s'.",
    "The AssetBundle '%s' can't be loaded because of internal error.",
};
constexpr uint32_t kCrcBufferSize = 32768;

void MountArchive(ArchiveReader* archive)
{
    RegisterArchiveFileSystemHandlerFunctions();
    GetArchiveRedirectFileSystem()->MountArchive(archive);
}

bool DirectoryIsSafe(const ArchiveNodeTable& nodes)
{
    for (const ArchiveNode& node : nodes)
        if (!IsSafeArchiveEntryPath(node.path))
            return false;
    return true;
}
} // namespace

const char* GetBundleCreateResultFormat(int32_t code)
{
    if (code < 0 || code >= kBundleCreateInternalError)
        return kResultFormats[kBundleCreateInternalError];
    return kResultFormats[code];
}

// ---------------------------------------------------------------------------------------------------------------
// BundleCreateOperation

BundleCreateOperation::BundleCreateOperation(MemoryLabel label) : LoadOperation(label)
{
    Retain();
}

BundleCreateOperation::~BundleCreateOperation()
{
    ReleaseArchive();
    ReleaseBundleDataFolder(m_DataPath, m_DataInCache);
}

bool BundleCreateOperation::IsDone() const
{
    return GetResult() != kBundleCreateNone || LoadOperation::IsDone();
}

void BundleCreateOperation::Cancel()
{
    SetResult(kBundleCreateCancelled, nullptr);
}

void BundleCreateOperation::SetResult(int32_t code, const char* message)
{
    Mutex::AutoLock lock(m_Lock);
    if (code == kBundleCreateNone || GetResult() != kBundleCreateNone)
        return;
    m_Result.store(code, std::memory_order_seq_cst);
    m_ErrorMessage = message != nullptr ? CoreString(message) : GetResultText(code);
}

CoreString BundleCreateOperation::GetErrorMessage() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_ErrorMessage;
}

CoreString BundleCreateOperation::GetResultText(int32_t code) const
{
    return Format(GetBundleCreateResultFormat(code), m_BundleName.c_str());
}

int BundleCreateOperation::OpenArchive(const CoreString& path, uint64_t offset)
{
    FileEntry entry(path.c_str());
    return OpenArchiveFromFile(entry, offset, false);
}

int BundleCreateOperation::OpenArchiveFromFile(const FileEntry& entry, uint64_t offset, bool keepFileOpen)
{
    ReleaseArchive();
    m_Archive = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    // The reader reports why it could not open the file; the result says that the load failed.
    if (m_Archive->OpenFromEntry(entry, offset, !keepFileOpen) != 0)
    {
        ReleaseArchive();
        SetResult(kBundleCreateReadFailed, nullptr);
        return -1;
    }
    uint32_t streamed = 0;
    if (!m_Archive->IsDirectoryRead() || m_Archive->FindCompressedStreamedBlock(&streamed))
    {
        ReleaseArchive();
        return 1;
    }
    if (!VerifyCrc())
    {
        ReleaseArchive();
        return -1;
    }
    m_Archive->ReleaseFile();
    return 0;
}

bool BundleCreateOperation::VerifyCrc()
{
    if (m_Archive == nullptr)
        return false;
    if (m_ExpectedCrc == 0)
        return true;
    const uint64_t total = m_Archive->GetDataStreamSize();
    // The file may have been released after the open: held for the whole pass.
    if (!m_Archive->AcquireFile())
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(kCrcBufferSize);
    uint32_t crc = CRC32Begin();
    uint64_t position = 0;
    while (position < total)
    {
        uint64_t got = 0;
        const uint64_t want = std::min<uint64_t>(total - position, kCrcBufferSize);
        if (!m_Archive->ReadAt(position, want, buffer.data(), &got) || got == 0)
            break;
        crc = CRC32Update(crc, buffer.data(), static_cast<size_t>(got));
        position += got;
    }
    m_Archive->ReleaseFile();
    // A CRC over part of the data proves nothing: data that cannot be read fails the load as such.
    if (position < total)
    {
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    const uint32_t calculated = CRC32Finalize(crc);
    if (calculated != m_ExpectedCrc)
    {
        SetResult(kBundleCreateInvalidCrc,
                  Format(kBundleCrcMismatchMessage, m_ExpectedCrc, calculated, m_BundleName.c_str()).c_str());
        return false;
    }
    return true;
}

void BundleCreateOperation::AdoptArchive(ArchiveReader* archive, const CoreString& dataPath, bool dataInCache)
{
    ReleaseArchive();
    ReleaseBundleDataFolder(m_DataPath, m_DataInCache);
    m_Archive = archive;
    m_DataPath = dataPath;
    m_DataInCache = dataInCache;
}

void BundleCreateOperation::ReleaseArchive()
{
    if (m_Archive != nullptr)
        m_Archive->Release();
    m_Archive = nullptr;
}

void BundleCreateOperation::ReleasePendingReference()
{
    if (m_PendingReferenceHeld.exchange(false, std::memory_order_acq_rel))
        Release();
}

void BundleCreateOperation::QueueForIntegration()
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_StepFence.Clear();
    }
    GetBackgroundLoadManager().QueueOperation(this);
    ReleasePendingReference();
}

void BundleCreateOperation::FinishOnMainThread()
{
    IntegrateMainThread();
    SetState(kLoadOperationDone);
    ReleasePendingReference();
}

void BundleCreateOperation::RunStep(void* userData)
{
    BundleCreateOperation* operation = static_cast<BundleCreateOperation*>(userData);
    StepFunction* step = nullptr;
    {
        Mutex::AutoLock lock(operation->m_Lock);
        step = operation->m_NextStep;
        operation->m_NextStep = nullptr;
    }
    step(operation);
}

void BundleCreateOperation::ScheduleStep(StepFunction* step)
{
    m_BackgroundOwned.store(true, std::memory_order_release);
    BackgroundJobQueue* queue = GetBackgroundJobQueuePtr();
    if (queue == nullptr)
    {
        // Without the worker pool (tools, some tests) the step runs here.
        step(this);
        return;
    }
    Mutex::AutoLock lock(m_Lock);
    m_NextStep = step;
    m_StepFence = queue->ScheduleJob(&RunStep, this);
}

void BundleCreateOperation::WaitForBackgroundSteps()
{
    BackgroundJobQueue* queue = GetBackgroundJobQueuePtr();
    if (queue == nullptr)
        return;
    // A step that schedules the next one stores its fence before it returns, so the loop sees every step.
    for (;;)
    {
        JobFence fence;
        {
            Mutex::AutoLock lock(m_Lock);
            fence = m_StepFence;
        }
        if (!fence.IsSet() || queue->IsJobDone(fence))
        {
            Mutex::AutoLock lock(m_Lock);
            if (m_StepFence == fence)
                return;
            continue;
        }
        queue->WaitForJob(fence);
    }
}

void BundleCreateOperation::IntegrateMainThread()
{
    if (GetResult() != kBundleCreateNone)
    {
        ReleaseArchive();
    }
    else if (LoadBundleFromArchive())
    {
        return;
    }
    const int32_t result = GetResult();
    if (result != kBundleCreateNone && result != kBundleCreateCancelled)
        ErrorString(GetErrorMessage().c_str());
}

bool BundleCreateOperation::LoadBundleFromArchive()
{
    if (m_Archive == nullptr)
    {
        // Every source that ends without data has set its reason; this is the backstop.
        SetResult(kBundleCreateReadFailed, nullptr);
        return false;
    }
    const ArchiveNodeTable& nodes = m_Archive->GetNodes();
    // Entry names become paths under "archive:/": refused before anything is mounted or named.
    if (nodes.empty() || !DirectoryIsSafe(nodes))
    {
        SetResult(nodes.empty() ? kBundleCreateNoSerializedData : kBundleCreateNotABundle, nullptr);
        ReleaseArchive();
        return false;
    }
    m_Archive->SetMountPrefix(GetInternalBundleFolderName(nodes[0].path));
    const std::vector<CoreString> files = GetBundleSerializedFilePaths(*m_Archive);
    if (files.empty())
    {
        SetResult(kBundleCreateNoSerializedData, nullptr);
        ReleaseArchive();
        return false;
    }
    SerializedObjectManager& manager = GetSerializedObjectManager();
    manager.Lock(kManagerLockFile);
    for (const CoreString& path : files)
    {
        if (manager.IsFileLoaded(path))
        {
            manager.Unlock(kManagerLockFile);
            SetResult(kBundleCreateFilesAlreadyLoaded, nullptr);
            ReleaseArchive();
            return false;
        }
    }
    MountArchive(m_Archive);
    auto backOut = [&](const char* message) {
        manager.Unlock(kManagerLockFile);
        SetResult(kBundleCreateIncompatibleBuild, message);
        CloseSerializedFiles(files);
        UnmountBundleArchiveFiles(m_Archive);
        ReleaseArchive();
        return false;
    };
    for (const CoreString& path : files)
        if (manager.GetSerializedFileForPath(path, kManagerLockFile) == nullptr)
            return backOut(nullptr);
    if (m_CompatibilityChecks)
    {
        CoreString error;
        for (const CoreString& path : files)
            if (!CheckSerializedFileTypeHashes(path, m_BundleName, error))
                return backOut(error.c_str());
    }
    manager.Unlock(kManagerLockFile);
    return CreateBundleObject(files[0]);
}

bool BundleCreateOperation::CreateBundleObject(const CoreString& mainFile)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const Type* bundleType = AssetBundle::GetClassType();
    AssetBundle* bundle = nullptr;
    int64_t local = 0;
    if (manager.GetSerializedClassOfObject(mainFile, 1) == bundleType)
        local = 1;
    else if (manager.GetSerializedClassOfObject(mainFile, 2) == bundleType)
        local = 2;
    if (local != 0)
    {
        const InstanceID id = manager.PathAndLocalIDToInstanceID(mainFile, local);
        Object* object = nullptr;
        if (id != 0)
        {
            {
                ObjectMapAutoLock lock;
                object = FindInstanceIDInObjectMap(id);
            }
            if (object == nullptr)
                object = LoadObjectForInstanceID(id);
        }
        if (object != nullptr && object->IsDerivedFrom(bundleType))
            bundle = static_cast<AssetBundle*>(object);
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(ProduceObject(bundleType, bundleType, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->Reset();
        bundle->AwakeFromLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }
    bundle->m_Archive = m_Archive;
    m_Archive = nullptr;
    bundle->m_DataPath = m_DataPath;
    m_DataPath.clear();
    bundle->m_DataInCache = m_DataInCache;
    if (m_CompatibilityChecks)
    {
        CoreString error;
        if (!CheckBundleRuntimeCompatibility(*bundle, m_BundleName, error))
        {
            SetResult(kBundleCreateIncompatibleBuild, error.c_str());
            UnloadAssetBundle(bundle, true, true);
            return false;
        }
    }
    if (AssetBundleManager* bundles = GetAssetBundleManager())
        bundles->RegisterAssetBundle(bundle);
    m_BundleID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// BundleStreamCreateOperation

BundleStreamCreateOperation::BundleStreamCreateOperation(MemoryLabel label) : BundleCreateOperation(label) {}

BundleStreamCreateOperation::~BundleStreamCreateOperation()
{
    if (m_Converter != nullptr)
        TOLVO_DELETE(m_Converter, kMemFile);
    m_Converter = nullptr;
    m_LockFile.Release(false);
    // A data folder still held goes in the base destructor.
    ReleaseCache();
}

void BundleStreamCreateOperation::ReleaseCache()
{
    if (m_Cache != nullptr)
        m_Cache->Release();
    m_Cache = nullptr;
}

float BundleStreamCreateOperation::GetProgress() const
{
    if (GetBundleInstanceID() != 0)
        return 1.0f;
    return 0.9f * m_ConverterProgress.load(std::memory_order_relaxed) + 0.1f * LoadOperation::GetProgress();
}

void BundleStreamCreateOperation::SetPriority(int priority)
{
    LoadOperation::SetPriority(priority);
    Mutex::AutoLock lock(m_ConverterLock);
    if (m_Converter != nullptr)
        m_Converter->SetThreadPriority(static_cast<ThreadPriority>(std::clamp(priority, 0, 4)));
}

void BundleStreamCreateOperation::Cancel()
{
    const bool hadResult = GetResult() != kBundleCreateNone;
    BundleCreateOperation::Cancel();
    {
        Mutex::AutoLock lock(m_ConverterLock);
        if (m_Converter != nullptr && !m_ConverterFinished)
        {
            m_ConverterFinished = true;
            m_Converter->Finish(nullptr);
        }
    }
    // Nothing else finishes an operation that no background step owns: its pending reference goes now
    // (at most once), so it is freed when its owner lets go; a running converter has just been stopped.
    (void)hadResult;
    if (!HasBackgroundOwner())
        ReleasePendingReference();
}

uint64_t BundleStreamCreateOperation::GetDeclaredArchiveSize() const
{
    Mutex::AutoLock lock(m_ConverterLock);
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : 0;
}

bool BundleStreamCreateOperation::FeedStream(const void* data, uint32_t size)
{
    if (GetResult() != kBundleCreateNone || HasArchive())
        return false;
    Mutex::AutoLock lock(m_ConverterLock);
    if (m_ConverterFinished)
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = TOLVO_NEW(ArchiveConverter, kMemFile)(this, m_ConverterThreaded);
        m_Converter->SetThreadPriority(static_cast<ThreadPriority>(std::clamp(GetPriority(), 0, 4)));
    }
    if (data != nullptr && size != 0 && m_Converter->Feed(data, size) < 0)
    {
        SetResult(kBundleCreateDecompressFailed, nullptr);
        return false;
    }
    m_ConverterProgress.store(m_Converter->GetProgress(), std::memory_order_relaxed);
    return true;
}

bool BundleStreamCreateOperation::OnHeaderRead(ArchiveConverter& converter, ArchiveReader& reader)
{
    (void)converter;
    // The first entry names the memory folder: a hostile name is refused before it names anything.
    if (reader.IsDirectoryRead() && !DirectoryIsSafe(reader.GetNodes()))
    {
        SetResult(kBundleCreateNotABundle, nullptr);
        return false;
    }
    return PrepareOutput();
}

bool BundleStreamCreateOperation::OnNodesRead(ArchiveConverter& converter, ArchiveReader& reader)
{
    (void)converter;
    return ValidateDirectory(reader.GetNodes());
}

bool BundleStreamCreateOperation::ValidateDirectory(const ArchiveNodeTable& nodes)
{
    bool hasSerializedFile = false;
    for (const ArchiveNode& node : nodes)
        hasSerializedFile = hasSerializedFile || (node.flags & kNodeSerializedFile) != 0;
    if (hasSerializedFile && DirectoryIsSafe(nodes))
        return true;
    SetResult(kBundleCreateNotABundle, nullptr);
    return false;
}

bool BundleStreamCreateOperation::PrepareOutput()
{
    if (!PrepareCacheOutput() && !PrepareMemoryOutput())
    {
        SetResult(kBundleCreateCacheInitFailed, nullptr);
        return false;
    }
    SetFileFlags(m_DataPath, 3, 3);
    const CompressionType compression = GetCachingManager().GetCompressionEnabled() ? kCompressionLZ4 : kCompressionNone;
    if (!m_Converter->BeginOutput(AppendPathName(m_DataPath, CoreString(kBundleDataFileName)), compression,
                                  kOutputBlockSize))
    {
        SetResult(kBundleCreateDecompressFailed, nullptr);
        return false;
    }
    return true;
}

bool BundleStreamCreateOperation::PrepareCacheOutput()
{
    if (m_CacheEntryPath.empty())
        return false;
    Cache* cache = GetCachingManager().GetCurrentCacheForWriting();
    if (cache == nullptr)
        return false;
    ReleaseCache();
    m_Cache = cache;
    m_Cache->Retain();
    const CoreString entry = m_Cache->GetFullPath(m_CacheEntryPath, false);
    if (entry.empty())
        return false;
    if (IsDirectoryCreated(entry) && !DeleteFileOrDirectory(entry))
    {
        WarningString(Format(kBundleCacheRemoveFailedMessage, entry.c_str()).c_str());
        return false;
    }
    const uint64_t needed = m_Converter != nullptr ? m_Converter->GetUncompressedArchiveSize() : 0;
    if (m_Cache->GetAvailableSpace() < needed && !m_Cache->EnsureFreeSpace(needed))
    {
        WarningString(Format(kBundleCacheNoSpaceMessage, entry.c_str()).c_str());
        return false;
    }
    // The folder comes with its "__lock" held exclusively; without that lock a start-up clean-up of another
    // process could delete it under the converter, so a folder that could not be locked is not used.
    const CoreString folder = CreateCachingTempDirectory(m_LockFile);
    if (folder.empty() || !m_LockFile.IsHeld() || !CreateDirectory(folder))
    {
        WarningString(Format(kBundleCacheTempFolderMessage, folder.c_str()).c_str());
        m_LockFile.Release(false);
        return false;
    }
    m_DataPath = folder;
    m_DataInCache = true;
    return true;
}

bool BundleStreamCreateOperation::PrepareMemoryOutput()
{
    m_CacheEntryPath.clear();
    ReleaseCache();
    GetFileSystem().AcquireMemoryFileSystem();
    const CoreString folder = CreateTemporaryDataFolder(CoreString(kMemoryFileSystemRoot));
    if (folder.empty())
    {
        GetFileSystem().ReleaseMemoryFileSystem();
        return false;
    }
    m_DataPath = folder;
    m_DataInCache = false;
    return true;
}

CoreString BundleStreamCreateOperation::CreateTemporaryDataFolder(const CoreString& base)
{
    CoreString name(kBundleMemoryFolderName);
    const ArchiveNodeTable* nodes = m_Converter != nullptr ? m_Converter->GetNodes() : nullptr;
    if (nodes != nullptr && !nodes->empty() && IsSafeArchiveEntryPath((*nodes)[0].path))
        name = (*nodes)[0].path;
    return CreateTemporaryCacheDirectory(AppendPathName(base, name), 100);
}

bool BundleStreamCreateOperation::FinishStream()
{
    if (GetResult() != kBundleCreateNone || HasArchive())
        return false;
    const bool ok = FinishConversion();
    if (ok)
        m_ConverterProgress.store(1.0f, std::memory_order_relaxed);
    else
        SetResult(kBundleCreateDecompressFailed, nullptr);
    return ok;
}

bool BundleStreamCreateOperation::FinishConversion()
{
    {
        Mutex::AutoLock lock(m_ConverterLock);
        if (m_Converter == nullptr || m_ConverterFinished)
            return false;
        m_ConverterFinished = true;
        uint32_t crc = 0;
        const bool finished = m_Converter->Finish(&crc) && !m_DataPath.empty();
        TOLVO_DELETE(m_Converter, kMemFile);
        m_Converter = nullptr;
        if (!finished || GetResult() != kBundleCreateNone)
            return false;
        if (m_ExpectedCrc != 0 && crc != 0 && crc != m_ExpectedCrc)
        {
            SetResult(kBundleCreateInvalidCrc,
                      Format(kBundleCrcMismatchMessage, m_ExpectedCrc, crc, m_BundleName.c_str()).c_str());
            return false;
        }
        if (m_ExpectedCrc != 0 && crc == 0)
        {
            // No CRC came out of the conversion: the copy is read back once.
            if (OpenArchive(AppendPathName(m_DataPath, CoreString(kBundleDataFileName)), 0) != 0)
                return false;
            ReleaseArchive();
        }
        m_ExpectedCrc = 0;
    }
    if (!CommitToCache())
        return false;
    return OpenArchive(AppendPathName(m_DataPath, CoreString(kBundleDataFileName)), 0) == 0;
}

bool BundleStreamCreateOperation::CommitToCache()
{
    if (m_CacheEntryPath.empty() || m_Cache == nullptr)
        return true;
    m_LockFile.Release(true);
    const CoreString root = EnsureCacheDirectory(m_Cache->GetPath());
    if (root.empty())
    {
        SetResult(kBundleCreateCacheInitFailed,
                  Format(kBundleCacheFolderMessage, m_DataPath.c_str(), m_BundleName.c_str()).c_str());
        return false;
    }
    const CoreString entry = m_Cache->GetFullPath(m_CacheEntryPath, false);
    const CoreString parent = DeleteLastPathNameComponent(entry);
    if (entry.empty() || (!IsDirectoryCreated(parent) && !CreateDirectoryRecursive(parent)))
        return false;
    if (!MoveCacheFile(m_DataPath, entry))
    {
        SetResult(kBundleCreateCacheInitFailed,
                  Format(kBundleCacheMoveMessage, m_DataPath.c_str(), entry.c_str(), m_BundleName.c_str()).c_str());
        return false;
    }
    CoreStringSequence names;
    names.emplace_back(kBundleDataFileName);
    const uint32_t infoBytes = WriteVersionInfoNow(entry, names);
    // The temporary folder is gone: from here on the entry is the data folder, released by the cache.
    m_DataPath = entry;
    if (infoBytes == 0)
    {
        m_DataPath.clear();
        SetResult(kBundleCreateCacheInitFailed, Format(kBundleCacheHeaderMessage, m_BundleName.c_str()).c_str());
        return false;
    }
    const uint64_t size = GetFileLength(AppendPathName(entry, CoreString(kBundleDataFileName))) + infoBytes;
    if (!m_Cache->MarkBundleInUse(entry))
    {
        // Without the in-use mark an eviction elsewhere could delete the data under the loaded bundle.
        m_DataPath.clear();
        SetResult(kBundleCreateCacheInitFailed, nullptr);
        return false;
    }
    m_Cache->AddEntry(entry, size);
    m_DataInCache = true;
    ReleaseCache();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

void WaitForBundleCreateOperation(BundleCreateOperation& operation)
{
    // A failure sets the result on a background step, before the main-thread integration reports it: waiting
    // for the result alone would hand back "no bundle" with its error still unreported. A cancel is final.
    const auto finished = [&operation] {
        return operation.IsIntegrated() || operation.GetResult() == kBundleCreateCancelled;
    };
    BackgroundLoadManager& manager = GetBackgroundLoadManager();
    while (!finished())
    {
        manager.UpdatePreloading();
        if (finished())
            return;
        // No progress in a frame's pass: continue as a blocking load does.
        operation.WaitForBackgroundSteps();
        manager.WaitForAllOperations();
        if (!finished() && manager.IsIntegratingMainThread())
            return; // the nested-wait rule stopped at an operation it may not complete
        if (!finished() && !manager.IsLoadingAnything())
        {
            operation.WaitForBackgroundSteps();
            if (!manager.IsLoadingAnything() && !finished())
                return;
        }
    }
}

AssetBundle* ResolveCreatedBundle(const BundleCreateOperation& operation)
{
    const InstanceID id = operation.GetBundleInstanceID();
    if (id == 0)
        return nullptr;
    Object* object = nullptr;
    {
        ObjectMapAutoLock lock;
        object = FindInstanceIDInObjectMap(id);
    }
    if (object == nullptr)
        object = LoadObjectForInstanceID(id);
    return object != nullptr && object->IsDerivedFrom(AssetBundle::GetClassType()) ? static_cast<AssetBundle*>(object)
                                                                                    : nullptr;
}
