// `AssetBundleManifest` (class 290): the names, variants, content hashes and direct dependencies of a set of
// bundles built together, keyed by bundle index. Read-only once loaded, so any thread may query it: lookups
// never add entries, a missing one answers as empty (empty name, zero hash, no dependencies).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeContainers.h"
#include "Runtime/Strings/SharedConstString.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Containers/dynamic_array.h"

extern const char* const kManifestBundleMissingMessage; // "AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest."
extern const char* const kManifestRepeatedIndexMessage; // "AssetBundleManifest '%s' lists bundle index %d more than once; the first entry is kept."

// A stored "set" of bundle indices: an array in file order.
struct AssetBundleIndexSet : dynamic_array<int32_t>
{
    static const char* GetTypeString() { return "set"; }
};
template <>
struct IsSerializedArray<AssetBundleIndexSet> : std::true_type
{
};

struct AssetBundleInfo
{
    Hash128 AssetBundleHash;
    AssetBundleIndexSet AssetBundleDependencies;

    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(AssetBundleHash, "AssetBundleHash");
        serializer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
    }
};

class AssetBundleManifest : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject)

public:
    static constexpr int32_t kClassID = 290;

    AssetBundleManifest(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;
    static void RegisterClass(const char* module);

    int32_t FindBundleIndex(const CoreString& name) const;
    Hash128 GetAssetBundleHash(const CoreString& name) const;
    void GetAllAssetBundles(std::vector<CoreString>& out) const;
    void GetAllAssetBundlesWithVariant(std::vector<CoreString>& out) const;
    void GetDirectDependencies(const CoreString& name, std::vector<CoreString>& out) const;
    void GetAllDependencies(const CoreString& name, std::vector<CoreString>& out) const;

    // Both kept sorted by index with unique indices (the reader sorts and drops repeats).
    std::vector<std::pair<int32_t, AssetBundleInfo>> m_Infos;
    std::vector<std::pair<int32_t, SharedConstString>> m_Names;
    AssetBundleIndexSet m_WithVariant;

    // Sorts both tables by index; a repeated index keeps its first entry, with a warning.
    void SortTables();

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    const AssetBundleInfo* FindInfo(int32_t index) const;
    CoreString NameOf(int32_t index) const;
};

template <class Serializer>
void AssetBundleManifest::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
        return;
    std::multimap<int32_t, CoreString> names;
    std::multimap<int32_t, AssetBundleInfo> infos;
    if constexpr (!Serializer::kIsReadingStatic)
    {
        for (const auto& entry : m_Names)
            names.emplace(entry.first, CoreString(entry.second.c_str() != nullptr ? entry.second.c_str() : ""));
        for (const auto& entry : m_Infos)
            infos.emplace(entry.first, entry.second);
    }
    serializer.Transfer(names, "AssetBundleNames");
    if constexpr (Serializer::kIsReadingStatic)
    {
        if (serializer.DidReadLastField())
        {
            m_Names.clear();
            for (const auto& entry : names)
            {
                m_Names.emplace_back(entry.first, SharedConstString());
                m_Names.back().second.AssignText(entry.second.c_str(), kMemString);
            }
        }
    }
    serializer.Transfer(m_WithVariant, "AssetBundlesWithVariant");
    serializer.Transfer(infos, "AssetBundleInfos");
    if constexpr (Serializer::kIsReadingStatic)
    {
        if (serializer.DidReadLastField())
        {
            m_Infos.clear();
            for (auto& entry : infos)
                m_Infos.emplace_back(entry.first, std::move(entry.second));
        }
        SortTables();
    }
}
