// libFuzzer target for the synchronous load of a bundle from bytes in memory (scripts' LoadFromMemory): the
// bytes go through the archive converter into a "mem:/" folder, the archive is opened there, its serialized
// files are mounted and opened and the AssetBundle object is read; a bundle that loads is unloaded with its
// objects. Input: the bundle's bytes. Seeds: bundles made by the bundle writer (stored, LZ4 and LZMA).
// The caching manager is asked for its compression switch, so run it (as CI does) with HOME and XDG_CACHE_HOME
// pointed at a scratch folder. CI: -runs=5000
#include <cstddef>
#include <cstdint>
#include <string>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

namespace
{
void InitializeOnce()
{
    static const bool s_Ready = [] {
        RegisterAssetBundleClasses("AssetBundle");
        InitializeStandaloneObjectModel();
        CreateAssetBundleManager();
        return true;
    }();
    (void)s_Ready;
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    InitializeOnce();
    GetFileSystem().AcquireMemoryFileSystem();
    const BundleCompression compressions[] = {BundleCompression::kNone, BundleCompression::kLZ4Chunked,
                                              BundleCompression::kLZMAStreamed};
    int index = 0;
    for (BundleCompression compression : compressions)
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(
            ProduceObject(AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        bundle->SetName("seed");
        bundle->m_AssetBundleName.AssignText("seed", kMemString);
        bundle->m_Container.emplace(CoreString("assets/self"), AssetInfo{0, 0, PPtr<Object>(bundle->GetInstanceID())});
        const CoreString path(("mem:/seed" + std::to_string(index++) + ".bundle").c_str());
        BundleArchiveFile resource{CoreString("CAB-seed.resS"), false, std::vector<uint8_t>(300, 7)};
        if (WriteAssetBundleArchive(path, CoreString("CAB-seed"), *bundle, {}, {resource}, compression))
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            if (ReadBytesFromFile(bytes, path))
                seeds.Add(bytes.data(), bytes.size());
        }
        DeleteObject(bundle);
    }
    GetFileSystem().ReleaseMemoryFileSystem();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFu)
        return 0;
    InitializeOnce();
    auto* operation = CreateAsyncOperation<BundleMemoryCreateOperation>(kMemTempAlloc);
    operation->RunSynchronously(data, static_cast<uint32_t>(size));
    AssetBundle* bundle = ResolveCreatedBundle(*operation);
    operation->Release();
    if (bundle != nullptr)
        UnloadAssetBundle(bundle, true);
    return 0;
}
