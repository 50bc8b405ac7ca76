// Bundle create operations: turning bundle data (an archive) into a loaded AssetBundle. BundleCreateOperation
// owns the result (code, message, archive reader, the bundle's id) and the main-thread step that mounts the
// archive, opens its serialized files, checks them and creates the bundle. BundleStreamCreateOperation adds
// the path for archives that cannot be read in place: their bytes go once, in order, through an archive
// converter that writes a random-access copy into a new cache entry or a "mem:/" folder, which is then opened
// in place. The sources that feed them are in BundleDataSources.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Caching/CacheFileSystem.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Serialize/Archive/ArchiveConverter.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"

class ArchiveReader;
class AssetBundle;
class Cache;

enum BundleCreateResult : int32_t
{
    kBundleCreateNone = 0,
    kBundleCreateCancelled = 1,
    kBundleCreateInvalidCrc = 2,
    kBundleCreateCacheInitFailed = 3,
    kBundleCreateNotABundle = 4,
    kBundleCreateNoSerializedData = 5,
    kBundleCreateIncompatibleBuild = 6,
    kBundleCreateFilesAlreadyLoaded = 7,
    kBundleCreateReadFailed = 8,
    kBundleCreateDecompressFailed = 9,
    kBundleCreateInternalError = 10
};

extern const char* const kBundleDefaultName;             // "<no name>"
extern const char* const kBundleCrcMismatchMessage;      // "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'"
extern const char* const kBundleCacheRemoveFailedMessage; // "Couldn't remove existing cached file '%s'."
extern const char* const kBundleCacheNoSpaceMessage;      // "Not enough space in cache to write file '%s'."
extern const char* const kBundleCacheTempFolderMessage;   // "Couldn't create temporary cache directory '%s'!"
extern const char* const kBundleCacheFolderMessage;       // "Couldn't create cache folder '%s' when caching AssetBundle '%s'."
extern const char* const kBundleCacheMoveMessage;         // "Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'."
extern const char* const kBundleCacheHeaderMessage;       // "Couldn't write cache header file when caching AssetBundle '%s'."
extern const char* const kBundleDataFileName;             // "__data"
extern const char* const kBundleMemoryFolderName;         // "TolvoAssetBundle"
// The standard message of a result code ('%s' is the bundle name); any unknown code is InternalError's.
const char* GetBundleCreateResultFormat(int32_t code);

class BundleCreateOperation : public LoadOperation
{
public:
    // Two references: the creator's and the pending work's (released by QueueForIntegration or
    // FinishOnMainThread, or by a cancel that nothing else will finish).
    explicit BundleCreateOperation(MemoryLabel label);
    ~BundleCreateOperation() override;

    bool IsDone() const override;
    // Done and integrated on the main thread: the bundle exists or the failure has been reported.
    bool IsIntegrated() const { return LoadOperation::IsDone(); }
    void Perform() override {}
    void IntegrateMainThread() override;
    // Touches only its own new bundle: a blocking wait inside another integration may complete it.
    bool IsSafeToIntegrateNested() const override { return true; }
    virtual void Cancel();

    // The first nonzero code wins; message null takes the code's standard text.
    void SetResult(int32_t code, const char* message);
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    CoreString GetErrorMessage() const;
    CoreString GetResultText(int32_t code) const;

    // -1 failed (ReadFailed or InvalidCrc set), 0 opened in place (CRC verified), 1 must be converted.
    int OpenArchive(const CoreString& path, uint64_t offset);
    int OpenArchiveFromFile(const FileEntry& entry, uint64_t offset, bool keepFileOpen);
    bool VerifyCrc();
    // Main thread: the main-thread step, then the pending work's reference goes.
    void FinishOnMainThread();
    void ReleaseArchive();
    void QueueForIntegration();

    InstanceID GetBundleInstanceID() const { return m_BundleID.load(std::memory_order_acquire); }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    const CoreString& GetBundleName() const { return m_BundleName; }
    void SetBundleName(const CoreString& name) { m_BundleName = name; }
    bool GetCompatibilityChecksEnabled() const { return m_CompatibilityChecks; }
    void SetCompatibilityChecksEnabled(bool enabled) { m_CompatibilityChecks = enabled; }
    bool HasArchive() const { return m_Archive != nullptr; }
    // Takes over an archive that is already open (one reference) and the data folder it lives in: the
    // main-thread step then creates the bundle from it as from a fresh open.
    void AdoptArchive(ArchiveReader* archive, const CoreString& dataPath, bool dataInCache);
    const CoreString& GetDataPath() const { return m_DataPath; }
    bool IsDataInCache() const { return m_DataInCache; }

