// The four sources of bundle data: a file (optionally at a byte offset inside a larger file), a managed
// stream, a managed byte array and a download the bundle cache keeps. Each runs asynchronously (steps on
// the background job queue, completion through the loading manager) or synchronously on the main thread.
// Archives that can be read in place are opened where they lie; the others are streamed through the
// converter. Memory is always converted.
#pragma once

#include "Modules/AssetBundle/BundleCreateOperation.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

struct ManagedDomain;
struct ManagedObject;

extern const char* const kBundleStreamSourceName; // "IO.Stream"
extern const char* const kBundleMemorySourceName; // "Memory"

class BundleFileCreateOperation : public BundleStreamCreateOperation
{
public:
    explicit BundleFileCreateOperation(MemoryLabel label) : BundleStreamCreateOperation(label) {}
    // The bundle name becomes the path's last component.
    void SetPath(const CoreString& path);
    const CoreString& GetPath() const { return m_Path; }
    void SetOffset(uint64_t offset) { m_Offset = offset; }

    void StartAsync();
    void RunSynchronously();

private:
    static void OpenStep(BundleCreateOperation* operation);
    static void StreamStep(BundleCreateOperation* operation);
    bool StreamFile();

    CoreString m_Path;
    uint64_t m_Offset = 0;
};

class BundleManagedStreamCreateOperation : public BundleStreamCreateOperation
{
public:
    BundleManagedStreamCreateOperation(MemoryLabel label, ManagedObject* stream, uint32_t readBufferSize);
    ~BundleManagedStreamCreateOperation() override;

    void StartAsync();
    void RunSynchronously();

private:
    static void OpenStep(BundleCreateOperation* operation);
    static void StreamStep(BundleCreateOperation* operation);
    // Each file over the stream takes a handle of its own (taken on the creating thread and released by the
    // file when it closes); the operation's own handle keeps the stream alive and is freed once, by it.
    void AcquireHandles();
    FileEntry MakeStreamEntry(ManagedGCHandle& handle);
    int OpenManagedStream();
    bool StreamManaged();

    ManagedObject* m_Stream;
    ManagedGCHandle m_StreamHandle;
    ManagedGCHandle m_OpenFileHandle;
    ManagedGCHandle m_StreamFileHandle;
    uint32_t m_ReadBufferSize;
    ManagedDomain* m_Domain;
};

class BundleMemoryCreateOperation : public BundleStreamCreateOperation
{
public:
    explicit BundleMemoryCreateOperation(MemoryLabel label);
    void StartAsync(const void* bytes, uint32_t size);
    void RunSynchronously(const void* bytes, uint32_t size);

private:
    static void FinishStep(BundleCreateOperation* operation);
};

class BundleCachedCreateOperation : public BundleStreamCreateOperation
{
public:
    BundleCachedCreateOperation(MemoryLabel label, const CoreString& url);
    // Fills URL, cache name and hash, and the cache entry path computed from them.
    void SetCachedVersion(const CoreString& url, const CoreString& cacheName, const Hash128& hash);
    bool TryLoadFromCache() override;

private:
    CoreString m_CacheName;
    Hash128 m_Hash;
    CoreString m_URL;
};
