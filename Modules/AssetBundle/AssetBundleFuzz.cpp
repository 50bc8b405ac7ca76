// libFuzzer target for the AssetBundle object's stored layout read from raw bytes. Input: byte 0 picks the
// back end (bit 0: the converting reader over the class's own type tree, else the binary reader), the
// stored version the tree declares (bits 1-2: 1, 2 or 3) and the file option word (bit 3: references
// through the serialized-object manager); the rest is the object data. After the read every lookup runs on
// what was read. CI: -runs=150000
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/StandaloneObjectModel.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
AssetBundle* NewBundle()
{
    static const bool s_Ready = [] {
        // Before the model is completed: the runtime type indices are computed over the registered classes.
        RegisterAssetBundleClasses("AssetBundle");
        InitializeStandaloneObjectModel();
        return true;
    }();
    (void)s_Ready;
    return static_cast<AssetBundle*>(ProduceObject(AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0,
                                                   kMemDefault, kCreateObjectDefault));
}

const TypeTree& BundleTree(int version)
{
    static TypeTree s_Trees[4];
    static bool s_Built = false;
    if (!s_Built)
    {
        AssetBundle* bundle = NewBundle();
        for (int v = 1; v <= 3; ++v)
        {
            TypeTreeBuildSerializer builder(s_Trees[v], 0, bundle, 0);
            bundle->VirtualSerialize(builder);
            s_Trees[v].Root().GetNode().m_Version = static_cast<int16_t>(v);
        }
        DeleteObject(bundle);
        s_Built = true;
    }
    return s_Trees[version];
}

void Exercise(const AssetBundle& bundle)
{
    dynamic_array<InstanceID> a(kMemTempAlloc), b(kMemTempAlloc), c(kMemTempAlloc);
    for (const auto& entry : bundle.m_Container)
    {
        bundle.CollectPreloadForAsset(entry.second.asset.GetInstanceID(), a);
        bundle.GetPathRange(entry.first);
        GetAssetBundleModuleImplementation().CollectPreloadForPath(const_cast<AssetBundle*>(&bundle), entry.first, a);
    }
    bundle.CollectMainAssetPreload(a);
    bundle.CollectAssetsForLoad(bundle.GetAllAssetsRange(), nullptr, false, b, c, a);
    CoreString hash;
    for (const auto& pair : bundle.m_SceneHashes)
        bundle.TryGetSceneHash(pair.first, hash);
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    AssetBundle* bundle = NewBundle();
    bundle->SetName("seed");
    bundle->m_PreloadTable.push_back(PPtr<Object>(3));
    bundle->m_Container.emplace(CoreString("assets/a.png"), AssetInfo{0, 1, PPtr<Object>(5)});
    bundle->m_Container.emplace(CoreString("assets/b.png"), AssetInfo{0, 0, PPtr<Object>(7)});
    bundle->m_Dependencies.resize(1);
    bundle->m_Dependencies[0].AssignText("dep", kMemString);
    bundle->m_SceneHashes.emplace(CoreString("Assets/s.tolvo"), CoreString("h"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryStreamCacheWriter cache(bytes);
        BinaryWriteSerializer writer(0);
        writer.GetCursor().Begin(&cache);
        bundle->VirtualSerialize(writer);
        writer.GetCursor().End();
    }
    DeleteObject(bundle);
    for (uint8_t mode : {0, 1 | (3 << 1), 1 | (2 << 1), 1 | (1 << 1)})
        seeds.Add(std::string_view(reinterpret_cast<const char*>(&mode), 1), bytes.data(), bytes.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFu)
        return 0;
    const bool converting = (data[0] & 1) != 0;
    const int version = 1 + ((data[0] >> 1) & 3) % 3;
    const uint32_t flags = (data[0] & 8) != 0 ? kSerializeForFile : 0u;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    AssetBundle* bundle = NewBundle();
    const TypeTree& tree = BundleTree(version);
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (converting)
    {
        ConvertingReadSerializer reader;
        reader.Start(tree.Root(), 0, bytes.size(), flags, kMemDefault).Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
        bundle->VirtualSerialize(reader);
        reader.GetCursor().End();
    }
    else
    {
        BinaryReadSerializer reader(flags, kMemDefault);
        reader.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
        bundle->VirtualSerialize(reader);
        reader.GetCursor().End();
    }
    Exercise(*bundle);
    DeleteObject(bundle);
    return 0;
}
