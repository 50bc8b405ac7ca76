// `AssetBundle` (class 142): the table of contents of one loaded bundle. It answers which assets a path or a
// file name names, which objects load together with an asset (its preload slice), which class each asset was
// stored as (known without loading it) and which internal scene file a scene path maps to. Once registered
// with the bundle manager its fields are read-only, so other threads read them without a lock.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/SerializeSharedStrings.h"
#include "Runtime/Strings/SharedConstString.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"

class ArchiveReader;
struct ManagedClass;

// An asset and the slice of the preload table that loads with it.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(preloadIndex, "preloadIndex");
        serializer.Transfer(preloadSize, "preloadSize");
        serializer.Transfer(asset, "asset");
    }
};

// XXH32 over bytes (the scene-hash table's string hash, seed 0x8f37154b).
uint32_t AssetBundleXXH32(const void* data, size_t size, uint32_t seed);

struct AssetBundleSceneHashKeyHash
{
    size_t operator()(const CoreString& key) const { return AssetBundleXXH32(key.data(), key.size(), 0x8f37154bu); }
};
struct AssetBundleSceneHashKeyEqual
{
    bool operator()(const CoreString& a, const CoreString& b) const
    {
        return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
};

// The managed side the class filter of asset loads needs; installed by the scripting runtime (a fake in
// tests). Without it no stored class matches a requested managed class.
struct AssetBundleScripting
{
    // The managed class that stands for an engine class; null when none is known.
    ManagedClass* (*classForType)(const Type* type) = nullptr;
    // klass is parent or derives from it.
    bool (*isSubclassOfClass)(ManagedClass* klass, ManagedClass* parent) = nullptr;
    // The class of a loaded object's managed wrapper (a behaviour's script class); when unset the class
    // standing for the object's engine class.
    ManagedClass* (*classOfObject)(Object* object) = nullptr;
};
AssetBundleScripting& GetAssetBundleScripting();

extern const char* const kAssetBundleBadPreloadSliceMessage; // "AssetBundle '%s' has a preload slice outside its preload table"

class AssetBundle : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)

public:
    static constexpr int32_t kClassID = 142;
    static constexpr int kSerializeVersion = 3;
    static constexpr int kHideFlags = 61;
    enum PathFlags : int32_t
    {
        kLookupByFileName = 1,
        kLookupByFileNameWithExtension = 2
    };

    typedef std::multimap<CoreString, AssetInfo, CoreStringByteLess> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;
    typedef std::unordered_map<CoreString, CoreString, AssetBundleSceneHashKeyHash, AssetBundleSceneHashKeyEqual>
        SceneHashes;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    static void RegisterClass(const char* module);

    bool SkipsReferenceScan() const override { return true; }

    // ---- Lookups (no logging; nothing found answers empty)
    Range GetPathRange(const CoreString& path) const;
    Range GetAllAssetsRange() const { return Range(m_Container.begin(), m_Container.end()); }
    bool CollectPreloadForAsset(InstanceID asset, dynamic_array<InstanceID>& ids) const;
    const Type* GetStoredAssetType(InstanceID asset) const;
    bool TryGetSceneHash(const CoreString& scenePath, CoreString& out) const;
    InstanceID CollectMainAssetPreload(dynamic_array<InstanceID>& ids) const;
    // The selection step of every asset load: see the comment at its definition.
    void CollectAssetsForLoad(Range range, ManagedClass* requestedClass, bool firstOnly,
                              dynamic_array<InstanceID>& toLoad, dynamic_array<InstanceID>& alreadyLoaded,
                              dynamic_array<InstanceID>& assets) const;
    // Appends the valid part of an entry's slice; false for a slice outside the table (empty then).
    bool AppendPreloadSlice(const AssetInfo& info, dynamic_array<InstanceID>& ids) const;
    void BuildLookupTables();

    // ---- Fields (the loader and the fixture writer fill them)
    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    ArchiveReader* m_Archive = nullptr;
    CoreString m_DataPath;
    bool m_DataInCache = false;
    SharedConstString m_AssetBundleName;
    std::vector<SharedConstString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_ExplicitDataLayout = false;
    int32_t m_PathFlags = kLookupByFileName | kLookupByFileNameWithExtension;
    SceneHashes m_SceneHashes;

    const Container& GetFileNameLookup() const { return m_FileNameLookup; }
    const Container& GetFileNameWithExtensionLookup() const { return m_FileNameWithExtensionLookup; }
    // Slices found outside the preload table by the last rebuild of the lookup tables.
    uint32_t GetBadPreloadSliceCount() const { return m_BadPreloadSlices; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    template <class Serializer>
    void TransferSharedString(Serializer& serializer, SharedConstString& value, const char* name);
    template <class Serializer>
    void TransferSceneHashes(Serializer& serializer);
    bool SliceIsValid(const AssetInfo& info) const;

    Container m_FileNameLookup;
    Container m_FileNameWithExtensionLookup;
    // Mutable only because the map has no const lookup; lookups never change it.
    mutable HashMap<InstanceID, const AssetInfo*> m_PreloadByInstanceID;
    mutable HashMap<InstanceID, const Type*> m_StoredTypeByInstanceID;
    uint32_t m_BadPreloadSlices = 0;
};

