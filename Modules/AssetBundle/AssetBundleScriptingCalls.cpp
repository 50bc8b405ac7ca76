#include "Modules/AssetBundle/AssetBundleScriptingCalls.h"

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/BundleDataSources.h"

AssetBundle* GetCreateRequestBundle(BundleCreateOperation& operation)
{
    WaitForBundleCreateOperation(operation);
    return operation.IsDone() ? ResolveCreatedBundle(operation) : nullptr;
}

void DisableCreateRequestCompatibilityChecks(BundleCreateOperation& operation)
{
    operation.SetCompatibilityChecksEnabled(false);
}

namespace
{
// Asynchronous forms under "Default", synchronous ones under "TempAlloc".
BundleFileCreateOperation* MakeFileOperation(MemoryLabel label, const CoreString& path, uint32_t crc, uint64_t offset)
{
    auto* operation = CreateAsyncOperation<BundleFileCreateOperation>(label);
    operation->SetExpectedCrc(crc);
    operation->SetPath(path);
    operation->SetOffset(offset);
    return operation;
}

AssetBundle* TakeBundle(BundleCreateOperation* operation)
{
    AssetBundle* bundle = ResolveCreatedBundle(*operation);
    operation->Release();
    return bundle;
}
} // namespace

BundleFileCreateOperation* StartLoadFromFile(const CoreString& path, uint32_t crc, uint64_t offset)
{
    BundleFileCreateOperation* operation = MakeFileOperation(kMemDefault, path, crc, offset);
    operation->StartAsync();
    return operation;
}

BundleMemoryCreateOperation* StartLoadFromMemory(const void* bytes, uint32_t size, uint32_t crc)
{
    if (bytes == nullptr && size != 0)
        return nullptr;
    auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemDefault);
    operation->SetExpectedCrc(crc);
    operation->StartAsync(bytes, size);
    return operation;
}

BundleManagedStreamCreateOperation* StartLoadFromStream(ManagedObject* stream, uint32_t crc, uint32_t bufferSize)
{
    auto* operation = CreateAsyncOperation<BundleManagedStreamCreateOperation>(kMemDefault, stream, bufferSize);
    operation->SetExpectedCrc(crc);
    operation->StartAsync();
    return operation;
}

AssetBundle* LoadFromFile(const CoreString& path, uint32_t crc, uint64_t offset)
{
    BundleFileCreateOperation* operation = MakeFileOperation(kMemTempAlloc, path, crc, offset);
    operation->RunSynchronously();
    return TakeBundle(operation);
}

AssetBundle* LoadFromMemory(const void* bytes, uint32_t size, uint32_t crc)
{
    if (bytes == nullptr && size != 0)
        return nullptr;
    auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc);
    operation->SetExpectedCrc(crc);
    operation->RunSynchronously(bytes, size);
    return TakeBundle(operation);
}

AssetBundle* LoadFromStream(ManagedObject* stream, uint32_t crc, uint32_t bufferSize)
{
    auto* operation = CreateAsyncOperation<BundleManagedStreamCreateOperation>(kMemTempAlloc, stream, bufferSize);
    operation->SetExpectedCrc(crc);
    operation->RunSynchronously();
    return TakeBundle(operation);
}

bool BundleContains(const AssetBundle& bundle, const CoreString& name)
{
    const AssetBundle::Range range = bundle.GetPathRange(name);
    return range.first != range.second;
}

void GetBundleAssetNames(const AssetBundle& bundle, std::vector<CoreString>& out)
{
    out.clear();
    if (bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        if (out.empty() || out.back() != entry.first)
            out.push_back(entry.first);
}

void GetBundleScenePaths(const AssetBundle& bundle, std::vector<CoreString>& out)
{
    out.clear();
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(entry.first);
}
