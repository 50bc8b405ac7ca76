// libFuzzer target for the stored layouts of the AssetBundle and AssetBundleManifest objects read from raw
// bytes. Input: byte 0 picks the object (bit 4: the manifest), the back end (bit 0: the converting reader over
// the class's own type tree, else the binary reader), the stored version the bundle's tree declares (bits
// 1-2: 1, 2 or 3) and the file option word (bit 3: references through the serialized-object manager); the
// rest is the object data. After the read every query runs on what was read. CI: -runs=150000
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
template <class T = AssetBundle>
T* NewObject()
{
    static const bool s_Ready = [] {
        // Before the model is completed: the runtime type indices are computed over the registered classes.
        RegisterAssetBundleClasses("AssetBundle");
        InitializeStandaloneObjectModel();
        return true;
    }();
    (void)s_Ready;
    return static_cast<T*>(ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
}

// Reads object from bytes through the chosen back end.
template <class T>
void ReadInto(T& object, const std::vector<uint8_t>& bytes, bool converting, const TypeTree& tree, uint32_t flags)
{
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (converting)
    {
        ConvertingReadSerializer reader;
        reader.Start(tree.Root(), 0, bytes.size(), flags, kMemDefault).Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
        object.VirtualSerialize(reader);
        reader.GetCursor().End();
    }
    else
    {
        BinaryReadSerializer reader(flags, kMemDefault);
        reader.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
        object.VirtualSerialize(reader);
        reader.GetCursor().End();
    }
}

const TypeTree& ManifestTree()
{
    static const TypeTree s_Tree = [] {
        TypeTree tree;
        AssetBundleManifest* manifest = NewObject<AssetBundleManifest>();
        TypeTreeBuildSerializer builder(tree, 0, manifest, 0);
        manifest->VirtualSerialize(builder);
        DeleteObject(manifest);
        return tree;
    }();
    return s_Tree;
}

void WriteBytes(Object& object, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    MemoryStreamCacheWriter cache(bytes);
    BinaryWriteSerializer writer(0);
    writer.GetCursor().Begin(&cache);
    object.VirtualSerialize(writer);
    writer.GetCursor().End();
}

void ExerciseManifest(const AssetBundleManifest& manifest)
{
    std::vector<CoreString> names, out;
    manifest.GetAllAssetBundles(names);
    manifest.GetAllAssetBundlesWithVariant(out);
    for (const CoreString& name : names)
    {
        manifest.GetAssetBundleHash(name);
        manifest.GetDirectDependencies(name, out);
        manifest.GetAllDependencies(name, out);
    }
}

const TypeTree& BundleTree(int version)
{
    static TypeTree s_Trees[4];
    static bool s_Built = false;
    if (!s_Built)
    {
        AssetBundle* bundle = NewObject();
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
    AssetBundle* bundle = NewObject();
    bundle->SetName("seed");
    bundle->m_PreloadTable.push_back(PPtr<Object>(3));
    bundle->m_Container.emplace(CoreString("assets/a.png"), AssetInfo{0, 1, PPtr<Object>(5)});
    bundle->m_Container.emplace(CoreString("assets/b.png"), AssetInfo{0, 0, PPtr<Object>(7)});
    bundle->m_Dependencies.resize(1);
    bundle->m_Dependencies[0].AssignText("dep", kMemString);
    bundle->m_SceneHashes.emplace(CoreString("Assets/s.tolvo"), CoreString("h"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteBytes(*bundle, bytes);
    DeleteObject(bundle);
    for (uint8_t mode : {0, 1 | (3 << 1), 1 | (2 << 1), 1 | (1 << 1)})
        seeds.Add(std::string_view(reinterpret_cast<const char*>(&mode), 1), bytes.data(), bytes.size());

    AssetBundleManifest* manifest = NewObject<AssetBundleManifest>();
    for (int32_t i = 0; i < 3; ++i)
    {
        manifest->m_Names.emplace_back(i, SharedConstString());
        manifest->m_Names.back().second.AssignText(i == 0 ? "a" : i == 1 ? "b/c" : "d", kMemString);
        AssetBundleInfo info;
        info.AssetBundleDependencies.push_back((i + 1) % 3);
        manifest->m_Infos.emplace_back(i, info);
    }
    manifest->m_WithVariant.push_back(1);
    WriteBytes(*manifest, bytes);
    DeleteObject(manifest);
    for (uint8_t mode : {16, 17})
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
    if ((data[0] & 16) != 0)
    {
        AssetBundleManifest* manifest = NewObject<AssetBundleManifest>();
        ReadInto(*manifest, bytes, converting, ManifestTree(), flags);
        ExerciseManifest(*manifest);
        DeleteObject(manifest);
        return 0;
    }
    AssetBundle* bundle = NewObject();
    ReadInto(*bundle, bytes, converting, BundleTree(version), flags);
    Exercise(*bundle);
    DeleteObject(bundle);
    return 0;
}