class ConvertingReadSerializer;
class PPtrRemapSerializer;

template <class Serializer>
void AssetBundle::TransferSharedString(Serializer& serializer, SharedConstString& value, const char* name)
{
    if constexpr (Serializer::kIsReadingStatic)
    {
        CoreString text;
        serializer.Transfer(text, name);
        if (serializer.DidReadLastField())
            value.AssignText(text.c_str(), kMemString);
    }
    else
    {
        const char* text = value.c_str() != nullptr ? value.c_str() : "";
        CoreString borrowed = CoreString::Borrow(text, std::strlen(text));
        serializer.Transfer(borrowed, name);
    }
    serializer.Align();
}

// Stored as a "map" of string pairs; a repeated key keeps its first value. The writer's order is the table's.
template <class Serializer>
void AssetBundle::TransferSceneHashes(Serializer& serializer)
{
    std::multimap<CoreString, CoreString, CoreStringByteLess> pairs;
    if constexpr (Serializer::kIsReadingStatic)
    {
        serializer.Transfer(pairs, "m_SceneHashes");
        if (!serializer.DidReadLastField())
            return;
        m_SceneHashes.clear();
        for (const auto& pair : pairs)
            m_SceneHashes.emplace(pair.first, pair.second);
    }
    else
    {
        for (const auto& pair : m_SceneHashes)
            pairs.emplace(pair.first, pair.second);
        serializer.Transfer(pairs, "m_SceneHashes");
    }
}

template <class Serializer>
void AssetBundle::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
    {
        // Only the references: the preload table, each container asset in key order, the main asset.
        serializer.Transfer(m_PreloadTable, "m_PreloadTable");
        serializer.Transfer(m_Container, "m_Container");
        serializer.Transfer(m_MainAsset, "m_MainAsset");
        BuildLookupTables();
        return;
    }
    if constexpr (Serializer::kIsReadingStatic)
    {
        m_RuntimeCompatibility = 0;
        m_PathFlags = kLookupByFileName | kLookupByFileNameWithExtension;
    }
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        if (serializer.StoredVersionEquals(1))
        {
            // Version 1 stored bare references: every entry becomes an empty slice.
            std::multimap<CoreString, PPtr<Object>, CoreStringByteLess> oldContainer;
            serializer.Transfer(oldContainer, "m_Container");
            if (serializer.DidReadLastField())
            {
                m_Container.clear();
                for (const auto& entry : oldContainer)
                    m_Container.emplace(entry.first, AssetInfo{0, 0, entry.second});
            }
            PPtr<Object> mainAsset;
            serializer.Transfer(mainAsset, "m_MainAsset");
            if (serializer.DidReadLastField())
                m_MainAsset = AssetInfo{0, 0, mainAsset};
            BuildLookupTables();
            return;
        }
    }
    serializer.Transfer(m_PreloadTable, "m_PreloadTable");
    serializer.Align();
    if constexpr (Serializer::kIsReadingStatic)
    {
        Container container;
        serializer.Transfer(container, "m_Container");
        if (serializer.DidReadLastField())
            m_Container.swap(container);
    }
    else
        serializer.Transfer(m_Container, "m_Container");
    serializer.Transfer(m_MainAsset, "m_MainAsset");
    bool readCompatibility = true;
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
        readCompatibility = !serializer.StoredVersionEquals(2);
    if (readCompatibility)
        serializer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    TransferSharedString(serializer, m_AssetBundleName, "m_AssetBundleName");
    TransferSharedStringList(serializer, m_Dependencies, "m_Dependencies");
    serializer.Align();
    serializer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    serializer.Align();
    int32_t explicitLayout = m_ExplicitDataLayout ? 1 : 0;
    serializer.Transfer(explicitLayout, "m_ExplicitDataLayout");
    if constexpr (Serializer::kIsReadingStatic)
    {
        if (serializer.DidReadLastField())
            m_ExplicitDataLayout = explicitLayout != 0;
    }
    serializer.Transfer(m_PathFlags, "m_PathFlags");
    TransferSceneHashes(serializer);
    BuildLookupTables();
}