    // Background steps: each source runs its steps through here, so that a waiting script can wait for them.
    typedef void StepFunction(BundleCreateOperation* operation);
    void ScheduleStep(StepFunction* step);
    // Main thread: waits until no background step is scheduled or running.
    void WaitForBackgroundSteps();

protected:
    bool LoadBundleFromArchive();
    bool CreateBundleObject(const CoreString& mainFile);
    void ReleasePendingReference();
    bool HasBackgroundOwner() const { return m_BackgroundOwned.load(std::memory_order_acquire); }

    CoreString m_DataPath;
    bool m_DataInCache = false;
    ArchiveReader* m_Archive = nullptr;
    std::atomic<InstanceID> m_BundleID{0};
    uint32_t m_ExpectedCrc = 0;
    std::atomic<int32_t> m_Result{kBundleCreateNone};
    CoreString m_ErrorMessage;
    mutable Mutex m_Lock;
    CoreString m_BundleName{kBundleDefaultName};
    bool m_CompatibilityChecks = true;

private:
    static void RunStep(void* userData);

    std::atomic<bool> m_PendingReferenceHeld{true};
    // Set by StartAsync: the last background step releases the pending reference, never a cancel.
    std::atomic<bool> m_BackgroundOwned{false};
    JobFence m_StepFence;
    StepFunction* m_NextStep = nullptr;
};

class BundleStreamCreateOperation : public BundleCreateOperation, public ArchiveConverterListener
{
public:
    static constexpr uint32_t kOutputBlockSize = 131072;

    explicit BundleStreamCreateOperation(MemoryLabel label);
    ~BundleStreamCreateOperation() override;

    float GetProgress() const override;
    void SetPriority(int priority) override;
    void Cancel() override;

    bool FeedStream(const void* data, uint32_t size);
    bool FinishStream();
    uint64_t GetDeclaredArchiveSize() const;
    virtual bool TryLoadFromCache() { return false; }
    virtual bool PrepareOutput();
    virtual bool ValidateDirectory(const ArchiveNodeTable& nodes);

    void SetCacheEntryPath(const CoreString& path) { m_CacheEntryPath = path; }
    const CoreString& GetCacheEntryPath() const { return m_CacheEntryPath; }
    void SetConverterThreaded(bool threaded) { m_ConverterThreaded = threaded; }
    bool IsConverterThreaded() const { return m_ConverterThreaded; }
    bool HasConverter() const { return m_Converter != nullptr; }

    // ArchiveConverterListener.
    bool OnHeaderRead(ArchiveConverter& converter, ArchiveReader& reader) override;
    bool OnNodesRead(ArchiveConverter& converter, ArchiveReader& reader) override;

protected:
    std::atomic<float> m_ConverterProgress{0.0f};

    bool PrepareCacheOutput();
    bool PrepareMemoryOutput();
    CoreString CreateTemporaryDataFolder(const CoreString& base);
    bool FinishConversion();
    bool CommitToCache();

private:
    void ReleaseCache();

    Cache* m_Cache = nullptr;
    ArchiveConverter* m_Converter = nullptr;
    // Feeding, finishing and cancelling take it: a cancel may come from another thread than the feeder.
    mutable Mutex m_ConverterLock;
    CacheFileLock m_LockFile;
    CoreString m_CacheEntryPath;
    bool m_ConverterThreaded = false;
    bool m_ConverterFinished = false;
};

// Waits on the main thread until the operation is done as a blocking load would: its background steps, then
// the loading manager's queue with activations forced. Inside another operation's integration the nested-wait
// rule applies, so it may return before the operation is done; it never spins without progress.
void WaitForBundleCreateOperation(BundleCreateOperation& operation);
// The bundle of a finished operation: the live object, else loaded; null for none.
AssetBundle* ResolveCreatedBundle(const BundleCreateOperation& operation);
